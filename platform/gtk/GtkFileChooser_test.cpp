// The GTK chooser on an X server of the test's own (Xvfb), answered by a
// hook as a user would; skipped when Xvfb cannot be started.
#include "platform/XvfbServer.h"
#include "platform/gtk/GtkFileChooser.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ProcessMaps.h"
#include "platform/gtk/GtkLibrary.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class GtkFileChooserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_xvfb = new XvfbServer(800, 600);
    if (s_xvfb->Display().empty()) return;
    // GTK reads these once, when it starts: our server, no accessibility bus,
    // settings kept in memory.
    ::setenv("DISPLAY", s_xvfb->Display().c_str(), 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::unsetenv("WAYLAND_DISPLAY");
  }
  static void TearDownTestSuite() {
    SetGtkDialogHookForTesting(nullptr);
    delete s_xvfb;
    s_xvfb = nullptr;
  }
  void SetUp() override {
    if (s_xvfb->Display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    if (!Gtk()) GTEST_SKIP() << kGtkLibrary << " is not installed";
    m_dir = fs::temp_directory_path() / ("brisko-gtkchooser-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    SetGtkDialogHookForTesting(nullptr);
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  // Answers the dialogs in turn: the chooser with `path` (empty: Cancel),
  // then any question with `questionAnswer`.
  void Answer(std::string path, int questionAnswer = GTK_RESPONSE_NO) {
    SetGtkDialogHookForTesting([this, path, questionAnswer](void* dialog) {
      const GtkApi& gtk = *Gtk();
      auto* d = static_cast<GtkDialog*>(dialog);
      if (m_dialogs++ > 0) {
        gtk.gtk_dialog_response(d, questionAnswer);
        return;
      }
      if (path.empty()) {
        gtk.gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
        return;
      }
      gtk.gtk_file_chooser_set_filename(reinterpret_cast<GtkFileChooser*>(d), path.c_str());
      gtk.g_idle_add(AcceptOnceSelected, d);
    });
  }
  // The chooser selects a file once it has read its folder, which it does
  // in the background; OK before that would be ignored.
  static gboolean AcceptOnceSelected(gpointer dialog) {
    const GtkApi& gtk = *Gtk();
    gchar* chosen = gtk.gtk_file_chooser_get_filename(static_cast<GtkFileChooser*>(dialog));
    if (!chosen) return G_SOURCE_CONTINUE;
    gtk.g_free(chosen);
    gtk.gtk_dialog_response(static_cast<GtkDialog*>(dialog), GTK_RESPONSE_ACCEPT);
    return G_SOURCE_REMOVE;
  }

  static XvfbServer* s_xvfb;
  fs::path m_dir;
  int m_dialogs = 0;
};

XvfbServer* GtkFileChooserTest::s_xvfb = nullptr;

TEST_F(GtkFileChooserTest, CancelAnswersNothing) {
  Answer({});
  EXPECT_EQ(RunGtkFileChooser({true, 6}), std::nullopt);
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_FALSE(MappedSharedObjects("libgtk-3").empty());
}

TEST_F(GtkFileChooserTest, OpenAnswersTheChosenFile) {
  const std::string path = (m_dir / "work.kso").string();
  std::ofstream(path) << "work";
  Answer(path);
  EXPECT_EQ(RunGtkFileChooser({true, 6}), path);
}

// A save over a file asks first; "no" keeps the chooser open (the hook then
// closes it without a choice).
TEST_F(GtkFileChooserTest, SaveOverAFileAsksWhetherToReplaceIt) {
  const std::string path = (m_dir / "old.kso").string();
  std::ofstream(path) << "old";
  Answer(path, GTK_RESPONSE_YES);
  EXPECT_EQ(RunGtkFileChooser({false, 0x8806}), path);
  EXPECT_EQ(m_dialogs, 2);
  m_dialogs = 0;
  Answer(path, GTK_RESPONSE_NO);
  EXPECT_EQ(RunGtkFileChooser({false, 0x8806}), std::nullopt);
  EXPECT_EQ(m_dialogs, 3);
}

}  // namespace
}  // namespace platform

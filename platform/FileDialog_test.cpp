/*
 * Runs the file dialog on the headless back-end, where queued answers take the place of a user. A
 * test queues its choices and message-box answers on the host, calls DoModal, then compares the
 * result and path with what the host recorded of dialogs and boxes. Answers are used up in the
 * order they were queued, and a dialog that finds none left cancels. The files are real ones in a
 * folder of the test's own, because the flags' checks look at the file system.
 */
#include "platform/FileDialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "platform/MessageBox.h"
#include "platform/ProcessMaps.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/HeadlessSession.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
// The overwrite flag is here on purpose: opening a file that exists must not ask, whatever this
// flag says.
constexpr uint32_t kOpenFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder; what an
    // earlier run with the same id left behind is removed first.
    m_dir = fs::temp_directory_path() / ("brisko-filedialog-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ignored;
    // Most tests make no such file, so the error is dropped rather than thrown.
    fs::permissions(m_dir / "locked.kso", fs::perms::owner_all, ignored);
    fs::remove_all(m_dir, ignored);
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  void MakeFile(const std::string& name) const { std::ofstream(Path(name)) << "old"; }

  HeadlessSession m_session;
  // Refers into m_session, so it must stay declared after it.
  HeadlessHost& m_host = m_session.Host();
  fs::path m_dir;
};

TEST_F(FileDialogTest, TheChosenPathIsAProgramPathAndTheFlagsReachTheBackEnd) {
  m_host.AnswerFileDialog(Path("work.kso"));
  CFileDialog dialog(false, kSaveFlags);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), FromHostPath(Path("work.kso")));
  std::string host;
  // Turned back into a host path, the result must be the very file chosen.
  ASSERT_EQ(ToHostPath(dialog.GetPathName(), host), 0);
  EXPECT_EQ(host, Path("work.kso"));
  ASSERT_EQ(m_host.FileDialogs().size(), 1u);
  EXPECT_FALSE(m_host.FileDialogs()[0].request.open);
  // 0x2 + 0x4 + 0x800 + 0x8000: the flags arrive unchanged.
  EXPECT_EQ(m_host.FileDialogs()[0].request.flags, 0x8806u);
  EXPECT_TRUE(m_host.MessageBoxes().empty());
}

TEST_F(FileDialogTest, CancelAndNoAnswerBothCancel) {
  {
    m_host.AnswerFileDialog(std::nullopt);
    // The first dialog must use up only its own cancel and leave this choice in the queue.
    m_host.AnswerFileDialog(Path("later.kso"));  // for the next dialog
    CFileDialog dialog(true, kOpenFlags);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.GetPathName().empty());
  }
  {
    CFileDialog dialog(true, kOpenFlags);
    // The file does not exist, but these flags do not demand that it does.
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  {
    CFileDialog dialog(true, kOpenFlags);
    // The queue is empty by now, which counts as a cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  ASSERT_EQ(m_host.FileDialogs().size(), 3u);
  EXPECT_TRUE(m_host.FileDialogs()[0].request.open);
  EXPECT_EQ(m_host.FileDialogs()[0].request.flags, 6u);
  EXPECT_FALSE(m_host.FileDialogs()[0].answer);
  EXPECT_FALSE(m_host.FileDialogs()[2].answer);
}

// The dialog stays open after a refusal or a "no" to the replace question:
// the next choice is the user's next try.
TEST_F(FileDialogTest, ChoicesTheFlagsRefuseKeepTheDialogOpen) {
  MakeFile("old.kso");
  // The check reads the mode's write bits rather than asking for access, so the file counts as
  // read-only even when root runs the tests.
  MakeFile("locked.kso");
  ::chmod(Path("locked.kso").c_str(), 0444);
  fs::create_directory(m_dir / "folder");
  struct Case {
    const char* what;
    bool open;
    uint32_t flags;
    std::string choice;
    int answer;  // to the box, 0: none
    // Whether the first choice closes the dialog; if not, the path must come from the second.
    bool taken;
    uint32_t boxType;  // 0: no box
  };
  const Case cases[] = {
      {"a new file", false, kSaveFlags, Path("new.kso"), 0, true, 0},
      {"replace: yes", false, kSaveFlags, Path("old.kso"), IDYES, true, MB_YESNO | MB_ICONEXCLAMATION},
      {"replace: no", false, kSaveFlags, Path("old.kso"), IDNO, false, MB_YESNO | MB_ICONEXCLAMATION},
      {"replace: unanswered", false, kSaveFlags, Path("old.kso"), 0, false, MB_YESNO | MB_ICONEXCLAMATION},
      {"no replace question", false, kSaveFlags & ~OFN_OVERWRITEPROMPT, Path("old.kso"), 0, true, 0},
      {"open asks nothing", true, kOpenFlags, Path("old.kso"), 0, true, 0},
      {"missing folder", false, kSaveFlags, Path("none/new.kso"), 0, false, MB_OK | MB_ICONEXCLAMATION},
      {"missing folder allowed", false, OFN_HIDEREADONLY, Path("none/new.kso"), 0, true, 0},
      {"read-only file", false, kSaveFlags & ~OFN_OVERWRITEPROMPT, Path("locked.kso"), 0, false,
       MB_OK | MB_ICONEXCLAMATION},
      {"a folder", false, kSaveFlags, Path("folder"), 0, false, MB_OK | MB_ICONEXCLAMATION},
      {"a backslash", false, kSaveFlags, Path("folder\\new.kso"), 0, false, MB_OK | MB_ICONEXCLAMATION},
      {"open: a backslash", true, kOpenFlags, Path("folder\\old.kso"), 0, false, MB_OK | MB_ICONEXCLAMATION},
      {"open: missing file", true, kOpenFlags, Path("none.kso"), 0, true, 0},
      {"open: file must exist", true, kOpenFlags | OFN_FILEMUSTEXIST, Path("none.kso"), 0, false,
       MB_OK | MB_ICONEXCLAMATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // DoModal finds its host through Session::Get(), so this session has to be the current one
    // while it lives. A new one for each case starts with empty queues and records.
    HeadlessSession session;
    session.Host().AnswerFileDialog(c.choice);
    // With no answer queued the box returns something other than IDYES, and only IDYES replaces a
    // file.
    if (c.answer) session.Host().AnswerMessageBox(c.answer);
    // A second try the flags take: a new file to save, a file that is there to open.
    const std::string second = Path(c.open ? "old.kso" : "second.kso");
    // Queued in every case, but left unused when the first choice is taken. The dialog only names
    // files and writes none, so second.kso is still new in each case.
    session.Host().AnswerFileDialog(second);
    CFileDialog dialog(c.open, c.flags);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // For "missing folder", none/new.kso is refused and the path is that of second.kso.
    EXPECT_EQ(dialog.GetPathName(), FromHostPath(c.taken ? c.choice : second));
    if (!c.boxType) {
      EXPECT_TRUE(session.Host().MessageBoxes().empty());
      continue;
    }
    // Exactly one box: the second try must pass without another.
    ASSERT_EQ(session.Host().MessageBoxes().size(), 1u);
    EXPECT_EQ(session.Host().MessageBoxes()[0].type, c.boxType);
    EXPECT_NE(session.Host().MessageBoxes()[0].text.find(c.choice), std::string::npos);
  }
}

// The program finds a name of another case as the folder's file of that
// name: choosing it replaces that file, so the dialog asks first.
TEST_F(FileDialogTest, ANameOfAnotherCaseAsksBeforeItsFileIsReplaced) {
  MakeFile("old.kso");
  m_host.AnswerFileDialog(Path("OLD.kso"));
  m_host.AnswerMessageBox(IDNO);
  CFileDialog dialog(false, kSaveFlags);
  // The "no" keeps the dialog open, and with no further choice queued it then cancels.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
  EXPECT_EQ(m_host.MessageBoxes()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
  // The question names the file that would be lost, not the spelling that was chosen.
  EXPECT_NE(m_host.MessageBoxes()[0].text.find(Path("old.kso")), std::string::npos);
}

TEST_F(FileDialogTest, TheScriptChoosesPathsAndCancels) {
  MakeFile("old.kso");
  // The spaces after the first path must be dropped while the one inside the name stays.
  LoadHeadlessScript(m_host, "choose " + Path("a work.kso") + "  \nchoose cancel\nchoose " + Path("old.kso") +
                                 "\nanswer yes\n");
  // The script's lines go to the dialogs in the order they are run, not made.
  CFileDialog first(false, kSaveFlags), second(false, kSaveFlags), third(false, kSaveFlags);
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.GetPathName(), FromHostPath(Path("a work.kso")));
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  // This file exists, so the script's "yes" is needed to answer the replace question.
  ASSERT_EQ(third.DoModal(), IDOK);
  EXPECT_EQ(third.GetPathName(), FromHostPath(Path("old.kso")));
  ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
  EXPECT_EQ(m_host.MessageBoxes()[0].answer, IDYES);
  // A "choose" with neither a path nor "cancel" is an error in the script, not a cancel.
  EXPECT_THROW(LoadHeadlessScript(m_host, "choose\n"), XParserException);
}

// A run on the headless back-end never loads the desktop's toolkit.
TEST_F(FileDialogTest, HeadlessDialogsLeaveGtkUnloaded) {
  // Mappings belong to the whole process, so a toolkit loaded by an earlier test would fail the
  // check below through no doing of this dialog.
  if (!MappedSharedObjects("libgtk-3").empty()) GTEST_SKIP() << "a test before this one showed a GTK dialog";
  m_host.AnswerFileDialog(Path("x.kso"));
  CFileDialog dialog(true, kOpenFlags);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(MappedSharedObjects("libgtk-3").empty());
}

}  // namespace
}  // namespace platform

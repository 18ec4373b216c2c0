#include "platform/gtk/GtkFileChooser.h"

#include "platform/MessageBox.h"
#include "platform/gtk/GtkLibrary.h"

namespace platform {
namespace {

std::function<void(void*)>& Hook() {
  static std::function<void(void*)> hook;  // main thread only
  return hook;
}

gboolean CallHook(gpointer dialog) {
  if (Hook()) Hook()(dialog);
  return G_SOURCE_REMOVE;
}

// The casts of GTK's macros would call into GTK by link; the widgets are
// known to be of these classes.
GtkWindow* AsWindow(GtkWidget* widget) { return reinterpret_cast<GtkWindow*>(widget); }
GtkDialog* AsDialog(GtkWidget* widget) { return reinterpret_cast<GtkDialog*>(widget); }
GtkFileChooser* AsChooser(GtkWidget* widget) { return reinterpret_cast<GtkFileChooser*>(widget); }

// Runs the dialog modally above the program's full-screen window.
int RunDialog(const GtkApi& gtk, GtkWidget* dialog) {
  gtk.gtk_window_set_keep_above(AsWindow(dialog), TRUE);
  if (Hook()) gtk.g_idle_add(CallHook, dialog);
  return gtk.gtk_dialog_run(AsDialog(dialog));
}

// Lets GTK take the closed windows off the screen.
void Settle(const GtkApi& gtk) {
  while (gtk.gtk_events_pending()) gtk.gtk_main_iteration_do(FALSE);
}

int Ask(const GtkApi& gtk, GtkWidget* chooser, const std::string& text, uint32_t type) {
  const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
  gchar* valid = gtk.g_utf8_make_valid(text.c_str(), -1);  // a host path need not be UTF-8
  GtkWidget* box = gtk.gtk_message_dialog_new(
      AsWindow(chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      yesNo ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_WARNING, yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
      valid);
  gtk.g_free(valid);
  if (yesNo) gtk.gtk_dialog_set_default_response(AsDialog(box), GTK_RESPONSE_NO);
  const int response = RunDialog(gtk, box);
  gtk.gtk_widget_destroy(box);
  if (!yesNo) return IDOK;
  return response == GTK_RESPONSE_YES ? IDYES : IDNO;
}

// The chosen local file, or empty.
std::string ChosenFile(const GtkApi& gtk, GtkWidget* chooser) {
  gchar* name = gtk.gtk_file_chooser_get_filename(AsChooser(chooser));
  if (!name) return {};
  std::string path = name;
  gtk.g_free(name);
  return path;
}

}  // namespace

std::optional<std::string> RunGtkFileChooser(const FileDialogRequest& request) {
  const GtkApi* gtk = GtkOnDisplay();
  if (!gtk) return std::nullopt;
  GtkWidget* chooser = gtk->gtk_file_chooser_dialog_new(
      FileDialogTitle(request), nullptr, request.open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
      "_Cancel", GTK_RESPONSE_CANCEL, request.open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk->gtk_dialog_set_default_response(AsDialog(chooser), GTK_RESPONSE_ACCEPT);
  const FileDialogAsk ask = [gtk, chooser](const std::string& text, uint32_t type) {
    return Ask(*gtk, chooser, text, type);
  };
  std::optional<std::string> result;
  while (RunDialog(*gtk, chooser) == GTK_RESPONSE_ACCEPT) {
    std::string path = ChosenFile(*gtk, chooser);
    if (path.empty()) continue;  // nothing local chosen: the dialog stays
    if (!AcceptFileDialogChoice(request, path, ask)) continue;
    result = std::move(path);
    break;
  }
  gtk->gtk_widget_destroy(chooser);
  Settle(*gtk);
  return result;
}

void SetGtkDialogHookForTesting(std::function<void(void* dialog)> hook) { Hook() = std::move(hook); }

}  // namespace platform

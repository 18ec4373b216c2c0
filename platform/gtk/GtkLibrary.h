#pragma once
// GTK 3, mapped by name the first time a system dialog is shown, so that a
// program that never shows one (and a run without a display) never loads it
// nor the libraries it brings. Once mapped it stays: GTK cannot be unloaded.
// Private to the dialogs of the platform layer.

#include <gtk/gtk.h>

namespace platform {

// Every GTK and GLib function the platform calls.
#define BRISKO_GTK_FUNCTIONS(X)                 \
  X(g_free)                                     \
  X(g_idle_add)                                 \
  X(g_utf8_make_valid)                          \
  X(gtk_dialog_response)                        \
  X(gtk_dialog_run)                             \
  X(gtk_dialog_set_default_response)            \
  X(gtk_events_pending)                         \
  X(gtk_file_chooser_dialog_new)                \
  X(gtk_file_chooser_get_filename)              \
  X(gtk_file_chooser_set_filename)              \
  X(gtk_init_check)                             \
  X(gtk_main_iteration_do)                      \
  X(gtk_message_dialog_new)                     \
  X(gtk_widget_destroy)                         \
  X(gtk_window_set_keep_above)

struct GtkApi {
#define BRISKO_GTK_POINTER(name) decltype(&::name) name = nullptr;
  BRISKO_GTK_FUNCTIONS(BRISKO_GTK_POINTER)
#undef BRISKO_GTK_POINTER
};

// GTK's functions, mapped at the first call; null when it is not installed
// or lacks one of them.
const GtkApi* Gtk();
// The same once GTK has a display to show dialogs on (its start is tried
// once per run); null otherwise.
const GtkApi* GtkOnDisplay();

// The file name it is mapped by.
extern const char* const kGtkLibrary;

}  // namespace platform

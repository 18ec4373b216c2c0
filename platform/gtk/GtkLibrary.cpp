/*
 * Maps GTK at run time and fills a table of function pointers from one list of names. Gtk() does
 * this once, and GtkOnDisplay() adds a single try at starting GTK, so a failure of either stands
 * for the rest of the run.
 */
#include "platform/gtk/GtkLibrary.h"

#include <mutex>

#include "platform/Library.h"
#include "platform/Trace.h"

namespace platform {

const char* const kGtkLibrary = "libgtk-3.so.0";

namespace {

bool Bind(GtkApi& api) {
  LibraryHandle library = OpenLibrary(kGtkLibrary);
  if (!library) return false;
  bool complete = true;
// One missing name makes the whole table unusable, so callers need not test single pointers.
#define BRISKO_GTK_BIND(name)                                                   \
  api.name = reinterpret_cast<decltype(&::name)>(FindSymbol(library, #name)); \
  complete = complete && api.name;
  BRISKO_GTK_FUNCTIONS(BRISKO_GTK_BIND)
#undef BRISKO_GTK_BIND
  if (complete) return true;
  CloseLibrary(library);
  return false;
}

}  // namespace

const GtkApi* Gtk() {
  static std::once_flag once;
  static GtkApi api;
  static bool bound = false;
  std::call_once(once, [] { bound = Bind(api); });
  return bound ? &api : nullptr;
}

const GtkApi* GtkOnDisplay() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    // Gtk() has a once_flag of its own, so this nested call cannot deadlock.
    const GtkApi* gtk = Gtk();
    if (!gtk) {
      XTrace("XWarning", "The system's dialogs cannot be shown: %s is not installed.\n", kGtkLibrary);
      return;
    }
    started = gtk->gtk_init_check(nullptr, nullptr);
    if (!started) XTrace("XWarning", "The system's dialogs cannot be shown: GTK found no display.\n");
  });
  return started ? Gtk() : nullptr;
}

}  // namespace platform

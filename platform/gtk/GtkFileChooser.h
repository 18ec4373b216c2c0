#pragma once
// The desktop's open and save dialog, on GTK 3 (mapped when first shown).

#include <functional>
#include <optional>
#include <string>

#include "platform/FileDialog.h"

namespace platform {

// The chosen host path, which the request's flags accept (a refusal or an
// unanswered replace question keeps the dialog open), or nothing when the
// dialog was cancelled or cannot be shown (no GTK, no display).
std::optional<std::string> RunGtkFileChooser(const FileDialogRequest& request);

// For tests: called with each GTK dialog (a GtkDialog*) once it runs, the
// chooser and then any box it asks in, to answer it as a user would. Null
// removes it.
void SetGtkDialogHookForTesting(std::function<void(void* dialog)> hook);

}  // namespace platform

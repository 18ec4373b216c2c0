#pragma once
// The print set-up and print dialogs. No native dialog is shown on this
// platform: both accept the settings they are given, which come from the
// application's printer (Printer.h). Tests install a handler that answers
// as a user would, with other settings or a cancel.

#include "platform/Printer.h"

namespace platform {

enum class PrintDialogKind { setup, print };

class PrintDialogHandler {
 public:
  virtual ~PrintDialogHandler() = default;
  // True for OK, with the chosen settings in `settings`; false for Cancel.
  virtual bool Run(PrintDialogKind kind, PrinterSettings& settings) = 0;
};

// Runs the dialog on the settings; true when OK was chosen.
bool RunPrintDialog(PrintDialogKind kind, PrinterSettings& settings);

// Installs a handler (null: the default) and answers the previous one. The
// caller keeps it alive while it is installed.
PrintDialogHandler* SetPrintDialogHandler(PrintDialogHandler* handler);

}  // namespace platform

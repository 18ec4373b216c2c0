/*
 * Passes each print dialog to the installed handler; without one it answers OK at once and leaves
 * the settings as they came.
 */
#include "platform/PrintDialog.h"

namespace platform {
namespace {

PrintDialogHandler* g_handler = nullptr;  // main thread only

}  // namespace

bool RunPrintDialog(PrintDialogKind kind, PrinterSettings& settings) {
  if (g_handler) return g_handler->Run(kind, settings);
  return true;
}

PrintDialogHandler* SetPrintDialogHandler(PrintDialogHandler* handler) {
  PrintDialogHandler* previous = g_handler;
  g_handler = handler;
  return previous;
}

}  // namespace platform

/*
 * Performs the command first, then adds it to the history.
 */
#include "framework/app/base/XCommand.h"

void XCommand::OnCallback() {
  Execute();
  XCommandHistory::Get().Add(this);
}

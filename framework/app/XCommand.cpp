/*
 * Runs the command and then adds it to the history.
 */
#include "framework/app/XCommand.h"

void XCommand::OnCallback() {
  Execute();
  XCommandHistory::Get().Add(this);
}

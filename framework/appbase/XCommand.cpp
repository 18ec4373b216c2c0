/*
 * Performs the posted command, then hands it to the undo history.
 */
#include "framework/appbase/XCommand.h"

void XCommand::OnCallback() {
  Execute();
  XCommandHistory::Get().Add(this);
}

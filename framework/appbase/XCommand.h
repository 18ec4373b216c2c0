#pragma once
// An undoable command. Posted, it is performed when the posted callbacks
// run and then handed to the process-wide undo history, which owns it from
// then on; the drain never deletes it.

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XCommandHistory.h"

class XCommand : public XPostedCallback, public XUndoableCommand {
 public:
  XCommand() { SetDeleteAfterCall(false); }

  // Performs the command.
  virtual void Execute() { Do(); }
  // Execute, then the newest entry of the undo history. A command whose Do
  // throws is not added.
  void OnCallback() override;
};

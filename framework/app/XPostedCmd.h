#pragma once
// A command id sent to a target when the posted callbacks next run.

#include <cstdint>

#include "framework/app/XPostedCallback.h"

class XCmdTarget;

class XPostedCmd : public XPostedCallback {
 public:
  // A null target means whatever target has the focus when the command runs.
  // A given target must still exist then.
  XPostedCmd(XCmdTarget* target, uint32_t commandId) : m_target(target), m_commandId(commandId) {}
  void OnCallback() override;

 private:
  XCmdTarget* m_target;
  uint32_t m_commandId;
};

// Posts the command to the target (null: the focus target of the moment it runs).
void PostCommand(XCmdTarget* target, uint32_t commandId);

#pragma once
// A command id sent to a target when the posted callbacks next run.

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"

class XPostedCmd : public XPostedCallback {
 public:
  // A null target means whatever target has the focus when the command runs.
  // A given target that is destroyed before then never gets the command.
  XPostedCmd(XCmdTarget* target, uint32_t commandId)
      : m_target(target), m_hadTarget(target != nullptr), m_commandId(commandId) {}
  void OnCallback() override;

  uint32_t GetCommandId() const { return m_commandId; }

 private:
  XCmdTargetWatch m_target;
  bool m_hadTarget;
  uint32_t m_commandId;
};

// Posts the command to the target (null: the focus target of the moment it runs).
void PostCommand(XCmdTarget* target, uint32_t commandId);

/*
 * Carries a command id in a posted callback and settles the target when it runs, dropping the
 * command if nothing has the focus.
 */
#include "framework/app/XPostedCmd.h"

#include "framework/app/XCmdTarget.h"

void XPostedCmd::OnCallback() {
  XCmdTarget* target = m_target ? m_target : XCmdTarget::GetFocus();
  if (target) target->SendCommand(m_commandId);
}

void PostCommand(XCmdTarget* target, uint32_t commandId) {
  (new XPostedCmd(target, commandId))->Post();
}

/*
 * Delivers a posted command id, settling the target only when the callback runs.
 */
#include "framework/appbase/XPostedCmd.h"

#include "platform/Trace.h"

void XPostedCmd::OnCallback() {
  // m_hadTarget tells a destroyed target from one never given, so a lost target's command does not
  // fall to the focus.
  XCmdTarget* target = m_hadTarget ? m_target.Get() : XCmdTarget::GetFocus();
  if (!target) {
    if (m_hadTarget) XTrace("XFlow", "XPostedCmd: the target of command %u is gone\n", m_commandId);
    return;
  }
  target->SendCommand(m_commandId);
}

void PostCommand(XCmdTarget* target, uint32_t commandId) {
  (new XPostedCmd(target, commandId))->Post();
}

/*
 * Keeps the pane in an XSafePtr until the callback runs, so a pane deleted meanwhile just reads as
 * null.
 */
#include "activity/FSafePanePostedCmd.h"

#include "activity/FPane.h"

FSafePanePostedCmd::FSafePanePostedCmd(FPane* pane, uint32_t command) : m_pane(pane), m_command(command) {}

void FSafePanePostedCmd::OnCallback() {
  if (FPane* pane = m_pane.Get()) pane->DoCommand(m_command, pane);
}

void PostSafePaneCommand(FPane* pane, uint32_t command) {
  (new FSafePanePostedCmd(pane, command))->Post();
}

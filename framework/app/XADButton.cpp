/*
 * Moves a control from one dialog's list to another's and, on activation, sends its command with
 * the dialog as parent.
 */
#include "framework/app/XADButton.h"

void XADCommandPart::Bind(XAnimControl& self, XAnimDialog* dialog, XPoint offset) {
  if (dialog == m_dialog) return;
  if (m_dialog) m_dialog->RemoveControl(&self);
  // Set only after RemoveControl, which clears m_dialog and the supervisor through ForgetDialog.
  m_dialog = dialog;
  SetSupervisor(dialog);
  if (dialog) dialog->AddControl(&self, offset);
}

void XADCommandPart::Activated(int32_t code) {
  if (code == XAnimation::kControlActivated) SendCommand(m_command);
}

#include "framework/app/XADButton.h"

namespace {
XAnimationLayer* LayerOf(XAnimDialog* dialog) {
  return dialog ? dialog->GetContainer() : nullptr;
}
}  // namespace

void XADCommandPart::Bind(XAnimControl& self, XAnimDialog* dialog, XPoint offset) {
  if (dialog == m_dialog) return;
  if (m_dialog) m_dialog->RemoveControl(&self);
  m_dialog = dialog;
  SetSupervisor(dialog);
  if (dialog) dialog->AddControl(&self, offset);
}

void XADCommandPart::Activated(int32_t code) {
  if (code == XAnimation::kControlActivated) SendCommand(m_command);
}

// The command is sent last: its handler may delete the control.

XADButton::XADButton(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command)
    : XAnimButton(pictures, offset, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADButton::XADButton(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command)
    : XAnimButton(imageId, cellCount, offset, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADButton::~XADButton() {
  Bind(*this, nullptr, XPoint());
}

void XADButton::OnEvent(int32_t code) {
  XAnimButton::OnEvent(code);
  Activated(code);
}

XADCheckbox::XADCheckbox(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command)
    : XAnimCheckbox(pictures, offset, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADCheckbox::XADCheckbox(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset,
                         uint32_t command)
    : XAnimCheckbox(imageId, cellCount, offset, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADCheckbox::~XADCheckbox() {
  Bind(*this, nullptr, XPoint());
}

void XADCheckbox::OnEvent(int32_t code) {
  XAnimCheckbox::OnEvent(code);
  Activated(code);
}

XADRadio::XADRadio(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command, int32_t group)
    : XAnimRadioButton(pictures, offset, group, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADRadio::XADRadio(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command,
                   int32_t group)
    : XAnimRadioButton(imageId, cellCount, offset, group, LayerOf(dialog)), XADCommandPart(dialog, command) {
  SetDialog(dialog, offset);
}

XADRadio::~XADRadio() {
  Bind(*this, nullptr, XPoint());
}

void XADRadio::OnEvent(int32_t code) {
  XAnimRadioButton::OnEvent(code);
  Activated(code);
}

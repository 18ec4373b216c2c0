#pragma once
// The animated button, check box and radio button bound to a dialog: made
// in the dialog's layer at an offset from it, they follow it, and an
// activation sends their command from their own command part, whose parent
// is the dialog.

#include <cstdint>
#include <utility>

#include "framework/app/XAnimButton.h"
#include "framework/app/XAnimDialog.h"
#include "framework/appbase/XCmdTarget.h"

// The command part and the dialog link the three controls share.
class XADCommandPart : public XCmdTarget {
 public:
  XADCommandPart(XAnimDialog* dialog, uint32_t command) : XCmdTarget(dialog), m_command(command) {}

  XAnimDialog* GetDialog() const { return m_dialog; }
  uint32_t GetCommand() const { return m_command; }
  void SetCommand(uint32_t command) { m_command = command; }
  // The dialog let the control go: it names no dialog and no command parent.
  void ForgetDialog() {
    m_dialog = nullptr;
    SetSupervisor(nullptr);
  }

 protected:
  // Leaves the old dialog and joins the new one; nothing when it is the same.
  void Bind(XAnimControl& self, XAnimDialog* dialog, XPoint offset);
  // On activation: the command through the dialog and on up.
  void Activated(int32_t code);
  static XAnimationLayer* LayerOf(XAnimDialog* dialog) { return dialog ? dialog->GetContainer() : nullptr; }

 private:
  XAnimDialog* m_dialog = nullptr;
  uint32_t m_command;
};

// One of the animated controls with the command part. The command is sent
// after the control's own handling: its handler may delete the control.
template <class Control>
class XADControl : public Control, public XADCommandPart {
 public:
  ~XADControl() override { Bind(*this, nullptr, XPoint()); }

  void OnEvent(int32_t code) override {
    Control::OnEvent(code);
    Activated(code);
  }
  virtual void SetDialog(XAnimDialog* dialog, XPoint offset) { Bind(*this, dialog, offset); }

 protected:
  template <class... Args>
  XADControl(XAnimDialog* dialog, uint32_t command, Args&&... controlArgs)
      : Control(std::forward<Args>(controlArgs)...), XADCommandPart(dialog, command) {}
};

class XADButton : public XADControl<XAnimButton> {
 public:
  XADButton(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command)
      : XADControl(dialog, command, pictures, offset, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
  XADButton(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command)
      : XADControl(dialog, command, imageId, cellCount, offset, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
};

class XADCheckbox : public XADControl<XAnimCheckbox> {
 public:
  XADCheckbox(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command)
      : XADControl(dialog, command, pictures, offset, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
  XADCheckbox(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command)
      : XADControl(dialog, command, imageId, cellCount, offset, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
};

class XADRadio : public XADControl<XAnimRadioButton> {
 public:
  XADRadio(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command, int32_t group)
      : XADControl(dialog, command, pictures, offset, group, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
  XADRadio(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command,
           int32_t group)
      : XADControl(dialog, command, imageId, cellCount, offset, group, LayerOf(dialog)) {
    SetDialog(dialog, offset);
  }
};

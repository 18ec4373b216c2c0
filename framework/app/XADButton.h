#pragma once
// The animated button, check box and radio button bound to a dialog: made
// in the dialog's layer at an offset from it, they follow it, and an
// activation sends their command from their own command part, whose parent
// is the dialog.

#include <cstdint>

#include "framework/app/XAnimButton.h"
#include "framework/app/XAnimDialog.h"
#include "framework/app/base/XCmdTarget.h"

// The command part and the dialog link the three controls share.
class XADCommandPart : public XCmdTarget {
 public:
  XADCommandPart(XAnimDialog* dialog, uint32_t command) : XCmdTarget(dialog), m_command(command) {}

  XAnimDialog* GetDialog() const { return m_dialog; }
  uint32_t GetCommand() const { return m_command; }
  void SetCommand(uint32_t command) { m_command = command; }

 protected:
  // Leaves the old dialog and joins the new one; nothing when it is the same.
  void Bind(XAnimControl& self, XAnimDialog* dialog, XPoint offset);
  // On activation: the command through the dialog and on up.
  void Activated(int32_t code);

 private:
  XAnimDialog* m_dialog = nullptr;
  uint32_t m_command;
};

class XADButton : public XAnimButton, public XADCommandPart {
 public:
  XADButton(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command);
  XADButton(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command);
  ~XADButton() override;

  void OnEvent(int32_t code) override;
  virtual void SetDialog(XAnimDialog* dialog, XPoint offset) { Bind(*this, dialog, offset); }
};

class XADCheckbox : public XAnimCheckbox, public XADCommandPart {
 public:
  XADCheckbox(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command);
  XADCheckbox(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command);
  ~XADCheckbox() override;

  void OnEvent(int32_t code) override;
  virtual void SetDialog(XAnimDialog* dialog, XPoint offset) { Bind(*this, dialog, offset); }
};

class XADRadio : public XAnimRadioButton, public XADCommandPart {
 public:
  XADRadio(XAnimDialog* dialog, XImageGroup* pictures, XPoint offset, uint32_t command, int32_t group);
  XADRadio(XAnimDialog* dialog, int32_t imageId, int32_t cellCount, XPoint offset, uint32_t command,
           int32_t group);
  ~XADRadio() override;

  void OnEvent(int32_t code) override;
  virtual void SetDialog(XAnimDialog* dialog, XPoint offset) { Bind(*this, dialog, offset); }
};

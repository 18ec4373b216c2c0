#pragma once
// The product's two modal message dialogs. FMessageDialog is the message
// of the activity screen and its tools: a picture over a full-screen
// backdrop, a text from a text resource (a number may be put into it), OK
// and optionally Cancel; while it lives the adult-area chord and the
// closing of the activity screen are held back. FMessageBox is the
// adult area's: it tells its target when it opens (320200) and closes
// (320201), and sends its result command after a close by OK.

#include <cstdint>
#include <memory>

#include "framework/app/XAnimDialog.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"

class RAnimButton;
class T_Text;
class T_TextBox;
class XPixMapAnimation;

class FMessageDialog : public XAnimDialog {
 public:
  static constexpr int32_t kPicture = 329700;
  static constexpr int32_t kBackdropPicture = 8888888;
  static constexpr int32_t kBackdropLayer = 2147473656;
  static constexpr int32_t kDialogLayer = 2147473657;
  static constexpr int32_t kControlLayer = 2147473658;
  static constexpr int32_t kOKPicture = 1200004;
  static constexpr int32_t kCancelPicture = 500011;
  static constexpr int16_t kPointSize = 18;
  static constexpr const char* kFace = "Swiss";

  // The caller opens it. CResourceException when the picture is missing;
  // a backdrop that cannot be made is left out.
  FMessageDialog(XAnimationLayer* layer, int32_t textId, bool twoButtons, int32_t number);
  // Lets the adult area and the screen's closing go when it held them, and
  // brings the shared cursor back when there is one.
  ~FMessageDialog() override;

  void OnOpen() override;
  void OnClose() override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  // It takes the keys while open (Enter OK, Escape Cancel), so that none
  // reaches the screen beneath, unless a part of it has them already, and
  // gives them back when it closes.
  bool CanTakeFocus() override { return !IsInFocusChain(); }

  bool IsOKChosen() const { return m_okChosen; }
  int32_t GetTextId() const { return m_textId; }
  bool TookAdultFlag() const { return m_tookAdultFlag; }
  XPixMapAnimation* GetBackdrop() const { return m_backdrop.get(); }
  // None when its face could not be opened.
  T_TextBox* GetTextBox() const { return m_textBox.get(); }
  RAnimButton* GetOKButton() const { return m_okButton; }
  RAnimButton* GetCancelButton() const { return m_cancelButton; }

 private:
  std::unique_ptr<XPixMapAnimation> m_backdrop;
  bool m_okChosen = false;
  int32_t m_textId;
  // Held by the dialog's control list while open.
  RAnimButton* m_okButton = nullptr;
  RAnimButton* m_cancelButton = nullptr;
  std::unique_ptr<T_TextBox> m_textBox;
  bool m_twoButtons;
  int32_t m_number;
  XRect m_textRect{200, 194, 440, 270};
  bool m_tookAdultFlag = false;
  XCmdTargetWatch m_previousFocus;
};

class FMessageBox : public XAnimDialog {
 public:
  static constexpr int32_t kPicture = 320700;
  static constexpr int32_t kDialogLayer = 10;
  static constexpr int32_t kControlLayer = 11;
  static constexpr int32_t kOKPicture = 320701;
  static constexpr int32_t kCancelPicture = 320702;
  static constexpr int32_t kFont = 900118;
  static constexpr int32_t kLongTextFont = 900012;
  static constexpr int32_t kMostLinesInFont = 4;
  static constexpr uint32_t kOpened = 320200;
  static constexpr uint32_t kClosed = 320201;

  // The target is not owned and may go first (then it is told nothing); a
  // result command of 0 sends none. The argument, when given, is put into
  // the text where it says %s.
  FMessageBox(XAnimationLayer* layer, XCmdTarget* target, int32_t textId, uint32_t resultCommand,
              bool twoButtons, const XString* argument);
  // The result command after a close by OK.
  ~FMessageBox() override;

  void OnOpen() override;
  void OnClose() override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  // The keys while open, as the message dialog.
  bool CanTakeFocus() override { return !IsInFocusChain(); }

  bool IsOKChosen() const { return m_okChosen; }
  T_TextBox* GetTextBox() const { return m_textBox.get(); }

 protected:
  XCmdTarget* GetTarget() const { return m_target.Get(); }

 private:
  bool m_okChosen = false;
  XCmdTargetWatch m_target;
  int32_t m_textId;
  uint32_t m_resultCommand;
  RAnimButton* m_okButton = nullptr;
  RAnimButton* m_cancelButton = nullptr;
  std::unique_ptr<T_TextBox> m_textBox;
  bool m_twoButtons;
  std::unique_ptr<XString> m_argument;
  XRect m_textRect{200, 120, 440, 260};
  XCmdTargetWatch m_previousFocus;
};

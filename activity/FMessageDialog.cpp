#include "activity/FMessageDialog.h"

#include "activity/FActivityCanClose.h"
#include "activity/FMessageFormat.h"
#include "activity/KestoApplication.h"
#include "activity/RAnimButton.h"
#include "activity/TAnimationCursor.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/media/XPixMapAnimation.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

constexpr uint8_t kCentred = T_TextBox::kCentre | T_TextBox::kMiddle;
constexpr int32_t kButtonCells = 3;
constexpr XPoint kOKBesideCancel(233, 276);
constexpr XPoint kCancelAt(334, 276);
constexpr XPoint kOKAlone(283, 276);

// The buttons at their places on the screen, posting their codes to the
// dialog, which holds them as its controls.
void MakeButtons(XAnimDialog& dialog, int32_t okPicture, int32_t cancelPicture, bool twoButtons,
                 RAnimButton*& ok, RAnimButton*& cancel) {
  XAnimationLayer* layer = dialog.GetContainer();
  const XPoint origin = dialog.GetPosition();
  const XPoint okAt = twoButtons ? kOKBesideCancel : kOKAlone;
  ok = new RAnimButton(layer, okPicture, kButtonCells, okAt, &dialog, XAnimDialog::kOK);
  dialog.AddControl(ok, okAt - origin);
  if (!twoButtons) return;
  cancel = new RAnimButton(layer, cancelPicture, kButtonCells, kCancelAt, &dialog, XAnimDialog::kCancel);
  dialog.AddControl(cancel, kCancelAt - origin);
}

void DeleteButton(XAnimDialog& dialog, RAnimButton*& button) {
  if (!button) return;
  dialog.RemoveControl(button);
  delete button;
  button = nullptr;
}

// A face that cannot be opened leaves the message without its text, not
// the child without the dialog: its buttons still answer it.
std::unique_ptr<T_TrueTypeFont> TryTrueTypeFont(const char* face, int16_t pointSize) {
  try {
    return std::make_unique<T_TrueTypeFont>(T_Text(face), pointSize, XColor::kBlack);
  } catch (const CException& e) {
    XTrace("XException", "The face %s of a message cannot be opened: %s", face, e.what());
    return nullptr;
  }
}

// The dialog takes the focus after its open hook: what has it now gets
// it back at the close, when the dialog or a part of it still has it.
void GiveKeysBack(XCmdTarget* dialog, const XCmdTargetWatch& previous) {
  if (!dialog->IsInFocusChain()) return;
  if (XCmdTarget* focus = previous.Get()) XCmdTarget::SetFocus(focus);
}

std::unique_ptr<T_TextBox> MakeTextBox(XAnimationLayer* layer, const XRect& rect, const T_Text& text,
                                       const T_Font& font, int32_t layerValue) {
  auto box = std::make_unique<T_TextBox>(rect, text, font, kCentred);
  // Presses go to the dialog beneath.
  box->SetMouseEnabled(false);
  if (layer) box->SetContainer(layer, true);
  box->SetLayer(layerValue);
  box->Compose();
  box->SetVisible(true);
  return box;
}

}  // namespace

FMessageDialog::FMessageDialog(XAnimationLayer* layer, int32_t textId, bool twoButtons, int32_t number)
    : XAnimDialog(kPicture, layer, nullptr, XPoint(), true),
      m_textId(textId),
      m_twoButtons(twoButtons),
      m_number(number) {
  try {
    m_backdrop = std::make_unique<XPixMapAnimation>(layer, kBackdropPicture);
    m_backdrop->SetLayer(kBackdropLayer);
    m_backdrop->MoveTo(XPoint());
  } catch (const CException&) {
    m_backdrop.reset();
  }
  // Only the dialog that held the area back lets it go again.
  if (!gAdultAreaAllowed) return;
  gAdultAreaAllowed = false;
  m_tookAdultFlag = true;
  SetActivityCanClose(false);
}

FMessageDialog::~FMessageDialog() {
  m_textBox.reset();
  if (m_tookAdultFlag) {
    gAdultAreaAllowed = true;
    SetActivityCanClose(true);
  }
  m_backdrop.reset();
  // Not made anew here: this may run while the screen's layers are taken
  // down, and a cursor made now would join a layer that is going.
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
}

void FMessageDialog::OnOpen() {
  m_previousFocus.Set(XCmdTarget::GetFocus());
  GetAnimationCursor()->Suspend(true);
  SetLayer(kDialogLayer);
  MakeButtons(*this, kOKPicture, kCancelPicture, m_twoButtons, m_okButton, m_cancelButton);
  T_Text text{XResId(m_textId)};
  if (m_number != 0) text = T_Text(FormatMessageNumber(text.ToXString(), m_number));
  const std::unique_ptr<T_TrueTypeFont> font = TryTrueTypeFont(kFace, kPointSize);
  if (font) m_textBox = MakeTextBox(GetContainer(), m_textRect, text, *font, kControlLayer);
}

void FMessageDialog::OnClose() {
  GiveKeysBack(this, m_previousFocus);
  DeleteButton(*this, m_okButton);
  DeleteButton(*this, m_cancelButton);
  m_textBox.reset();
}

bool FMessageDialog::HandleCommand(uint32_t id, XCmdTarget* source) {
  // A closed dialog may still be handed the keys before it goes (by one
  // that closes over it): Enter then is no answer.
  if (id == kOK && IsOpen()) m_okChosen = true;
  return XAnimDialog::HandleCommand(id, source);
}

FMessageBox::FMessageBox(XAnimationLayer* layer, XCmdTarget* target, int32_t textId, uint32_t resultCommand,
                         bool twoButtons, const XString* argument)
    : XAnimDialog(kPicture, layer, nullptr, XPoint(), true),
      m_target(target),
      m_textId(textId),
      m_resultCommand(resultCommand),
      m_twoButtons(twoButtons),
      m_argument(argument ? std::make_unique<XString>(*argument) : nullptr) {}

FMessageBox::~FMessageBox() {
  m_textBox.reset();
  if (m_resultCommand == 0 || !m_okChosen) return;
  if (XCmdTarget* target = m_target.Get()) PostCommand(target, m_resultCommand);
}

void FMessageBox::OnOpen() {
  m_previousFocus.Set(XCmdTarget::GetFocus());
  if (XCmdTarget* target = m_target.Get()) PostCommand(target, kOpened);
  SetLayer(kDialogLayer);
  MakeButtons(*this, kOKPicture, kCancelPicture, m_twoButtons, m_okButton, m_cancelButton);
  T_Text text{XResId(m_textId)};
  if (m_argument) text = T_Text(FormatMessageString(text.ToXString(), *m_argument));
  m_textBox =
      MakeTextBox(GetContainer(), m_textRect, text, T_BitMapFont(kFont, XColor::kBlack, 0), kControlLayer);
  if (m_textBox->GetLineCount() <= kMostLinesInFont) return;
  const T_BitMapFont smaller(kLongTextFont, XColor::kBlack, 0);
  m_textBox->SetFont(&smaller, true);
}

void FMessageBox::OnClose() {
  GiveKeysBack(this, m_previousFocus);
  DeleteButton(*this, m_okButton);
  DeleteButton(*this, m_cancelButton);
  m_textBox.reset();
  if (XCmdTarget* target = m_target.Get()) PostCommand(target, kClosed);
}

bool FMessageBox::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id == kOK && IsOpen()) m_okChosen = true;
  return XAnimDialog::HandleCommand(id, source);
}

/*
 * Builds the book in two stages: the constructor copies what it needs from the sticker and holds
 * back the adult area, and OnOpen makes the controls and says the word. Button presses arrive as
 * activity messages, are posted as commands and come back through HandleCommand. OnClose removes
 * the buttons and the text, while the destructor clears whatever is left and undoes the changes
 * made outside the dialog: the listener, the held flag and the suspended cursor.
 */
#include "activity/CSpellingBookDlg.h"

#include "activity/CSpellBookAnim.h"
#include "activity/FActivityCanClose.h"
#include "activity/KestoApplication.h"
#include "activity/TAnimationCursor.h"
#include "activity/TSticker.h"
#include "activity/TStickerRef.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XCursor.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "framework/media/XPixMapAnimation.h"
#include "platform/Exceptions.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextBox.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;
constexpr int32_t kButtonCells = 3;
constexpr XPoint kOKAt(282, 283);
constexpr XPoint kRepeatAt(410, 277);
constexpr XRect kTextRect(259, 249, 488, 271);
constexpr XRect kFrame(269, 59, 478, 241);
constexpr uint32_t kEveryone = 0xFFFFFFFFu;
constexpr uint32_t kSoundMask = 0xC0000000u;
constexpr uint32_t kSoundButtonMask = 0x40000000u;
constexpr uint32_t kSequenceMask = 0x80000100u;

// The button itself takes the point as given, while AddControl gets it relative to the dialog:
// with the dialog at 246, 36 the OK button at 282, 283 has the offset 36, 247. The caller keeps
// the pointer and must end it with DeleteButton.
TAnimSFXActMsgButton* MakeButton(XAnimDialog& dialog, int32_t picture, int32_t sound, XPoint at, uint32_t id) {
  auto* button = new TAnimSFXActMsgButton(dialog.GetContainer(), picture, kButtonCells, sound, at,
                                          new TActivityMessage(id), kEveryone, kSoundMask, kSoundButtonMask);
  button->SetLayer(CSpellingBookDlg::kControlLayer);
  dialog.AddControl(button, at - dialog.GetPosition());
  return button;
}

// The control leaves the dialog before it is deleted, and the caller's pointer is cleared, so
// OnClose and the destructor can both call this.
void DeleteButton(XAnimDialog& dialog, TAnimSFXActMsgButton*& button) {
  if (!button) return;
  dialog.RemoveControl(button);
  delete button;
  button = nullptr;
}

}  // namespace

CSpellingBookDlg::CSpellingBookDlg(XAnimationLayer* layer, TSticker* sticker)
    : XAnimDialog(kPicture, layer, nullptr, XPoint(246, 36), true), TActivityMsgListener(kListenerMask, 0) {
  XTempCursor wait(kWaitCursor);
  try {
    m_backdrop = std::make_unique<XPixMapAnimation>(layer, kBackdropPicture);
    m_backdrop->SetLayer(kBackdropLayer);
    m_backdrop->MoveTo(XPoint());
  } catch (const CException&) {
    m_backdrop.reset();
  }
  // Only values are copied, so the sticker is not needed after construction. Without one both ids
  // stay 0, which later skips the picture and the sound.
  if (TStickerRef* ref = sticker ? sticker->GetStickerRef() : nullptr) {
    m_word = ref->GetWord();
    m_soundId = ref->GetWordSoundId();
    m_pictureId = ref->GetSpriteId();
  }
  TActivityMsgDispatcher::Instance().AddListener(this);
  // Held back last, when nothing can throw any more: a failed construction
  // runs no destructor to give them back. Only the dialog that held the
  // chord back gives it back: a nested dialog closing first leaves it held.
  if (gAdultAreaAllowed) {
    gAdultAreaAllowed = false;
    m_tookAdultFlag = true;
    SetActivityCanClose(false);
  }
}

CSpellingBookDlg::~CSpellingBookDlg() {
  XTempCursor wait(kWaitCursor);
  // A dialog can be deleted without having been closed, so the controls are cleared here as well;
  // after OnClose these calls find null pointers.
  m_textBox.reset();
  DeleteButton(*this, m_okButton);
  DeleteButton(*this, m_repeatButton);
  m_picture.reset();
  m_backdrop.reset();
  BroadcastToolBarMessage(TToolBarMessage::kRestoreVisibility, 0);
  if (m_tookAdultFlag) {
    SetActivityCanClose(true);
    gAdultAreaAllowed = true;
  }
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
}

void CSpellingBookDlg::OnOpen() {
  // The matching Resume is in the destructor and not in OnClose.
  GetAnimationCursor()->Suspend(true);
  XTempCursor wait(kWaitCursor);
  // Backdrop, dialog and controls take three consecutive layers, 2147473646, 2147473647 and
  // 2147473648 (0x7FFFD8F0), so the dialog lies between the other two.
  SetLayer(kDialogLayer);
  m_okButton = MakeButton(*this, kOKPicture, kOKSound, kOKAt, kOK);
  m_repeatButton = MakeButton(*this, kRepeatPicture, kRepeatSound, kRepeatAt, kRepeat);
  const T_TrueTypeFont font(T_Text("Swiss"), 18, XColor::kBlack);
  m_textBox = std::make_unique<T_TextBox>(kTextRect, T_Text(m_word), font, T_TextBox::kCentre);
  m_textBox->SetMouseEnabled(false);
  if (GetContainer()) m_textBox->SetContainer(GetContainer(), true);
  m_textBox->SetLayer(kControlLayer);
  m_textBox->Compose();
  m_textBox->SetVisible(true);
  if (m_pictureId > 0) ShowPicture();
  SayWord(true);
}

void CSpellingBookDlg::OnClose() {
  DeleteButton(*this, m_okButton);
  DeleteButton(*this, m_repeatButton);
  m_textBox.reset();
}

void CSpellingBookDlg::ShowPicture() {
  // The id may name a picture that exists in neither format; the book then opens without one.
  if (!ResourceExists(XMakeResType("IMG "), m_pictureId) && !ResourceExists(XMakeResType("PCX "), m_pictureId))
    return;
  m_picture = std::make_unique<CSpellBookAnim>(m_pictureId, GetContainer());
  m_picture->SetLayer(kControlLayer);
  m_picture->SetEnabled(false);
  m_picture->FitInto(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
}

void CSpellingBookDlg::SayWord(bool withPause) {
  if (m_soundId <= 0) return;
  if (!ResourceExists(XMakeResType("IMA "), m_soundId) && !ResourceExists(XMakeResType("WAV "), m_soundId)) return;
  // The sequence, its groups and the listener each stay in a unique_ptr until they are handed
  // over, so an exception halfway frees what was built. The pause is a group of its own, added
  // ahead of the word.
  auto sequence = std::make_unique<TMediaSequence>(kWordSequence);
  if (withPause) {
    auto pause = std::make_unique<TMediaGroup>();
    pause->AppendPlayer(new TDoNothingMediaPlayer(kPauseMs));
    sequence->AddGroup(pause.release());
  }
  auto word = std::make_unique<TMediaGroup>();
  word->AppendPlayer(new TSoundMediaPlayer(m_soundId, 200));
  sequence->AddGroup(word.release());
  // Made before the call below, so that nothing has to be allocated once the sequence is released.
  auto listener = std::make_unique<TMediaSeqActMsgListener>(kSequenceMask, kSequenceMask, kListenerMask);
  StartMediaSequence(sequence.release(), kWordSequence, listener.release(), true, true);
}

void CSpellingBookDlg::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  // Posted and not carried out here, because OK can end in the deletion of the dialog together
  // with the button whose message is still being delivered.
  if (message.GetId() == kOK || message.GetId() == kRepeat) PostCommand(this, message.GetId());
}

bool CSpellingBookDlg::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id == kRepeat) SayWord(false);
  // The repeat command is passed on too; closing on OK is left to the base class.
  return XAnimDialog::HandleCommand(id, source);
}

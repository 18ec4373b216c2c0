/*
 * Runs a modal question with three buttons over a backdrop. A button broadcasts its command id as
 * an activity message; the dialog hears it as a listener and posts it to itself, and HandleCommand
 * records the choice and lets the base dialog act on it. Escape joins the same path at the command
 * step. Opening suspends the animated cursor and closing resumes it, while the announcement of the
 * choice waits for the destructor.
 */
#include "screens/VSavePromptDlg.h"

#include "activity/TAnimationCursor.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XCursor.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "framework/media/XPixMapAnimation.h"
#include "platform/Exceptions.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;
constexpr uint32_t kEveryListener = 0xFFFFFFFFu;
constexpr int32_t kButtonCells = 3;

struct ButtonSpec {
  int32_t picture;
  int32_t sound;
  XPoint at;
  uint32_t message;
};

// Turns the recorded command id into the announced message, for example kBack into 100003. 0
// stands for no choice and keeps the destructor from posting.
uint32_t MessageOf(uint32_t choice) {
  switch (choice) {
    case XAnimDialog::kCancel: return VSavePromptDlg::kDontSaveMessage;
    case XAnimDialog::kOK: return VSavePromptDlg::kSaveMessage;
    case VSavePromptDlg::kBack: return VSavePromptDlg::kBackMessage;
    default: return 0;
  }
}

}  // namespace

VSavePromptDlg::VSavePromptDlg(XAnimationLayer* layer)
    : XAnimDialog(kPicture, layer, nullptr, GetPosition(), true), TActivityMsgListener(kListenerMask, 0) {
  try {
    m_backdrop = std::make_unique<XPixMapAnimation>(layer, kBackdropPicture);
    m_backdrop->SetLayer(kBackdropLayer);
    m_backdrop->MoveTo(XPoint());
  } catch (const CException&) {
    m_backdrop.reset();
  }
  // The constructor registers, not OnOpen, so the destructor has to unregister too: a prompt that
  // was never opened has had no OnClose.
  TActivityMsgDispatcher::Instance().AddListener(this);
}

VSavePromptDlg::~VSavePromptDlg() {
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  if (const uint32_t message = MessageOf(m_choice))
    PostActivityMessage(new TActivityMessage(message), kEveryListener);
  m_backdrop.reset();
  ResumeCursor();
}

// Not made anew here: the screen's layers may be going.
void VSavePromptDlg::ResumeCursor() {
  // OnClose and the destructor both come here; the flag lets one suspension be resumed only once.
  if (!m_cursorSuspended) return;
  m_cursorSuspended = false;
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
}

void VSavePromptDlg::OnOpen() {
  // Remembered so that OnClose can hand the keys back to whoever had them.
  m_previousFocus.Set(XCmdTarget::GetFocus());
  XTempCursor wait(kWaitCursor);
  GetAnimationCursor()->Suspend(true);
  m_cursorSuspended = true;
  SetLayer(kDialogLayer);
  MakeButtons();
  StartQuestion();
}

void VSavePromptDlg::MakeButtons() {
  const ButtonSpec specs[] = {
      {kSavePicture, kSaveSound, XPoint(199, 219), kOK},
      {kDontSavePicture, kDontSaveSound, XPoint(285, 219), kCancel},
      {kBackPicture, kBackSound, XPoint(242, 294), kBack},
  };
  // Same order as the specs above: the index pairs each spec with the member that keeps its
  // button.
  TAnimSFXActMsgButton** buttons[] = {&m_saveButton, &m_dontSaveButton, &m_backButton};
  for (size_t i = 0; i < 3; ++i) {
    const ButtonSpec& s = specs[i];
    auto* button = new TAnimSFXActMsgButton(GetContainer(), s.picture, kButtonCells, s.sound, s.at,
                                            new TActivityMessage(s.message), kEveryListener, kButtonMask,
                                            kButtonMask);
    *buttons[i] = button;
    // The control's place is relative to the dialog: the save button at (199, 219) less (157, 115)
    // gives (42, 104).
    AddControl(button, s.at - GetPosition());
    button->SetLayer(kButtonLayer);
  }
}

void VSavePromptDlg::DeleteButtons() {
  for (TAnimSFXActMsgButton** button : {&m_saveButton, &m_dontSaveButton, &m_backButton}) {
    if (!*button) continue;
    // Taken off the control list before the delete, so that the list never holds a dead button.
    RemoveControl(*button);
    delete *button;
    *button = nullptr;
  }
}

// The question is spoken a moment after the prompt shows, when there is one.
void VSavePromptDlg::StartQuestion() {
  if (!ResourceExists(XMakeResType("IMA "), kQuestionSound)) return;
  auto pause = std::make_unique<TMediaGroup>();
  pause->AppendPlayer(new TDoNothingMediaPlayer(kQuestionPauseMs));
  auto question = std::make_unique<TMediaGroup>();
  question->AppendPlayer(new TSoundMediaPlayer(kQuestionSound, kQuestionPollMs));
  // The groups play in order: 300 ms of nothing, then the sound. Each unique_ptr gives up its
  // object only as it is handed over.
  auto sequence = std::make_unique<TMediaSequence>(0);
  sequence->AddGroup(pause.release());
  sequence->AddGroup(question.release());
  auto listener = std::make_unique<TMediaSeqActMsgListener>(kQuestionMask, kQuestionMask, 0);
  StartMediaSequence(sequence.release(), kQuestionSequenceID, listener.release(), true, true);
}

void VSavePromptDlg::OnClose() {
  XTempCursor wait(kWaitCursor);
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  if (IsInFocusChain()) {
    // The watch gives null when the earlier focus is gone; the focus is then left alone.
    if (XCmdTarget* focus = m_previousFocus.Get()) XCmdTarget::SetFocus(focus);
  }
  // This destroys the buttons, which is why a button's message may not close the dialog directly.
  DeleteButtons();
  ResumeCursor();
}

void VSavePromptDlg::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  const uint32_t id = message.GetId();
  if (id == kBack || id == kCancel || id == kOK) {
    // Closed later: the button that broadcast it is still at work.
    PostCommand(this, id);
    return;
  }
  TActivityMsgListener::HandleActivityMessage(message, mask);
}

bool VSavePromptDlg::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id == kBack || id == kCancel || id == kOK) {
    // The first choice holds: another, still posted when the prompt
    // closed, changes nothing.
    if (!IsOpen()) return true;
    m_choice = id;
    // The base dialog gets the cancel command for going back as well; m_choice has already kept
    // kBack, so the announcement still tells the two apart.
    if (id == kBack) id = kCancel;
  }
  return XAnimDialog::HandleCommand(id, source);
}

bool VSavePromptDlg::HandleKeyDown(XEvent* event) {
  if (event->GetKeyCode() != kEscape) return XAnimDialog::HandleKeyDown(event);
  // Sent as kBack, since the cancel command here means going on without saving. Other keys, Enter
  // among them, are left to the base dialog.
  SendDialogCommand(kBack);
  return true;
}

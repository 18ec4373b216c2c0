/*
 * Runs a button whose activity message waits for both its release and its sound. A press silences
 * the group, announces itself to the other listeners and starts the sound, whose end comes back
 * through HandleActivityMessage. The later of the two events posts kSendCommand, and HandleCommand
 * then broadcasts the message. Since a broadcast may delete the button, safe pointers are tested
 * before members are touched again.
 */
#include "framework/app/TAnimSFXActMsgButton.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"

TAnimSFXActMsgButton::TAnimSFXActMsgButton(XAnimationLayer* container, int32_t imageId, int32_t cellCount,
                                           int32_t soundId, XPoint position, TActivityMessage* message,
                                           uint32_t messageMask, uint32_t soundMask, uint32_t ownMask)
    : XAnimButton(imageId, cellCount, position, container),
      TActivityMsgListener(ownMask, ownMask),
      XCmdTarget(nullptr),
      m_message(message),
      m_messageMask(messageMask),
      m_soundMask(soundMask),
      m_ownMask(ownMask),
      m_soundId(soundId) {
  MoveTo(position);
  TActivityMsgDispatcher::Instance().AddListener(this);
}

TAnimSFXActMsgButton::~TAnimSFXActMsgButton() {
  // Leaving the dispatcher first keeps the stop broadcast below from reaching a button that is
  // half destroyed.
  TActivityMsgDispatcher::Instance().RemoveListener(this);
  StopGroupSound();
}

void TAnimSFXActMsgButton::StopGroupSound() {
  TMediaSeqStopMessage stop(false, false, true, true, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, m_soundMask);
}

void TAnimSFXActMsgButton::StartSound() {
  // Set before the start, because OnSoundEnded ignores an end that arrives while this is false.
  m_soundPlaying = true;
  auto* listener = new TMediaSeqActMsgListener(m_soundMask, m_soundMask, m_ownMask);
  m_sound = listener;
  StartSoundAnimMediaSeq(XMakeResType("IMA "), m_soundId, kSoundSequenceID, listener, true, nullptr);
}

void TAnimSFXActMsgButton::NoticeCutSound() {
  if (!m_soundPlaying) return;
  const TMediaSeqActMsgListener* sound = m_sound.Get();
  // A listener that still has its controller belongs to a running sound; one that is gone or let
  // go counts as ended.
  if (sound && sound->GetController()) return;
  OnSoundEnded();
}

// The message goes once, when the press has ended inside and the sound
// has stopped, whichever comes last.
void TAnimSFXActMsgButton::OnSoundEnded() {
  // The first end clears the flag, so a second report for the same sound sends nothing.
  if (!m_soundPlaying) return;
  m_soundPlaying = false;
  if (m_pressEnded && m_releasedInside) PostCommand(this, kSendCommand);
}

void TAnimSFXActMsgButton::OnPressBegin(const XEvent& e, bool inside) {
  XAnimButton::OnPressBegin(e, inside);
  // Both flags are cleared before the broadcasts, because the press message also reaches this
  // button and may end its old sound through NoticeCutSound. With a stale release still noted,
  // that would send the message during the new press.
  m_pressEnded = false;
  m_releasedInside = false;
  // A listener of either broadcast may leave the screen and delete the button.
  XSafePtr<XAnimation> self(this);
  StopGroupSound();
  if (!self) return;
  TActivityMessage pressed(kPressMessage);
  TActivityMsgDispatcher::Instance().Broadcast(pressed, 0xFFFFFFFFu);
  if (!self) return;
  StartSound();
}

void TAnimSFXActMsgButton::OnPressMove(const XEvent& e, bool inside) {
  const bool was = IsHighlighted();
  XAnimButton::OnPressMove(e, inside);
  // Passes only on the change from unlit to lit; moving about inside or leaving does not touch the
  // sound.
  if (was || !IsHighlighted()) return;
  // Back inside: the sound starts again from its beginning.
  XSafePtr<XAnimation> self(this);
  StopGroupSound();
  if (self) StartSound();
}

void TAnimSFXActMsgButton::OnPressEnd(const XEvent& e, bool inside) {
  XSafePtr<XAnimation> self(this);
  XAnimButton::OnPressEnd(e, inside);
  if (!self) return;
  m_releasedInside = inside;
  m_pressEnded = true;
  // With the sound still playing, nothing is posted here and OnSoundEnded does it later.
  if (!m_soundPlaying && inside) PostCommand(this, kSendCommand);
}

bool TAnimSFXActMsgButton::AcceptVisit(TVisitor& visitor, uint32_t) {
  return visitor.Visit(static_cast<TActivityMsgListener*>(this));
}

void TAnimSFXActMsgButton::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  // Another button's press may have cut this one's sound.
  if (message.GetId() == kPressMessage) NoticeCutSound();
  if (message.GetId() == TMediaSeqActMessage::kID) OnSoundEnded();
}

bool TAnimSFXActMsgButton::HandleCommand(uint32_t id, XCmdTarget* source) {
  if (id != kSendCommand) return XCmdTarget::HandleCommand(id, source);
  // Cleared before the broadcast, so a visitor run by a listener no longer finds this button
  // pending.
  m_releasedInside = false;
  // A listener may delete the button: the message outlives the broadcast.
  XSafePtr<XAnimation> self(this);
  std::unique_ptr<TActivityMessage> message = std::move(m_message);
  if (message) TActivityMsgDispatcher::Instance().Broadcast(*message, m_messageMask);
  // A surviving button takes its message back for the next press. Until then m_message is null,
  // and a send nested in the broadcast does nothing.
  if (self) m_message = std::move(message);
  return true;
}

bool TAnimSFXActMsgButtonVisitor::Visit(TActivityMsgListener* listener) {
  auto* button = dynamic_cast<TAnimSFXActMsgButton*>(listener);
  // Noticing a cut sound posts the command but leaves the release flag set, so the button still
  // counts as pending until HandleCommand has run.
  if (button) button->NoticeCutSound();
  const bool pending = button && button->IsReleasedInside();
  if (pending) m_anyPending = true;
  return pending;
}

int32_t TAnimSFXActMsgButtonVisitor::VisitAll() {
  m_anyPending = false;
  return TActivityMsgListenerVisitor::VisitAll();
}

/*
 * Links a media sequence to activity messages in both directions: a stop message becomes a call on
 * the controller, and sequence messages are broadcast with the forward mask.
 */
#include "framework/media/TMediaSeqActMsgListener.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"

TMediaSeqActMsgListener::TMediaSeqActMsgListener(uint32_t mask, uint32_t value, uint32_t forwardMask)
    : TActivityMsgListener(mask, value), m_forwardMask(forwardMask) {}

void TMediaSeqActMsgListener::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  TMediaSeqController* controller = m_controller.Get();
  if (!controller || message.GetId() != TMediaSeqStopMessage::kID) return;
  auto* stop = dynamic_cast<TMediaSeqStopMessage*>(&message);
  if (!stop) return;
  if (stop->flush)
    controller->Flush(stop->notify, stop->skipOwnedAnimations, stop->deferDelete, stop->value);
  else
    controller->Halt(stop->notify, stop->deferDelete, stop->value);
  // With notify an ending message follows, and forwarding it deletes this object. A quiet stop
  // sends kind 11, which is no ending, so the deletion is posted here.
  if (stop->notify) return;
  (new TMSeqActListenerSafeDeleter(this))->Post();
  m_controller = nullptr;
}

void TMediaSeqActMsgListener::ForwardMediaMessage(const TMediaSeqMessage& message) {
  TMediaSeqActMessage forwarded(message);
  TActivityMsgDispatcher::Instance().Broadcast(forwarded, m_forwardMask);
  if (TMediaSeqMessage::IsEnding(message.kind)) delete this;
}

/*
 * A sequence animation that can answer a click with a broadcast message and ends its playing when
 * destroyed.
 */
#include "screens/ZClickableSequenceAnimation.h"

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"

ZClickableSequenceAnimation::ZClickableSequenceAnimation(XAnimationLayer* layer)
    : TSequenceAnimation(layer, kTrackCount, 0, nullptr) {}

ZClickableSequenceAnimation::~ZClickableSequenceAnimation() {
  Finish();
  FlushQueueIfIdle();
}

bool ZClickableSequenceAnimation::HandleMouseDown(const XEvent& event) {
  // The base goes first, so a click its player takes sends no message; without a message set the
  // click is left untaken.
  if (TSequenceAnimation::HandleMouseDown(event)) return true;
  if (m_clickMessage == kNoMessage) return false;
  TActivityMessage message{static_cast<uint32_t>(m_clickMessage)};
  TActivityMsgDispatcher::Instance().Broadcast(message, kClickMask);
  return true;
}

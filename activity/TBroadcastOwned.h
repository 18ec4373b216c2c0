#pragma once
// A control's own message broadcast so that a listener may delete the
// control: the message is held outside the control for the broadcast (the
// later listeners still read it) and given back only when the control
// survived. `alive` is a safe pointer or watch on the control.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMsgDispatcher.h"

template <class Watch>
void BroadcastOwned(const Watch& alive, std::unique_ptr<TActivityMessage>& slot, uint32_t mask) {
  std::unique_ptr<TActivityMessage> message = std::move(slot);
  if (!message) return;
  TActivityMsgDispatcher::Instance().Broadcast(*message, mask);
  if (alive.Get()) slot = std::move(message);
}

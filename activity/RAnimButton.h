#pragma once
// Two small product controls: a picture button that posts a command to a
// target when a press ends on it, and a sprite that broadcasts an activity
// message the moment it is pressed.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/app/XAnimButton.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/media/XSpriteAnimation.h"

class RAnimButton : public XAnimButton {
 public:
  // The target is not owned and may be none (then nothing is posted).
  RAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position, XCmdTarget* target,
              uint32_t command);
  // Released inside: the command reaches the target from the idle loop.
  void OnPressEnd(const XEvent& e, bool inside) override;

 private:
  XCmdTargetWatch m_target;
  uint32_t m_command;
};

class RMouseDownActMsgSpriteAnim : public XSpriteAnimation {
 public:
  // Takes the message over.
  RMouseDownActMsgSpriteAnim(XAnimationLayer* layer, TActivityMessage* message, uint32_t mask, int32_t spriteID,
                             int32_t x, int32_t y);
  // Broadcasts and takes the press.
  bool HandleMouseDown(const XEvent& event) override;

 private:
  std::unique_ptr<TActivityMessage> m_message;
  uint32_t m_mask;
};

/*
 * Turns the end of a press into a posted command, and a mouse-down into an activity message at
 * once. Both handlers first take a safe pointer to themselves, because the calls they make can end
 * in the deletion of the animation.
 */
#include "activity/RAnimButton.h"

#include "activity/TBroadcastOwned.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XSafePtr.h"

RAnimButton::RAnimButton(XAnimationLayer* layer, int32_t imageId, int32_t cellCount, XPoint position,
                         XCmdTarget* target, uint32_t command)
    : XAnimButton(imageId, cellCount, position, layer), m_target(target), m_command(command) {
  MoveTo(position);
}

void RAnimButton::OnPressEnd(const XEvent& e, bool inside) {
  XSafePtr<XAnimation> self(this);
  XAnimButton::OnPressEnd(e, inside);
  // The base call may have deleted this button, so the pointer is checked before m_target or
  // m_command is read.
  if (!self || !inside) return;
  if (XCmdTarget* target = m_target.Get()) PostCommand(target, m_command);
}

RMouseDownActMsgSpriteAnim::RMouseDownActMsgSpriteAnim(XAnimationLayer* layer, TActivityMessage* message,
                                                       uint32_t mask, int32_t spriteID, int32_t x, int32_t y)
    : XSpriteAnimation(layer), m_message(message), m_mask(mask) {
  SetSpriteIDAndMoveTo(spriteID, XPoint(x, y));
}

bool RMouseDownActMsgSpriteAnim::HandleMouseDown(const XEvent&) {
  XSafePtr<XAnimation> self(this);
  BroadcastOwned(self, m_message, m_mask);
  return true;
}

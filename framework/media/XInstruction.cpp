/*
 * Carries out the steps of an animation list: each Execute hands its stored operands to the
 * XClassicAnim that runs it, and the result tells whether the tick goes on. Jumps move the
 * animation's program counter, which already stands one past the running instruction. Sounds go
 * through the animation's channel, and no new ones start while it is fast-forwarding. Only
 * XIDecLoopNZ and XICallback change their own state when run.
 */
#include "framework/media/XInstruction.h"

#include "framework/appbase/XPostedCallback.h"
#include "framework/media/XClassicAnim.h"
#include "platform/Trace.h"

bool XIPause::Execute(XClassicAnim& animation) {
  animation.SetFrameDelay(m_delay);
  return false;
}

bool XISetSpriteID::Execute(XClassicAnim& animation) {
  animation.SetSpriteID(m_id);
  return true;
}

bool XIMove::Execute(XClassicAnim& animation) {
  animation.MoveBy(m_dx, m_dy);
  return true;
}

bool XIMoveTo::Execute(XClassicAnim& animation) {
  animation.MoveTo(XPoint(m_h, m_v));
  return true;
}

bool XISetSpriteIDAndMoveTo::Execute(XClassicAnim& animation) {
  animation.SetSpriteIDAndMoveTo(m_id, XPoint(m_h, m_v));
  return true;
}

// With a count of 2 the counter goes 2, 1, 0 and the first two passes jump, so a body placed
// before this instruction runs three times. The third pass sets -1, which makes the next entry
// load the count again.
bool XIDecLoopNZ::Execute(XClassicAnim& animation) {
  if (m_counter == -1) m_counter = m_count;
  const int32_t before = m_counter;
  // A count below 0 runs the body once, as 0 does.
  m_counter = before > 0 ? before - 1 : -1;
  if (before > 0) animation.JumpBy(m_offset);
  return false;
}

bool XILoop::Execute(XClassicAnim& animation) {
  // While finishing, an unconditional jump back would never reach the end;
  // one that leaves the list is ignored as in play.
  const int64_t target = int64_t(animation.GetPC()) - 1 + m_offset;
  // At index 5 the program counter is 6, so an offset of -3 targets 2 and ends the run, while -8
  // targets -3 and is left to JumpBy. An offset of 0 repeats this instruction and counts as a jump
  // back.
  if (animation.IsFastForwarding() && m_offset <= 0 && target >= 0) {
    XTrace("XAnimEng", "XILoop: finishing ends at a jump back by %d\n", m_offset);
    animation.GoToEnd();
    return false;
  }
  animation.JumpBy(m_offset);
  return false;
}

bool XIQueueSound::Execute(XClassicAnim& animation) {
  if (!animation.IsFastForwarding()) animation.GetChannel().Queue(m_id, false);
  return false;
}

bool XIPlaySound::Execute(XClassicAnim& animation) {
  // Returns before Stop, so fast-forwarding leaves a sound that is already playing alone.
  if (animation.IsFastForwarding()) return false;
  animation.GetChannel().Stop();
  animation.GetChannel().Queue(m_id, false);
  return false;
}

bool XIKillSound::Execute(XClassicAnim& animation) {
  animation.GetChannel().Stop();
  return false;
}

bool XILoopWhileSound::Execute(XClassicAnim& animation) {
  if (animation.GetChannel().IsPlaying()) animation.JumpBy(m_offset);
  return false;
}

XICallback::XICallback(XPostedCallback* callback) : m_callback(callback) {}

XICallback::~XICallback() {
  delete m_callback;
}

bool XICallback::Execute(XClassicAnim& animation) {
  XPostedCallback* callback = m_callback;
  if (!callback) return false;
  // Forgotten first: the call may clear the list and with it this instruction.
  m_callback = nullptr;
  // Read before the call, because a callback may delete itself or this instruction; after
  // OnCallback only locals are used.
  const bool deleteAfter = callback->GetDeleteAfterCall();
  callback->OnCallback();
  if (deleteAfter) delete callback;
  return false;
}

bool XISetCopyMode::Execute(XClassicAnim& animation) {
  animation.SetCopyMode(m_mode);
  return false;
}

bool XISetScale::Execute(XClassicAnim& animation) {
  animation.SetScale(m_h, m_v);
  return false;
}

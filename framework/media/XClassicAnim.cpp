/*
 * Runs a sprite's instruction list: AddInstruction stores and starts, Animate calls Step while the
 * animation is due, and Step executes the instruction at the counter. An instruction gets the
 * animation itself and may jump, finish or clear the list while it runs, so the counter and the
 * ownership of instructions must hold up under such calls.
 */
#include "framework/media/XClassicAnim.h"

#include "framework/core/XClock.h"
#include "platform/Trace.h"

XClassicAnim::XClassicAnim(XAnimationLayer* container, XPoint at, int32_t spriteId)
    : XSpriteAnimation(container), m_instructions(kInitialCapacity) {
  MoveTo(at);
  SetSpriteID(spriteId);
}

XClassicAnim::~XClassicAnim() = default;

void XClassicAnim::Animate() {
  if (m_count == 0) {
    // Unscheduled before the event, so a handler that appends instructions can start the animation
    // again.
    SetNextFrameTime(kUnscheduled);
    OnEvent(kNothingLeft);
    return;
  }
  // One reading serves the whole loop; a pause ends it by moving the next frame past this time.
  const int32_t now = XGetMilliseconds();
  bool goOn = true;
  while (goOn && m_pc < m_count && IsDueAt(now)) goOn = Step();
  if (m_pc >= m_count) Clear();
}

void XClassicAnim::Stop() {
  if (!IsPlaying()) return;
  m_channel.Stop();
  XSpriteAnimation::Stop();
}

void XClassicAnim::SetEnabled(bool on) {
  const bool was = IsEnabled();
  if (!on && was) Stop();
  XSpriteAnimation::SetEnabled(on);
  if (on && !was && m_pc < m_count) Start();
}

void XClassicAnim::Finish() {
  // A callback of the list asking again while it is finished: this one ends it.
  if (!IsPlaying() || m_fastForward) return;
  m_channel.Stop();
  m_fastForward = true;
  while (m_pc < m_count) Step();
  m_fastForward = false;
  Clear();
  SetNextFrameTime(kUnscheduled);
  OnEvent(kFinished);
}

void XClassicAnim::AddInstruction(XInstruction* instruction) {
  std::unique_ptr<XInstruction> owned(instruction);
  if (m_count == GetCapacity()) m_instructions.resize(size_t(m_count) + kGrowth);
  m_instructions[size_t(m_count)] = std::move(owned);
  ++m_count;
  Start();
}

int32_t XClassicAnim::Find(const XInstruction* instruction) const {
  for (int32_t i = 0; i < m_count; ++i)
    if (m_instructions[size_t(i)].get() == instruction) return i;
  XTrace("XAnimEng", "XClassicAnim::Find() instruction not found\n");
  return -1;
}

void XClassicAnim::SetPC(int32_t index) {
  if (index >= 0 && index <= m_count) m_pc = index;
}

void XClassicAnim::GoToEnd() {
  if (m_count > 0) SetPC(m_count);
}

void XClassicAnim::JumpBy(int32_t offset) {
  // Step has already moved the counter on, hence the -1: at index 2 the counter is 3, and offset
  // -2 leads to 3 - 2 - 1 = 0. The wide type keeps extreme offsets from overflowing.
  const int64_t target = int64_t(m_pc) + offset - 1;
  if (target >= 0 && target <= m_count) SetPC(int32_t(target));
}

bool XClassicAnim::Step() {
  if (m_pc < 0) m_pc = 0;
  if (m_pc >= m_count) return false;
  XInstruction* instruction = m_instructions[size_t(m_pc)].get();
  ++m_pc;
  ++m_executing;
  const bool goOn = instruction->Execute(*this);
  // Instructions can nest through Finish, so retired ones are freed only when the outermost has
  // returned.
  if (--m_executing == 0) m_retired.clear();
  return goOn;
}

void XClassicAnim::Clear() {
  for (int32_t i = 0; i < m_count; ++i) {
    auto& slot = m_instructions[size_t(i)];
    if (m_executing > 0)
      m_retired.push_back(std::move(slot));
    else
      slot.reset();
  }
  m_count = 0;
  m_pc = 0;
  if (GetCapacity() > kInitialCapacity)
    m_instructions = std::vector<std::unique_ptr<XInstruction>>(kInitialCapacity);
}

#pragma once
// A sprite animation driven by a list of instructions (XInstruction): a
// program counter, a growable array of instructions it owns, and a sound
// channel of its own. Each due tick runs instructions until one ends the
// tick or a pause moves the next frame past the tick's clock reading. A
// list that ran out is cleared at once; the next due pass finds it empty
// and sends kNothingLeft. Appending starts the animation by itself.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/media/XChannelPool.h"
#include "framework/media/XInstruction.h"
#include "framework/media/XSpriteAnimation.h"

class XClassicAnim : public XSpriteAnimation {
 public:
  static constexpr int32_t kInitialCapacity = 32;
  static constexpr int32_t kGrowth = 16;

  XClassicAnim(XAnimationLayer* container, XPoint at, int32_t spriteId);
  ~XClassicAnim() override;

  void Animate() override;
  // Scheduled: silences the channel, then the base stop (kStopped).
  void Stop() override;
  // Off stops first; on resumes at the counter when instructions remain.
  void SetEnabled(bool on) override;

  virtual bool IsPlaying() const { return GetNextFrameTime() != kUnscheduled; }
  // Plays the rest of the list at once without sound, clears it and sends
  // kFinished; nothing when unscheduled.
  virtual void Finish();
  // Takes ownership, then starts.
  virtual void AddInstruction(XInstruction* instruction);
  // The index, or -1 (traced).
  virtual int32_t Find(const XInstruction* instruction) const;
  // Ignored outside 0..count.
  virtual void SetPC(int32_t index);
  virtual void GoToEnd();
  // Runs the instruction at the counter; false at the end.
  virtual bool Step();
  // Deletes every instruction; a grown array shrinks back.
  virtual void Clear();

  // The jump of the instruction that is executing (the counter is past it).
  void JumpBy(int32_t offset);
  XSharedChannel& GetChannel() { return m_channel; }
  bool IsFastForwarding() const { return m_fastForward; }
  int32_t GetPC() const { return m_pc; }
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return int32_t(m_instructions.size()); }

 private:
  int32_t m_pc = 0;
  int32_t m_count = 0;
  std::vector<std::unique_ptr<XInstruction>> m_instructions;
  XSharedChannel m_channel;
  bool m_fastForward = false;
  // Instructions cleared while one of them executes die after it returns.
  int32_t m_executing = 0;
  std::vector<std::unique_ptr<XInstruction>> m_retired;
};

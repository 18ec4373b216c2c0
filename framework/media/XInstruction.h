#pragma once
// The instructions of an instruction-list animation (XClassicAnim). Execute
// answers whether the same tick goes on with the next instruction: only the
// sprite and movement instructions do; everything else ends the tick. A
// jump by k made by the instruction at index i goes to i + k; a target
// outside the list is ignored.

#include <cstdint>
#include <memory>

#include "framework/core/XFixed.h"

class XClassicAnim;
class XPostedCallback;

class XInstruction {
 public:
  XInstruction() = default;
  virtual ~XInstruction() = default;
  XInstruction(const XInstruction&) = delete;
  XInstruction& operator=(const XInstruction&) = delete;

  virtual bool Execute(XClassicAnim& animation) = 0;
};

class XIPause : public XInstruction {
 public:
  explicit XIPause(int32_t delay) : m_delay(delay) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_delay;
};

class XISetSpriteID : public XInstruction {
 public:
  explicit XISetSpriteID(int32_t id) : m_id(id) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_id;
};

class XIMove : public XInstruction {
 public:
  XIMove(int32_t dx, int32_t dy) : m_dx(dx), m_dy(dy) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_dx;
  int32_t m_dy;
};

class XIMoveTo : public XInstruction {
 public:
  XIMoveTo(int32_t h, int32_t v) : m_h(h), m_v(v) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_h;
  int32_t m_v;
};

class XISetSpriteIDAndMoveTo : public XInstruction {
 public:
  XISetSpriteIDAndMoveTo(int32_t id, int32_t h, int32_t v) : m_id(id), m_h(h), m_v(v) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_id;
  int32_t m_h;
  int32_t m_v;
};

// Jumps while its counter, loaded with the count on first use, was above 0
// before each decrement; it ends unloaded (-1), so entering it again
// repeats the loop afresh.
class XIDecLoopNZ : public XInstruction {
 public:
  XIDecLoopNZ(int32_t offset, int32_t count) : m_offset(offset), m_count(count) {}
  bool Execute(XClassicAnim& animation) override;
  int32_t GetCounter() const { return m_counter; }

 private:
  int32_t m_offset;
  int32_t m_count;
  int32_t m_counter = -1;
};

class XILoop : public XInstruction {
 public:
  explicit XILoop(int32_t offset) : m_offset(offset) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_offset;
};

// Starts the sound at once on the animation's channel.
class XIQueueSound : public XInstruction {
 public:
  explicit XIQueueSound(int32_t id) : m_id(id) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_id;
};

// Gives the channel up first, so the sound gets a pool channel afresh.
class XIPlaySound : public XInstruction {
 public:
  explicit XIPlaySound(int32_t id) : m_id(id) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_id;
};

class XIKillSound : public XInstruction {
 public:
  bool Execute(XClassicAnim& animation) override;
};

class XILoopWhileSound : public XInstruction {
 public:
  explicit XILoopWhileSound(int32_t offset) : m_offset(offset) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_offset;
};

// Runs the callback once; later executions do nothing. A callback that
// deletes itself after its call (the default) is deleted after it ran, and
// one that never ran is deleted with the instruction.
class XICallback : public XInstruction {
 public:
  explicit XICallback(XPostedCallback* callback);
  ~XICallback() override;
  bool Execute(XClassicAnim& animation) override;

 private:
  XPostedCallback* m_callback;
};

class XISetCopyMode : public XInstruction {
 public:
  explicit XISetCopyMode(int32_t mode) : m_mode(mode) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  int32_t m_mode;
};

class XISetScale : public XInstruction {
 public:
  XISetScale(XFixed h, XFixed v) : m_h(h), m_v(v) {}
  bool Execute(XClassicAnim& animation) override;

 private:
  XFixed m_h;
  XFixed m_v;
};

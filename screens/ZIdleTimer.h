#pragma once
// Makes a character of the main menu play a short sequence now and then,
// at random moments, and an alternate one after a few normal plays. It
// never interrupts the character: a firing while it plays is skipped.

#include <cstdint>

#include "framework/core/XTimer.h"

class TSequenceAnimation;

class ZIdleTimer : public XTimer {
 public:
  // Listener mask of the idle sequences.
  static constexpr uint32_t kSequenceMask = 0x80000100u;
  // The next period is drawn from kMinPeriod up to, not including, kMaxPeriod.
  static constexpr int32_t kMinPeriod = 1000;
  static constexpr int32_t kMaxPeriod = 8000;

  // Stopped until Start. The animation is not owned; an alternate of 0 or
  // below is none.
  ZIdleTimer(int32_t period, TSequenceAnimation* animation, int32_t sequence, int32_t alternate);

  // The first firing comes one whole period from now.
  void Start() override;
  // Also ends the character's sequence when it plays.
  void Stop() override;
  void OnTime() override;

  int32_t GetCount() const { return m_count; }
  int32_t GetTarget() const { return m_target; }

 protected:
  // Plays the 'ANIM' on the character as a media sequence of its own.
  virtual void Play(int32_t sequence);

 private:
  TSequenceAnimation* m_animation;
  int32_t m_sequence;
  int32_t m_alternate;
  int16_t m_count = 0;
  int16_t m_target;
};

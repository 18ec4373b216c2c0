#pragma once
// A character of the main menu: a sequence animation that, when its own
// player does not take a click, broadcasts its click message.

#include <cstdint>

#include "framework/media/TSequenceAnimation.h"

class ZClickableSequenceAnimation : public TSequenceAnimation {
 public:
  static constexpr int32_t kNoMessage = -1;
  // The mask the click message is broadcast with.
  static constexpr uint32_t kClickMask = 1;
  static constexpr int32_t kTrackCount = 10;

  explicit ZClickableSequenceAnimation(XAnimationLayer* layer);
  // Ends the sequence playing and drops those queued while idle.
  ~ZClickableSequenceAnimation() override;

  bool HandleMouseDown(const XEvent& event) override;

  void SetClickMessage(int32_t id) { m_clickMessage = id; }
  int32_t GetClickMessage() const { return m_clickMessage; }

 private:
  int32_t m_clickMessage = kNoMessage;
};

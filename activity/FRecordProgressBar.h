#pragma once
// The timed bar of the recording dialog: a black well in a black frame
// that fills with red from the left over its duration, in steps of 35 ms
// once started, and tells its target once when it is full. It can also
// show a given value (the length of a take) without running.

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/media/XAnimation.h"

class FRecordProgressBar : public XAnimation {
 public:
  static constexpr int32_t kStepMilliseconds = 35;

  // The frame is (left, top, right, bottom) in the layer; the target is not
  // owned and a command of 0 tells nobody.
  FRecordProgressBar(XAnimationLayer* layer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t duration, XCmdTarget* target, uint32_t commandWhenFull, int32_t initialValue);
  // Its area is drawn again without it.
  ~FRecordProgressBar() override;

  // The part of the duration shown filled; the duration or more fills it.
  void SetProgress(int32_t value);
  // Empty, and filling from now on.
  void Start() override;
  void Animate() override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return m_frame; }
  void MoveBy(int32_t dx, int32_t dy) override;

  int32_t GetBarWidth() const { return m_barWidth; }
  const XRect& GetBar() const { return m_bar; }
  const XRect& GetInner() const { return m_inner; }

 private:
  // The fraction of the duration; a duration of 0 or less is always full.
  double Fraction(double value) const;
  void Fill(double fraction);

  XRect m_frame;
  XRect m_inner;
  int32_t m_duration;
  XCmdTargetWatch m_target;
  uint32_t m_commandWhenFull;
  int32_t m_startTime = 0;
  int16_t m_barWidth = 0;
  XRect m_bar;
};

/*
 * Turns elapsed time or a given value into a fraction of the duration, and that into a pixel width
 * inside the one-pixel frame. Start notes the time, Animate works out the fraction afresh at each
 * step, and Fill stores the width and rectangle that Draw paints. SetProgress takes the same path
 * without the clock and posts no command.
 */
#include "activity/FRecordProgressBar.h"

#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XClock.h"
#include "framework/graphics/XDrawer.h"

FRecordProgressBar::FRecordProgressBar(XAnimationLayer* layer, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom, int32_t duration, XCmdTarget* target,
                                       uint32_t commandWhenFull, int32_t initialValue)
    : XAnimation(layer),
      m_frame(left, top, right, bottom),
      m_inner(left + 1, top + 1, right - 1, bottom - 1),
      m_duration(duration),
      m_target(target),
      m_commandWhenFull(commandWhenFull) {
  // Not through MoveTo: the frame is already where it belongs.
  PositionRef() = XPoint(left, top);
  SetProgress(initialValue);
}

FRecordProgressBar::~FRecordProgressBar() {
  Invalidate(false);
}

double FRecordProgressBar::Fraction(double value) const {
  if (m_duration <= 0) return 1.0;
  return value / double(m_duration);
}

void FRecordProgressBar::Fill(double fraction) {
  if (fraction >= 1.0) {
    m_barWidth = int16_t(m_inner.Width());
    m_bar = m_inner;
  } else {
    m_barWidth = int16_t(fraction * double(m_inner.Width()));
    // A width of 0 or 1 leaves m_bar as it was, so SetProgress and Start empty it first. Half of a
    // 200-pixel inside gives 100 pixels from its left edge.
    if (m_barWidth > 1 && m_barWidth <= m_inner.Width())
      m_bar = XRect(m_inner.left, m_inner.top, m_inner.left + m_barWidth, m_inner.bottom);
  }
  Invalidate(true);
}

void FRecordProgressBar::SetProgress(int32_t value) {
  m_bar = XRect();
  Fill(Fraction(double(value)));
}

void FRecordProgressBar::Start() {
  m_barWidth = 0;
  m_bar = XRect();
  m_startTime = XGetMilliseconds();
  XAnimation::Start();
}

void FRecordProgressBar::Animate() {
  // Measured from the start, not counted in steps, so a late step does not slow the bar.
  const double fraction = Fraction(double(XElapsed(XGetMilliseconds(), m_startTime)));
  if (fraction < 1.0) {
    Fill(fraction);
    SetFrameDelay(kStepMilliseconds);
    return;
  }
  // Stopped before the command is posted, so a run posts it once; a duration of 0 gets here on the
  // first step.
  Stop();
  Fill(1.0);
  if (m_commandWhenFull != 0 && m_target.Get()) PostCommand(m_target.Get(), m_commandWhenFull);
}

void FRecordProgressBar::Draw(XDrawer& drawer, const XRect&) {
  drawer.FillRect(m_inner, XColor::kBlack);
  drawer.FrameRect(m_frame, XColor::kBlack);
  if (m_barWidth > 0) drawer.FillRect(m_bar, XColor(255, 0, 0));
}

void FRecordProgressBar::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // The old area is invalidated before the rectangles shift, the new one after.
  Invalidate(false);
  const XPoint d(dx, dy);
  PositionRef() += d;
  m_frame.Offset(d);
  m_inner.Offset(d);
  if (!m_bar.IsEmpty()) m_bar.Offset(d);
  Invalidate(true);
}

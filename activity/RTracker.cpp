/*
 * Turns the begin, track and end events of a mouse drag into calls on a trackable object. Each
 * event's point first goes through ConstrainPoint, and the result is what later steps compare and
 * pass on. RAnimTracker wraps these notifications to raise the layer and hide the cursor, where
 * asked, and undoes both at the end or on destruction. It holds the animation through a safe
 * pointer, so a drag can run on after the animation is deleted.
 */
#include "activity/RTracker.h"

#include <algorithm>

#include "framework/app/XApplication.h"
#include "framework/app/XFlushInput.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/media/XAnimation.h"
#include "framework/core/XCursor.h"

namespace {

XBasicPane* CurrentTopPane() {
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetTopPane() : nullptr;
}

// Keeps the low 16 bits as a signed value: 40010 becomes -25526.
int32_t Cut16(int32_t v) {
  return int16_t(uint16_t(uint32_t(v)));
}

}  // namespace

XPoint RAnimTrackable::GetCenter() {
  const XRect r = GetBounds();
  return XPoint(Cut16(r.left + (r.right - r.left) / 2), Cut16(r.top + (r.bottom - r.top) / 2));
}

void RAnimTrackable::BeginTrack(XPoint point) {
  // The offset from the object's position to the pointer; TrackTo subtracts it, so the object does
  // not jump to the pointer.
  m_grab = point - GetPosition();
}

void RAnimTrackable::TrackTo(XPoint, XPoint, XPoint current, bool) {
  MoveTo(current - m_grab);
}

void RAnimTrackable::ConstrainPoint(XPoint& point, bool) {
  if (!m_clamp) return;
  const bool inside =
      m_limit.left <= point.x && point.x < m_limit.right && m_limit.top <= point.y && point.y < m_limit.bottom;
  if (inside) return;
  // std::clamp needs its low bound not above its high one, which std::max ensures for an inverted
  // limit. The right and bottom edges count as outside above, but pin to themselves.
  point.x = std::clamp(point.x, m_limit.left, std::max(m_limit.left, m_limit.right));
  point.y = std::clamp(point.y, m_limit.top, std::max(m_limit.top, m_limit.bottom));
}

RTracker::RTracker(RTrackable* trackable, bool reportUnmoved)
    : XTracker(CurrentTopPane(), reportUnmoved), m_trackable(trackable) {}

void RTracker::OnBegin(const XEvent&) {
  m_current = GetCurrentEvent().GetWhere();
  // Constrained before NotifyBegin, so the grab is measured from the pinned point.
  NotifyMove();
  NotifyBegin();
  m_start = m_current;
}

void RTracker::OnTrack(const XEvent& e) {
  // m_last holds the pinned point, so two mouse places pinned to the same spot count as unmoved.
  m_last = m_current;
  m_current = e.GetWhere();
  NotifyMove();
  if (!IsMoved() && !ReportsUnmoved()) return;
  NotifyTrack();
}

void RTracker::OnEnd(const XEvent& e) {
  m_last = m_current;
  XBasicPane* top = CurrentTopPane();
  m_current = top ? GetMouseLocation(*top) : e.GetWhere();
  NotifyMove();
  NotifyEnd();
}

void RTracker::NotifyBegin() {
  if (m_trackable) m_trackable->BeginTrack(m_current);
}

void RTracker::NotifyMove() {
  if (m_trackable) m_trackable->ConstrainPoint(m_current, IsMoved());
}

void RTracker::NotifyTrack() {
  if (m_trackable) m_trackable->TrackTo(m_start, m_last, m_current, IsMoved());
}

void RTracker::NotifyEnd() {
  if (m_trackable) m_trackable->EndTrack(m_start, m_last, m_current, IsMoved());
}

RAnimTracker::RAnimTracker(XAnimation* animation, bool raise, bool hideCursor)
    : RTracker(dynamic_cast<RTrackable*>(animation), false),
      m_animation(animation),
      m_raise(raise),
      m_hideCursor(hideCursor) {}

RAnimTracker::~RAnimTracker() {
  if (m_begun) Restore();
}

void RAnimTracker::NotifyBegin() {
  ShowSystemCursor(false);
  m_begun = true;
  if (m_raise)
    if (XAnimation* animation = m_animation.Get()) {
      m_savedLayer = animation->GetLayer();
      RaiseAnimation();
    }
  RTracker::NotifyBegin();
}

// The animation may be deleted during the drag (its screen closes): then
// its trackable part is gone too.
void RAnimTracker::NotifyMove() {
  if (!m_animation) ForgetTrackable();
  RTracker::NotifyMove();
}

void RAnimTracker::NotifyTrack() {
  if (!m_animation) ForgetTrackable();
  RTracker::NotifyTrack();
}

void RAnimTracker::NotifyEnd() {
  if (!m_animation) ForgetTrackable();
  // The layer goes back before EndTrack, which may delete the animation.
  if (m_raise)
    if (XAnimation* animation = m_animation.Get()) animation->SetLayer(m_savedLayer);
  RTracker::NotifyEnd();
  m_begun = false;
  ShowSystemCursor(true);
}

void RAnimTracker::Restore() {
  if (m_raise)
    if (XAnimation* animation = m_animation.Get()) animation->SetLayer(m_savedLayer);
  ShowSystemCursor(true);
  m_begun = false;
}

void RAnimTracker::RaiseAnimation() {
  // SetLayer has the layer re-sort the animation.
  if (XAnimation* animation = m_animation.Get()) animation->SetLayer(kRaisedLayer);
}

void RAnimTracker::ShowSystemCursor(bool show) {
  if (!m_hideCursor) return;
  if (show)
    XShowCursor();
  else
    XHideCursor();
}

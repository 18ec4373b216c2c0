/*
 * Keeps an animation's schedule, flags, scale and place, and tells its container which area each
 * visible change damages. Start and the frame setters write the next frame time, which IsDue
 * compares with the clock. Moves and scalings report the old bounds before the change and the new
 * bounds after it, so neither area is left stale. Joining and leaving a container go through
 * SetContainer, except when the container itself lets go.
 */
#include "framework/media/XAnimation.h"

#include "framework/core/XClock.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XAnimationLayer.h"

XAnimation::XAnimation(XAnimationLayer* container) {
  // Called from the constructor, this runs the version of this class, not an override in a derived
  // one.
  if (container) SetContainer(container, true);
}

XAnimation::~XAnimation() {
  if (m_container) m_container->RemoveAnimation(this);
}

int32_t XAnimation::Schedulable(int32_t t) {
  // INT_MAX plus 1 wraps to INT_MIN, which the wrapped compare treats as the next millisecond.
  return t == kUnscheduled ? XWrapAdd(t, 1) : t;
}

bool XAnimation::IsDue() {
  return IsDueAt(XGetMilliseconds());
}

// With a next frame at INT_MAX - 1 and the clock at INT_MIN the wrapped difference is 2, so the
// frame is due.
bool XAnimation::IsDueAt(int32_t now) const {
  // The clock wraps at 32 bits: compare by the difference.
  return m_nextFrameTime != kUnscheduled && XElapsed(now, m_nextFrameTime) > 0;
}

void XAnimation::Start() {
  // Starting a scheduled animation again changes nothing and sends no second kStarted.
  if (!m_enabled || m_nextFrameTime != kUnscheduled) return;
  SetNextFrameTime(Schedulable(XGetMilliseconds()));
  OnEvent(kStarted);
}

void XAnimation::Stop() {
  SetNextFrameTime(kUnscheduled);
  OnEvent(kStopped);
}

void XAnimation::SetEnabled(bool on) {
  if (on && !m_enabled) OnEvent(kEnabling);
  if (!on && m_enabled) OnEvent(kDisabling);
  m_enabled = on;
}

void XAnimation::SetNextFrameTime(int32_t t) {
  if (m_enabled || t == kUnscheduled) m_nextFrameTime = t;
}

void XAnimation::SetFrameDelay(int32_t ms) {
  if (m_enabled) m_nextFrameTime = Schedulable(XWrapAdd(XGetMilliseconds(), ms));
}

void XAnimation::Invalidate(bool draw) {
  if (!m_container || !m_visible) return;
  const XRect bounds = GetBounds();
  if (bounds.IsEmpty()) return;
  if (draw)
    m_container->AddContentDamage(bounds);
  else
    m_container->InvalidateRect(bounds);
}

void XAnimation::SetVisible(bool on) {
  if (on && !m_visible) {
    m_visible = true;
    Invalidate(true);
  } else if (!on && m_visible) {
    // Erased while still visible, or the erase would be ignored.
    Invalidate(false);
    m_visible = false;
  }
}

void XAnimation::SetScale(XFixed h, XFixed v) {
  if (h == m_hScale && v == m_vScale) return;
  Invalidate(false);
  m_hScale = h;
  m_vScale = v;
  Invalidate(false);
}

void XAnimation::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  Invalidate(false);
  m_position += XPoint(dx, dy);
  Invalidate(true);
}

void XAnimation::MoveTo(XPoint p) {
  if (p == m_position) return;
  const XPoint delta = p - m_position;
  // Goes through the virtual MoveBy, so an override there sees both kinds of move.
  MoveBy(delta.x, delta.y);
}

void XAnimation::SetLayer(int32_t layer) {
  if (layer == m_layer) return;
  m_layer = layer;
  // The container is told first, so its order is up to date before the damage is reported.
  if (m_container) m_container->OnAnimationLayerChanged(this);
  Invalidate(true);
}

bool XAnimation::HitTest(XPoint p) {
  return m_visible && GetBounds().Contains(p);
}

void XAnimation::ForgetContainer() {
  // The container is not called back here, unlike in SetContainer(nullptr, false).
  m_container = nullptr;
  SetAttached(false);
}

void XAnimation::SetContainer(XAnimationLayer* layer, bool attach) {
  // For the same container the attach argument is ignored too; SetAttached changes the flag alone.
  if (layer == m_container) return;
  if (m_container) m_container->RemoveAnimation(this);
  m_container = layer;
  if (!layer) {
    SetAttached(false);
    return;
  }
  layer->AddAnimation(this);
  SetAttached(attach);
}

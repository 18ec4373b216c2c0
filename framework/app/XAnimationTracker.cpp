/*
 * Moves an animation with the mouse, or swaps its sprite while it is pressed. A drag runs from
 * OnBegin, which saves the stacking place and lifts the animation, through OnTrack, which moves it
 * within the limits, to OnEnd, which puts it back in its place. The press trackers keep one flag,
 * whether the mouse is over the animation, and change the sprite when it flips. Animations are
 * held by safe pointers and tested before use in each step, since they may be deleted midway.
 */
#include "framework/app/XAnimationTracker.h"

#include "framework/app/XAnimButton.h"
#include "framework/core/XClock.h"
#include "framework/core/XCursor.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Exceptions.h"

namespace {
XBasicPane* PaneOf(XAnimation* animation) {
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  return GetLayerPane(layer);
}

void UpdatePaneOf(XTracker& tracker) {
  if (XBasicPane* pane = tracker.GetPane()) pane->Update();
}
}  // namespace

// Drag

XAnimationTracker::XAnimationTracker(XAnimation* animation, const XEvent& mouseDown, bool hideCursor)
    : XTracker(PaneOf(animation), false),
      m_hideCursor(hideCursor),
      m_animation(animation),
      m_grabOffset(mouseDown.GetWhere() - animation->GetPosition()) {}

// Balances a hide that OnEnd never undid. After a normal end the flag is already false, so the
// cursor is not shown twice.
XAnimationTracker::~XAnimationTracker() {
  if (m_cursorHidden) XShowCursor();
}

void XAnimationTracker::OnBegin(const XEvent& e) {
  ShowCursor(false);
  // Must come before BringToFront, which overwrites the layer value that is being saved.
  SaveStackPosition();
  BringToFront();
  OnTrack(e);
}

void XAnimationTracker::OnTrack(const XEvent& e) {
  // Subtracting the grab offset keeps the grabbed pixel under the mouse: an animation at (100,
  // 100) pressed at (110, 110) has offset (10, 10), so a mouse at (310, 220) puts it at (300,
  // 210).
  if (m_animation) m_animation->MoveTo(ClampToLimits(e.GetWhere() - m_grabOffset));
}

void XAnimationTracker::OnEnd(const XEvent&) {
  RestoreStackPosition();
  ShowCursor(true);
}

void XAnimationTracker::SetDragLimits(const XRect& r) {
  const XRect bounds = m_animation ? m_animation->GetBounds() : XRect();
  // The limits apply to the top-left corner: a 40 x 30 animation in (0, 0, 640, 480) may go as far
  // as (600, 450). The size is read once, here, so a later change of picture does not adjust them.
  m_limits = XRect(r.left, r.top, r.right - bounds.Width(), r.bottom - bounds.Height());
}

XPoint XAnimationTracker::ClampToLimits(XPoint p) {
  if (p.x < m_limits.left)
    p.x = m_limits.left;
  else if (p.x > m_limits.right)
    p.x = m_limits.right;
  if (p.y < m_limits.top)
    p.y = m_limits.top;
  else if (p.y > m_limits.bottom)
    p.y = m_limits.bottom;
  return p;
}

void XAnimationTracker::SaveStackPosition() {
  if (!m_animation) return;
  if (XAnimationLayer* layer = m_animation->GetContainer()) m_saved = layer->GetStackPosition(m_animation);
}

void XAnimationTracker::RestoreStackPosition() {
  if (!m_animation) return;
  if (XAnimationLayer* layer = m_animation->GetContainer()) layer->RestoreStackPosition(m_animation, m_saved);
}

void XAnimationTracker::BringToFront() {
  if (!m_animation) return;
  // The drag layer is above the modal dialog layer too, INT_MAX - 1000 against INT_MAX - 10000.
  m_animation->SetLayer(kDragLayer);
  if (XAnimationLayer* layer = m_animation->GetContainer()) layer->Resort(m_animation);
}

void XAnimationTracker::ShowCursor(bool show) {
  if (!m_hideCursor) return;
  if (show)
    XShowCursor();
  else
    XHideCursor();
  m_cursorHidden = !show;
}

// Sprite swapping

XAnimationCheckboxTracker::XAnimationCheckboxTracker(const void*, XSpriteAnimation* animation,
                                                     int32_t normalId, int32_t pressedId)
    : XTracker(PaneOf(animation), false),
      m_animation(animation),
      m_normalId(normalId),
      m_pressedId(pressedId) {}

bool XAnimationCheckboxTracker::IsFound(XPoint p) {
  if (!m_animation) return false;
  XAnimationLayer* layer = m_animation->GetContainer();
  // Only the top-most animation counts, so one lying in front at p makes the mouse count as
  // outside.
  return layer && layer->FindAnimationAt(p) == m_animation;
}

bool XAnimationCheckboxTracker::IsOver(XPoint p) {
  if (IsFound(p)) return true;
  // While outside, the normal picture is already showing and has just been tested, so there is
  // nothing more to try.
  if (!m_inside || !m_animation) return false;
  bool found = false;
  try {
    m_animation->ReplaceSpriteID(m_normalId);
    found = IsFound(p);
  } catch (const CException&) {
    found = false;
  }
  // Reached after a failed swap as well, because the catch above swallows the exception; the
  // pressed picture is thus put back either way.
  m_animation->ReplaceSpriteID(m_pressedId);
  return found;
}

void XAnimationCheckboxTracker::ShowPressed(bool pressed) {
  if (m_animation) m_animation->SetSpriteID(pressed ? m_pressedId : m_normalId);
}

void XAnimationCheckboxTracker::OnBegin(const XEvent& e) {
  m_inside = IsOver(e.GetWhere());
  ShowPressed(m_inside);
  // The pane is updated before the delay, so that the pressed picture is on screen during the
  // pause, however short the click.
  UpdatePaneOf(*this);
  XDelay(XAnimButton::kPressPause);
}

void XAnimationCheckboxTracker::OnTrack(const XEvent& e) {
  const bool over = IsOver(e.GetWhere());
  if (over == m_inside) return;
  m_inside = over;
  ShowPressed(over);
}

void XAnimationButtonTracker::OnEnd(const XEvent&) {
  ShowPressed(false);
  UpdatePaneOf(*this);
}

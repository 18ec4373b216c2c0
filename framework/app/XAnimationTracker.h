#pragma once
// Trackers that drag or press plain animations. XAnimationTracker moves an
// animation with the mouse inside drag limits, lifted in front of all
// others while it moves and put back in its place at the end. The check-box
// and button trackers give a sprite animation the press of a button by
// swapping a normal and a pressed sprite id. The animation may go before
// the mouse-up; the rest of the drag or press then does nothing.

#include <climits>
#include <cstdint>

#include "framework/core/XSafePtr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XTracker.h"

class XAnimation;
class XSpriteAnimation;

class XAnimationTracker : public XTracker {
 public:
  // The stacking value of an animation being dragged.
  static constexpr int32_t kDragLayer = INT_MAX - 1000;

  XAnimationTracker(XAnimation* animation, const XEvent& mouseDown, bool hideCursor);
  // Shows a cursor it hid when the drag never ended (its pane went first).
  ~XAnimationTracker() override;

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  // Puts the animation back; the mouse-up point itself does not move it.
  void OnEnd(const XEvent& e) override;
  // The area the animation's top-left may take: r less the animation's
  // current width and height at the right and bottom, edges included.
  virtual void SetDragLimits(const XRect& r);
  virtual XPoint ClampToLimits(XPoint p);
  virtual void SaveStackPosition();
  virtual void RestoreStackPosition();
  virtual void BringToFront();
  // Only when the cursor is hidden for the drag.
  virtual void ShowCursor(bool show);

  const XRect& GetDragLimits() const { return m_limits; }

 private:
  bool m_hideCursor;
  bool m_cursorHidden = false;
  XRect m_limits{-32000, -32000, 32000, 32000};
  XSafePtr<XAnimation> m_animation;
  XPoint m_grabOffset;
  XAnimationLayer::StackPosition m_saved;
};

// Shows the pressed sprite while the mouse is over the animation (in
// either picture); the mouse-up is left to the pane.
class XAnimationCheckboxTracker : public XTracker {
 public:
  // The first argument is not used.
  XAnimationCheckboxTracker(const void* unused, XSpriteAnimation* animation, int32_t normalId,
                            int32_t pressedId);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  // The layer's top-most animation at p is this one, with the normal
  // picture in place too while the pressed one shows.
  virtual bool IsOver(XPoint p);
  virtual void ShowPressed(bool pressed);

  bool IsInside() const { return m_inside; }

 protected:
  XSafePtr<XSpriteAnimation> m_animation;

 private:
  bool IsFound(XPoint p);

  int32_t m_normalId;
  int32_t m_pressedId;
  bool m_inside = false;
};

// The same, and the normal picture back at the mouse-up.
class XAnimationButtonTracker : public XAnimationCheckboxTracker {
 public:
  using XAnimationCheckboxTracker::XAnimationCheckboxTracker;

  void OnEnd(const XEvent& e) override;
};

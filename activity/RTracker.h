#pragma once
// Dragging with the mouse. An RTrackable is anything that can be dragged;
// RAnimTrackable does it for animations (grab offset, moving with the
// mouse, an optional limit the point is pinned into). RTracker drives a
// trackable from the mouse; RAnimTracker lifts the dragged animation above
// everything and can hide the system cursor while it drags.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XTracker.h"

class XAnimation;

class RTrackable {
 public:
  virtual ~RTrackable() = default;
  virtual void BeginTrack(XPoint point) {}
  virtual void TrackTo(XPoint start, XPoint last, XPoint current, bool moved) {}
  virtual void EndTrack(XPoint start, XPoint last, XPoint current, bool moved) {}
  // May change the point in place.
  virtual void ConstrainPoint(XPoint& point, bool moved) {}

  void SetClamp(bool on, const XRect& limit) {
    m_clamp = on;
    m_limit = limit;
  }
  bool IsClamped() const { return m_clamp; }
  const XRect& GetLimit() const { return m_limit; }
  XPoint GetGrab() const { return m_grab; }

 protected:
  bool m_flag1 = true;
  bool m_flag2 = true;
  bool m_clamp = false;
  XRect m_limit;
  XPoint m_grab;
};

class RAnimTrackable : public RTrackable {
 public:
  // Supplied by the animation it is mixed into.
  virtual XPoint GetPosition() const = 0;
  virtual XRect GetBounds() = 0;
  virtual void MoveBy(int32_t dx, int32_t dy) = 0;
  virtual void MoveTo(XPoint p) = 0;
  virtual XPoint LocalToScreen(XPoint p) = 0;
  // The centre of the bounds, each value cut to 16 bits.
  virtual XPoint GetCenter();

  void BeginTrack(XPoint point) override;
  void TrackTo(XPoint start, XPoint last, XPoint current, bool moved) override;
  // A point outside the limit is pinned to it, both ends included.
  void ConstrainPoint(XPoint& point, bool moved) override;
};

class RTracker : public XTracker {
 public:
  // On the current module's top pane; current from now on.
  RTracker(RTrackable* trackable, bool reportUnmoved);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  // The end point is where the mouse is now.
  void OnEnd(const XEvent& e) override;

  virtual void NotifyBegin();
  virtual void NotifyMove();
  virtual void NotifyTrack();
  virtual void NotifyEnd();

  XPoint GetStart() const { return m_start; }
  XPoint GetLast() const { return m_last; }
  XPoint GetCurrentPoint() const { return m_current; }

 protected:
  bool IsMoved() const { return m_current != m_last; }
  RTrackable* GetTrackable() const { return m_trackable; }
  // The trackable is gone: nothing is driven any more.
  void ForgetTrackable() { m_trackable = nullptr; }

 private:
  RTrackable* m_trackable;
  XPoint m_start, m_last, m_current;
};

class RAnimTracker : public RTracker {
 public:
  static constexpr int32_t kRaisedLayer = 0x7FFFFC17;

  // The animation's trackable part drives the drag.
  RAnimTracker(XAnimation* animation, bool raise, bool hideCursor);
  // A drag that never ended puts the layer and the cursor back.
  ~RAnimTracker() override;

  void NotifyBegin() override;
  void NotifyMove() override;
  void NotifyTrack() override;
  void NotifyEnd() override;
  virtual void RaiseAnimation();
  virtual void ShowSystemCursor(bool show);

 private:
  void Restore();

  XSafePtr<XAnimation> m_animation;
  bool m_raise;
  bool m_hideCursor;
  int32_t m_savedLayer = 0;
  bool m_begun = false;
};

#pragma once
// Drags a sprite animation: it comes to the front of its layer for the
// drag, follows the mouse less the grab offset within limits, and goes
// back to its stacking place at the end. The pointer may be hidden
// meanwhile.

#include <cstdint>

#include "framework/core/XSafePtr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/panes/XTracker.h"

class T_SpriteAnimation;

class T_SpriteAnimationTracker : public XTracker {
 public:
  static constexpr int32_t kOpenLimit = 32000;

  // On the pane of the animation's layer, reporting unmoved events; the
  // grab offset is the event's point less the animation's position.
  T_SpriteAnimationTracker(const XEvent& event, T_SpriteAnimation* animation, bool hideCursor);
  // Shows a pointer it hid when the drag never ended.
  ~T_SpriteAnimationTracker() override;

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // The rectangle less the picture's size at its right and bottom, so the
  // whole picture stays inside.
  virtual void SetLimits(const XRect& r);
  virtual XPoint Constrain(XPoint p);
  virtual void SaveStacking();
  virtual void RestoreStacking();
  virtual void BringToFront();
  virtual void HideCursor();
  virtual void ShowCursor();

  // The pane that shows the animation's layer; the current pane's layer
  // for an animation standing alone.
  static XBasicPane* PaneOf(T_SpriteAnimation* animation);

  const XRect& GetLimits() const { return m_limits; }
  XPoint GetGrabOffset() const { return m_grabOffset; }
  T_SpriteAnimation* GetAnimation() const { return m_animation.Get(); }

 private:
  bool m_hideCursor;
  bool m_cursorHidden = false;
  XRect m_limits{-kOpenLimit, -kOpenLimit, kOpenLimit, kOpenLimit};
  XSafePtr<T_SpriteAnimation> m_animation;
  XPoint m_grabOffset;
  XAnimationLayer::StackPosition m_savedStack;
};

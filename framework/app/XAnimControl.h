#pragma once
// The base of the buttons a child presses that are animations in an
// animation layer rather than panes: a value, a highlighted look, and a
// press that a tracker on the layer's pane follows from the mouse-down to
// the mouse-up. A press released over the control activates it, announced
// as the animation event kControlActivated.

#include <cstdint>

#include "framework/core/XSafePtr.h"
#include "framework/media/XAnimation.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XTracker.h"

class XAnimControl;

// Follows one press of a control; inside is whether the control is hit at
// the event's point. The control may go during the press (its dialog
// closed and deleted from the idle loop): the rest of the press then does
// nothing.
class XAnimControlTracker : public XTracker {
 public:
  XAnimControlTracker(XAnimControl* control, bool reportUnmoved);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;
  // Never at or below the layer's mouse-down floor; otherwise the layer's
  // hit-test filter (visible, enabled, hit).
  virtual bool IsOverControl(XPoint p);

 private:
  XSafePtr<XAnimControl> m_control;
};

class XAnimControl : public XAnimation {
 public:
  XAnimControl(XPoint position, XAnimationLayer* container);

  // A change of state erases the control first.
  void SetEnabled(bool on) override;
  // With scanning on, pressed and released at once; otherwise a press
  // tracker becomes current. Always takes the click.
  bool HandleMouseDown(const XEvent& e) override;
  virtual void SetHilited(bool on);
  virtual void SetValue(int32_t value);
  virtual void OnPressBegin(const XEvent& e, bool inside) = 0;
  virtual void OnPressMove(const XEvent& e, bool inside) = 0;
  // The pane is updated, then kControlActivated when inside: the last thing
  // it does, as the event's handler may delete the control.
  virtual void OnPressEnd(const XEvent& e, bool inside);

  int32_t GetValue() const { return m_value; }
  bool IsHighlighted() const { return m_highlighted; }
  // The pane of the container layer; none without one.
  XBasicPane* GetContainerPane() const;
  // Repaints the container's pane now, so a pause that follows shows it.
  void UpdatePane() const;

  // Whether a mouse-down presses and releases at once. The scanning
  // manager answers unless a test installs its own answer (none: back to
  // the manager's).
  using ScanningProbe = bool (*)();
  static void SetScanningProbe(ScanningProbe probe);
  static bool IsScanningOn();

 private:
  int32_t m_value = 0;
  bool m_highlighted = false;
};

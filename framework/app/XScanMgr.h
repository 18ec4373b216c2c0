#pragma once
// The single-switch scanning manager: a timer that steps a pointer over the
// screen's targets and turns the switch into a click. It is offered every
// mouse-down and key-down of the window before the panes see them, and
// draws its pointer over the panes. The manager is made off and stays off
// here: no screen gives it targets yet, so it takes no input and draws
// nothing. The application makes the one manager at its open and deletes it
// at its close.

#include <cstdint>

#include "framework/app/base/XCmdTarget.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XTimer.h"

class XDrawer;
class XEvent;
class XWindow;

class XScanMgr : public XTimer {
 public:
  static constexpr int32_t kPeriod = 1000;
  enum Mode : int32_t { kOff = 0, kOn = 1, kSuspended = 2 };

  // Stopped, off, with no pointer and no targets.
  XScanMgr();
  ~XScanMgr() override;

  // One scanning step; nothing while scanning is not on.
  void OnTime() override;
  // Empties the target list; a module's close calls it.
  virtual void RemoveAllTargets();
  // The first call makes the pointer on the window; later calls move it to
  // the given window. A module's pre-appearance calls it.
  virtual void SetPointer(XWindow* window);
  // True when the press was the switch and selected the current target;
  // false (the window routes it) while scanning is not on.
  virtual bool HandleMouseDown(XEvent& event);
  // True for the manager's own keys while it scans; false for every other.
  virtual bool HandleKeyDown(XEvent& event);
  // Draws the pointer's highlight over the panes; nothing without a pointer.
  virtual void DrawPointer(XDrawer& drawer, const XRect* clip);

  int32_t GetMode() const { return m_mode; }
  bool HasPointer() const { return m_hasPointer; }
  // The pointer's window; none once that window is gone.
  XWindow* GetPointerWindow() const;

  // The application-wide manager (none before the application's open).
  static XScanMgr* Get();
  // Answers the previous one; the caller owns both.
  static XScanMgr* Set(XScanMgr* manager);
  // The manager exists and scans.
  static bool IsScanningOn();

 private:
  int32_t m_mode = kOff;
  bool m_hasPointer = false;
  XCmdTargetWatch m_pointerWindow;
};

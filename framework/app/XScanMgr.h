#pragma once
// The single-switch scanning manager: a timer that steps a pointer over a
// circular list of targets and turns the switch (space, or any mouse-down)
// into a click on the target the pointer is on. It is offered every
// mouse-down and key-down of the window before the panes see them, and
// draws its pointer over the panes. Modes: off (as made), on, suspended;
// every change is broadcast as old * 65536 + new. Control+Alt+S toggles
// between on and suspended. The application makes the one manager at its
// open and deletes it at its close.

#include <cstdint>
#include <memory>

#include "framework/app/XScanObjectRef.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XBroadcaster.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XRefPtrList.h"
#include "framework/core/XTimer.h"

class XDrawer;
class XPixelMap;
class XScanPointer;
class XWindow;

using XScanRef = XCountedPtr<XScanObjectRef>;
using XScanRefList = XRefPtrList<XScanObjectRef>;

class XScanMgr : public XTimer {
 public:
  static constexpr int32_t kPeriod = 1000;
  enum Mode : int32_t { kOff = 0, kOn = 1, kSuspended = 2 };
  static constexpr int32_t kSwitchKey = 32;

  // Mode changes, split into the old and the new mode.
  class MStateChangeListener : public XMsgListener<int32_t> {
   public:
    void OnMessage(const int32_t& change) override { OnScanModeChanged(change >> 16, change & 0xFFFF); }
    virtual void OnScanModeChanged(int32_t oldMode, int32_t newMode) = 0;
  };
  // Switch presses that no selection took.
  class MSelectListener : public XMsgListener<XEvent> {
   public:
    void OnMessage(const XEvent& event) override { OnSwitchEvent(event); }
    virtual void OnSwitchEvent(const XEvent& event) = 0;
  };

  // Stopped, off, with no pointer and no targets.
  XScanMgr();
  ~XScanMgr() override;

  // One scanning step.
  void OnTime() override;
  virtual void SetWaitForSwitch(bool wait);
  virtual void SetMode(int32_t mode);
  // Timer stopped, pointer hidden, no longer waiting.
  virtual void StopScanning();
  // Scanning from the head again (only while on).
  virtual void Restart();
  virtual void SetPointerImage(XPixelMap* image);
  virtual void SetPointerImageID(int32_t imageId);
  // A rate of 0 suspends scanning first.
  virtual void SetScanRate(int32_t milliseconds);
  virtual void RemoveAllTargets();
  virtual void AddTarget(const XScanRef& target);
  // Removes the first reference to the same object, if any.
  virtual void RemoveTarget(const XScanRef& target);
  virtual void AddTargets(const XScanRefList& targets);
  virtual void RemoveTargets(const XScanRefList& targets);
  virtual void AddStateChangeListener(MStateChangeListener* listener);
  virtual void RemoveStateChangeListener(MStateChangeListener* listener);
  virtual void AddSelectListener(MSelectListener* listener);
  virtual void RemoveSelectListener(MSelectListener* listener);
  // While on, every press is the switch (true); otherwise false.
  virtual bool HandleMouseDown(XEvent& event);
  // Space while on is the switch; Control+Alt+S is always taken.
  virtual bool HandleKeyDown(XEvent& event);
  // The first call makes the pointer on the window; later calls move it to
  // the given window. A module's pre-appearance calls it.
  virtual void SetPointer(XWindow* window);
  virtual void DrawPointer(XDrawer& drawer, const XRect* clip);
  // Starts the timer so that the next pass of the timer manager steps.
  virtual void StartScanning();

  void ResetScan();
  // Always true.
  bool HandleSwitchHit(const XEvent& event);

  int32_t GetMode() const { return m_mode; }
  bool IsWaitingForSwitch() const { return m_waitForSwitch; }
  bool IsWaiting() const { return m_waiting; }
  bool HasPointer() const { return m_pointer != nullptr; }
  XScanPointer* GetPointer() const { return m_pointer.get(); }
  // The pointer's window; none without a pointer or once that window is gone.
  XWindow* GetPointerWindow() const;
  const XScanRefList& GetTargets() const { return m_targets; }
  const XScanRef& GetCurrentTarget() const { return m_current; }

  // The application-wide manager (none before the application's open).
  static XScanMgr* Get();
  // Answers the previous one; the caller owns both.
  static XScanMgr* Set(XScanMgr* manager);
  // The manager exists and scans.
  static bool IsScanningOn();

 private:
  // The next target that can be scanned, cyclically after the scan
  // position; false when none can.
  bool FindNextTarget();

  XMsgBroadcaster<int32_t> m_stateChange;
  XMsgBroadcaster<XEvent> m_select;
  std::unique_ptr<XScanPointer> m_pointer;
  XScanRefList m_targets;
  XPosition m_scanPosition = nullptr;
  XScanRef m_current;
  int32_t m_mode = kOff;
  bool m_waitForSwitch = false;
  bool m_waiting = false;
};

// The manager exists and its mode is on.
bool IsScanningOn();

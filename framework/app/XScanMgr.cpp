/*
 * Steps a pointer through a list of targets on a repeating timer, so that a single switch can
 * choose among them. Each tick leaves the current target, finds the next one that can be scanned
 * and moves the pointer there; a switch hit then selects it. The mode decides whether switch hits
 * count, while the timer may be stopped or waiting for a first hit with the mode still on. Changes
 * to the target list reset the position, so that it does not refer to a removed entry.
 */
#include "framework/app/XScanMgr.h"

#include "framework/app/XScanPointer.h"
#include "framework/app/XWindow.h"
#include "framework/core/XClock.h"
#include "framework/core/XCursor.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Trace.h"

namespace {
XScanMgr* g_manager = nullptr;
}  // namespace

XScanMgr::XScanMgr() : XTimer(kPeriod, true) {}

XScanMgr::~XScanMgr() {
  // Clears the global pointer if it is this manager, so that Get does not answer a destroyed one.
  if (g_manager == this) g_manager = nullptr;
}

void XScanMgr::SetWaitForSwitch(bool wait) {
  m_waitForSwitch = wait;
  if (!wait) m_waiting = false;
}

void XScanMgr::SetMode(int32_t mode) {
  if (mode == m_mode) return;
  const int32_t old = m_mode;
  // Set before the calls below, because Restart refuses to work unless the mode is already kOn.
  m_mode = mode;
  XTrace("XScan", "Scanning mode %d -> %d\n", old, mode);
  if (old == kOn) {
    XShowCursor();
    Stop();
    if (m_pointer) m_pointer->SetVisible(false);
  } else if (mode == kOn) {
    XHideCursor();
    Restart();
  }
  // Packs both modes into one number, the old one in the upper half: going from 1 to 2 sends 1 *
  // 65536 + 2 = 65538.
  m_stateChange.Broadcast(old * 65536 + mode);
}

// Leaves the mode alone, so while it is kOn a later switch hit finds the timer stopped and goes to
// the select listeners.
void XScanMgr::StopScanning() {
  Stop();
  if (m_pointer) m_pointer->SetVisible(false);
  m_waiting = false;
}

void XScanMgr::Restart() {
  if (m_mode != kOn) {
    XTrace("XScan", "XScanMgr::Restart() called when not scanning.\n");
    return;
  }
  ResetScan();
  if (m_pointer) m_pointer->SetVisible(false);
  // When waiting is asked for, the timer stays stopped until the first switch hit, which starts
  // the scan instead of selecting.
  m_waiting = m_waitForSwitch;
  if (m_waiting)
    Stop();
  else
    StartScanning();
}

void XScanMgr::StartScanning() {
  Start();
  // Dating the last tick one full period back makes the first step due at once.
  SetLastTime(XGetMilliseconds() - GetPeriod());
}

void XScanMgr::ResetScan() {
  XTrace("XScan", "Scanning reset\n");
  m_scanPosition = nullptr;
  m_current = XScanRef();
}

// Goes round the list at most once from the saved position, a null position standing for the head.
// With three targets and the position at the second, it tries second, third, first and then stops.
// The list must not be empty, which OnTime checks beforehand.
bool XScanMgr::FindNextTarget() {
  const XPosition start = m_scanPosition;
  for (;;) {
    if (!m_scanPosition) m_scanPosition = m_targets.GetHeadPosition();
    XScanRef candidate = m_targets.GetNext(m_scanPosition);
    if (candidate && candidate->CanScan()) {
      m_current = candidate;
      return true;
    }
    if (m_scanPosition == start) return false;
  }
}

void XScanMgr::OnTime() {
  if (m_mode != kOn || m_targets.IsEmpty() || !m_pointer) {
    XTrace("XWarning", "XScanMgr::OnTime() scanning not properly set up - suspending scanning\n");
    // Suspending stops the timer, so the warning is not repeated on each tick.
    SetMode(kSuspended);
    return;
  }
  if (m_current) m_current->OnScanLeave();
  if (!FindNextTarget()) XTrace("XWarning", "XScanMgr::OnTime() - no suitable object to scan next\n");
  if (!m_current || !m_current->CanScan()) return;
  // The target may go while its hooks run: hold it.
  const XScanRef target = m_current;
  const XPoint point = target->GetScanPoint();
  target->OnScanEnter();
  XTrace("XScan", "Scanning moving pointer to (%d, %d)\n", point.x, point.y);
  // Checked again because the enter hook may have changed the manager's state.
  if (!m_pointer) return;
  m_pointer->MoveTo(point);
  m_pointer->SetVisible(true);
}

bool XScanMgr::HandleSwitchHit(const XEvent& event) {
  XTrace("XScan", "Scanning switch hit\n");
  if (m_waiting) {
    m_waiting = false;
    StartScanning();
    return true;
  }
  // With no target to select, the hit is passed on to the select listeners.
  if (IsStopped() || !m_current) {
    m_select.Broadcast(event);
    return true;
  }
  // Selecting may change the target list and drop the current target, so this reference keeps it
  // alive until the call is over.
  const XScanRef target = m_current;
  if (m_pointer && target->GetHidePointer()) m_pointer->SetVisible(false);
  Stop();
  // Read before the selection runs, so what the target does in DoSelect cannot change the answer.
  // If it turns scanning off, Restart just logs and returns.
  const bool restart = target->GetRestartAfterSelect();
  XTrace("XScan", "Scanning selects its target\n");
  target->DoSelect();
  if (restart) Restart();
  return true;
}

bool XScanMgr::HandleMouseDown(XEvent& event) {
  return m_mode == kOn && HandleSwitchHit(event);
}

bool XScanMgr::HandleKeyDown(XEvent& event) {
  const int32_t c = event.GetCharacter();
  if (c == kSwitchKey && m_mode == kOn) return HandleSwitchHit(event);
  // Ctrl+Alt+S switches between on and suspended. In another mode the key is still taken but
  // changes nothing.
  if (!event.IsControlDown() || !event.IsAltDown() || (c != 'S' && c != 's')) return false;
  if (m_mode == kOn)
    SetMode(kSuspended);
  else if (m_mode == kSuspended)
    SetMode(kOn);
  return true;
}

void XScanMgr::SetPointerImage(XPixelMap* image) {
  if (m_pointer)
    m_pointer->SetImage(image);
  else
    delete image;
}

void XScanMgr::SetPointerImageID(int32_t imageId) {
  if (m_pointer) m_pointer->SetImageID(imageId);
}

void XScanMgr::SetScanRate(int32_t milliseconds) {
  // A rate of zero suspends a running scan before the period is changed.
  if (milliseconds == 0 && m_mode == kOn) SetMode(kSuspended);
  SetPeriod(milliseconds);
}

void XScanMgr::RemoveAllTargets() {
  m_targets.RemoveAll();
  ResetScan();
}

void XScanMgr::AddTarget(const XScanRef& target) {
  m_targets.AddTail(target);
  ResetScan();
}

void XScanMgr::RemoveTarget(const XScanRef& target) {
  if (XPosition p = m_targets.Find(target)) m_targets.RemoveAt(p);
  // Resets even when the target was not in the list, so the scan begins again from the head.
  ResetScan();
}

void XScanMgr::AddTargets(const XScanRefList& targets) {
  for (XPosition p = targets.GetHeadPosition(); p;) m_targets.AddTail(targets.GetNext(p));
  ResetScan();
}

void XScanMgr::RemoveTargets(const XScanRefList& targets) {
  for (XPosition p = targets.GetHeadPosition(); p;) RemoveTarget(targets.GetNext(p));
  ResetScan();
}

void XScanMgr::AddStateChangeListener(MStateChangeListener* listener) {
  m_stateChange.AddListener(listener);
}

void XScanMgr::RemoveStateChangeListener(MStateChangeListener* listener) {
  m_stateChange.RemoveListener(listener);
}

void XScanMgr::AddSelectListener(MSelectListener* listener) {
  m_select.AddListener(listener);
}

void XScanMgr::RemoveSelectListener(MSelectListener* listener) {
  m_select.RemoveListener(listener);
}

void XScanMgr::SetPointer(XWindow* window) {
  if (m_pointer)
    m_pointer->SetWindow(window);
  else
    m_pointer = std::make_unique<XScanPointer>(window);
}

XWindow* XScanMgr::GetPointerWindow() const {
  return m_pointer ? m_pointer->GetWindow() : nullptr;
}

void XScanMgr::DrawPointer(XDrawer& drawer, const XRect* clip) {
  if (m_pointer) m_pointer->Draw(drawer, clip);
}

XScanMgr* XScanMgr::Get() {
  return g_manager;
}

// Hands back the previous manager without deleting it, so the caller can restore it.
XScanMgr* XScanMgr::Set(XScanMgr* manager) {
  XScanMgr* previous = g_manager;
  g_manager = manager;
  return previous;
}

bool XScanMgr::IsScanningOn() {
  return g_manager && g_manager->GetMode() == kOn;
}

bool IsScanningOn() {
  return XScanMgr::IsScanningOn();
}

#include "framework/app/XScanMgr.h"

#include "framework/app/base/XEvent.h"
#include "framework/app/XWindow.h"

namespace {
XScanMgr* g_manager = nullptr;
}  // namespace

XScanMgr::XScanMgr() : XTimer(kPeriod, true) {}

XScanMgr::~XScanMgr() {
  if (g_manager == this) g_manager = nullptr;
}

void XScanMgr::OnTime() {
  if (m_mode != kOn) Stop();
}

// No screen gives the manager targets yet, so the list is always empty.
void XScanMgr::RemoveAllTargets() {}

void XScanMgr::SetPointer(XWindow* window) {
  m_hasPointer = true;
  m_pointerWindow.Set(window);
}

XWindow* XScanMgr::GetPointerWindow() const {
  return static_cast<XWindow*>(m_pointerWindow.Get());
}

bool XScanMgr::HandleMouseDown(XEvent&) {
  return false;
}

bool XScanMgr::HandleKeyDown(XEvent&) {
  return false;
}

void XScanMgr::DrawPointer(XDrawer&, const XRect*) {}

XScanMgr* XScanMgr::Get() {
  return g_manager;
}

XScanMgr* XScanMgr::Set(XScanMgr* manager) {
  XScanMgr* previous = g_manager;
  g_manager = manager;
  return previous;
}

bool XScanMgr::IsScanningOn() {
  return g_manager && g_manager->GetMode() == kOn;
}

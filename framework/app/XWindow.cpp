/*
 * Connects a system window to a pane tree in both directions. Mouse messages arrive in client
 * coordinates, are moved into the top pane's and then into the target pane's; keys go to the focus
 * target instead. Painting selects the palette, draws the tree through a port drawer and puts the
 * scanning pointer on top. A press takes the mouse capture and the matching release gives it back,
 * and a current tracker with a pane overrides the search by point for releases and moves.
 */
#include "framework/app/XWindow.h"

#include <memory>

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XPaneDialog.h"
#include "framework/app/XScanMgr.h"
#include "framework/app/XTopPane.h"
#include "framework/core/XBeep.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/panes/XTracker.h"
#include "platform/DeviceContext.h"
#include "platform/Window.h"

namespace {

// The pane the previous press reached, only compared with: a safe pointer,
// so a new pane at the address of a deleted one is never taken for it.
XSafePtr<XBasicPane>& LastMouseDownTarget() {
  static auto* last = new XSafePtr<XBasicPane>;  // never destroyed: panes may die late
  return *last;
}

XRect FromPlatform(const platform::Rect& r) {
  return XRect(r.left, r.top, r.right, r.bottom);
}

platform::Rect ToPlatform(const XRect& r) {
  return platform::Rect{r.left, r.top, r.right, r.bottom};
}

// The event's point moved from the top pane's coordinates into the pane's.
XEvent InPane(const XEvent& e, XTopPane& top, XBasicPane& pane) {
  XEvent copy = e;
  copy.SetWhere(pane.GlobalToLocal(top.LocalToGlobal(e.GetWhere())));
  return copy;
}

}  // namespace

XWindow::XWindow(platform::WindowHandle osWindow, XTopPane* topPane)
    : XCmdTarget(nullptr), m_osWindow(osWindow), m_topPane(topPane) {}

XWindow::~XWindow() = default;

bool XWindow::IsValid() const {
  // The handle stays stored after the system window is destroyed, so comparing it with kNoWindow
  // is not enough.
  return m_osWindow != platform::kNoWindow && platform::IsWindow(m_osWindow);
}

bool XWindow::Invalidate(const XRect& r) {
  if (!IsValid()) return false;
  const platform::Rect rect = ToPlatform(r);
  return platform::InvalidateRect(m_osWindow, &rect, false);
}

void XWindow::Validate(const XRect& r) {
  if (!IsValid()) return;
  const platform::Rect rect = ToPlatform(r);
  platform::ValidateRect(m_osWindow, &rect);
}

void XWindow::Update() {
  if (IsValid()) platform::UpdateWindow(m_osWindow);
}

platform::DeviceContext* XWindow::GetDC() {
  if (!IsValid()) return nullptr;
  platform::DeviceContext* dc = platform::GetDC(m_osWindow);
  if (dc)
    if (XAppBackEnd* backEnd = XAppBackEnd::Get()) backEnd->SelectPalette(dc);
  return dc;
}

void XWindow::ReleaseDC(platform::DeviceContext* dc) {
  if (dc) platform::ReleaseDC(m_osWindow, dc);
}

XRect XWindow::GetClientRect() const {
  if (!IsValid()) return XRect();
  return FromPlatform(platform::GetClientRect(m_osWindow));
}

XPoint XWindow::GetScreenOrigin() const {
  if (!IsValid()) return XPoint();
  const platform::Point p = platform::ClientToScreen(m_osWindow, platform::Point{0, 0});
  return XPoint(p.x, p.y);
}

XBasicPane* XWindow::GetLastMouseDownTarget() {
  return LastMouseDownTarget().Get();
}

// Drawing

void XWindow::Draw(platform::DeviceContext* dc, const XRect* r) {
  if (!dc) return;
  if (XAppBackEnd* backEnd = XAppBackEnd::Get()) backEnd->SelectPalette(dc);
  // The clip box is what the context lets through, so nothing outside it needs drawing.
  const XRect area = r ? *r : FromPlatform(dc->GetClipBox());
  DrawPanes(dc, &area);
}

void XWindow::DrawPanes(platform::DeviceContext* dc, const XRect* r) {
  if (!m_topPane || !dc) return;
  XPortDrawer drawer(dc);
  // Panes draw in local coordinates; starting at the top pane's global origin puts its (0,0) in
  // the right place in the window.
  drawer.SetOrigin(m_topPane->GetGlobalOrigin());
  if (r) {
    // For a top pane at (10,20) of 400 by 300, a rectangle (0,0,640,480) becomes (-10,-20,630,460)
    // and is cut to (0,0,400,300). Without the cut it could never fit inside an opaque pane that
    // fills the tree.
    const XRect local = m_topPane->GlobalToLocalRect(*r) & m_topPane->GetLocalRect();
    m_topPane->Draw(drawer, &local);
  } else {
    m_topPane->Draw(drawer, nullptr);
  }
  // Last, so that the pointer lies over the panes.
  if (XScanMgr* scan = XScanMgr::Get()) scan->DrawPointer(drawer, r);
}

// Keys

bool XWindow::OnKeyDownEvent(const XEventMessage& part) {
  if (XScanMgr* scan = XScanMgr::Get()) {
    // The manager gets its own event and may change it; DoKeyDown builds a fresh one from the
    // message.
    XEvent event = XEvent::Key(part);
    if (scan->HandleKeyDown(event)) return true;
  }
  return DoKeyDown(part);
}

bool XWindow::OnKeyUpEvent(const XEventMessage& part) {
  return DoKeyUp(part);
}

bool XWindow::DoKeyDown(const XEventMessage& part) {
  XCmdTarget* focus = XCmdTarget::GetFocus();
  if (!focus) return false;
  XEvent event = XEvent::Key(part);
  return focus->DispatchKeyDown(&event);
}

bool XWindow::DoKeyUp(const XEventMessage& part) {
  XCmdTarget* focus = XCmdTarget::GetFocus();
  if (!focus) return false;
  XEvent event = XEvent::Key(part);
  return focus->DispatchKeyUp(&event);
}

// The mouse

bool XWindow::MakeTopPaneEvent(const XEventMessage& part, XEvent& event) {
  if (!m_topPane) return false;
  event = XEvent::Mouse(part);
  // With the top pane at (10,20), a client point (125,30) becomes (115,10).
  event.SetWhere(event.GetWhere() - m_topPane->GetTopLeft());
  return m_topPane->HitTest(event.GetWhere(), nullptr);
}

bool XWindow::OnMouseDownEvent(const XEventMessage& part) {
  // Captured before anyone is asked, so the release comes back to this window even when the
  // pointer has left it or when nothing handles the press.
  platform::SetCapture(m_osWindow);
  if (XScanMgr* scan = XScanMgr::Get()) {
    XEvent event = XEvent::Mouse(part);
    if (scan->HandleMouseDown(event)) return true;
  }
  return DoMouseDown(part);
}

bool XWindow::OnMouseUpEvent(const XEventMessage& part) {
  // A release without our capture belongs to no press of this window, and the capture must not be
  // taken from another holder.
  if (m_osWindow == platform::kNoWindow || platform::GetCapture() != m_osWindow) return false;
  const bool handled = DoMouseUp(part);
  // Only after the panes have seen the release, so their handlers still run with the mouse
  // captured.
  platform::ReleaseCapture();
  return handled;
}

bool XWindow::OnMouseMoveEvent(const XEventMessage& part) {
  return DoMouseMove(part);
}

bool XWindow::DoMouseDown(const XEventMessage& part) {
  XEvent event;
  if (!MakeTopPaneEvent(part, event)) return false;
  XBasicPane* target = m_topPane->FindClickTarget(event);
  if (!target) {
    XBasicPane* dialog = XPaneDialog::GetFrontDialog();
    if (dialog && dialog->IsShownInTree()) XBeep();  // outside the modal dialog
    return false;
  }
  XEvent local = InPane(event, *m_topPane, *target);
  // A double click counts only when both presses reach the same pane.
  if (local.GetClickCount() > 1 && target != LastMouseDownTarget().Get()) local.SetClickCount(1);
  // Stored before the pane runs, since its handler may delete it; the safe pointer then turns
  // null.
  LastMouseDownTarget() = target;
  return target->DoMouseDown(local);
}

bool XWindow::DoMouseUp(const XEventMessage& part) {
  // A tracker without a pane falls through to the search by point.
  if (XTracker* tracker = XTracker::GetCurrent()) {
    if (XBasicPane* pane = tracker->GetPane()) {
      // The pane that began a drag gets its release wherever it happens.
      XEvent event = XEvent::Mouse(part);
      event.SetWhere(pane->GlobalToLocal(event.GetWhere()));
      return pane->DoMouseUp(event);
    }
  }
  XEvent event;
  if (!MakeTopPaneEvent(part, event)) return false;
  // Without a drag the release goes to the pane now under the point, which need not be the one
  // that was pressed.
  XBasicPane* target = m_topPane->FindClickTarget(event);
  if (!target) return false;
  return target->DoMouseUp(InPane(event, *m_topPane, *target));
}

bool XWindow::DoMouseMove(const XEventMessage& part) {
  // Returns before the mouse-over pane is updated, so no pane is entered or left during a drag.
  if (XTracker* tracker = XTracker::GetCurrent()) {
    if (XBasicPane* pane = tracker->GetPane()) {
      XEvent event = XEvent::Mouse(part);
      event.SetWhere(pane->GlobalToLocal(event.GetWhere()));
      return pane->DoMouseMove(event);
    }
  }
  XBasicPane* newPane = nullptr;
  bool handled = false;
  XEvent event;
  if (MakeTopPaneEvent(part, event)) {
    if (XBasicPane* target = m_topPane->FindMoveTarget(event)) {
      // The move handler may delete its own pane; the raw pointer would then go on to
      // SetMouseOverPane.
      XSafePtr<XBasicPane> alive(target);
      handled = target->DoMouseMove(InPane(event, *m_topPane, *target));
      newPane = alive.Get();
    }
  }
  // Runs after the move itself, so a pane sees its first move before it is entered. Null, when no
  // pane is hit, leaves the previous one.
  XBasicPane::SetMouseOverPane(newPane);
  return handled;
}

/*
 * Ties the root of a pane tree to its window and decides which pane receives a pointer event or a
 * repaint. Clicks and moves share one search and differ in the filter handed to it; a shown pane
 * dialog confines that search to itself. Painting first looks for one opaque pane that hides what
 * lies beneath the damaged rectangle, and otherwise draws the whole tree.
 */
#include "framework/app/XTopPane.h"

#include "framework/app/XPaneDialog.h"
#include "framework/app/XWindow.h"
#include "framework/core/XCursor.h"
#include "framework/graphics/XDrawer.h"

XTopPane::XTopPane(uint32_t tag, XWindow* window, const XRect& bounds)
    : XPane(tag, nullptr, bounds),
      m_window(window),
      m_clickFilter(std::make_unique<XMouseClickFilter>()),
      m_moveFilter(std::make_unique<XMouseMoveFilter>()) {
  SetSupervisor(window);
  if (window) window->SetTopPane(this);
}

XTopPane::~XTopPane() {
  // While this is still a top pane, so the children's damage reaches the window.
  DeleteChildren(true);
  // Another top pane may have taken this one's place in the window by now; clearing without the
  // check would detach that one.
  if (m_window && m_window->GetTopPane() == this) m_window->SetTopPane(nullptr);
}

void XTopPane::Draw(XDrawer& d, const XRect* update) {
  XBasicPane* pane = nullptr;
  if (IsShownInTree() && update) pane = FindPaneContaining(this, *update);
  if (!pane || pane == this) {
    XPane::Draw(d, update);
    return;
  }
  const XPoint saved = d.GetOrigin();
  // A pane at (30,40) in the top pane moves the origin by (30,40), so its local (0,0) lands where
  // the pane stands.
  d.OffsetOrigin(pane->LocalToGlobal(XPoint()) - LocalToGlobal(XPoint()));
  const XRect inPane = pane->GlobalToLocalRect(LocalToGlobalRect(*update));
  pane->Draw(d, &inPane);
  d.SetOrigin(saved);
}

XBasicPane* XTopPane::FindPaneContaining(XBasicPane* pane, const XRect& r) {
  if (!pane || !pane->GetLocalRect().Contains(r)) return nullptr;
  XBasicPane* result = pane->IsOpaque() ? pane : nullptr;
  auto* container = dynamic_cast<XPane*>(pane);
  if (!container) return result;
  XBasicPane* hit = nullptr;
  for (int32_t i = 0; i < container->GetChildCount(); ++i) {
    XBasicPane* child = container->GetChild(i);
    if (!child->IsShownInTree()) continue;
    // No stop at the first hit: later siblings lie over earlier ones, so a later hit replaces it.
    if (XBasicPane* found = FindPaneContaining(child, child->ParentToLocalRect(r))) hit = found;
  }
  return hit ? hit : result;
}

bool XTopPane::WantsMouseMoves() {
  return IsShownInTree();
}

bool XTopPane::OnMouseEnter() {
  XSetCursor(kDefaultCursorID);
  return true;
}

XPaneHost* XTopPane::GetPaneHost() {
  return m_window ? m_window->GetPaneHost() : nullptr;
}

XBasicPane* XTopPane::FindTarget(const XEvent& e, XPaneHitTestFilter* filter) {
  XBasicPane* dialog = XPaneDialog::GetFrontDialog();
  if (!dialog || !dialog->IsShownInTree()) return FindPaneAt(e.GetWhere(), filter);
  const XPoint inDialog = dialog->GlobalToLocal(LocalToGlobal(e.GetWhere()));
  return dialog->FindPaneAt(inDialog, filter);
}

XBasicPane* XTopPane::FindClickTarget(const XEvent& e) {
  return FindTarget(e, m_clickFilter.get());
}

XBasicPane* XTopPane::FindMoveTarget(const XEvent& e) {
  return FindTarget(e, m_moveFilter.get());
}

void XTopPane::SetMouseClickFilter(XMouseClickFilter* filter, bool deleteOld) {
  // Resetting to the filter already held would delete it and leave a dangling pointer.
  if (filter == m_clickFilter.get()) return;
  if (!deleteOld) (void)m_clickFilter.release();
  m_clickFilter.reset(filter);
}

void XTopPane::SetMouseMoveFilter(XMouseMoveFilter* filter, bool deleteOld) {
  if (filter == m_moveFilter.get()) return;
  // Releasing gives up the old filter undeleted, so the reset below finds nothing to delete.
  if (!deleteOld) (void)m_moveFilter.release();
  m_moveFilter.reset(filter);
}

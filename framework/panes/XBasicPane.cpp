/*
 * Gives a pane its place in the tree and its drawing, damage and mouse handling. Rectangles and
 * points are local to a pane and are converted at each step up. Damage climbs to the root, which
 * hands it to its window's host; a mouse event climbs until a handler takes it. While there is a
 * current tracker, moves and releases go to it and not to the panes. Handlers may delete their own
 * pane, so the routing methods hold an XSafePtr to it and check that before they touch a member
 * again.
 */
#include "framework/panes/XBasicPane.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XStringUtils.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPaneHost.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XPaneHitTestFilter.h"
#include "framework/panes/XPanePort.h"
#include "framework/panes/XTracker.h"
#include "platform/Trace.h"

namespace {

// Shared by all panes and not owned; the destructor clears it.
XBasicPane* g_mouseOverPane = nullptr;

// Begins the tracker when the handler just made it; deletes it when its pane
// went away during the call.
void BeginNewTracker(uint32_t madeBefore, const XEvent& e) {
  XTracker* t = XTracker::GetCurrent();
  // With madeBefore at 3, a tracker with serial 3 was there before the handler and is left alone,
  // while one with serial 4 is new and is begun, unless it is tracking already.
  if (!t || t->GetSerial() <= madeBefore || t->IsTracking()) return;
  XSafePtr<XBaseTracker> alive(t);
  t->Begin(e);
  // Begin may have deleted the tracker, which empties alive, so t is used only after that check.
  if (alive && !t->GetPane()) delete t;
}

}  // namespace

XBasicPane::XBasicPane(uint32_t id, XPane* parent, const XRect& frame)
    : XCmdTarget(parent), m_id(id), m_frame(frame) {
  // The derived class is not built yet, so virtual calls that reach this pane from here end in
  // this class's versions.
  if (parent) parent->AddChild(this, -1, true);
}

XBasicPane::XBasicPane(XInStream& s) : XCmdTarget(nullptr), XStreamable(s) {
  // ReadFields and not Read, because the base's part is left to XStreamable(s). The pane has no
  // parent until SetParent gives it one.
  ReadFields(s);
}

XBasicPane::~XBasicPane() {
  if (XPane* parent = m_parent.Get()) parent->RemoveChild(this, true);
  // Otherwise the next SetMouseOverPane would send a leave to a deleted pane.
  if (g_mouseOverPane == this) g_mouseOverPane = nullptr;
  // A tracker busy in a call is deleted by whoever made the call.
  XTracker* t = XTracker::GetCurrent();
  if (t && t->GetPane() == this && !t->IsInCall()) delete t;
}

void XBasicPane::OnTakeFocus(XCmdTarget* previous) {
  XTrace("XPane", "Focusing on pane '%s'\n", IdText());
}

bool XBasicPane::CanReleaseFocus(XCmdTarget* next) {
  XTrace("XPane", "Pane '%s' lost the focus\n", IdText());
  return true;
}

const char* XBasicPane::IdText() const {
  return XCodeToString(m_id);
}

// Records

void XBasicPane::ReadFields(XInStream& s) {
  // The order must match Write, or the fields are filled from the wrong bytes.
  m_id = s.ReadULong();
  m_frame = s.ReadRect();
  m_visible = s.ReadBool();
  m_opaque = s.ReadBool();
}

void XBasicPane::Read(XInStream& s) {
  XStreamable::Read(s);
  ReadFields(s);
}

void XBasicPane::Write(XOutStream& s) const {
  XStreamable::Write(s);
  s.WriteULong(m_id);
  s.WriteRect(m_frame);
  s.WriteBool(m_visible);
  s.WriteBool(m_opaque);
}

// Showing and drawing

void XBasicPane::Show(bool shown, bool redraw) {
  // Invalidate ignores a hidden pane, so the flag is set before the damage is reported when
  // showing, and cleared only after it when hiding. Asking for the present state does nothing.
  if (shown && !m_visible) {
    m_visible = true;
    InvalidateAll(false);
  } else if (!shown && m_visible) {
    InvalidateAll(true);
    m_visible = false;
  }
}

bool XBasicPane::IsShownInTree() const {
  // One hidden ancestor is enough to hide the pane, whatever its own flag says.
  for (const XBasicPane* p = this; p; p = p->m_parent.Get())
    if (!p->m_visible) return false;
  return true;
}

void XBasicPane::DrawNow(const XRect* update) {
  XPanePort port(*this);
  XPortDrawer d(port);
  if (d.GetDC()) Draw(d, update);
}

void XBasicPane::Draw(XDrawer& d, const XRect* update) {
  if (!IsShownInTree()) return;
  const XRect local = GetLocalRect();
  if (!d.IsRectVisible(local)) return;
  CRegion saved;
  // The clip is narrowed for this pane only; the caller gets its own back below. The early returns
  // come before this, so they have nothing to restore.
  d.SaveClip(saved);
  d.ClipToRect(local);
  if (update) d.ClipToRect(*update);
  DrawContent(d, update);
  d.RestoreClip(saved);
}

void XBasicPane::Update() {
  if (XPaneHost* host = GetPaneHost()) host->Update();
}

// Damage

void XBasicPane::InvalidateAll(bool erase) {
  Invalidate(GetLocalRect(), erase);
}

void XBasicPane::Invalidate(const XRect& r, bool erase) {
  if (!IsShownInTree()) return;
  // Damage outside the pane is dropped: in a local rectangle (0, 0, 50, 50), damage (40, 40, 80,
  // 80) becomes (40, 40, 50, 50). Each ancestor cuts it again to its own area.
  const XRect clipped = r & GetLocalRect();
  OnInvalidate(clipped, erase);
  const XRect inParent = LocalToParentRect(clipped);
  if (XPane* parent = m_parent.Get()) {
    parent->Invalidate(inParent, erase);
  } else if (XPaneHost* host = GetPaneHost()) {
    // Only a pane without a parent gets here. The host takes no erase flag; the panes on the way
    // have had it through OnInvalidate.
    host->Invalidate(inParent);
  } else {
    XTrace("XPane", "XBasicPane::Invalidate() reached a cul-de-sac...\n");
  }
}

void XBasicPane::Validate(const XRect& r) {
  if (!IsShownInTree()) return;
  // Takes the same way up as Invalidate, so both cut and convert a rectangle alike.
  const XRect clipped = r & GetLocalRect();
  OnValidate(clipped);
  const XRect inParent = LocalToParentRect(clipped);
  if (XPane* parent = m_parent.Get()) {
    parent->Validate(inParent);
  } else if (XPaneHost* host = GetPaneHost()) {
    host->Validate(inParent);
  } else {
    XTrace("XPane", "XBasicPane::Validate() reached a cul-de-sac...\n");
  }
}

// Hit testing

XPaneHitTestFilter* XBasicPane::GetHitTestFilter() {
  // One filter, made at first use, serves every call; callers must not delete it.
  static XPaneHitTestFilter filter;
  return &filter;
}

bool XBasicPane::HitTest(XPoint local, XPaneHitTestFilter* filter) {
  if (!filter) filter = GetHitTestFilter();
  return filter->Test(*this, local);
}

XBasicPane* XBasicPane::FindPaneAt(XPoint local, XPaneHitTestFilter* filter) {
  return HitTest(local, filter) ? this : nullptr;
}

XBasicPane* XBasicPane::FindPaneByID(uint32_t id) {
  return m_id == id ? this : nullptr;
}

// Mouse routing

bool XBasicPane::DoMouseDown(const XEvent& e) {
  XTrace("XPane", "Clicked in pane '%s'\n", IdText());
  XSafePtr<XBasicPane> self(this);
  bool handled = false;
  if (IsShownInTree() && IsActive()) {
    // Taken before the handler runs, so that BeginNewTracker can tell a tracker made by it from an
    // older one.
    const uint32_t madeBefore = XBaseTracker::GetMadeCount();
    handled = OnMouseDown(e);
    BeginNewTracker(madeBefore, e);
  }
  // A pane that went away in its own handler took the click with it.
  if (!self) return true;
  XPane* parent = m_parent.Get();
  if (handled || !parent) return handled;
  // The copy leaves the caller's event in its own coordinates while the parent gets the point in
  // its own.
  XEvent up = e;
  up.SetWhere(LocalToParent(e.GetWhere()));
  return parent->DoMouseDown(up);
}

bool XBasicPane::DoMouseUp(const XEvent& e) {
  XTrace("XPane", "Mouse released in pane '%s'\n", IdText());
  if (XTracker* t = XTracker::GetCurrent()) {
    XSafePtr<XBaseTracker> alive(t);
    t->End(e);
    // End may already have deleted the tracker; alive is then null, and deleting null does
    // nothing.
    delete alive.Get();
    return true;
  }
  XSafePtr<XBasicPane> self(this);
  bool handled = false;
  if (IsShownInTree() && IsActive()) handled = OnMouseUp(e);
  if (!self) return true;
  XPane* parent = m_parent.Get();
  if (handled || !parent) return handled;
  XEvent up = e;
  up.SetWhere(LocalToParent(e.GetWhere()));
  return parent->DoMouseUp(up);
}

bool XBasicPane::DoMouseMove(const XEvent& e) {
  XTrace("XPane", "Mouse is moving in pane '%s'\n", IdText());
  if (XTracker* t = XTracker::GetCurrent()) {
    XSafePtr<XBaseTracker> alive(t);
    t->Track(e);
    // If the pane was deleted during Track, its destructor left the busy tracker alone, and it has
    // to be deleted here.
    if (alive && !t->GetPane()) delete t;
    return true;
  }
  XSafePtr<XBasicPane> self(this);
  bool handled = false;
  if (IsShownInTree() && WantsMouseMoves()) handled = OnMouseMove(e);
  if (!self) return true;
  XPane* parent = m_parent.Get();
  if (handled || !parent) return handled;
  XEvent up = e;
  up.SetWhere(LocalToParent(e.GetWhere()));
  return parent->DoMouseMove(up);
}

bool XBasicPane::DoMouseEnter() {
  XTrace("XPane", "Mouse is entering pane '%s'\n", IdText());
  XSafePtr<XBasicPane> self(this);
  // The result is kept in a local, so it can still be read if OnMouseEnter deletes this pane. A
  // hidden or uninterested pane passes the call on to its parent.
  const bool handled = IsShownInTree() && WantsMouseMoves() && OnMouseEnter();
  if (!self) return true;
  XPane* parent = m_parent.Get();
  if (handled || !parent) return handled;
  return parent->DoMouseEnter();
}

bool XBasicPane::DoMouseLeave() {
  XTrace("XPane", "Mouse is leaving pane '%s'\n", IdText());
  XSafePtr<XBasicPane> self(this);
  const bool handled = IsShownInTree() && WantsMouseMoves() && OnMouseLeave();
  if (!self) return true;
  XPane* parent = m_parent.Get();
  if (handled || !parent) return handled;
  return parent->DoMouseLeave();
}

void XBasicPane::SetMouseOverPane(XBasicPane* pane) {
  if (pane == g_mouseOverPane) return;
  // The old pane's leave handler may delete the new pane; next then turns null and no enter is
  // sent.
  XSafePtr<XBasicPane> next(pane);
  if (XBasicPane* old = g_mouseOverPane) old->DoMouseLeave();
  if (next) next->DoMouseEnter();
  // Stored last, so the handlers above still see the old pane as the current one, and a pane
  // deleted in its own enter handler is stored as null.
  g_mouseOverPane = next.Get();
}

XBasicPane* XBasicPane::GetMouseOverPane() {
  return g_mouseOverPane;
}

bool XBasicPane::IsTrackedPane() {
  XTracker* t = XTracker::GetCurrent();
  return t && t->GetPane() == this;
}

// Geometry

XPane* XBasicPane::GetParent() const {
  return m_parent.Get();
}

void XBasicPane::SetParent(XPane* parent) {
  // Sets the link only; the parent's list of children is not touched.
  m_parent = parent;
}

XPaneHost* XBasicPane::GetPaneHost() {
  XPane* parent = m_parent.Get();
  // A pane without a parent has no host here, so a root must override this to connect the tree to
  // a window.
  return parent ? parent->GetPaneHost() : nullptr;
}

void XBasicPane::SetFrame(const XRect& frame, bool redraw) {
  // The first call reports the area under the old frame and the second under the new one, so the
  // frame must change between them. Without redraw, neither area is reported.
  if (redraw) InvalidateAll(true);
  m_frame = frame;
  if (redraw) InvalidateAll(false);
}

void XBasicPane::MoveTo(XPoint topLeft, bool redraw) {
  SetFrame(XRect(topLeft, GetSize()), redraw);
}

void XBasicPane::MoveBy(XPoint offset, bool redraw) {
  SetFrame(XRect(GetTopLeft() + offset, GetSize()), redraw);
}

void XBasicPane::Resize(XSize size, bool redraw) {
  SetFrame(XRect(GetTopLeft(), size), redraw);
}

XPoint XBasicPane::GetOriginRelativeTo(const XBasicPane* ancestor) {
  XPoint sum;
  // The ancestor's own origin is left out: (5, 5) for this pane and (10, 20) for its parent give
  // (15, 25) relative to the grandparent. With null, or a pane that is not an ancestor, the sum
  // runs through the root.
  for (XBasicPane* p = this; p && p != ancestor; p = p->m_parent.Get()) sum += p->GetLocalOrigin();
  return sum;
}

XPoint XBasicPane::GetScreenOrigin() {
  XPoint origin = GetGlobalOrigin();
  if (XPaneHost* host = GetPaneHost()) origin += host->GetScreenOrigin();
  return origin;
}

XBasicPane* XBasicPane::GetRoot() {
  // A pane without a parent gets null, not itself, so a root asked for its root returns null.
  if (!m_parent) return nullptr;
  XBasicPane* p = this;
  while (XPane* parent = p->m_parent.Get()) p = parent;
  return p;
}

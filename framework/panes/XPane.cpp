/*
 * Keeps a tree of panes together: it reads and writes the children with their parent, paints them,
 * searches them and deletes them. Drawing runs from the first child to the last and searching from
 * the last to the first, so the pane painted on top is also the one found. Coordinates are turned
 * into the child's own before each step down. Deletion counts on a dying pane taking itself out of
 * its parent's list, so loops that delete go from the end.
 */
#include "framework/panes/XPane.h"

#include <memory>

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XReadDepthScope.h"
#include "framework/core/XStringUtils.h"
#include "framework/graphics/XDrawer.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// The smallest child entry: its tag and the pane record (version, id, frame,
// visible, opaque).
constexpr int64_t kMinChildEntryBytes = 4 + 4 + 4 + 16 + 2 + 2;

// How deep the record being read is nested.
thread_local int32_t t_readDepth = 0;


}  // namespace

XPane::XPane(uint32_t id, XPane* parent, const XRect& frame) : XBasicPane(id, parent, frame) {}

// The base constructor has already consumed the pane fields, so only the children are read here;
// calling Read would take the fields a second time.
XPane::XPane(XInStream& s) : XBasicPane(s) {
  ReadChildren(s);
}

// The children go while m_children still exists, because their destruction reaches back into this
// list.
XPane::~XPane() {
  DeleteChildren(true);
}

void XPane::Read(XInStream& s) {
  XBasicPane::Read(s);
  ReadChildren(s);
}

void XPane::ReadChildren(XInStream& s) {
  XReadDepthScope depth(t_readDepth, XPane::kMaxReadDepth, "Pane records are");
  const uint32_t n = s.ReadULong();
  // An entry takes at least 32 bytes, so a count of 1000 needs 32000 bytes left before any child
  // is made. The product is 64-bit, as a large 32-bit count would overflow otherwise.
  s.RequireRemaining(static_cast<int64_t>(n) * kMinChildEntryBytes);
  const int32_t first = GetChildCount();
  try {
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t tag = s.ReadULong();
      std::unique_ptr<XStreamable> object(XReanimator::GetInstance().CreateObject(tag, s));
      auto* child = dynamic_cast<XBasicPane*>(object.get());
      if (!child) {
        XTrace("XWarning", "A child record of class '%s' is not a pane.\n", XCodeToString(tag));
        throw XDomainException();
      }
      AddChild(child, -1, false);
      // Ownership passes only once the child is in the list, so an exception before this point
      // still frees it.
      object.release();
    }
  } catch (...) {
    while (GetChildCount() > first) delete GetChild(GetChildCount() - 1);
    // When this runs under the constructor, ~XPane is not called, so the children appended so far
    // had to be deleted here.
    throw;
  }
}

// The order must match ReadChildren: pane fields, count, then the tag before each child's record,
// since the tag picks the class that reads it.
void XPane::Write(XOutStream& s) const {
  XBasicPane::Write(s);
  const int32_t n = GetChildCount();
  s.WriteULong(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const XBasicPane* child = GetChild(i);
    s.WriteULong(child->GetClassTag());
    child->Write(s);
  }
}

void XPane::Draw(XDrawer& d, const XRect* update) {
  if (!IsShownInTree()) return;
  if (!d.IsRectVisible(GetLocalRect())) return;
  XBasicPane::Draw(d, update);
  const XPoint origin = d.GetOrigin();
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    XBasicPane* child = GetChild(i);
    // The child's frame is in this pane's coordinates, so this test comes before the origin moves.
    if (!child->IsShownInTree() || !d.IsRectVisible(child->GetFrame())) continue;
    XRect childUpdate;
    // For a child at (10, 20), an update of (12, 25, 30, 40) becomes (2, 5, 20, 20).
    if (update) childUpdate = child->ParentToLocalRect(*update);
    d.OffsetOrigin(child->GetTopLeft());
    child->Draw(d, update ? &childUpdate : nullptr);
    d.SetOrigin(origin);
  }
}

// A point outside this pane ends the search at once, even over a child that reaches beyond it. The
// pane itself is tried only after all its children have declined.
XBasicPane* XPane::FindPaneAt(XPoint local, XPaneHitTestFilter* filter) {
  if (!GetLocalRect().Contains(local)) return nullptr;
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    XBasicPane* child = GetChild(i);
    if (XBasicPane* found = child->FindPaneAt(child->ParentToLocal(local), filter)) return found;
  }
  return HitTest(local, filter) ? this : nullptr;
}

XBasicPane* XPane::FindPaneByID(uint32_t id) {
  if (GetID() == id) return this;
  return FindChildByID(id);
}

XBasicPane* XPane::FindChildByID(uint32_t id) {
  for (int32_t i = GetChildCount() - 1; i >= 0; --i)
    if (XBasicPane* found = GetChild(i)->FindPaneByID(id)) return found;
  return nullptr;
}

int32_t XPane::IndexOfChild(const XBasicPane* pane) const {
  for (int32_t i = GetChildCount() - 1; i >= 0; --i)
    if (GetChild(i) == pane) return i;
  return -1;
}

void XPane::AddChild(XBasicPane* pane, int32_t index, bool invalidate) {
  // A pane listed twice would be deleted twice.
  if (XPane* old = pane->GetParent()) old->RemoveChild(pane, invalidate && old != this);
  // Counted after the removal above: with A, B, C listed, adding A at 2 gives B, C, A.
  const int32_t count = GetChildCount();
  if (index < 0 || index > count) index = count;
  m_children.InsertAt(index, pane);
  pane->SetParent(this);
  pane->SetSupervisor(this);
  if (invalidate) pane->InvalidateAll(false);
}

void XPane::RemoveChild(XBasicPane* pane, bool invalidate) {
  const int32_t index = IndexOfChild(pane);
  if (index < 0) return;
  if (invalidate) pane->InvalidateAll(true);
  m_children.RemoveAt(index);
}

void XPane::DeleteChildren(bool invalidate) {
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    // Deleting one child may take others out of the list too, so the index is checked again.
    if (i >= GetChildCount()) continue;
    XBasicPane* child = GetChild(i);
    if (invalidate) child->InvalidateAll(true);
    delete child;
  }
}

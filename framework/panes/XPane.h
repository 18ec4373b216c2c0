#pragma once
// A pane with an ordered list of child panes, which it owns. The order is
// the stacking order: the first child is drawn first (bottom-most), and
// searches by point and by id go from the last child to the first, so the
// top-most child wins. Its record, tag 'Pane', is the pane record followed by
// the child count and each child as a tagged record.

#include <cstdint>

#include "framework/core/XPtrArray.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XReanimator.h"

class XPane : public XBasicPane {
 public:
  static constexpr uint32_t kClassTag = 0x50616E65;  // 'Pane'
  // Deeper trees in a record are refused.
  static constexpr int32_t kMaxReadDepth = 64;

  XPane(uint32_t id, XPane* parent, const XRect& frame);
  // From a record: the pane fields, then the children. A child that cannot
  // be read, or whose record is not a pane, raises; the children read so
  // far are deleted.
  explicit XPane(XInStream& s);
  // Deletes every child, last to first, invalidating each (erase).
  ~XPane() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  // Appends the children read after those the pane has.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  void Draw(XDrawer& d, const XRect* update) override;
  XBasicPane* FindPaneAt(XPoint local, XPaneHitTestFilter* filter) override;
  XBasicPane* FindPaneByID(uint32_t id) override;
  // As FindPaneByID among the children and theirs, never this pane: a
  // pane that bears the id of a part it looks up still finds the part.
  XBasicPane* FindChildByID(uint32_t id);

  int32_t GetChildCount() const { return m_children.GetCount(); }
  XBasicPane* GetChild(int32_t index) const { return m_children.GetAt(index); }
  // Searched from the last child; -1 when not a child.
  int32_t IndexOfChild(const XBasicPane* pane) const;
  // Inserts at the index (-1: after the last), making this pane the child's
  // parent and command parent; with invalidate, the child is invalidated
  // (no erase). A pane listed elsewhere, or already here, is taken out of
  // that list first, so no two lists hold it.
  void AddChild(XBasicPane* pane, int32_t index, bool invalidate);
  void AddChild(XBasicPane* pane, bool invalidate) { AddChild(pane, -1, invalidate); }
  // Nothing when not a child; else, with invalidate, the child is
  // invalidated (erase), then taken out of the list. The child is not
  // deleted and keeps its parent pointers.
  void RemoveChild(XBasicPane* pane, bool invalidate);
  // Last to first: the child invalidated (erase) when asked, then deleted.
  void DeleteChildren(bool invalidate);

 private:
  // Reads the child entries and appends them; on failure deletes the ones
  // it appended and raises.
  void ReadChildren(XInStream& s);

  XPtrArray<XBasicPane*> m_children;
};

class PaneClassCreatorFunctor : public XClassCreator<XPane> {};

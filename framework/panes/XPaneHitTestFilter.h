#pragma once
// Decides which panes a search by point may find. The base test passes a
// pane that is shown in the tree and whose local rectangle holds the point;
// the window's click and move filters add their own conditions.

#include "framework/core/XGeometry.h"

class XBasicPane;

class XPaneHitTestFilter {
 public:
  virtual ~XPaneHitTestFilter() = default;
  // The point is in the pane's local coordinates.
  virtual bool Test(XBasicPane& pane, XPoint local);
};

// The window's search for a click target: also IsActive.
class XMouseClickFilter : public XPaneHitTestFilter {
 public:
  bool Test(XBasicPane& pane, XPoint local) override;
};

// The window's search for a move target: also WantsMouseMoves.
class XMouseMoveFilter : public XPaneHitTestFilter {
 public:
  bool Test(XBasicPane& pane, XPoint local) override;
};

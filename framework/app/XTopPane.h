#pragma once
// The root of a module's pane tree: a pane without a parent that covers
// the window. It finds the pane a click or a move is meant for through two
// replaceable filters (only inside the front pane dialog while one is
// open), and draws only the deepest opaque pane that covers a damaged
// rectangle. Its supervisor is its window.

#include <cstdint>
#include <memory>

#include "framework/panes/XPane.h"
#include "framework/panes/XPaneHitTestFilter.h"

class XWindow;

class XTopPane : public XPane {
 public:
  static constexpr uint32_t kTag = 0x546F7050;  // 'TopP'

  // Becomes the window's top pane.
  XTopPane(uint32_t tag, XWindow* window, const XRect& bounds);
  // Deletes every child (each invalidated on the window), then leaves the
  // window.
  ~XTopPane() override;

  // The deepest opaque pane containing the rectangle, with the panes inside
  // it; the whole tree when there is none or no rectangle is given.
  void Draw(XDrawer& d, const XRect* update) override;
  // While the top pane is shown.
  bool WantsMouseMoves() override;
  // The pointer over the bare screen is the arrow.
  bool OnMouseEnter() override;
  XPaneHost* GetPaneHost() override;

  // The event's point is in the top pane's coordinates.
  virtual XBasicPane* FindClickTarget(const XEvent& e);
  virtual XBasicPane* FindMoveTarget(const XEvent& e);
  // The top pane owns the filter it is given; with deleteOld the previous
  // one is deleted, otherwise its owner keeps it.
  virtual void SetMouseClickFilter(XMouseClickFilter* filter, bool deleteOld);
  virtual void SetMouseMoveFilter(XMouseMoveFilter* filter, bool deleteOld);
  // The deepest opaque pane at or below pane whose local rectangle holds
  // the whole rectangle (in pane's coordinates); among siblings the last
  // that holds it wins. None when there is none.
  virtual XBasicPane* FindPaneContaining(XBasicPane* pane, const XRect& r);

  XWindow* GetWindow() const { return m_window; }
  XMouseClickFilter* GetMouseClickFilter() const { return m_clickFilter.get(); }
  XMouseMoveFilter* GetMouseMoveFilter() const { return m_moveFilter.get(); }

 private:
  // The pane a search by point may reach: the front pane dialog while one
  // is open and shown, with the point converted; else this pane.
  XBasicPane* FindTarget(const XEvent& e, XPaneHitTestFilter* filter);

  XWindow* m_window;
  std::unique_ptr<XMouseClickFilter> m_clickFilter;
  std::unique_ptr<XMouseMoveFilter> m_moveFilter;
};

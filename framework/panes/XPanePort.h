#pragma once
// A pane as the port drawer sees it: its host window and where its local
// origin lies in that window. For drawing a pane at once, outside the
// tree's own painting.

#include "framework/graphics/XPaneHost.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/panes/XBasicPane.h"

class XPanePort : public XPortPane {
 public:
  explicit XPanePort(XBasicPane& pane) : m_pane(pane) {}
  XPortWindow* GetPaneHost() override { return m_pane.GetPaneHost(); }
  XPoint GetWindowOrigin() override { return m_pane.GetGlobalOrigin(); }

 private:
  XBasicPane& m_pane;
};

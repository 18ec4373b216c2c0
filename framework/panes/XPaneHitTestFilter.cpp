/*
 * Tests panes for point searches; the click and move filters start from the base test, so they can
 * only narrow what it passes.
 */
#include "framework/panes/XPaneHitTestFilter.h"

#include "framework/panes/XBasicPane.h"

bool XPaneHitTestFilter::Test(XBasicPane& pane, XPoint local) {
  return pane.IsShownInTree() && pane.GetLocalRect().Contains(local);
}

bool XMouseClickFilter::Test(XBasicPane& pane, XPoint local) {
  return XPaneHitTestFilter::Test(pane, local) && pane.IsActive();
}

bool XMouseMoveFilter::Test(XBasicPane& pane, XPoint local) {
  return XPaneHitTestFilter::Test(pane, local) && pane.WantsMouseMoves();
}

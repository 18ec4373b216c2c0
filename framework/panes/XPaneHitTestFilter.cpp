#include "framework/panes/XPaneHitTestFilter.h"

#include "framework/panes/XBasicPane.h"

bool XPaneHitTestFilter::Test(XBasicPane& pane, XPoint local) {
  return pane.IsShownInTree() && pane.GetLocalRect().Contains(local);
}

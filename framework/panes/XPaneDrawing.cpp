/*
 * Gives null for every pane, so callers get no drawer.
 */
#include "framework/panes/XPaneDrawing.h"

std::unique_ptr<XDrawer> XMakePaneDrawer(XBasicPane&) {
  return nullptr;
}

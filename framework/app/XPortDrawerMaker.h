#pragma once
// Makes the drawer that draws on a window's device context (the port
// drawer of the graphics layer) with its origin at a pane's place in the
// window. The graphics layer installs it; until then nothing can be drawn
// on a window and the makers answer null.

#include <memory>

class XBasicPane;
class XDrawer;

namespace platform {
class DeviceContext;
}

using XPortDrawerMakerFn = std::unique_ptr<XDrawer> (*)(platform::DeviceContext& dc, XBasicPane* pane);

// Answers the previous maker (null: none).
XPortDrawerMakerFn XSetPortDrawerMaker(XPortDrawerMakerFn maker);
// A drawer on the context, set up for the pane when one is given; null
// without a maker.
std::unique_ptr<XDrawer> XMakePortDrawer(platform::DeviceContext& dc, XBasicPane* pane);

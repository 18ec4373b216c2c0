#pragma once
// TEMPORARY stand-in for the port drawer, until the graphics layer has it.

#include <memory>

#include "framework/graphics/XDrawer.h"

class XBasicPane;

// A drawer on the pane's window with origin and clip set for the pane, or
// null when it cannot be made.
std::unique_ptr<XDrawer> XMakePaneDrawer(XBasicPane& pane);

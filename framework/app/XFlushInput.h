#pragma once
// The input utilities that work on the main thread's message queue.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XBasicPane;

constexpr uint32_t kFlushMouse = 1;
constexpr uint32_t kFlushKeys = 2;

// Removes pending mouse input (kFlushMouse: every message from WM_MOUSEMOVE
// to WM_MBUTTONDBLCLK) and/or key input (kFlushKeys: WM_KEYDOWN to
// WM_DEADCHAR) of every window. The release that ends a drag under way
// (one WM_LBUTTONUP, while the current module's view holds the capture) and
// one WM_KEYUP survive: they are posted again to the view, behind what is
// queued. Without a current module nothing is posted back.
void XFlushInput(uint32_t flags);

// The cursor's position in the pane's coordinates (through the client
// area of the window that shows the pane).
XPoint GetMouseLocation(XBasicPane& pane);

// Two key-downs at least this far apart (ms) start a new type-ahead.
constexpr int32_t XGetTypingInterval() {
  return 333;
}

#pragma once
// The screen and the system's settings as the controls and the back-end
// ask for them: the screen's size and depth, the highlight colours with a
// text colour that stands out on them, and a repaint of a window tree.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XColor.h"
#include "platform/Messages.h"

// Flags of InvalidateWindowTree.
constexpr uint32_t kInvalidateErase = 0x001;      // invalidate the whole window, erasing
constexpr uint32_t kInvalidateUpdate = 0x002;     // repaint it at once
constexpr uint32_t kInvalidateFromView = 0x100;   // start at the main frame's view
constexpr uint32_t kInvalidateSkipFirst = 0x200;  // leave the starting window itself alone

// Invalidates and updates a window and its children down to `depth` levels
// (0 and 1: the window alone; -1: all). A null window means the main
// window; without one nothing happens.
void InvalidateWindowTree(platform::WindowHandle window, uint32_t flags, int depth);

XSize GetScreenSize();
// Bits per pixel of the display.
int GetDisplayBitDepth();
XColor GetHighlightColor();
XColor GetSystemHighlightTextColor();
// Black when the system highlight text colour is bright (brightness
// (30 red + 59 green + 11 blue) / 100 of 50 or more), else white.
XColor GetHighlightTextColor();
// The same rule for any colour.
XColor ContrastingTextColor(XColor background);

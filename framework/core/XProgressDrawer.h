#pragma once
// The drawing that the copy-progress pane does: frames and fills in RGB
// colours, and text in the default text style (black, vertically centred,
// left-aligned in its rectangle). Coordinates are the pane's own. An
// interface, because the core library stands below the drawers; the graphics
// library implements it on any drawer (ZCopyProgressDrawer).

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"

struct XRgbColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const XRgbColor&, const XRgbColor&) = default;
};

class XProgressDrawer {
 public:
  virtual ~XProgressDrawer() = default;
  // The rectangle's edge with a pen of 1 x 1 pixel.
  virtual void FrameRect(const XRect& rect, XRgbColor color) = 0;
  virtual void FillRect(const XRect& rect, XRgbColor color) = 0;
  virtual void DrawText(const XRect& rect, const XString& text) = 0;
};

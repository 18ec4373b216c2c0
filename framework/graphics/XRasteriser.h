#pragma once
// The software rasteriser of the pixel-map drawer: blocks, lines,
// rectangles, round rectangles and ovals painted as palette indices
// straight into 8-bit rows, clipped to one box. Coordinates are those of
// the target (the drawer adds its origin first). Mode 0 stores the index,
// mode 1 exclusive-ors it; other modes draw nothing.

#include <cstddef>
#include <cstdint>

#include "framework/core/XGeometry.h"

// An 8-bit picture as the rasteriser reaches it: the address of pixel
// (0, 0), the step in bytes from one row to the one below it (negative for
// rows stored bottom-up) and the size.
struct XRasterTarget {
  uint8_t* pixels = nullptr;
  ptrdiff_t rowStep = 0;
  XSize size;
};

// Cuts a line to the box (right and bottom edges excluded) by
// Cohen-Sutherland; false when nothing of it is left.
bool ZClipLine(XPoint& a, XPoint& b, const XRect& clip);

// The Bresenham path from a to b, both ends included: calls visit (x, y)
// for every pixel. The coordinates' differences must fit in 32 bits.
template <class Visit>
void ZWalkLine(XPoint a, XPoint b, Visit&& visit) {
  const int32_t dx = b.x > a.x ? b.x - a.x : a.x - b.x;
  const int32_t dy = b.y > a.y ? b.y - a.y : a.y - b.y;
  const int32_t stepX = b.x > a.x ? 1 : -1, stepY = b.y > a.y ? 1 : -1;
  int32_t x = a.x, y = a.y;
  if (2 * static_cast<int64_t>(dy) < 2 * static_cast<int64_t>(dx)) {
    int64_t err = 2 * static_cast<int64_t>(dy) - dx;
    for (;;) {
      visit(x, y);
      if (x == b.x) return;
      if (err < 0) {
        err += 2 * static_cast<int64_t>(dy);
      } else {
        y += stepY;
        err += 2 * static_cast<int64_t>(dy) - 2 * static_cast<int64_t>(dx);
      }
      x += stepX;
    }
  }
  int64_t err = 2 * static_cast<int64_t>(dx) - dy;
  for (;;) {
    visit(x, y);
    if (y == b.y) return;
    if (err < 0) {
      err += 2 * static_cast<int64_t>(dx);
    } else {
      x += stepX;
      err += 2 * static_cast<int64_t>(dx) - 2 * static_cast<int64_t>(dy);
    }
    y += stepY;
  }
}

// The corner sizes of a round rectangle limited to its width and height.
XSize ZLimitCorners(const XRect& rect, int16_t cornerWidth, int16_t cornerHeight);

class ZEllipseRows;

class XRasteriser {
 public:
  // clip: the box drawing is confined to, in target coordinates; it is cut
  // to the target's bounds.
  XRasteriser(const XRasterTarget& target, const XRect& clip);

  const XRect& GetClipBox() const { return m_clip; }

  // The block (point, size) cut to the clip box.
  void FillBlock(XPoint point, XSize size, uint8_t index, int mode);
  // A one-pixel line with both end points, clipped by Cohen-Sutherland.
  void DrawLine(XPoint from, XPoint to, uint8_t index, int mode);
  // The outline of r; a thicker pen grows outward, its outer corners open.
  void FrameRect(const XRect& r, uint8_t index, XPoint pen, int mode);
  void FillRect(const XRect& r, uint8_t index, int mode);
  // Pen blocks hang right and down from the one-pixel outline.
  void FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, uint8_t index, XPoint pen,
                      int mode);
  void FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, uint8_t index, int mode);
  void FrameOval(const XRect& r, uint8_t index, XPoint pen, int mode);
  void FillOval(const XRect& r, uint8_t index, int mode);

  // Stores index at every pixel of area (target coordinates, cut to the
  // clip box) whose mask bit is set. The mask is rows of bits, most
  // significant bit first, rowBytes apart; maskAt is the target point of
  // the mask's first bit. Mask bits outside rows x columns are clear.
  void FillMask(const XRect& area, XPoint maskAt, const uint8_t* mask, int32_t rowBytes, XSize maskSize,
                uint8_t index);

 private:
  uint8_t* Pixel(int32_t x, int32_t y) const {
    return m_target.pixels + static_cast<ptrdiff_t>(y) * m_target.rowStep + x;
  }
  // The block from (left, top) to (right, bottom), edges excluded, cut to
  // the clip box; 64 bits, so that a shape's far edges do not wrap.
  void FillArea(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t index, int mode);
  // Each clipped row of the shape filled once.
  void FillShape(const XRect& r, const ZEllipseRows& shape, uint8_t index, int mode);
  // A pen block at each point of the walk whose block can reach the clip.
  void FrameShape(const ZEllipseRows& shape, XPoint pen, uint8_t index, int mode);
  bool OutsideClip(const XRect& r) const;

  XRasterTarget m_target;
  XRect m_clip;
};

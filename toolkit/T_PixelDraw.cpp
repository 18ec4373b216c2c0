/*
 * Draws filled rectangles, lines and frames of palette indices straight into a pixel map's memory.
 * Lines and frames share one pixel walk; DrawPixelLine picks the plain or the checked form of it
 * after dropping lines that cannot touch the area. Drawing needs the map locked, by the function
 * itself or, where it leaves that out, by its caller.
 */
#include "toolkit/T_PixelDraw.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "framework/core/XLockable.h"
#include "framework/graphics/XPixelMap.h"

namespace {

int32_t HalfDown(int32_t v) {
  // Rounds towards minus infinity: 3 gives 1 and -3 gives -2. The 64-bit step lets the lowest
  // int32_t be negated.
  return v >= 0 ? v / 2 : -((-int64_t(v) + 1) / 2);
}

// Walks the line's pixels (integer Bresenham, an error term of exactly 0
// stepping the minor axis); visit answers false to stop.
template <class Visit>
void WalkLine(XPoint from, XPoint to, Visit visit) {
  int64_t x = from.x, y = from.y;
  const int64_t x1 = to.x, y1 = to.y;
  const int64_t dx = std::llabs(x1 - x), dy = std::llabs(y1 - y);
  const int64_t sx = x1 >= x ? 1 : -1, sy = y1 >= y ? 1 : -1;
  if (!visit(x, y)) return;
  // Equal distances take the branch below, as does a single point, whose loop never runs. From
  // (0,0) to (4,2) this branch visits (0,0), (1,1), (2,1), (3,2), (4,2).
  if (2 * dy < 2 * dx) {
    int64_t err = 2 * dy - dx;
    while (x != x1) {
      if (err >= 0) {
        y += sy;
        err -= 2 * dx;
      }
      x += sx;
      if (!visit(x, y)) return;
      err += 2 * dy;
    }
    return;
  }
  int64_t err = 2 * dx - dy;
  while (y != y1) {
    y += sy;
    if (err >= 0) {
      x += sx;
      err -= 2 * dy;
    }
    err += 2 * dx;
    if (!visit(x, y)) return;
  }
}

bool BothOutsideOneEdge(XPoint a, XPoint b, const XRect& r) {
  // A line that passes a corner with its ends beyond different edges is not caught here; the
  // clipped walk then paints nothing.
  return (a.y < r.top && b.y < r.top) || (a.y >= r.bottom && b.y >= r.bottom) ||
         (a.x < r.left && b.x < r.left) || (a.x >= r.right && b.x >= r.right);
}

}  // namespace

void FillBytes(uint8_t* buffer, int32_t count, uint8_t value) {
  if (count <= 0) return;
  std::memset(buffer, value, size_t(count));
}

XPoint RectCenter(const XRect& r) {
  // An odd size puts the centre on the right and lower side: edges 0 and 5 give 5 - 2 = 3.
  return XPoint(r.right - HalfDown(r.right - r.left), r.bottom - HalfDown(r.bottom - r.top));
}

XPoint RectHalfSize(const XRect& r) {
  return XPoint(HalfDown(r.right - r.left), HalfDown(r.bottom - r.top));
}

void FillPixelRect(XPixelMap& map, const XRect& rect, uint8_t value, const XRect* clip) {
  XRect area = rect;
  area.Normalize();
  area &= map.GetBounds();
  if (clip) area &= *clip;
  // Checked before locking, so a rectangle clipped away never locks the map.
  if (area.IsEmpty()) return;
  XLockGuard lock(map);
  for (int32_t y = area.top; y < area.bottom; ++y)
    FillBytes(map.GetPixelAddress(area.left, y), area.Width(), value);
}

void DrawPixelLineInside(XPixelMap& map, XPoint from, XPoint to, uint8_t color) {
  // No bounds check for each pixel: both ends must lie inside the map, which keeps the whole line
  // inside.
  WalkLine(from, to, [&](int64_t x, int64_t y) {
    *map.GetPixelAddress(int32_t(x), int32_t(y)) = color;
    return true;
  });
}

void DrawPixelLineClipped(XPixelMap& map, XPoint from, XPoint to, uint8_t color, const XRect& area) {
  bool entered = false;
  WalkLine(from, to, [&](int64_t x, int64_t y) {
    const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    // A straight line that left the area never comes back into it.
    if (!inside) return !entered;
    // Until this is set, outside pixels are only skipped, since the line may still reach the area.
    entered = true;
    *map.GetPixelAddress(int32_t(x), int32_t(y)) = color;
    return true;
  });
}

void DrawPixelLine(XPixelMap& map, XPoint from, XPoint to, uint8_t color, bool lock, const XRect* clip) {
  XRect area = map.GetBounds();
  if (clip) area &= *clip;
  if (area.IsEmpty() || BothOutsideOneEdge(from, to, area)) return;
  // Held to the end of the function when asked for; otherwise the caller must hold the lock.
  std::optional<XLockGuard> guard;
  if (lock) guard.emplace(map);
  if (area.Contains(from) && area.Contains(to))
    DrawPixelLineInside(map, from, to, color);
  else
    DrawPixelLineClipped(map, from, to, color, area);
}

void DrawPixelFrameRings(XPixelMap& map, const XRect& rect, uint8_t color, int32_t thickness,
                         const XRect* clip) {
  if (thickness <= 0) return;
  // One lock covers all the rings, which is why the lines below are told not to lock.
  XLockGuard lock(map);
  for (int32_t k = 0; k < thickness; ++k) {
    // Right and bottom are exclusive, hence the -1: for edges 0 and 10, ring 0 runs from 0 to 9
    // and ring 1 from 1 to 8.
    const int32_t l = rect.left + k, t = rect.top + k, r = rect.right - 1 - k, b = rect.bottom - 1 - k;
    DrawPixelLine(map, XPoint(l, t), XPoint(r, t), color, false, clip);
    DrawPixelLine(map, XPoint(r, t), XPoint(r, b), color, false, clip);
    DrawPixelLine(map, XPoint(r, b), XPoint(l, b), color, false, clip);
    DrawPixelLine(map, XPoint(l, b), XPoint(l, t), color, false, clip);
  }
}

#pragma once
// The point of a picture drawn mirrored (copy-mode bit 2) or flipped (bit
// 4) that shows at p: reflected across the picture's rectangle, so the
// first column shows the last one.

#include <cstdint>

#include "framework/core/XGeometry.h"

inline XPoint XMirrorPoint(XPoint p, const XRect& picture, int32_t copyMode) {
  if (copyMode & 2) p.x = picture.left + picture.right - 1 - p.x;
  if (copyMode & 4) p.y = picture.top + picture.bottom - 1 - p.y;
  return p;
}

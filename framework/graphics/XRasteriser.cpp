#include "framework/graphics/XRasteriser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/graphics/ZEllipseRows.h"

namespace {

bool DrawsAnything(int mode) {
  return mode == 0 || mode == 1;
}

// How many pen steps can still reach the clip: a line that starts at
// farEdge - 1 and moves away from the box by one per step, and one that
// starts at nearEdge and moves the other way, both leave it for good after
// this many steps.
int64_t GrowthLimit(int32_t clipEnd, int32_t farEdge, int32_t nearEdge, int32_t clipStart) {
  int64_t a = static_cast<int64_t>(clipEnd) - farEdge + 1;
  int64_t b = static_cast<int64_t>(nearEdge) - clipStart + 1;
  return std::max<int64_t>({a, b, 0});
}

void Put(uint8_t* p, uint8_t index, int mode) {
  if (mode == 0) {
    *p = index;
  } else {
    *p ^= index;
  }
}

void PutRun(uint8_t* p, int32_t count, uint8_t index, int mode) {
  if (mode == 0) {
    std::memset(p, index, static_cast<size_t>(count));
    return;
  }
  for (int32_t i = 0; i < count; ++i) p[i] ^= index;
}

// Outcodes against the allowed window [left, right - 1] x [top, bottom - 1].
constexpr int kAbove = 8;
constexpr int kBelow = 4;
constexpr int kRight = 2;
constexpr int kLeft = 1;

int OutCode(int64_t x, int64_t y, const XRect& c) {
  int code = 0;
  if (y < c.top) {
    code = kAbove;
  } else if (y > static_cast<int64_t>(c.bottom) - 1) {
    code = kBelow;
  }
  if (x < c.left) {
    code |= kLeft;
  } else if (x > static_cast<int64_t>(c.right) - 1) {
    code |= kRight;
  }
  return code;
}

}  // namespace

XSize ZLimitCorners(const XRect& rect, int16_t cornerWidth, int16_t cornerHeight) {
  // The size in 64 bits: a rectangle may be wider than 32 bits hold.
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  return {static_cast<int32_t>(std::min<int64_t>(cornerWidth, width)),
          static_cast<int32_t>(std::min<int64_t>(cornerHeight, height))};
}

XRasteriser::XRasteriser(const XRasterTarget& target, const XRect& clip) : m_target(target) {
  m_clip = clip & XRect(XPoint(), target.size);
  if (m_clip.IsEmpty() || !target.pixels) m_clip = XRect::kEmpty;
}

bool XRasteriser::OutsideClip(const XRect& r) const {
  return m_clip.IsEmpty() || r.right <= m_clip.left || r.left >= m_clip.right || r.bottom <= m_clip.top ||
         r.top >= m_clip.bottom;
}

void XRasteriser::FillBlock(XPoint point, XSize size, uint8_t index, int mode) {
  if (size.width < 1 || size.height < 1) return;
  FillArea(point.x, point.y, static_cast<int64_t>(point.x) + size.width,
           static_cast<int64_t>(point.y) + size.height, index, mode);
}

void XRasteriser::FillArea(int64_t left, int64_t top, int64_t right, int64_t bottom, uint8_t index,
                           int mode) {
  if (!DrawsAnything(mode)) return;
  left = std::max<int64_t>(left, m_clip.left);
  top = std::max<int64_t>(top, m_clip.top);
  right = std::min<int64_t>(right, m_clip.right);
  bottom = std::min<int64_t>(bottom, m_clip.bottom);
  if (left >= right || top >= bottom) return;
  auto x = static_cast<int32_t>(left);
  auto width = static_cast<int32_t>(right - left);
  for (auto y = static_cast<int32_t>(top); y < bottom; ++y) {
    if (width == 1) {
      Put(Pixel(x, y), index, mode);
    } else {
      PutRun(Pixel(x, y), width, index, mode);
    }
  }
}

bool ZClipLine(XPoint& a, XPoint& b, const XRect& clip) {
  if (clip.IsEmpty()) return false;
  int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
  int code1 = OutCode(x1, y1, clip), code2 = OutCode(x2, y2, clip);
  // Each pass puts one end on an edge line; a handful of passes always do.
  for (int pass = 0; pass < 8; ++pass) {
    if ((code1 | code2) == 0) {
      a = XPoint(static_cast<int32_t>(x1), static_cast<int32_t>(y1));
      b = XPoint(static_cast<int32_t>(x2), static_cast<int32_t>(y2));
      return true;
    }
    if (code1 & code2) return false;
    int code = code1 ? code1 : code2;
    int64_t x, y;
    if (code & (kAbove | kBelow)) {
      y = (code & kAbove) ? clip.top : static_cast<int64_t>(clip.bottom) - 1;
      x = x1 == x2 ? x1 : x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    } else {
      x = (code & kRight) ? static_cast<int64_t>(clip.right) - 1 : clip.left;
      y = y1 == y2 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    }
    if (code == code1) {
      x1 = x;
      y1 = y;
      code1 = OutCode(x1, y1, clip);
    } else {
      x2 = x;
      y2 = y;
      code2 = OutCode(x2, y2, clip);
    }
  }
  return false;
}

void XRasteriser::DrawLine(XPoint from, XPoint to, uint8_t index, int mode) {
  if (!DrawsAnything(mode) || !ZClipLine(from, to, m_clip)) return;
  if (from.y == to.y) {
    int32_t left = std::min(from.x, to.x);
    PutRun(Pixel(left, from.y), std::max(from.x, to.x) - left + 1, index, mode);
    return;
  }
  ZWalkLine(from, to, [&](int32_t x, int32_t y) { Put(Pixel(x, y), index, mode); });
}

void XRasteriser::FillShape(const XRect& r, const ZEllipseRows& shape, uint8_t index, int mode) {
  // Only the rows the clip shows, each once: exclusive-or inverts every
  // pixel of the shape exactly once.
  const int64_t top = std::max(r.top, m_clip.top), bottom = std::min(r.bottom, m_clip.bottom);
  for (int64_t row = top; row < bottom; ++row) {
    int64_t x0 = 0, x1 = 0;
    if (shape.FillSpan(row, x0, x1)) FillArea(x0, row, x1 + 1, row + 1, index, mode);
  }
}

void XRasteriser::FrameShape(const ZEllipseRows& shape, XPoint pen, uint8_t index, int mode) {
  if (m_clip.IsEmpty() || !DrawsAnything(mode)) return;
  // A block hangs right and down from its point: the points that matter
  // lie up to a pen's size above and left of the clip box.
  const int64_t firstRow = static_cast<int64_t>(m_clip.top) - pen.y + 1, lastRow = m_clip.bottom - 1;
  const int64_t firstCol = static_cast<int64_t>(m_clip.left) - pen.x + 1, lastCol = m_clip.right - 1;
  // Blocks at the points from x0 to x1 of a row: one block in copy mode;
  // one each in exclusive-or, where overlaps cancel as they always have.
  auto blocks = [&](int64_t x0, int64_t x1, int64_t row) {
    if (x0 > x1) return;
    if (mode == 0) {
      FillArea(x0, row, x1 + pen.x, row + pen.y, index, mode);
      return;
    }
    for (int64_t x = x0; x <= x1; ++x) FillArea(x, row, x + pen.x, row + pen.y, index, mode);
  };
  auto plotRow = [&](int64_t row, int64_t y) {
    const ZEllipseRows::Run run = shape.At(y);
    const int64_t right = shape.RightX(0), left = shape.LeftX(0);
    blocks(right + std::max(run.lo, firstCol - right), right + std::min(run.hi, lastCol - right), row);
    blocks(left - std::min(run.hi, left - firstCol), left - std::max(run.lo, left - lastCol), row);
  };
  const int64_t ry = shape.GetRadiusY();
  const int64_t upper = shape.UpperRow(0), lower = shape.LowerRow(0);
  for (int64_t y = std::max<int64_t>(0, upper - lastRow); y <= std::min(ry, upper - firstRow); ++y)
    plotRow(upper - y, y);
  for (int64_t y = std::max<int64_t>(0, firstRow - lower); y <= std::min(ry, lastRow - lower); ++y)
    plotRow(lower + y, y);
}

void XRasteriser::FrameRect(const XRect& r, uint8_t index, XPoint pen, int mode) {
  // An empty rectangle has no outline (its edges would cross).
  if (r.IsEmpty() || !DrawsAnything(mode) || m_clip.IsEmpty()) return;
  const int32_t top = r.top, left = r.left, right = r.right - 1, bottom = r.bottom - 1;
  // The pen grows outward; once both of a pair of lines have left the clip
  // box, a thicker pen adds nothing.
  const int64_t rows = std::min<int64_t>(pen.y, GrowthLimit(m_clip.bottom, r.bottom, r.top, m_clip.top));
  for (int64_t i = 0; i < rows; ++i) {
    auto k = static_cast<int32_t>(i);
    DrawLine(XPoint(left, bottom + k), XPoint(right, bottom + k), index, mode);
    DrawLine(XPoint(right, top - k), XPoint(left, top - k), index, mode);
  }
  const int64_t columns = std::min<int64_t>(pen.x, GrowthLimit(m_clip.right, r.right, r.left, m_clip.left));
  for (int64_t i = 0; i < columns; ++i) {
    auto k = static_cast<int32_t>(i);
    DrawLine(XPoint(left - k, top), XPoint(left - k, bottom), index, mode);
    DrawLine(XPoint(right + k, bottom), XPoint(right + k, top), index, mode);
  }
}

void XRasteriser::FillRect(const XRect& r, uint8_t index, int mode) {
  FillBlock(r.TopLeft(), r.Size(), index, mode);
}

void XRasteriser::FrameRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, uint8_t index,
                                 XPoint pen, int mode) {
  if (r.IsEmpty() || !DrawsAnything(mode) || pen.x < 1 || pen.y < 1) return;
  const XSize corners = ZLimitCorners(r, cornerWidth, cornerHeight);
  const int32_t d = std::max(corners.width, 1), e = std::max(corners.height, 1);
  FrameShape(ZEllipseRows(r, d, e), pen, index, mode);
  // The straight sides, cut to the outline's own box: with the smallest
  // corners they would reach one pixel past the rectangle. Each lies inside
  // the rectangle, so it fits 32 bits; a pen's further lines stop at the
  // clip's far edge.
  const int64_t w = d >> 1, h = e >> 1;
  const int64_t width = static_cast<int64_t>(r.right) - r.left,
                height = static_cast<int64_t>(r.bottom) - r.top;
  const auto sideTop = static_cast<int32_t>(r.top + h);
  const auto sideBottom = static_cast<int32_t>(std::min<int64_t>(r.top + h + height - e + 1, r.bottom - 1));
  const auto sideLeft = static_cast<int32_t>(r.left + w);
  const auto sideRight = static_cast<int32_t>(std::min<int64_t>(r.left + w + width - d + 1, r.right - 1));
  for (int64_t i = 0; i < pen.x; ++i) {
    const int64_t near = r.left + i, far = static_cast<int64_t>(r.right) - 1 + i;
    if (near >= m_clip.right) break;
    DrawLine(XPoint(static_cast<int32_t>(near), sideTop), XPoint(static_cast<int32_t>(near), sideBottom),
             index, mode);
    if (far < m_clip.right)
      DrawLine(XPoint(static_cast<int32_t>(far), sideTop), XPoint(static_cast<int32_t>(far), sideBottom),
               index, mode);
  }
  for (int64_t i = 0; i < pen.y; ++i) {
    const int64_t near = r.top + i, far = static_cast<int64_t>(r.bottom) - 1 + i;
    if (near >= m_clip.bottom) break;
    DrawLine(XPoint(sideLeft, static_cast<int32_t>(near)), XPoint(sideRight, static_cast<int32_t>(near)),
             index, mode);
    if (far < m_clip.bottom)
      DrawLine(XPoint(sideLeft, static_cast<int32_t>(far)), XPoint(sideRight, static_cast<int32_t>(far)),
               index, mode);
  }
}

void XRasteriser::FillRoundRect(const XRect& r, int16_t cornerWidth, int16_t cornerHeight, uint8_t index,
                                int mode) {
  if (r.IsEmpty() || !DrawsAnything(mode) || OutsideClip(r)) return;
  const XSize corners = ZLimitCorners(r, cornerWidth, cornerHeight);
  const int32_t d = std::max(corners.width, 1), e = std::max(corners.height, 1);
  // The symmetric fill: each arc row runs from the walk's left point to its
  // right point, and the band between the arcs spans the whole width, so
  // the fill covers exactly what FrameRoundRect encloses. (Starting each
  // arc row one pixel in, with the band one pixel in on both sides, would
  // keep the right column and drop the left: lopsided, and apart from the
  // outline.)
  FillShape(r, ZEllipseRows(r, d, e), index, mode);
}

void XRasteriser::FrameOval(const XRect& r, uint8_t index, XPoint pen, int mode) {
  if (r.IsEmpty() || !DrawsAnything(mode) || pen.x < 1 || pen.y < 1) return;
  FrameShape(ZEllipseRows(r, static_cast<int64_t>(r.right) - r.left, static_cast<int64_t>(r.bottom) - r.top),
             pen, index, mode);
}

void XRasteriser::FillOval(const XRect& r, uint8_t index, int mode) {
  if (r.IsEmpty() || !DrawsAnything(mode) || OutsideClip(r)) return;
  FillShape(r,
            ZEllipseRows(r, static_cast<int64_t>(r.right) - r.left, static_cast<int64_t>(r.bottom) - r.top),
            index, mode);
}

void XRasteriser::FillMask(const XRect& area, XPoint maskAt, const uint8_t* mask, int32_t rowBytes,
                           XSize maskSize, uint8_t index) {
  if (!mask) return;
  // Only where the mask has bits: the area may reach past the mask.
  XRect cut = area & m_clip & XRect(maskAt, maskSize);
  if (cut.IsEmpty()) return;
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    const uint8_t* bits = mask + static_cast<ptrdiff_t>(y - maskAt.y) * rowBytes;
    uint8_t* out = Pixel(0, y);
    int32_t bit = cut.left - maskAt.x;
    for (int32_t x = cut.left; x < cut.right;) {
      // Whole bytes at once where they fit.
      if ((bit & 7) == 0 && x + 8 <= cut.right) {
        const uint8_t b = bits[bit >> 3];
        for (int k = 0; b && k < 8; ++k)
          if (b & (0x80 >> k)) out[x + k] = index;
        x += 8;
        bit += 8;
        continue;
      }
      if (bits[bit >> 3] & (0x80 >> (bit & 7))) out[x] = index;
      ++x;
      ++bit;
    }
  }
}

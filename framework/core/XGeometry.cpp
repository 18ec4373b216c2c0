/*
 * Holds the rectangle operations that need more than a line: fitting to proportions, grid layout,
 * clamping and the set-like operators. FitSize does the proportional arithmetic; FitAspect applies
 * it to a rectangle, and FitAspectCentred shifts that result using the change of size it returns.
 */
#include "framework/core/XGeometry.h"

#include <algorithm>
#include <utility>

#include "platform/MulDiv.h"

namespace {

constexpr bool Within(int32_t v, int32_t low, int32_t high) {
  return low <= v && v <= high;
}

}  // namespace

XSize FitSize(int32_t width, int32_t height, int32_t w, int32_t h) {
  // An h of 0 gives an infinite ratio for positive w, so the width is kept and the height becomes
  // 0.
  const float target = static_cast<float>(w) / static_cast<float>(h);
  const float current = static_cast<float>(width) / static_cast<float>(height);
  if (target > current) return {width, platform::MulDiv(width, h, w)};
  if (target < current) return {platform::MulDiv(height, w, h), height};
  return {width, height};
}

XSize XRect::FitAspect(int32_t w, int32_t h) {
  const XSize old = Size();
  const XSize fitted = FitSize(old.width, old.height, w, h);
  *this = XRect(TopLeft(), fitted);
  return fitted - old;
}

XSize XRect::FitAspectCentred(int32_t w, int32_t h) {
  const XSize change = FitAspect(w, h);
  // The change is zero or negative, so its negated half moves right and down: -160 in width shifts
  // by 80.
  Offset(XPoint(-change.width / 2, -change.height / 2));
  return change;
}

XSize XRect::LayoutGrid(int32_t columns, int32_t rows, XPoint* cells) const {
  if (columns < 1 || rows < 1) return {};
  // The division drops remainders: 100 pixels in 3 columns give cells of 33 and leave 1 pixel
  // unused at the right.
  const XSize cell(Width() / columns, Height() / rows);
  // A null array asks for the cell size alone.
  if (!cells) return cell;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      *cells++ = XPoint(left + column * cell.width, top + row * cell.height);
  return cell;
}

XPoint XRect::Pin(XPoint p) const {
  if (p.x < left) p.x = left;
  if (p.x > right) p.x = right;
  if (p.y < top) p.y = top;
  if (p.y > bottom) p.y = bottom;
  return p;
}

void XRect::Normalize() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

XRect& XRect::operator|=(const XRect& r) {
  if (IsEmpty()) return *this = r;
  if (r.IsEmpty()) return *this;
  left = std::min(left, r.left);
  top = std::min(top, r.top);
  right = std::max(right, r.right);
  bottom = std::max(bottom, r.bottom);
  return *this;
}

XRect& XRect::operator&=(const XRect& r) {
  left = std::max(left, r.left);
  top = std::max(top, r.top);
  right = std::min(right, r.right);
  bottom = std::min(bottom, r.bottom);
  if (!IsValid()) *this = kEmpty;
  return *this;
}

XRect& XRect::operator-=(const XRect& s) {
  // Must come first: an s reaching past both ends fails the Within tests below and would leave
  // this rectangle unchanged.
  if (s.Contains(*this)) return *this = kEmpty;
  // The remainder is one rectangle only when s spans this one across and
  // covers a strip at one end; a strip through the middle would leave two.
  if (s.left <= left && right <= s.right) {
    if (s.top <= top && Within(s.bottom, top, bottom)) {
      top = s.bottom;
    } else if (s.bottom >= bottom && Within(s.top, top, bottom)) {
      bottom = s.top;
    }
  } else if (s.top <= top && bottom <= s.bottom) {
    if (s.left <= left && Within(s.right, left, right)) {
      left = s.right;
    } else if (s.right >= right && Within(s.left, left, right)) {
      right = s.left;
    }
  }
  return *this;
}

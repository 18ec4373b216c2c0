#pragma once
// Integer plane geometry in screen pixels, y growing downward. Rectangles
// have exclusive right and bottom edges. Arithmetic wraps on overflow.

#include <cstdint>

#include "framework/core/XWrapArith.h"

struct XPoint {
  int32_t x = 0;
  int32_t y = 0;

  constexpr XPoint() = default;
  constexpr XPoint(int32_t xIn, int32_t yIn) : x(xIn), y(yIn) {}

  constexpr XPoint operator-() const { return {XWrapNeg(x), XWrapNeg(y)}; }
  constexpr XPoint& operator+=(XPoint p) {
    x = XWrapAdd(x, p.x);
    y = XWrapAdd(y, p.y);
    return *this;
  }
  friend constexpr XPoint operator+(XPoint a, XPoint b) { return a += b; }
  friend constexpr XPoint operator-(XPoint a, XPoint b) { return {XWrapSub(a.x, b.x), XWrapSub(a.y, b.y)}; }
  friend constexpr XPoint operator*(XPoint p, int32_t n) { return {XWrapMul(p.x, n), XWrapMul(p.y, n)}; }
  friend constexpr XPoint operator*(int16_t n, XPoint p) { return p * n; }
  // Truncated toward zero.
  friend constexpr XPoint operator/(XPoint p, int32_t n) { return {XWrapDiv(p.x, n), XWrapDiv(p.y, n)}; }
  friend constexpr bool operator==(XPoint a, XPoint b) = default;

  static const XPoint kZero;
};

inline constexpr XPoint XPoint::kZero{};

// An extent: laid out like a point, but a type of its own.
struct XSize {
  int32_t width = 0;
  int32_t height = 0;

  constexpr XSize() = default;
  constexpr XSize(int32_t w, int32_t h) : width(w), height(h) {}

  constexpr XSize operator-() const { return {XWrapNeg(width), XWrapNeg(height)}; }
  constexpr XSize& operator+=(XSize s) {
    width = XWrapAdd(width, s.width);
    height = XWrapAdd(height, s.height);
    return *this;
  }
  friend constexpr XSize operator+(XSize a, XSize b) { return a += b; }
  friend constexpr XSize operator-(XSize a, XSize b) {
    return {XWrapSub(a.width, b.width), XWrapSub(a.height, b.height)};
  }
  friend constexpr XSize operator*(XSize s, int32_t n) {
    return {XWrapMul(s.width, n), XWrapMul(s.height, n)};
  }
  friend constexpr XSize operator*(int16_t n, XSize s) { return s * n; }
  // Truncated toward zero.
  friend constexpr XSize operator/(XSize s, int32_t n) {
    return {XWrapDiv(s.width, n), XWrapDiv(s.height, n)};
  }
  friend constexpr bool operator==(XSize a, XSize b) = default;
};

struct XRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr XRect() = default;
  constexpr XRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  constexpr XRect(XPoint origin, XSize size)
      : left(origin.x),
        top(origin.y),
        right(XWrapAdd(origin.x, size.width)),
        bottom(XWrapAdd(origin.y, size.height)) {}
  // From (left, top, width, height); a named form, as four integers already
  // mean the four edges.
  static constexpr XRect FromSize(int32_t l, int32_t t, int32_t width, int32_t height) {
    return XRect(XPoint(l, t), XSize(width, height));
  }

  constexpr int32_t Width() const { return XWrapSub(right, left); }
  constexpr int32_t Height() const { return XWrapSub(bottom, top); }
  constexpr XSize Size() const { return {Width(), Height()}; }
  constexpr XSize Extent() const { return Size(); }

  // The top-left corner for false, the bottom-right one for true.
  constexpr XPoint GetCorner(bool second) const { return second ? XPoint(right, bottom) : XPoint(left, top); }
  constexpr XPoint GetTopLeft() const { return GetCorner(false); }
  constexpr XPoint TopLeft() const { return {left, top}; }

  // False unless left < right and top < bottom.
  constexpr bool IsEmpty() const { return !(left < right && top < bottom); }
  // A zero width or height is valid (though empty).
  constexpr bool IsValid() const { return right >= left && bottom >= top; }

  constexpr void Offset(XPoint p) {
    left = XWrapAdd(left, p.x);
    right = XWrapAdd(right, p.x);
    top = XWrapAdd(top, p.y);
    bottom = XWrapAdd(bottom, p.y);
  }
  constexpr XRect& operator+=(XPoint p) {
    Offset(p);
    return *this;
  }
  friend constexpr XRect operator+(XRect r, XPoint p) { return r += p; }
  friend constexpr XRect operator-(XRect r, XPoint p) { return r += -p; }

  // Keeps the size.
  constexpr void MoveTo(XPoint p) { *this = XRect(p, Size()); }
  // Puts this rectangle's top-left at other's plus half the difference in size.
  constexpr void CenterIn(const XRect& other) {
    MoveTo(other.TopLeft() + ToPoint((other.Size() - Size()) / 2));
  }
  // Moves each pair of edges inward; negative amounts grow the rectangle.
  constexpr void Inset(int32_t dx, int32_t dy) {
    left = XWrapAdd(left, dx);
    right = XWrapSub(right, dx);
    top = XWrapAdd(top, dy);
    bottom = XWrapSub(bottom, dy);
  }
  // The point clamped into the rectangle, all four edges included.
  XPoint Pin(XPoint p) const;
  void Normalize();

  // The right and bottom edges are outside.
  constexpr bool Contains(XPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
  // Edges may coincide.
  constexpr bool Contains(const XRect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }

  // The smallest rectangle around both; an empty operand does not count.
  XRect& operator|=(const XRect& r);
  friend XRect operator|(XRect a, const XRect& b) { return a |= b; }
  // The common part; the empty rectangle when there is none (touching edges
  // give a valid rectangle of zero width or height).
  XRect& operator&=(const XRect& r);
  friend XRect operator&(XRect a, const XRect& b) { return a &= b; }
  // What r does not cover, when that is one rectangle; otherwise unchanged.
  XRect& operator-=(const XRect& r);
  friend XRect operator-(XRect a, const XRect& b) { return a -= b; }

  friend constexpr bool operator==(const XRect& a, const XRect& b) = default;

  // Shrinks the size to FitSize of it for the proportions w : h, keeping the
  // top-left; answers the change of size (zero or negative).
  XSize FitAspect(int32_t w, int32_t h);
  // FitAspect, then moves by minus half the change each way, so the
  // rectangle keeps its centre; answers the change.
  XSize FitAspectCentred(int32_t w, int32_t h);
  // Cells of (width / columns, height / rows): writes the top-left corner
  // of each of the columns x rows cells into `cells`, row by row from the
  // rectangle's own; answers the cell size. Nothing is written for fewer
  // than one column or row.
  XSize LayoutGrid(int32_t columns, int32_t rows, XPoint* cells) const;

  static const XRect kEmpty;

 private:
  static constexpr XPoint ToPoint(XSize s) { return {s.width, s.height}; }
};

inline constexpr XRect XRect::kEmpty{};

// The largest size of the proportions w : h that fits in width x height,
// decided on single-precision ratios as the display code always has.
XSize FitSize(int32_t width, int32_t height, int32_t w, int32_t h);

#pragma once
// The midpoint walk of the ovals and round rectangles, addressed by row.
// The walk steps from the top of a quarter arc to its side; for each row
// offset y from the centre (ry down to 0) it visits a run of x offsets. Here
// each row's run comes from closed forms in 128 bits, the same run the step
// by step walk gives, so every 32-bit rectangle is in range and a drawing
// costs what its clipped rows cost, whatever the radius.

#include <cstdint>

#include "framework/core/XGeometry.h"

class ZEllipseRows {
 public:
  // The x offsets visited on one row, lo to hi inclusive.
  struct Run {
    int64_t lo = 0;
    int64_t hi = 0;
  };

  // The shape in rect with arcs of an ellipse d wide and e high (both at
  // least 1): for an oval its own size; for a round rectangle the corner
  // sizes, the arcs pushed apart by the rectangle's extra width and height
  // and joined by a band of full rows.
  ZEllipseRows(const XRect& rect, int64_t d, int64_t e);

  int64_t GetRadiusY() const { return m_ry; }
  // The run of row offset y, 0 <= y <= the radius.
  Run At(int64_t y) const;

  // The four points of offsets (x, y) in target coordinates.
  int64_t RightX(int64_t x) const { return m_cx + x + m_ex + m_extraW; }
  int64_t LeftX(int64_t x) const { return m_cx - x; }
  int64_t LowerRow(int64_t y) const { return m_cy + y + m_ey + m_extraH; }
  int64_t UpperRow(int64_t y) const { return m_cy - y; }

  // The filled shape's pixels on a target row, x0 to x1 inclusive; false
  // when the row has none. Each row is the hull of what the walk visits on
  // it (and of the band), so a fill covers each pixel once.
  bool FillSpan(int64_t row, int64_t& x0, int64_t& x1) const;

 private:
  // The widest x of a row above the switch to the steep part, and whether
  // a row is at or below that switch.
  int64_t FlatX(int64_t y) const;
  int64_t SteepX(int64_t y) const;
  bool Switches(int64_t y) const;

  // The radii's squares and the walk's rounding terms.
  int64_t m_a = 0, m_b = 0, m_c1 = 0, m_c2 = 0;
  int64_t m_rx = 0, m_ry = 0, m_ex = 0, m_ey = 0;
  int64_t m_cx = 0, m_cy = 0, m_extraW = 0, m_extraH = 0;
  int64_t m_bandTop = 0, m_bandBottom = 0, m_left = 0, m_right = 0;
  // The row where the walk turns steep, and the run's ends there.
  int64_t m_switchY = 0, m_switchLo = 0, m_switchX = 0;
};

/*
 * Exercises points, sizes and rectangles through small integer cases whose results can be worked
 * out by hand. The operators are checked in both their binary and their in-place forms, which are
 * meant to agree. Many cases sit on a boundary: touching edges, zero widths, inverted edges, odd
 * differences and the ends of the 32-bit range.
 */
#include "framework/core/XGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

// Declared in the global namespace beside XRect so that argument-dependent lookup finds it from
// inside the gtest templates. In the unnamed namespace below it would not be found, and the rows
// streamed into failure messages would not compile.
static std::ostream& operator<<(std::ostream& os, const XRect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
static std::ostream& operator<<(std::ostream& os, XPoint p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

TEST(XPoint, Arithmetic) {
  const XPoint p(6, -9);
  EXPECT_EQ(-p, XPoint(-6, 9));
  EXPECT_EQ(p + XPoint(1, 2), XPoint(7, -7));
  EXPECT_EQ(p - XPoint(1, 2), XPoint(5, -11));
  EXPECT_EQ(p * 3, XPoint(18, -27));
  EXPECT_EQ(int16_t{-2} * p, XPoint(-12, 18));
  EXPECT_EQ(p / 4, XPoint(1, -2));  // toward zero
  XPoint q = p;
  q += XPoint(4, 9);
  EXPECT_EQ(q, XPoint(10, 0));
  EXPECT_NE(q, p);
  EXPECT_EQ(XPoint::kZero, XPoint());
  EXPECT_EQ(XPoint(INT32_MAX, 0) + XPoint(1, 0), XPoint(INT32_MIN, 0));  // wraps

  const XSize s(10, -3);
  EXPECT_EQ(s + XSize(1, 1), XSize(11, -2));
  EXPECT_EQ(s - XSize(1, 1), XSize(9, -4));
  EXPECT_EQ(-s, XSize(-10, 3));
  EXPECT_EQ(s * 2, XSize(20, -6));
  EXPECT_EQ(int16_t{3} * s, XSize(30, -9));
  // Halving -3 gives -1, as the quotient drops the fraction toward zero; an arithmetic shift would
  // give -2.
  EXPECT_EQ(s / 2, XSize(5, -1));
}

TEST(XPoint, DivisionByMinusOneWrapsAtTheSmallestValue) {
  volatile int32_t minusOne = -1;  // divided at run time, where it trapped
  EXPECT_EQ(XPoint(INT32_MIN, 6) / minusOne, XPoint(INT32_MIN, -6));
  EXPECT_EQ(XSize(-7, INT32_MIN) / minusOne, XSize(7, INT32_MIN));
  // Signed overflow is not allowed in a constant expression, so this line compiles only if the
  // division by -1 avoids it for INT32_MIN.
  static_assert(XPoint(INT32_MIN, INT32_MAX) / -1 == XPoint(INT32_MIN, -INT32_MAX));
}

TEST(XRect, ConstructionAndMeasures) {
  const XRect r(XPoint(2, 3), XSize(10, 20));
  // The four-integer form takes edges, not a size: right is 2 + 10 = 12 and bottom 3 + 20 = 23.
  EXPECT_EQ(r, XRect(2, 3, 12, 23));
  EXPECT_EQ(XRect::FromSize(2, 3, 10, 20), r);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_EQ(r.Size(), XSize(10, 20));
  EXPECT_EQ(r.Extent(), r.Size());
  EXPECT_EQ(r.GetCorner(false), XPoint(2, 3));
  EXPECT_EQ(r.GetCorner(true), XPoint(12, 23));
  EXPECT_EQ(r.GetTopLeft(), XPoint(2, 3));
  EXPECT_EQ(r.TopLeft(), XPoint(2, 3));
  EXPECT_EQ(XRect(), XRect::kEmpty);
  EXPECT_EQ(XRect::kEmpty, XRect(0, 0, 0, 0));
}

// Zero width is empty yet valid, while swapped edges are both empty and invalid. Intersection
// relies on the difference: it keeps a zero-width result and replaces an inverted one.
TEST(XRect, EmptyAndValidDiffer) {
  struct Row {
    XRect r;
    bool empty, valid;
  } rows[] = {
      {{0, 0, 10, 10}, false, true}, {{5, 5, 5, 9}, true, true},  // zero width
      {{0, 0, 0, 0}, true, true},    {{10, 0, 0, 10}, true, false}, {{0, 10, 10, 0}, true, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.r.IsEmpty(), row.empty) << row.r;
    EXPECT_EQ(row.r.IsValid(), row.valid) << row.r;
  }
}

// One rectangle is carried from step to step, so a new step put in between changes what the later
// ones expect.
TEST(XRect, MovingAndResizing) {
  XRect r(0, 0, 10, 10);
  EXPECT_EQ(r + XPoint(5, -5), XRect(5, -5, 15, 5));
  EXPECT_EQ(r - XPoint(5, -5), XRect(-5, 5, 5, 15));
  r.Offset(XPoint(1, 2));
  EXPECT_EQ(r, XRect(1, 2, 11, 12));
  r += XPoint(-1, -2);
  EXPECT_EQ(r, XRect(0, 0, 10, 10));
  r.MoveTo(XPoint(100, 50));
  EXPECT_EQ(r, XRect(100, 50, 110, 60));
  r.CenterIn(XRect(0, 0, 25, 25));
  // The spare space is 25 - 10 = 15, and half of it truncates to 7, leaving 7 on the left and 8 on
  // the right.
  EXPECT_EQ(r, XRect(7, 7, 17, 17));
  r.CenterIn(XRect(0, 0, 5, 5));  // larger than the target: toward zero, not down
  EXPECT_EQ(r, XRect(-2, -2, 8, 8));
  r = XRect(0, 0, 10, 10);
  r.Inset(2, 3);
  EXPECT_EQ(r, XRect(2, 3, 8, 7));
  // Negative amounts grow the rectangle: left goes from 2 to -2 and right from 8 to 12. The result
  // is larger than the starting square because these amounts exceed the earlier inset by 2 on each
  // side.
  r.Inset(-4, -5);
  EXPECT_EQ(r, XRect(-2, -2, 12, 12));
  r = XRect(10, 20, 0, 5);
  r.Normalize();
  EXPECT_EQ(r, XRect(0, 5, 10, 20));
}

TEST(XRect, ContainsAndPin) {
  const XRect r(0, 0, 10, 10);
  struct Row {
    XPoint p;
    bool inside;
  } rows[] = {
      {{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false},
  };
  for (const auto& row : rows) EXPECT_EQ(r.Contains(row.p), row.inside) << row.p;
  EXPECT_TRUE(r.Contains(XRect(0, 0, 10, 10)));
  EXPECT_TRUE(r.Contains(XRect(2, 2, 3, 3)));
  EXPECT_FALSE(r.Contains(XRect(2, 2, 11, 3)));

  // Pin can answer a point on the right or bottom edge, which Contains treats as outside: (10, 0)
  // here is not contained in r.
  EXPECT_EQ(r.Pin(XPoint(15, -3)), XPoint(10, 0));
  EXPECT_EQ(r.Pin(XPoint(-5, 20)), XPoint(0, 10));
  EXPECT_EQ(r.Pin(XPoint(4, 6)), XPoint(4, 6));
}

// An empty operand adds nothing to a union, so (5, 5, 5, 9) does not stretch the result out to x =
// 5. Its intersection with (0, 0, 2, 2) comes out with left 5 and right 2, and is therefore
// replaced by the empty rectangle.
TEST(XRect, UnionAndIntersection) {
  struct Row {
    XRect a, b, unite, intersect;
  } rows[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, {10, 0, 10, 10}},  // touching: valid but empty
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 30, 30}, {0, 0, 0, 0}},    // disjoint
      {{5, 5, 5, 9}, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 0, 0}},            // empty first operand
      {{0, 0, 2, 2}, {5, 5, 5, 9}, {0, 0, 2, 2}, {0, 0, 0, 0}},            // empty second operand
      {{0, 0, 10, 10}, {5, -5, 15, 5}, {0, -5, 15, 10}, {5, 0, 10, 5}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.a | row.b, row.unite) << row.a << " | " << row.b;
    EXPECT_EQ(row.a & row.b, row.intersect) << row.a << " & " << row.b;
    // The operators above took their left operand by value, so row.a is still intact for these
    // in-place copies.
    XRect u = row.a, i = row.a;
    u |= row.b;
    i &= row.b;
    EXPECT_EQ(u, row.unite);
    EXPECT_EQ(i, row.intersect);
  }
}

// A strip is cut off only if it spans the full width or height and reaches one end. The band from
// 20 to 50 reaches neither end and the hole spans neither direction, so both leave r whole. The
// strip touching below moves the bottom edge from 100 to 100, which changes nothing.
TEST(XRect, DifferenceLeavesWhatIsUncoveredWhenThatIsOneRectangle) {
  const XRect r(0, 0, 100, 100);
  struct Row {
    XRect s, result;
  } rows[] = {
      {{0, 60, 100, 200}, {0, 0, 100, 60}},     // bottom strip
      {{-5, -10, 100, 30}, {0, 30, 100, 100}},  // top strip
      {{0, 0, 100, 30}, {0, 30, 100, 100}},     // top strip flush with the top edge
      {{0, 0, 40, 100}, {40, 0, 100, 100}},     // left strip flush with the left edge
      {{70, -1, 101, 101}, {0, 0, 70, 100}},    // right strip
      {{40, 40, 60, 60}, {0, 0, 100, 100}},     // a hole: unchanged
      {{0, 20, 100, 50}, {0, 0, 100, 100}},     // a band through the middle: unchanged
      {{0, 100, 100, 120}, {0, 0, 100, 100}},   // touching below
      {{-10, -10, 110, 110}, {0, 0, 0, 0}},     // all covered
      {{0, 0, 100, 100}, {0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(r - row.s, row.result) << row.s;
    XRect inPlace = r;
    inPlace -= row.s;
    EXPECT_EQ(inPlace, row.result) << row.s;
  }
}

// Whichever side limits the fit is kept and the other derived: 16:9 is wider than 640 x 480, so
// the width stays and the height becomes 640 * 9 / 16 = 360. For 1:1 the height stays and the
// width shrinks to 480.
TEST(XFitSize, KeepsTheProportionsInside) {
  struct Row {
    int32_t w, h, W, H;
    XSize result;
  };
  const Row rows[] = {
      {640, 480, 4, 3, {640, 480}},  {640, 480, 1, 1, {480, 480}},
      {640, 480, 2, 1, {640, 320}},  {100, 300, 1, 1, {100, 100}},
      {640, 480, 16, 9, {640, 360}}, {10, 10, 1, 0, {10, 0}},  // a ratio without height: the width, no height
  };
  for (const Row& r : rows) EXPECT_EQ(FitSize(r.w, r.h, r.W, r.H), r.result) << r.W << ":" << r.H;
}

TEST(XRectFitting, FitAspectKeepsTheCornerOrTheCentre) {
  XRect r(0, 0, 640, 480);
  EXPECT_EQ(r.FitAspect(1, 1), XSize(-160, 0));
  EXPECT_EQ(r, XRect(0, 0, 480, 480));
  XRect c(0, 0, 640, 480);
  EXPECT_EQ(c.FitAspectCentred(1, 1), XSize(-160, 0));
  // Fitting first gives (0, 0, 480, 480), then the shift by 160 / 2 = 80 yields 80 to 560, with
  // equal margins inside the old width.
  EXPECT_EQ(c, XRect(80, 0, 560, 480));
  XRect same(5, 5, 645, 485);
  // Equal ratios must report no change and leave the position alone, even away from the origin.
  EXPECT_EQ(same.FitAspectCentred(4, 3), XSize(0, 0));
  EXPECT_EQ(same, XRect(5, 5, 645, 485));
}

TEST(XRectLayoutGrid, CellsRowByRow) {
  const XRect r = XRect::FromSize(10, 10, 100, 50);
  XPoint cells[6];
  EXPECT_EQ(r.LayoutGrid(3, 2, cells), XSize(33, 25));
  // Corners advance by the truncated cell size, 10, 43, 76 across, so the last column ends at 109,
  // one short of the right edge at 110.
  const XPoint expected[6] = {{10, 10}, {43, 10}, {76, 10}, {10, 35}, {43, 35}, {76, 35}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i], expected[i]) << i;
  // Zero columns return before the division that would otherwise divide by zero.
  EXPECT_EQ(r.LayoutGrid(0, 2, cells), XSize(0, 0));
}

}  // namespace

/*
 * Compares the closed-form rows of ZEllipseRows with a reference that walks the arc one step at a
 * time. Both sides produce a map from row offset to its lowest and highest x, so one equality
 * covers a whole shape. Sizes too large to walk are checked by their end points and by how
 * neighbouring rows join.
 */
#include "framework/graphics/ZEllipseRows.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Runs = std::map<int64_t, std::pair<int64_t, int64_t>>;

// The walk step by step, in 128 bits: the runs each row offset visits.
Runs StepByStep(int64_t d, int64_t e) {
  using Int = __int128;
  const Int rx = (d - 1) >> 1, ry = (e - 1) >> 1, a2 = rx * rx, b2 = ry * ry;
  // p is the ellipse test at the first midpoint (1, ry - 1/2); dx and dy track 2 * b2 * x and 2 *
  // a2 * y. For d = e = 9 both radii are 4, p starts at 16 - 64 + 4 = -44, and rows 4 down to 0
  // get the runs 0-1, 2-3, 3-3, 4-4 and 4-4.
  Int x = 0, y = ry, dx = 0, dy = 2 * a2 * ry, p = b2 - a2 * ry + (a2 >> 2);
  Runs runs;
  auto visit = [&] {
    auto [it, added] = runs.try_emplace(int64_t(y), int64_t(x), int64_t(x));
    it->second.first = std::min(it->second.first, int64_t(x));
    it->second.second = std::max(it->second.second, int64_t(x));
  };
  while (dx < dy) {
    visit();
    if (p > 0) {
      --y;
      dy -= 2 * a2;
      p -= dy;
    }
    ++x;
    dx += 2 * b2;
    p += b2 + dx;
  }
  // Moves the test from midpoint (x + 1, y - 1/2) to (x + 1/2, y - 1), a change of 3/4 (a2 - b2) -
  // (dx + dy) / 2, with the shifts rounding down.
  p += ((3 * (a2 - b2) >> 1) - (dx + dy)) >> 1;
  while (y >= 0) {
    visit();
    if (p < 0) {
      ++x;
      dx += 2 * b2;
      p += dx;
    }
    --y;
    dy -= 2 * a2;
    p += a2 - dy;
  }
  return runs;
}

Runs ByRow(int64_t d, int64_t e) {
  // The runs depend on d and e alone, so any rectangle will do here.
  const ZEllipseRows rows(XRect(0, 0, 1, 1), d, e);
  Runs runs;
  for (int64_t y = 0; y <= rows.GetRadiusY(); ++y) runs[y] = {rows.At(y).lo, rows.At(y).hi};
  return runs;
}

TEST(ZEllipseRows, EveryRowHasTheRunOfTheStepByStepWalk) {
  for (int64_t d = 1; d <= 80; ++d)
    for (int64_t e = 1; e <= 80; ++e) ASSERT_EQ(ByRow(d, e), StepByStep(d, e)) << d << " x " << e;
  // Wide, tall, near-round and odd shapes of larger sizes.
  const std::pair<int64_t, int64_t> sizes[] = {
      {20001, 3},     {3, 20001},      {40000, 17}, {17, 40000}, {12345, 6789},  {6789, 12345},
      {65536, 65535}, {99999, 100000}, {1, 150000}, {150000, 2}, {31337, 31336}, {4097, 4095},
  };
  for (const auto& [d, e] : sizes) EXPECT_EQ(ByRow(d, e), StepByStep(d, e)) << d << " x " << e;
}

TEST(ZEllipseRows, TheLargestEllipsesStayInRange) {
  // Widths up to 2^32 - 1: the step-by-step walk would need 128 bits too.
  const int64_t d = 0xFFFFFFFF, e = 0xFFFFFFFE;
  // The rectangle is exactly d by e, so no extra width shifts the right side: the centre is at x =
  // -1 and the ends at -1 - rx and -1 + rx.
  const ZEllipseRows rows(XRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 1), d, e);
  const int64_t rx = (d - 1) >> 1, ry = rows.GetRadiusY();
  EXPECT_EQ(rows.At(ry).lo, 0);
  EXPECT_EQ(rows.At(0).hi, rx);
  EXPECT_EQ(rows.LeftX(rx), INT32_MIN);
  EXPECT_EQ(rows.RightX(rx), INT32_MAX - 1);
  // Each run sits next to the one above it, and the ends move outward.
  for (int64_t y : {ry, ry - 1, ry / 2, int64_t(1000), int64_t(1)}) {
    ASSERT_LE(rows.At(y).lo, rows.At(y).hi) << y;
    EXPECT_LE(rows.At(y).lo, rows.At(y - 1).lo) << y;
    EXPECT_GE(rows.At(y - 1).lo, rows.At(y).hi) << y;
    EXPECT_LE(rows.At(y - 1).lo, rows.At(y).hi + 1) << y;
  }
}

}  // namespace

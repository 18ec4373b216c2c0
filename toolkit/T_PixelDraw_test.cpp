/*
 * Checks line, frame and fill routines by reading back which pixels of a small map hold the drawn
 * value. Set collects those points as an ordered set, so a test compares shapes without regard to
 * drawing order. Line draws 9 on a fresh map with the lock left to the routine, and checks that
 * the lock has been given back, which covers the empty results too.
 */
#include "toolkit/T_PixelDraw.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "framework/core/XLockable.h"
#include "framework/graphics/XPixelMap.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The points of the map holding the value.
Pixels Set(XPixelMap& map, uint8_t value = 9) {
  Pixels out;
  XLockGuard lock(map);
  const XSize size = map.GetSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (*map.GetPixelAddress(x, y) == value) out.insert({x, y});
  return out;
}

Pixels Line(XPoint from, XPoint to, const XRect* clip = nullptr, XSize size = XSize(12, 10)) {
  XPixelMap map(size);
  DrawPixelLine(map, from, to, 9, true, clip);
  EXPECT_FALSE(map.IsLocked());
  return Set(map);
}

TEST(PixelLineTest, TheLineVisitsTheBresenhamPixels) {
  // At x 1 and x 3 the exact y is 0.5 and 1.5; both ties go to the higher row, 1 and 2.
  EXPECT_EQ(Line({0, 0}, {4, 2}), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(Line({4, 2}, {0, 0}).size(), 5u);
  EXPECT_EQ(Line({0, 0}, {2, 2}), (Pixels{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Line({3, 3}, {3, 3}), (Pixels{{3, 3}}));
  EXPECT_EQ(Line({1, 0}, {1, 3}), (Pixels{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
}

TEST(PixelLineTest, ALineLeavingTheMapStopsAtItsEdge) {
  EXPECT_EQ(Line({5, 2}, {100000000, 2}), (Pixels{{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}}));
  EXPECT_EQ(Line({-3, 1}, {2, 1}), (Pixels{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_TRUE(Line({-5, 0}, {-1, 9}).empty()) << "wholly left of column 0";
  const XRect clip(2, 0, 4, 10);
  // The clip's right edge is exclusive: 2 to 4 leaves columns 2 and 3.
  EXPECT_EQ(Line({0, 5}, {11, 5}, &clip), (Pixels{{2, 5}, {3, 5}}));
}

TEST(PixelLineTest, AClipMissingTheMapDrawsNothingAndLeavesItUnlocked) {
  const XRect clip(50, 50, 60, 60);
  EXPECT_TRUE(Line({0, 0}, {11, 9}, &clip).empty());
}

TEST(PixelFrameTest, RingsRunAlongTheInside) {
  XPixelMap map(XSize(12, 10));
  DrawPixelFrameRings(map, XRect(0, 0, 10, 8), 9, 2, nullptr);
  EXPECT_FALSE(map.IsLocked());
  Pixels expected;
  for (int k = 0; k < 2; ++k) {
    // Ring 0 covers columns 0..9 on rows 0 and 7, ring 1 columns 1..8 on rows 1 and 6.
    for (int x = k; x <= 9 - k; ++x) expected.insert({x, k}), expected.insert({x, 7 - k});
    for (int y = k; y <= 7 - k; ++y) expected.insert({k, y}), expected.insert({9 - k, y});
  }
  EXPECT_EQ(Set(map), expected);
  XPixelMap blank(XSize(4, 4));
  DrawPixelFrameRings(blank, XRect(0, 0, 4, 4), 9, 0, nullptr);
  EXPECT_TRUE(Set(blank).empty());
}

TEST(PixelFillTest, AReversedRectangleIsFilledWithinMapAndClip) {
  XPixelMap map(XSize(6, 4));
  // Normalised this is (-2, 0, 4, 3); the map cuts off the two negative columns.
  FillPixelRect(map, XRect(4, 3, -2, 0), 9, nullptr);
  EXPECT_EQ(Set(map).size(), 12u) << "columns 0..3, rows 0..2";
  const XRect clip(0, 0, 1, 1);
  FillPixelRect(map, XRect(0, 0, 6, 4), 0, &clip);
  EXPECT_EQ(Set(map, 0).count({0, 0}), 1u) << "0 is written like any value";
  EXPECT_EQ(Set(map).size(), 11u);
  uint8_t bytes[3] = {1, 1, 1};
  FillBytes(bytes, -1, 7);
  EXPECT_EQ(bytes[0], 1);
}

TEST(RectHalvesTest, HalvesRoundDown) {
  // 5 - 5 / 2 = 3 and 3 - 3 / 2 = 2, so odd sizes lean right and down.
  EXPECT_EQ(RectCenter(XRect(0, 0, 5, 3)), XPoint(3, 2));
  EXPECT_EQ(RectHalfSize(XRect(0, 0, 5, 3)), XPoint(2, 1));
  // The width of -5 halves to -3, where plain integer division would give -2.
  EXPECT_EQ(RectHalfSize(XRect(5, 3, 0, 0)), XPoint(-3, -2));
}

}  // namespace

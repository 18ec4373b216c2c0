/*
 * These tests fix what each damage kind must answer, writing expected rectangles out in full and
 * comparing whole lists. A list is read in two ways: its raw entries, which show the single empty
 * entry of a cleared list, and its ForEachRect output, which skips that entry. Most list tests
 * build one list and change it step by step, so later expectations rest on earlier calls and the
 * order of the statements matters. The last tests cross the kinds through Absorb and cover the
 * single rectangle and the region alone.
 */
#include "framework/graphics/XDamage.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/graphics/XRgnDamage.h"

namespace {

class RectCollector : public XRectFunctor {
 public:
  void Apply(const XRect& r) override { rects.push_back(r); }
  std::vector<XRect> rects;
};

std::vector<XRect> RectsOf(const XDamage& d) {
  RectCollector c;
  d.ForEachRect(c);
  return c.rects;
}

// Reads the entries by index and not through ForEachRect, so an empty entry shows up here while
// RectsOf would drop it.
std::vector<XRect> Entries(const XRectListDamage& d) {
  std::vector<XRect> out;
  for (int32_t i = 0; i < d.GetCount(); ++i) out.push_back(d.GetRect(i));
  return out;
}

using Rects = std::vector<XRect>;

TEST(XRectListDamageTest, MergesWithinTheGapsAndNotBeyond) {
  struct Case {
    XRect second;
    Rects expected;
  };
  const XRect first(0, 0, 10, 10);
  const Case cases[] = {
      {{42, 0, 50, 10}, {{0, 0, 50, 10}}},            // 32 across
      {{43, 0, 50, 10}, {first, {43, 0, 50, 10}}},    // 33 across
      {{0, 14, 10, 20}, {{0, 0, 10, 20}}},            // 4 down
      {{0, 15, 10, 20}, {first, {0, 15, 10, 20}}},    // 5 down
      {{10, 10, 20, 20}, {{0, 0, 20, 20}}},           // corners meet
      {{-40, -4, -22, 0}, {{-40, -4, 10, 10}}},       // before and above
      {{42, 14, 50, 20}, {{0, 0, 50, 20}}},           // both gaps at their limit
      {{42, 15, 50, 20}, {first, {42, 15, 50, 20}}},  // one beyond
  };
  // Each case starts from a fresh list. The gap is measured edge to edge: 42 - 10 = 32 still
  // joins, 43 - 10 = 33 stays apart. Both directions must be within their limits at once, so 32
  // across with 5 down makes a second entry.
  for (const Case& c : cases) {
    XRectListDamage d(first);
    d.Add(c.second);
    EXPECT_EQ(Entries(d), c.expected) << c.second.left << "," << c.second.top;
  }
}

TEST(XRectListDamageTest, ASeventeenthFarRectangleCollapsesTheListToItsBounds) {
  XRectListDamage d;
  // Neighbours lie 90 pixels apart across, well beyond the merge gap, so nothing joins. The count
  // comes to 16 and not 17 because the first rectangle takes the place of the empty entry.
  for (int i = 0; i < 16; ++i) d.Add(XRect::FromSize(i * 100, (i % 2) * 100, 10, 10));
  ASSERT_EQ(d.GetCount(), 16);
  d.Add(XRect(5000, 5000, 5010, 5010));
  EXPECT_EQ(Entries(d), Rects({{0, 0, 5010, 5010}}));
}

TEST(XRectListDamageTest, ABridgingRectangleMergesTheEntriesItReaches) {
  XRectListDamage d;
  d.Add({0, 0, 10, 10});
  d.Add({100, 0, 110, 10});
  d.Add({200, 0, 210, 10});
  ASSERT_EQ(d.GetCount(), 3);
  // Joins the first entry; the grown entry then reaches the second.
  d.Add({30, 0, 80, 10});
  EXPECT_EQ(Entries(d), Rects({{0, 0, 110, 10}, {200, 0, 210, 10}}));
  // The gap to the first entry is 120 - 110 = 10, so that entry grows to 0..190; the last entry is
  // then only 200 - 190 = 10 away and merges too.
  d.Add({120, 0, 190, 10});
  EXPECT_EQ(Entries(d), Rects({{0, 0, 210, 10}}));
}

TEST(XRectListDamageTest, EmptyRectanglesChangeNothing) {
  XRectListDamage d;
  EXPECT_TRUE(d.IsEmpty());
  d.Add({5, 5, 5, 20});
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(Entries(d), Rects({{}}));
  d.Add({1, 2, 3, 4});
  // Right lies left of left here; such an inverted rectangle counts as empty, just like one of
  // zero width.
  d.Add({50, 50, 40, 60});
  EXPECT_EQ(Entries(d), Rects({{1, 2, 3, 4}}));
  d.Clear();
  d.Add({7, 8, 9, 10});
  EXPECT_EQ(Entries(d), Rects({{7, 8, 9, 10}}));
  EXPECT_EQ(d.GetBounds(), XRect(7, 8, 9, 10));
}

TEST(XRectListDamageTest, QueriesSeeOnlyRealDamage) {
  XRectListDamage d;
  // A cleared list is no damage, even at its empty entry's corner.
  EXPECT_FALSE(d.Intersects({0, 0, 5, 5}));
  d.Add({0, 0, 10, 10});
  d.Add({100, 100, 110, 110});
  EXPECT_FALSE(d.Intersects({}));
  EXPECT_FALSE(d.Intersects({3, 3, 3, 3}));
  EXPECT_TRUE(d.Intersects({10, 10, 20, 20}));  // shares a corner
  EXPECT_TRUE(d.Intersects({105, 0, 106, 200}));
  // This rectangle lies inside the bounds 0..110 but between the two entries, so a test against
  // the bounds alone would wrongly answer true.
  EXPECT_FALSE(d.Intersects({20, 20, 90, 90}));
  EXPECT_TRUE(d.Contains({109, 109}));
  // Contains leaves out the right and bottom edges, so 109 is the last column inside, whereas
  // Intersects above counts a shared corner.
  EXPECT_FALSE(d.Contains({110, 105}));
  EXPECT_FALSE(d.IsEmpty());
  EXPECT_EQ(d.GetBounds(), XRect(0, 0, 110, 110));
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 10, 10}, {100, 100, 110, 110}}));
}

TEST(XRectListDamageTest, SubtractAndIntersectClipEveryEntry) {
  XRectListDamage d;
  d.Add({0, 0, 10, 10});
  d.Add({100, 0, 110, 10});
  // The strip spans the full width of both entries, so what is left of each is still one
  // rectangle.
  d.Subtract({0, 0, 110, 5});
  EXPECT_EQ(Entries(d), Rects({{0, 5, 10, 10}, {100, 5, 110, 10}}));
  // A hole in the middle cannot be one rectangle: the entry stays.
  d.Subtract({2, 6, 4, 8});
  EXPECT_EQ(Entries(d), Rects({{0, 5, 10, 10}, {100, 5, 110, 10}}));
  d.Intersect({5, 0, 105, 100});
  EXPECT_EQ(Entries(d), Rects({{5, 5, 10, 10}, {100, 5, 105, 10}}));
  // The first entry is covered entirely and drops out, and the other moves up to index 0.
  d.Subtract({0, 0, 50, 50});
  EXPECT_EQ(Entries(d), Rects({{100, 5, 105, 10}}));
  d.Subtract({-1000, -1000, 1000, 1000});
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(Entries(d), Rects({{}}));

  d.Set({0, 0, 10, 10});
  d.Intersect({});
  EXPECT_EQ(Entries(d), Rects({{}}));
  d.Set({0, 0, 10, 10});
  d.Intersect({10, 0, 20, 10});  // only an edge in common
  EXPECT_EQ(Entries(d), Rects({{}}));
}

TEST(XRectListDamageTest, OffsetMovesEveryEntry) {
  XRectListDamage d;
  d.Add({0, 0, 10, 10});
  d.Add({100, 0, 110, 10});
  d.Offset({5, -5});
  EXPECT_EQ(Entries(d), Rects({{5, -5, 15, 5}, {105, -5, 115, 5}}));
}

TEST(XRectListDamageTest, FarApartEdgesDoNotOverflowTheGapTest) {
  XRectListDamage d;
  d.Add({INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10});
  d.Add({INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX});
  // The true gap is 4294967275. Wrapped to 32 bits it would be -21, which looks like an overlap
  // and would merge the two corners.
  EXPECT_EQ(d.GetCount(), 2);
}

TEST(XDamageTest, AbsorbAddsTheOtherKindsRectangles) {
  XRectListDamage list;
  list.Add({0, 0, 10, 10});
  list.Add({100, 0, 110, 10});

  XRectDamage single({50, 50, 60, 60});
  single.Absorb(list);
  // A single rectangle can only grow to the union, so the 50..60 square and both entries end as
  // one box.
  EXPECT_EQ(single.GetBounds(), XRect(0, 0, 110, 60));

  XRectListDamage other;
  other.Absorb(list);
  EXPECT_EQ(Entries(other), Entries(list));
  other.Absorb(XRectDamage({300, 300, 310, 310}));
  EXPECT_EQ(other.GetCount(), 3);
  // Absorbing itself changes nothing.
  other.Absorb(other);
  EXPECT_EQ(other.GetCount(), 3);

  // A region gives other kinds its bounds, and a region its whole region.
  XRgnDamage region({0, 0, 10, 10});
  region.Add({100, 100, 110, 110});
  XRectListDamage fromRegion;
  fromRegion.Absorb(region);
  EXPECT_EQ(Entries(fromRegion), Rects({{0, 0, 110, 110}}));
  XRgnDamage regions;
  regions.Absorb(region);
  EXPECT_TRUE(regions.Contains({105, 105}));
  EXPECT_FALSE(regions.Contains({50, 50}));
  regions.Absorb(list);
  EXPECT_TRUE(regions.Contains({105, 5}));
}

TEST(XDamageTest, SingleRectangleDamage) {
  XRectDamage d;
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(RectsOf(d).empty());
  EXPECT_FALSE(d.Intersects({0, 0, 5, 5}));
  d.Add({10, 10, 20, 20});
  // If the empty rectangle took part in the union, its corner at (0, 0) would pull the bounds to
  // the origin.
  d.Add({});
  EXPECT_EQ(d.GetBounds(), XRect(10, 10, 20, 20));
  EXPECT_TRUE(d.Intersects({20, 20, 30, 30}));
  EXPECT_FALSE(d.Contains({20, 15}));
  d.Subtract({10, 10, 20, 15});
  EXPECT_EQ(d.GetBounds(), XRect(10, 15, 20, 20));
  d.Intersect({0, 0, 12, 100});
  EXPECT_EQ(d.GetBounds(), XRect(10, 15, 12, 20));
  d.Intersect({50, 50, 60, 60});
  EXPECT_EQ(d.GetBounds(), XRect());
}

TEST(XDamageTest, RegionDamage) {
  XRgnDamage d;
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(RectsOf(d).empty());
  d.Subtract({0, 0, 5, 5});  // nothing to take from
  d.Add({0, 0, 10, 10});
  d.Add({20, 0, 30, 10});
  EXPECT_TRUE(d.Intersects({12, 0, 22, 5}));
  // The strip 12..18 falls in the gap between the pieces 0..10 and 20..30, so the region itself
  // must be asked and not its bounds.
  EXPECT_FALSE(d.Intersects({12, 0, 18, 5}));
  d.Subtract({0, 0, 30, 5});
  EXPECT_EQ(d.GetBounds(), XRect(0, 5, 30, 10));
  d.Offset({1, 1});
  // The region still has two separate pieces, yet the functor is called once, with the bounding
  // rectangle.
  EXPECT_EQ(RectsOf(d), Rects({{1, 6, 31, 11}}));
  d.Intersect({0, 0, 5, 100});
  EXPECT_EQ(d.GetBounds(), XRect(1, 6, 5, 11));
  d.Clear();
  EXPECT_TRUE(d.IsEmpty());
}

}  // namespace

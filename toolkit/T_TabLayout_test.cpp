/*
 * Checks how T_TabLayout turns tab stops and character widths into pen positions and tab entries.
 * The pen x goes in by reference, so a test follows one line by passing the same variable on from
 * call to call and then compares it with the advance kept in the entry. NextTab picks a stop from
 * a list or falls back on the interval, while BeginTab starts a given stop directly, which lets
 * the aligned kinds run without a list.
 */
#include "toolkit/T_TabLayout.h"

#include <gtest/gtest.h>

namespace {

T_TabStop Stop(int16_t position, uint32_t alignment, uint8_t fill = 255) {
  return T_TabStop{position, alignment, fill};
}

TEST(TabLayoutTest, WithoutStopsTheNextMultipleOfTheInterval) {
  XArray<T_TabStop> none;
  T_TabLayout layout(20, 0);
  // A pen already on a multiple moves a whole interval on, 20 to 40. One layout serves the four
  // cases, so the newest entry is the one to read.
  for (auto [from, to] : std::vector<std::pair<int32_t, int32_t>>{{0, 20}, {19, 20}, {20, 40}, {45, 60}}) {
    int32_t x = from;
    int32_t index = 0;
    layout.NextTab(none, x, index);
    EXPECT_EQ(x, to) << from;
    EXPECT_EQ(layout.GetEntries()->GetAt(layout.GetEntries()->GetCount() - 1).advance, to - from);
  }
}

TEST(TabLayoutTest, ALeftStopLessTheMarginIsTheAdvance) {
  XArray<T_TabStop> stops;
  stops.Add(Stop(30, T_TabLayout::kLeft, '.'));
  stops.Add(Stop(80, T_TabLayout::kLeft));
  T_TabLayout layout(20, 10);
  int32_t x = 25;
  int32_t index = 0;
  layout.NextTab(stops, x, index);  // 30 lies before margin + x: skipped
  EXPECT_EQ(index, 2);
  // The stop at 80 less the margin of 10; from 25 that is an advance of 45.
  EXPECT_EQ(x, 70);
  int32_t more = 75;
  layout.NextTab(stops, more, index);  // no stops left: the interval
  EXPECT_EQ(more, 80);
  auto entries = layout.TakeEntries();
  ASSERT_EQ(entries->GetCount(), 2);
  EXPECT_EQ(entries->GetAt(0).advance, 45);
  // The fill of the second stop, not the '.' of the skipped one.
  EXPECT_EQ(entries->GetAt(0).fill, 255);
  EXPECT_EQ(layout.GetEntries(), nullptr);
}

TEST(TabLayoutTest, ARightTabThatOutgrowsItsRoomBecomesPlainText) {
  T_TabLayout layout(20, 0);
  int32_t x = 10;
  layout.BeginTab(Stop(30, T_TabLayout::kRight), x);
  EXPECT_TRUE(layout.IsPending());
  layout.AddChar(8, x, 'a');
  EXPECT_EQ(x, 30) << "right-aligned text ends at the stop";
  // 20 from the pen to the stop, less the 8 already used.
  EXPECT_EQ(layout.Room(), 12);
  layout.AddChar(8, x, 'b');
  layout.AddChar(8, x, 'c');  // 24 wide: more than the 20 of room
  EXPECT_FALSE(layout.IsPending());
  EXPECT_EQ(x, 10 + 24) << "the text flows on from where the segment began";
  EXPECT_EQ(layout.GetEntries()->GetAt(0).advance, 0);
}

TEST(TabLayoutTest, ALeftTabEndsTheAlignedSegmentBeforeIt) {
  XArray<T_TabStop> none;
  T_TabLayout layout(20, 0);
  int32_t x = 10;
  layout.BeginTab(Stop(30, T_TabLayout::kRight), x);
  layout.AddChar(8, x, 'a');
  layout.EndTab(x, true);
  int32_t index = 0;
  layout.NextTab(none, x, index);
  EXPECT_FALSE(layout.IsPending());
  EXPECT_EQ(x, 40);
  // The segment ended at 30, and the next multiple of 20 is 40.
  EXPECT_EQ(layout.GetEntries()->GetAt(1).advance, 10);
}

TEST(TabLayoutTest, AnOnTabCentresItsCharacterOnTheStop) {
  T_TabLayout layout(20, 0);
  int32_t x = 0;
  layout.BeginTab(Stop(50, T_TabLayout::kOn, '.'), x);
  layout.AddChar(10, x, '1');
  layout.AddChar(6, x, '.');
  layout.AddChar(10, x, '5');
  layout.EndTab(x, true);
  // Left of the stop: "1" and half the dot; right of it the rest.
  EXPECT_EQ(layout.GetEntries()->GetAt(0).advance, 50 - 13);
  EXPECT_EQ(x, 50 + 3 + 10);
}

TEST(TabLayoutTest, ACentredTabSplitsItsTextAndUndoesOneStep) {
  T_TabLayout layout(20, 0);
  int32_t x = 0;
  layout.BeginTab(Stop(40, T_TabLayout::kCenter), x);
  layout.AddChar(10, x, 'a');
  // Half of the 10 lies right of the stop: 40 + 5. With 16 it is 40 + 8.
  EXPECT_EQ(x, 45);
  layout.AddChar(6, x, 'b');
  EXPECT_EQ(x, 48);
  layout.UndoChar(x);
  EXPECT_EQ(x, 45);
  EXPECT_EQ(layout.Room(), 35);
  layout.EndTab(x, false);
  EXPECT_EQ(layout.GetEntries()->GetAt(0).advance, 35);
}

TEST(TabLayoutTest, AZeroIntervalDoesNotDivideByZero) {
  XArray<T_TabStop> none;
  T_TabLayout layout(0, 0);
  int32_t x = 13;
  int32_t index = 0;
  layout.NextTab(none, x, index);
  // With no interval to round to, the pen stays put.
  EXPECT_EQ(x, 13);
}

}  // namespace

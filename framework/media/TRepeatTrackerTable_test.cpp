/*
 * Checks the trackers and their table against the rules that hold for any random sequence: no
 * repeats, full cycles, and picks that end whatever the weights. The fixed seeds make each run
 * draw the same numbers.
 */
#include "framework/media/TRepeatTrackerTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/core/XRandom.h"

namespace {

TEST(RepeatTracker, NoRepeatAlternatesOverTwoAndAnswersZeroOverOne) {
  XSeedRandom(11);
  TRandomNoRepeatTracker two(1, 2);
  int16_t last = two.Choose();
  for (int i = 0; i < 20; ++i) {
    const int16_t next = i % 2 ? two.Choose() : two.ChooseWeighted({5, 5});
    // With two players, excluding the last one leaves a single choice, so the result is known in
    // spite of the random draw.
    EXPECT_EQ(next, 1 - last);
    last = next;
  }
  TRandomNoRepeatTracker one(2, 1);
  EXPECT_EQ(one.Choose(), 0);
  EXPECT_EQ(one.ChooseWeighted({0}), 0);
}

TEST(RepeatTracker, ChooseAllCoversEachCycleAndNeverRepeatsAcrossTheBoundary) {
  XSeedRandom(5);
  TChooseAllRepeatTracker t(1, 3);
  int16_t last = -1;
  for (int cycle = 0; cycle < 10; ++cycle) {
    std::set<int16_t> seen;
    for (int i = 0; i < 3; ++i) {
      const int16_t pick = cycle % 2 ? t.ChooseWeighted({1, 2, 3}) : t.Choose();
      if (i == 0) {
        EXPECT_NE(pick, last);
      }
      seen.insert(pick);
      last = pick;
    }
    EXPECT_EQ(seen.size(), 3u);
  }
}

// Weights that leave nothing to draw by must still end the pick.
TEST(RepeatTracker, ZeroWeightsEndInAnotherPlayer) {
  XSeedRandom(3);
  TChooseAllRepeatTracker all(1, 2);
  TRandomNoRepeatTracker noRepeat(2, 3);
  // Player 1 takes the first pick, as it holds all the weight. That leaves only player 0 with a
  // total of 0, which forces the uniform draw.
  const std::vector<uint32_t> oneWeight = {0, 7};
  int16_t last = -1;
  for (int i = 0; i < 8; ++i) {
    const int16_t pick = all.ChooseWeighted(oneWeight);
    EXPECT_NE(pick, last);
    last = pick;
  }
  last = noRepeat.ChooseWeighted({0, 0, 0});
  for (int i = 0; i < 8; ++i) {
    const int16_t pick = noRepeat.ChooseWeighted({0, 0, 0});
    EXPECT_NE(pick, last);
    last = pick;
  }
}

TEST(RepeatTracker, HugeWeightsStayUnsigned) {
  XSeedRandom(9);
  TRandomNoRepeatTracker t(1, 3);
  // The first two weights add up to 0x1FFFFFFE0, which needs more than 32 bits and more than one
  // draw. Index 2 weighs 0 and must never come up.
  for (int i = 0; i < 20; ++i) EXPECT_LT(t.ChooseWeighted({0xFFFFFFF0u, 0xFFFFFFF0u, 0}), 2);
}

TEST(RepeatTrackerTable, KeepsOneTrackerPerKeyOfTheChosenKind) {
  TRepeatTrackerTable table;
  EXPECT_EQ(table.ChoosePlayer(7, 1, nullptr), 0);
  EXPECT_EQ(table.Find(7), nullptr);
  table.ChoosePlayer(7, 3, nullptr);
  TBaseRepeatTracker* seven = table.Find(7);
  EXPECT_NE(dynamic_cast<TChooseAllRepeatTracker*>(seven), nullptr);
  table.ChoosePlayer(7, 3, nullptr);
  EXPECT_EQ(table.Find(7), seven);
  table.SetChooseAll(false);
  table.ChoosePlayer(8, 2, nullptr);
  EXPECT_NE(dynamic_cast<TRandomNoRepeatTracker*>(table.Find(8)), nullptr);
  // This replaces the tracker, so the pointer in seven is dead from here on and the key is looked
  // up again.
  table.ChoosePlayer(7, 4, nullptr);  // the set changed size
  EXPECT_EQ(table.Find(7)->GetCount(), 4);
}

}  // namespace

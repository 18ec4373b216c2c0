/*
 * Checks the pointer array mainly through its count and spare, since these two show when a block
 * was replaced and how large the new one is. The expected numbers follow from the automatic step,
 * which is 4 for small arrays. Forced allocation failures show which operations throw and which
 * carry on. A short test of XClamp stands at the end.
 */
#include "framework/core/XPtrArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/XClamp.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

// Only the addresses matter: they give distinct, valid pointers that need no freeing.
int g_cells[16];
int* P(int i) {
  return &g_cells[i];
}

std::vector<int*> Items(const XPtrArray<int*>& a) {
  std::vector<int*> out;
  for (int32_t i = 0; i < a.GetCount(); ++i) out.push_back(a.GetAt(i));
  return out;
}

TEST(XPtrArrayGrowth, FourSpareAtFirstThenStepsOfTheGrowBy) {
  XPtrArray<int*> a;
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetSpare(), 4);
  for (int i = 0; i < 4; ++i) a.Add(P(i));
  EXPECT_EQ(a.GetSpare(), 0);
  a.Add(P(4));  // 8 slots
  // The full block of 4 grew by 4, and the fifth item took one of the new slots.
  EXPECT_EQ(a.GetSpare(), 3);
  for (int i = 5; i < 9; ++i) a.Add(P(i));  // the ninth: 12 slots
  EXPECT_EQ(a.GetCount() + a.GetSpare(), 12);
  EXPECT_EQ(Items(a), (std::vector<int*>{P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8)}));
}

TEST(XPtrArrayGrowth, TheAutomaticStepFollowsTheCount) {
  XPtrArrayBase core;
  struct Row {
    int32_t count, step;
  } rows[] = {{0, 4}, {20, 4}, {40, 5}, {1000, 125}, {2000, 128}};
  // 20 / 8 = 2 is raised to 4, 40 / 8 = 5 and 1000 / 8 = 125 stand, and 2000 / 8 = 250 is lowered
  // to 128. The count stays at 2000 for the checks after the loop.
  for (const Row& r : rows) {
    core.SetCount(r.count);
    EXPECT_EQ(core.GetGrowBy(), r.step) << r.count;
  }
  core.SetGrowBy(10);
  EXPECT_EQ(core.GetGrowBy(), 10);
  core.SetGrowBy(-1);
  EXPECT_EQ(core.GetGrowBy(), 128);
}

TEST(XPtrArrayGrowth, InsertingManyGrowsByTheLargerOfStepAndCount) {
  XPtrArray<int*> a;
  for (int i = 0; i < 3; ++i) a.Add(P(i));  // 1 spare
  EXPECT_EQ(a.InsertAt(3, P(9), 3), 1);     // max(4, 3) = 4 new spare, 3 used
  // Only 1 slot is spare, so the reserve becomes 10 and the insertion uses all of it. The five
  // items from index 1 on move up by ten.
  EXPECT_EQ(a.InsertAt(1, P(8), 10), 0);    // max(4, 10)
  EXPECT_EQ(a.GetCount(), 16);
  EXPECT_EQ(a.GetAt(0), P(0));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(a.GetAt(i), P(8));
  EXPECT_EQ(a.GetAt(11), P(1));
  EXPECT_EQ(a.GetAt(15), P(9));
}

TEST(XPtrArrayCount, GrowingGivesNullsAndShrinkingTrimsTheReserve) {
  XPtrArray<int*> a;
  a.Add(P(1));
  a.Add(P(2));
  a.SetCount(10);
  EXPECT_EQ(a.GetCount(), 10);
  EXPECT_EQ(a.GetSpare(), a.GetGrowBy());
  EXPECT_EQ(a.GetAt(1), P(2));
  for (int i = 2; i < 10; ++i) EXPECT_EQ(a.GetAt(i), nullptr);

  a.SetCount(8);  // 6 spare > 4: trimmed to the step
  EXPECT_EQ(a.GetSpare(), 4);
  a.SetCount(7);  // 5 spare > 4 again
  EXPECT_EQ(a.GetSpare(), 4);
  a.SetCount(6);
  EXPECT_EQ(a.GetSpare(), 4);

  XPtrArray<int*> b;
  for (int i = 0; i < 9; ++i) b.Add(P(i));  // 9 items, 3 spare
  b.SetCount(5);                            // 7 spare: trimmed to 4
  EXPECT_EQ(b.GetSpare(), 4);
  EXPECT_EQ(b.GetAt(4), P(4));

  // 5 items and 4 spare slots hold 9 exactly, so no new block is needed and the fill covers
  // indexes 5 to 8 only.
  b.SetCount(9, P(15));  // a fill for the new items
  EXPECT_EQ(b.GetAt(4), P(4));
  for (int i = 5; i < 9; ++i) EXPECT_EQ(b.GetAt(i), P(15));
  EXPECT_THROW(b.SetCount(-1), XRangeException);
  // The negative count is refused before anything changes.
  EXPECT_EQ(b.GetCount(), 9);
}

TEST(XPtrArrayRemoval, ClosesTheGapAndGivesMemoryBackLate) {
  XPtrArray<int*> a;
  for (int i = 0; i < 9; ++i) a.Add(P(i));  // 3 spare
  a.RemoveAt(8);                            // the last: nothing moves
  EXPECT_EQ(a.GetCount(), 8);
  EXPECT_EQ(a.GetSpare(), 4);
  a.RemoveAt(1, 2);
  a.RemoveAt(0, 2);
  a.RemoveAt(0);  // 8 spare is not above 2 x 4: kept
  EXPECT_EQ(Items(a), (std::vector<int*>{P(5), P(6), P(7)}));
  EXPECT_EQ(a.GetSpare(), 9);
  {
    // With 9 spare slots, above 2 x 4, the removal first tries to shrink. The failed allocation is
    // swallowed, and the freed slot makes 10.
    platform::ScopedAllocFailure fail;  // shrinking is skipped, removal goes on
    a.RemoveAt(0);
  }
  EXPECT_EQ(Items(a), (std::vector<int*>{P(6), P(7)}));
  EXPECT_EQ(a.GetSpare(), 10);
  a.RemoveAt(0);  // 10 > 2 x 4: shrinks to 2 + 4 first
  EXPECT_EQ(Items(a), std::vector<int*>{P(7)});
  EXPECT_EQ(a.GetSpare(), 5);
}

TEST(XPtrArrayItems, OutOfMemoryChangesNothingAndDeleteAllDeletes) {
  XPtrArray<int*> a;
  for (int i = 0; i < 4; ++i) a.Add(P(i));
  {
    // The block is full, so this Add has to allocate.
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(a.Add(P(4)), CMemoryException);
  }
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetSpare(), 0);

  *a.ElementAt(2) = P(9);
  EXPECT_EQ(a.GetAt(2), P(9));
  a.SetAt(0, nullptr);
  EXPECT_EQ(a[0], nullptr);

  // Counts the living objects, which tells a deleted item from one that was merely removed.
  struct Counted {
    int* alive;
    explicit Counted(int* n) : alive(n) { ++*n; }
    ~Counted() { --*alive; }
  };
  int alive = 0;
  XPtrArray<Counted*> owned;
  for (int i = 0; i < 3; ++i) owned.Add(new Counted(&alive));
  Counted* removed = owned.GetAt(0);
  owned.RemoveAt(0);  // not deleted
  EXPECT_EQ(alive, 3);
  owned.DeleteAll();
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(owned.IsEmpty());
  // RemoveAt handed this object back to the test, so DeleteAll did not reach it.
  delete removed;
}

TEST(XClampTest, RaisesAndLowers) {
  EXPECT_EQ(XClamp(5, 0, 10), 5);
  EXPECT_EQ(XClamp(-3, 0, 10), 0);
  EXPECT_EQ(XClamp(12, 0, 10), 10);
  EXPECT_EQ(XClamp(0.5, 1.0, 2.0), 1.0);
}

}  // namespace

#include "framework/core/XPurgeable.h"

#include <gtest/gtest.h>

#include "framework/core/TestPurgeable.h"
#include "platform/Trace.h"

namespace {

using Purgeable = MemoryManagerTest;

TEST_F(Purgeable, PurgeLevelDecidesListMembership) {
  TestPurgeable p("p", 0, 10);
  EXPECT_FALSE(p.IsListed());
  p.SetPurgeLevel(5);
  EXPECT_TRUE(p.IsListed());
  EXPECT_EQ(ZPurgeList::Count(), 1);
  p.SetPurgeLevel(9);  // a change of level while listed keeps it listed once
  EXPECT_EQ(ZPurgeList::Count(), 1);
  p.SetPurgeLevel(0);
  EXPECT_FALSE(p.IsListed());

  p.Restore();  // back on the list, but level 0 is never chosen
  EXPECT_TRUE(p.IsListed());
  EXPECT_EQ(XPurgeOne(0), 0u);

  TestPurgeable purged("purged", 0, 10);
  purged.Purge();
  purged.SetPurgeLevel(5);  // purged data has nothing to list
  EXPECT_FALSE(purged.IsListed());
}

TEST_F(Purgeable, DestructionLeavesTheList) {
  TestPurgeable keep("keep", 5, 1, &log);
  {
    TestPurgeable gone("gone", 5, 1, &log);
    EXPECT_EQ(ZPurgeList::Count(), 2);
  }
  EXPECT_EQ(ZPurgeList::Count(), 1);
  XPurgeAll();
  EXPECT_EQ(log, (std::vector<std::string>{"keep"}));
}

TEST_F(Purgeable, FirstLockOfPurgedDataRestoresItBeforeTheCountRises) {
  TestPurgeable p("p", 5, 10);
  EXPECT_EQ(XPurgeOne(0), 10u);
  ASSERT_TRUE(p.IsPurged());
  clock.Set(4242);
  {
    XLockGuard guard(p);
    EXPECT_EQ(p.restores, 1);
    EXPECT_FALSE(p.lockedDuringRestore);
    EXPECT_FALSE(p.IsPurged());
    EXPECT_TRUE(p.IsListed());
    EXPECT_EQ(p.GetLastUse(), 4242);
    p.Lock();  // nested: no second restore
    EXPECT_EQ(p.restores, 1);
    p.Unlock();
    EXPECT_EQ(XPurgeOne(0), 0u);  // locked
  }
  EXPECT_FALSE(p.IsLocked());
  EXPECT_EQ(XPurgeOne(0), 10u);
}

TEST_F(Purgeable, AllowPurgeStampsTheLastUse) {
  TestPurgeable p("p", 5, 10);
  EXPECT_EQ(p.GetLastUse(), 1000);
  p.PreventPurge();
  clock.Set(2000);
  p.AllowPurge();
  EXPECT_EQ(p.GetLastUse(), 2000);
  EXPECT_TRUE(p.IsPurgeable());
}

TEST_F(Purgeable, CopiesTakeTheStateAndStampTheirOwnUse) {
  TestPurgeable original("original", 5, 10);
  original.Lock();
  clock.Set(3000);
  TestPurgeable copy(original);
  EXPECT_TRUE(copy.IsListed());
  EXPECT_EQ(copy.GetPurgeLevel(), 5);
  EXPECT_EQ(copy.GetLastUse(), 3000);
  EXPECT_FALSE(copy.IsLocked());  // a copy starts unlocked
  EXPECT_EQ(ZPurgeList::Count(), 2);
  original.Unlock();

  TestPurgeable unlisted("unlisted", 0, 10);
  copy = unlisted;  // the target leaves the list first
  EXPECT_FALSE(copy.IsListed());
  EXPECT_EQ(copy.GetPurgeLevel(), 0);
  EXPECT_EQ(ZPurgeList::Count(), 1);

  copy = original;
  EXPECT_TRUE(copy.IsListed());
  EXPECT_EQ(ZPurgeList::Count(), 2);
  TestPurgeable& self = copy;
  copy = self;  // self-assignment changes nothing
  EXPECT_EQ(ZPurgeList::Count(), 2);
}

// Counts its readings, so a test can tell how often the program clock is read.
class CountingClock : public platform::Clock {
 public:
  uint64_t NowMilliseconds() override {
    ++reads;
    return now;
  }
  uint64_t now = 0;
  int reads = 0;
};

void Use(XPurgeable& p) {
  XLockGuard guard(p);
}

TEST_F(Purgeable, UsesInAStampScopeShareOneReadingAndKeepThePurgeOrder) {
  CountingClock counting;
  counting.now = 1000;
  platform::ScopedClock scoped(counting);
  TestPurgeable early("early", 5, 1, &log);
  TestPurgeable inside("inside", 5, 1, &log);
  TestPurgeable late("late", 5, 1, &log);  // listed last: first on a tie
  counting.now = 2000;
  Use(early);
  {
    XPurgeable::StampScope scope;
    counting.now = 3000;
    counting.reads = 0;
    Use(inside);
    counting.now = 3500;
    {
      XPurgeable::StampScope nested;
      Use(inside);
      TestPurgeable made("made", 5, 1);
      EXPECT_EQ(made.GetLastUse(), 3000);
    }
    Use(inside);
    EXPECT_EQ(counting.reads, 1);
    EXPECT_EQ(inside.GetLastUse(), 3000);
  }
  counting.now = 4000;
  Use(late);  // after the scope: a reading of its own
  EXPECT_EQ(late.GetLastUse(), 4000);
  XPurgeAll();
  EXPECT_EQ(log, (std::vector<std::string>{"early", "inside", "late"}));
}

TEST(XLockable, UnbalancedUnlockIsTracedAndIgnored) {
  platform::TraceCapture capture;
  TestPurgeable p("p", 0, 0);
  p.Unlock();
  EXPECT_FALSE(p.IsLocked());
  EXPECT_TRUE(capture.Contains("not locked"));
  p.Lock();
  EXPECT_EQ(p.restores, 1);  // the next lock is still a first lock
  p.Unlock();
}

}  // namespace

#include "framework/core/XMemoryManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>

#include "framework/core/TestPurgeable.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XPointer.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"

namespace {

using Victims = MemoryManagerTest;

// Level outranks age: sprite2 has the oldest stamp, 100, but goes last because its level is 2.
// Within level 5, stamp 200 goes before stamp 500.
TEST_F(Victims, HighestLevelFirstThenLeastRecentlyUsed) {
  clock.Set(500);
  TestPurgeable oldFive("old5", 5, 10, &log);
  clock.Set(100);
  TestPurgeable sprite("sprite2", 2, 10, &log);
  clock.Set(900);
  TestPurgeable newNine("new9", 9, 10, &log);  // used most recently, yet first
  clock.Set(200);
  TestPurgeable olderFive("older5", 5, 10, &log);
  XPurgeAll();
  EXPECT_EQ(log, (std::vector<std::string>{"new9", "older5", "old5", "sprite2"}));
  EXPECT_TRUE(newNine.IsPurged());
  EXPECT_FALSE(newNine.IsListed());
}

// Stamps are ordered by their wrapping difference, not their plain values. In the last case
// 0x100000010 becomes 0x10 in 32 bits, yet 0xFFFFFFF0 minus 0x10 wraps to -32, so the first object
// still counts as older.
TEST_F(Victims, TheLeastRecentlyUsedGoesFirstAcrossTheClocksBoundaries) {
  struct Case {
    const char* what;
    uint64_t programStart;  // the host's milliseconds when the program clock starts
    uint64_t olderAt;
    uint64_t newerAt;
  };
  const Case cases[] = {
      {"the host's uptime passes 2^31 ms", 0x7FFF0000u, 0x7FFFFFF0u, 0x80000010u},
      {"the program clock passes 2^31 ms", 0, 0x7FFFFFF0u, 0x80000010u},
      {"the program clock wraps at 2^32 ms", 0, 0xFFFFFFF0u, 0x100000010u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    clock.Set(c.programStart);
    XResetMilliseconds();
    // Read while the host clock still stands at programStart, so that the program clock starts
    // there and not at olderAt.
    XGetMilliseconds();
    clock.Set(c.olderAt);
    TestPurgeable older("older", 5, 1, &log);
    clock.Set(c.newerAt);
    TestPurgeable newer("newer", 5, 1, &log);
    XPurgeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"older", "newer"}));
  }
}

// New entries join at the head and the search replaces its victim only for a strictly better one,
// so among equals the first one met, the newest, wins.
TEST_F(Victims, OnAFullTieTheMoreRecentlyListedGoesFirst) {
  TestPurgeable first("first", 5, 1, &log);
  TestPurgeable second("second", 5, 1, &log);
  TestPurgeable third("third", 5, 1, &log);
  XPurgeAll();
  EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(Victims, LevelZeroLockedPreventedOrRefusingObjectsAreNeverChosen) {
  TestPurgeable never("level0", 0, 10, &log);
  TestPurgeable locked("locked", 9, 10, &log);
  TestPurgeable prevented("prevented", 9, 10, &log);
  TestPurgeable refusing("refusing", 9, 10, &log);
  TestPurgeable fine("fine", 2, 10, &log);
  never.Restore();  // listed, but at level 0
  locked.Lock();
  prevented.PreventPurge();
  prevented.PreventPurge();
  prevented.AllowPurge();  // calls nest: still prevented
  refusing.SetCanPurge(false);

  // A minimum level of 0 lets every level through, so the other four objects are left out by their
  // own refusal to be purged, not by the level filter.
  EXPECT_EQ(XPurgeableBytes(0), 10u);
  EXPECT_EQ(XPurgeOne(0), 10u);
  EXPECT_EQ(XPurgeOne(0), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"fine"}));

  locked.Unlock();
  prevented.AllowPurge();
  // The two released objects count 10 each; the refusing one and the one at level 0 still add
  // nothing, and the fifth has already been purged.
  EXPECT_EQ(XPurgeableBytes(0), 20u);
  locked.Unlock();  // an unbalanced unlock changes nothing
  EXPECT_FALSE(locked.IsLocked());
}

// An answer of 0 means that there was no victim, and the purge loops stop on it. An object without
// a positive size therefore reports 1, or it would end a loop while others were still waiting.
TEST_F(Victims, PurgeSizeOfZeroCountsAsOneByte) {
  TestPurgeable empty("empty", 5, 0, &log);
  TestPurgeable negative("negative", 5, -8, &log);
  EXPECT_EQ(XPurgeOne(0), 1u);
  EXPECT_EQ(XPurgeMemory(100), 1u);  // stops when nothing is left
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Victims, PurgeMemoryFreesTheRequestPlusTheCushion) {
  // Installing again replaces the cushion but leaves the saved previous handler alone.
  XInstallMemoryManager(10);  // again, with a cushion
  std::vector<std::unique_ptr<TestPurgeable>> objects;
  for (int i = 0; i < 6; ++i) objects.push_back(std::make_unique<TestPurgeable>("p", 5, 4, &log));
  EXPECT_EQ(XPurgeMemory(5), 16u);  // 15 wanted: four objects
  EXPECT_EQ(ZPurgeList::Count(), 2);
  // The two objects left give 4 + 4 = 8, and the loop then ends for want of a victim, far below
  // the amount wanted.
  EXPECT_EQ(XPurgeMemory(static_cast<size_t>(-1)), 8u);  // the sum saturates instead of wrapping
  EXPECT_EQ(ZPurgeList::Count(), 0);
}

TEST_F(Victims, PurgeableBytesAndCanPurgeHonourTheMinimumLevel) {
  TestPurgeable low("low", 2, 100);
  TestPurgeable mid("mid", 5, 30);
  TestPurgeable high("high", 9, 7);
  EXPECT_EQ(XPurgeableBytes(0), 137u);
  EXPECT_EQ(XPurgeableBytes(5), 37u);
  EXPECT_TRUE(XCanPurge(37, 5));
  EXPECT_FALSE(XCanPurge(38, 5));
  // The walk adds 7, 30 and 100 from the newest entry on and reaches 137, past the 120 asked for.
  EXPECT_TRUE(XCanPurge(120, 2));
}

TEST_F(Victims, PurgeMemoryInsidePurgeAnswersZero) {
  TestPurgeable outer("outer", 9, 10, &log);
  TestPurgeable inner("inner", 5, 10, &log);
  // Starts at a value the call cannot give here, so the 0 below proves that the nested call ran.
  size_t nested = 99;
  outer.onPurge = [&] { nested = XPurgeMemory(1000); };
  EXPECT_EQ(XPurgeMemory(1), 10u);
  EXPECT_EQ(nested, 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
}

// The purging flag is cleared while the exception unwinds. If it stayed set, the second
// XPurgeMemory would answer 0 at once.
TEST_F(Victims, AThrowingPurgePassesOnAndLeavesPurgingPossible) {
  TestPurgeable bad("bad", 9, 10, &log);
  TestPurgeable good("good", 5, 10, &log);
  bad.onPurge = [] { throw CFileException(CFileException::hardIO); };
  EXPECT_THROW(XPurgeMemory(1), CFileException);
  bad.onPurge = nullptr;
  // At level 0 this object is no longer a candidate, so the next purge reaches the good one.
  bad.SetPurgeLevel(0);
  EXPECT_EQ(XPurgeMemory(1), 10u);
  EXPECT_EQ(log, (std::vector<std::string>{"bad", "good"}));
}

TEST_F(Victims, OnlyTheInstallingThreadPurges) {
  TestPurgeable object("object", 5, 10, &log);
  size_t freed = 99;
  int retry = 99;
  std::thread worker([&] {
    freed = XPurgeMemory(1);
    retry = XNewHandler(1);
  });
  // Joining first makes the worker's writes to freed and retry visible here without a data race.
  worker.join();
  EXPECT_EQ(freed, 0u);
  EXPECT_EQ(retry, 0);
  EXPECT_TRUE(log.empty());
}

// Runs without the fixture, so the manager is not yet installed for the first three checks.
// Removal only unlinks the entries and purges none of them, which is why the log stays empty while
// both objects are still alive.
TEST(MemoryManager, FindsNoVictimsBeforeInstallationAndEmptiesTheListOnRemoval) {
  std::vector<std::string> log;
  TestPurgeable early("early", 5, 10, &log);
  EXPECT_EQ(XPurgeOne(0), 0u);
  EXPECT_EQ(XPurgeMemory(1), 0u);
  EXPECT_EQ(XPurgeableBytes(0), 0u);

  XInstallMemoryManager(0);
  TestPurgeable listed("listed", 5, 10, &log);
  EXPECT_TRUE(listed.IsListed());
  XRemoveMemoryManager();
  EXPECT_FALSE(listed.IsListed());
  EXPECT_FALSE(early.IsListed());
  EXPECT_EQ(ZPurgeList::Count(), 0);
  EXPECT_TRUE(log.empty());
}

int g_previousCalls = 0;
// The 7 tells this handler's answer apart from the 1 after a successful purge and the 0 when there
// is no previous handler.
int PreviousHandler(size_t) {
  ++g_previousCalls;
  return 7;
}

TEST(MemoryManager, NewHandlerRetriesAfterAPurgeElseAsksThePreviousHandler) {
  g_previousCalls = 0;
  platform::SetAllocFailureHandler(PreviousHandler);
  XInstallMemoryManager(0);
  XInstallMemoryManager(0);  // a second install keeps the first one's predecessor
  EXPECT_EQ(platform::GetAllocFailureHandler(), &XNewHandler);
  {
    TestPurgeable object("object", 5, 10);
    EXPECT_EQ(XNewHandler(4), 1);
    EXPECT_TRUE(object.IsPurged());
    EXPECT_EQ(g_previousCalls, 0);
  }
  EXPECT_EQ(XNewHandler(4), 7);
  EXPECT_EQ(g_previousCalls, 1);
  XRemoveMemoryManager();
  EXPECT_EQ(platform::GetAllocFailureHandler(), &PreviousHandler);
  // The handler is global, so it is cleared here to keep later tests from inheriting
  // PreviousHandler.
  platform::SetAllocFailureHandler(nullptr);
  EXPECT_EQ(XNewHandler(4), 0);  // not installed: nothing to purge, no predecessor
}

using AllocationFailure = MemoryManagerTest;

// A single failure occurs across both allocations; one purge answers it, and both blocks still get
// their full size.
TEST_F(AllocationFailure, PurgesAndRetries) {
  HeapPurgeable cache("cache", 5, 4096, &log);
  platform::ScopedAllocFailure fail(0, 1);
  XPointer p(100, true);
  EXPECT_EQ(p.GetSize(), 100);
  XMemHandle h(50);
  EXPECT_EQ(h.GetSize(), 50);
  EXPECT_EQ(fail.Failures(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"cache"}));
}

// Failures continue while the scope lasts, so a retry cannot succeed and the handler is asked
// until it answers 0. The 64 bytes of the first object fall short of 100, so the same purge goes
// on to the second.
TEST_F(AllocationFailure, ThrowsOnlyWhenNothingCanBeFreed) {
  platform::ScopedAllocFailure fail;
  EXPECT_THROW(XPointer(100), CMemoryException);
  EXPECT_THROW(XMemHandle(100), CMemoryException);

  HeapPurgeable a("a", 9, 64, &log);
  HeapPurgeable b("b", 2, 64, &log);
  TestPurgeable locked("locked", 9, 64, &log);
  locked.Lock();
  EXPECT_THROW(XPointer(100), CMemoryException);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));  // everything freeable went first
  locked.Unlock();
}

// The small allocation made during the purge fails too, finds the purging flag set and throws.
// That exception leaves through the outer purge, so the second object is never reached.
TEST_F(AllocationFailure, AnAllocationInsidePurgeDoesNotPurgeAgain) {
  HeapPurgeable first("first", 9, 64, &log);
  HeapPurgeable second("second", 5, 64, &log);
  first.onPurge = [] { XPointer scratch(8); };
  platform::ScopedAllocFailure fail;
  EXPECT_THROW(XPointer(100), CMemoryException);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(second.IsPurged());
}

// A new-handler that returns makes operator new try again, so with nothing left to free it has to
// throw, or new would loop forever.
TEST_F(AllocationFailure, OperatorNewFailureGoesThroughTheManager) {
  std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  {
    TestPurgeable object("object", 5, 10, &log);
    handler();  // freed something: new may try again
    EXPECT_TRUE(object.IsPurged());
  }
  EXPECT_THROW(handler(), CMemoryException);
  XRemoveMemoryManager();
  EXPECT_EQ(std::get_new_handler(), nullptr);
  XInstallMemoryManager(0);  // for TearDown
}

// The valve wants 65536 + 262144 = 327680 bytes. With 327675 available it is 5 short, purges a
// whole object of 10 and answers 327685.
TEST_F(Victims, ValveSkipsSmallRequestsAndPurgesTheShortfall) {
  platform::FakeMemoryStatus memory(65536 + 262144);
  platform::ScopedMemoryStatus scoped(memory);
  TestPurgeable object("object", 5, 10, &log);

  EXPECT_EQ(PreAllocationValve(65535), -1);
  EXPECT_EQ(memory.Queries(), 0);
  EXPECT_EQ(PreAllocationValve(65536), -1);  // exactly enough
  EXPECT_EQ(memory.Queries(), 1);
  EXPECT_TRUE(log.empty());

  memory.Set(65536 + 262144 - 5);
  EXPECT_EQ(PreAllocationValve(65536), 65536 + 262144 - 5 + 10);
  EXPECT_EQ(log, (std::vector<std::string>{"object"}));
  EXPECT_EQ(PreAllocationValve(65536), 65536 + 262144 - 5);  // nothing left to free
}

// Memory is plentiful, so nothing needs purging and the query count alone shows whether the valve
// was passed. 0x10000 is the smallest size that triggers a query.
TEST_F(Victims, BlocksAboveTheThresholdPassTheValveButResizingDoesNot) {
  platform::FakeMemoryStatus memory(uint64_t(1) << 40);
  platform::ScopedMemoryStatus scoped(memory);
  ZMemBlock small(0xFFFF, false);
  EXPECT_EQ(memory.Queries(), 0);
  ZMemBlock large(0x10000, false);
  EXPECT_EQ(memory.Queries(), 1);
  large.Resize(0x40000, false);
  small.Resize(0x20000, false);
  EXPECT_EQ(memory.Queries(), 1);
}

}  // namespace

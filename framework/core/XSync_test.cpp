/*
 * Checks the locks, semaphore and event with real threads, covering ownership, time-outs and which
 * waiters a release lets through. Waits of 0 probe a state without blocking. Where a test depends
 * on a thread already being blocked, it polls the Waiters() count through Eventually before
 * acting, instead of sleeping for a guessed time. Results come back through atomics, or through
 * plain variables read after a join.
 */
#include "framework/core/XSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/EventuallyTesting.h"
#include "platform/Exceptions.h"

namespace {

// The mutex is held twice, so the first unlock must not let the other thread in. The flag is set
// between the two unlocks: a thread admitted too early could read it as false.
TEST(XInProcessMutex, NestsWithinAThreadAndExcludesOthers) {
  XInProcessMutex mutex(true);  // locked at once
  mutex.Lock();
  std::atomic<bool> released{false};
  std::atomic<bool> sawRelease{false};
  std::thread other([&] {
    mutex.Lock();
    sawRelease = released.load();
    mutex.Unlock();
  });
  mutex.Unlock();
  released = true;
  mutex.Unlock();
  other.join();
  EXPECT_TRUE(sawRelease);
}

TEST(XMutex, OwnerNestsOthersTimeOutAndOnlyTheOwnerUnlocks) {
  XMutex mutex(true);
  mutex.Lock(0);  // the owner nests
  std::atomic<int> outcome{0};
  // Tries from a new thread because the owner itself would simply nest. Joining makes the outcome
  // ready on return: 1 for locked and unlocked again, -1 for a failed wait.
  auto tryLock = [&](uint32_t timeout) {
    std::thread([&, timeout] {
      try {
        mutex.Lock(timeout);
        outcome = 1;
        mutex.Unlock();
      } catch (const CException&) {
        outcome = -1;
      }
    }).join();
  };
  tryLock(0);
  EXPECT_EQ(outcome, -1);
  tryLock(2);  // a short timed wait fails the same way
  EXPECT_EQ(outcome, -1);

  bool strangerUnlocked = true;
  // Run on another thread to show that ownership belongs to the thread, not to whoever holds a
  // reference.
  std::thread([&] { strangerUnlocked = mutex.Unlock(); }).join();
  EXPECT_FALSE(strangerUnlocked);

  EXPECT_TRUE(mutex.Unlock());
  tryLock(0);
  EXPECT_EQ(outcome, -1);  // still held once
  EXPECT_TRUE(mutex.Unlock());
  tryLock(0);
  EXPECT_EQ(outcome, 1);
  EXPECT_FALSE(mutex.Unlock());  // not owned any more
}

TEST(XMutex, AWaiterGetsTheMutexWhenReleased) {
  XMutex mutex(false);
  mutex.Lock();
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    mutex.Lock();
    got = true;
    mutex.Unlock();
  });
  // Holds however the threads are scheduled, since this thread still owns the mutex.
  EXPECT_FALSE(got);
  mutex.Unlock();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(XMutex, AnAbandonedMutexPassesToTheWaiterAtOnceAndTellsIt) {
  XMutex mutex;
  std::atomic<bool> owned{false}, end{false};
  std::thread owner([&] {
    mutex.Lock();
    mutex.Lock();  // nested, and never unlocked
    owned = true;
    while (!end) std::this_thread::yield();
  });
  // The owner must hold the mutex before the waiter starts, or the waiter could lock it normally.
  ASSERT_TRUE(Eventually([&] { return owned.load(); }));

  std::atomic<int> outcome{0};
  bool firstUnlock = false, secondUnlock = true;
  std::thread waiter([&] {
    try {
      mutex.Lock(10000);  // long enough that only a broken mutex sits it out
      outcome = 1;
    } catch (const XAbandonedMutexException&) {
      outcome = 2;
      // Two unlocks measure the depth passed on: the first succeeds and the second must fail,
      // though the ended owner had locked twice.
      firstUnlock = mutex.Unlock();
      secondUnlock = mutex.Unlock();
    } catch (const CException&) {
      outcome = -1;
    }
  });
  // The owner is kept alive until the waiter is blocked, so that its ending has to wake a wait
  // already in progress.
  ASSERT_TRUE(Eventually([&] { return mutex.Waiters() == 1; }));
  end = true;
  owner.join();
  waiter.join();
  EXPECT_EQ(outcome, 2);
  EXPECT_TRUE(firstUnlock);
  EXPECT_FALSE(secondUnlock) << "the waiter owns it once, not at the ended owner's depth";
  // An ordinary lock again: a second abandonment report would throw here and fail the test.
  mutex.Lock(0);  // told only once
  EXPECT_TRUE(mutex.Unlock());

  // An owner that ended before anyone waited, also one that owned it from
  // the start: even a wait of 0 takes it.
  std::thread([&] { mutex.Lock(); }).join();
  EXPECT_THROW(mutex.Lock(0), XAbandonedMutexException);
  EXPECT_TRUE(mutex.Unlock());
  std::unique_ptr<XMutex> born;
  // The creating thread owns the mutex from construction and has ended by the time join returns,
  // while the object lives on in born.
  std::thread([&] { born = std::make_unique<XMutex>(true); }).join();
  EXPECT_THROW(born->Lock(0), XAbandonedMutexException);
  EXPECT_TRUE(born->Unlock());

  // A mutex destroyed while owned is not touched when its thread ends.
  std::thread([] { XMutex gone(true); }).join();
}

TEST(XSemaphore, CountsUnitsUpToTheMaximum) {
  // The count runs 0, then 2 after the first release. Two more would make 4, over the maximum of
  // 3, so it stays at 2. Two locks bring it to 0, and the final release of 3 just fits.
  XSemaphore semaphore(0, 3);
  EXPECT_THROW(semaphore.Lock(0), CException);
  EXPECT_TRUE(semaphore.Unlock(2));
  EXPECT_FALSE(semaphore.Unlock(2));  // would pass the maximum: none released
  EXPECT_FALSE(semaphore.Unlock(0));
  semaphore.Lock(0);
  semaphore.Lock(0);
  EXPECT_THROW(semaphore.Lock(1), CException);
  EXPECT_TRUE(semaphore.Unlock(3));
}

TEST(XSemaphore, BadCountsAreRefused) {
  EXPECT_THROW(XSemaphore(2, 1), CResourceException);
  EXPECT_THROW(XSemaphore(-1, 1), CResourceException);
  EXPECT_THROW(XSemaphore(0, 0), CResourceException);
}

TEST(XSemaphore, ReleasesWakeWaitingThreads) {
  XSemaphore semaphore(0, 2);
  std::atomic<int> through{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      semaphore.Lock();
      ++through;
    });
  // Needs no wait for the threads to block first: units released early stay counted until they are
  // taken.
  semaphore.Unlock(2);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(through, 2);
}

TEST(XEventSemaphore, AutomaticResetLetsOneWaitThroughPerSet) {
  XEventSemaphore event(false, false);
  EXPECT_THROW(event.Wait(0), CException);
  EXPECT_THROW(event.Wait(2), CException);
  event.Set();  // nobody waiting: stays set for the next one
  // This wait uses up the signal, so the next one times out.
  event.Wait(0);
  EXPECT_THROW(event.Wait(0), CException);
  event.Set();
  event.Reset();
  EXPECT_THROW(event.Wait(0), CException);
  XEventSemaphore initiallySet(true, false);
  initiallySet.Wait(0);
}

TEST(XEventSemaphore, ManualResetStaysSetUntilReset) {
  XEventSemaphore event(true, true);
  // Two waits in a row succeed because passing through does not clear a manual-reset event.
  event.Wait(0);
  event.Wait(0);
  event.Reset();
  EXPECT_THROW(event.Wait(0), CException);
  event.Set();
  event.Wait(0);
}

// Starts `n` threads that wait on the event and count their releases.
class Waiters {
 public:
  // The threads use both this object and the event, so the event must outlive it. The tests
  // declare the event first for that reason.
  Waiters(XEventSemaphore& event, int n) : m_event(event) {
    for (int i = 0; i < n; ++i)
      m_threads.emplace_back([this] {
        m_event.Wait();
        ++released;
      });
  }
  // Blocks until every thread has been released, so a test has to let them all through before the
  // object leaves scope.
  ~Waiters() {
    for (auto& t : m_threads) t.join();
  }
  std::atomic<int> released{0};

 private:
  XEventSemaphore& m_event;
  std::vector<std::thread> m_threads;
};

TEST(XEventSemaphore, ManualPulseReleasesEveryWaiterAndLeavesItClear) {
  XEventSemaphore event(false, true);
  event.Pulse();  // nobody waiting: nothing is kept
  EXPECT_THROW(event.Wait(0), CException);
  {
    Waiters waiters(event, 3);
    // A pulse reaches only threads already waiting. One that arrived later would stay blocked and
    // hold up the join.
    ASSERT_TRUE(Eventually([&] { return event.Waiters() == 3; }));
    event.Pulse();
    EXPECT_THROW(event.Wait(0), CException);  // a later wait is not released
    ASSERT_TRUE(Eventually([&] { return waiters.released == 3; }));
  }
}

TEST(XEventSemaphore, AutomaticPulseReleasesOneOfTheWaiters) {
  XEventSemaphore event(false, false);
  Waiters waiters(event, 2);
  ASSERT_TRUE(Eventually([&] { return event.Waiters() == 2; }));
  event.Pulse();
  ASSERT_TRUE(Eventually([&] { return waiters.released == 1; }));
  // Confirms that the second thread is still blocked, not merely slow to count its release.
  EXPECT_EQ(event.Waiters(), 1);
  EXPECT_THROW(event.Wait(0), CException);  // the pulse left nothing set
  EXPECT_EQ(waiters.released, 1);
  event.Set();  // the other one now
  ASSERT_TRUE(Eventually([&] { return waiters.released == 2; }));
}

TEST(XEventSemaphore, AutomaticSetWithWaitersReleasesOneAndKeepsNothing) {
  XEventSemaphore event(false, false);
  Waiters waiters(event, 2);
  ASSERT_TRUE(Eventually([&] { return event.Waiters() == 2; }));
  event.Set();
  ASSERT_TRUE(Eventually([&] { return waiters.released == 1; }));
  // The signal was spent on the released waiter. Compare a Set with nobody waiting, which is kept
  // for the next wait.
  EXPECT_THROW(event.Wait(0), CException);
  // Releases the second thread, which the destructor's join depends on.
  event.Set();
  ASSERT_TRUE(Eventually([&] { return waiters.released == 2; }));
}

}  // namespace

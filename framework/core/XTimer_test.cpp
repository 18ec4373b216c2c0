/*
 * Drives the clock functions and the timers on a clock that the tests move by hand, so that firing
 * times can be compared exactly. The fixture installs the clock and fixes its zero point before
 * each test. Probes record the time of each firing and then run an action, which is how the later
 * tests delete, stop and create timers or managers in the middle of a pass. Tests move the clock
 * first and then call Idle or IdleAll, since nothing fires on its own.
 */
#include "framework/core/XTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/XClock.h"
#include "platform/Clock.h"
#include "platform/Trace.h"

namespace {

// Every test starts with a manual clock whose readings count from 0.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XResetMilliseconds();
    // This reading fixes the base at 0. Without it, a test that first sets the clock to 1000 would
    // read 0 there and its expected times would be off.
    XGetMilliseconds();
  }
  void TearDown() override { XResetMilliseconds(); }
  // Declared before the scope that refers to it, so it is made first and destroyed last.
  platform::ManualClock m_clock{0};
  platform::ScopedClock m_scope{m_clock};
};

// Counts its firings and then runs its action.
class Probe : public XTimer {
 public:
  Probe(XTimerMgr* mgr, int32_t period, bool stopped = false) : XTimer(mgr, period, stopped) {}
  explicit Probe(int32_t period) : XTimer(period, false) {}
  void OnTime() override {
    // Recorded before the action, which may destroy the vector along with the timer.
    m_fired.push_back(XGetMilliseconds());
    if (!m_action) return;
    auto action = m_action;  // the action may delete this timer
    action();
  }
  using XTimer::SetLastTime;
  std::vector<int32_t> m_fired;
  std::function<void()> m_action;
};

using ClockReadings = ClockTest;

TEST_F(ClockReadings, CountFromTheFirstReadingAndAcrossTheWrap) {
  XResetMilliseconds();
  m_clock.Set(0xFFFFFF00u);
  EXPECT_EQ(XGetMilliseconds(), 0);
  // The low 32 bits go from 0xFFFFFF00 to 0x100, and their difference modulo 2^32 is still 0x200.
  m_clock.Advance(0x200);  // the 32-bit counter wraps here
  EXPECT_EQ(XGetMilliseconds(), 0x200);

  XResetMilliseconds();
  m_clock.Set(0);  // a counter that first reads 0 is still the base
  EXPECT_EQ(XGetMilliseconds(), 0);
  m_clock.Advance(1000);
  EXPECT_EQ(XGetMilliseconds(), 1000);
  // The later time has wrapped to the negative end: the plain difference is -4294967286, and
  // adding 2^32 gives 10.
  EXPECT_EQ(XElapsed(INT32_MIN + 5, INT32_MAX - 4), 10);
}

// A clock that moves on by one millisecond at every reading.
class SteppingClock : public platform::Clock {
 public:
  uint64_t NowMilliseconds() override { return m_now++; }
  // Sleeping does nothing here, so a delay can end only through the readings it takes.
  void SleepFor(uint64_t) override {}
  uint64_t m_now = 500;
};

TEST_F(ClockReadings, DelayWaitsOnTheClock) {
  EXPECT_EQ(XDelay(0), XGetMilliseconds());  // returns at once
  SteppingClock stepping;
  platform::ScopedClock scope(stepping);
  // The base was taken from the manual clock and has to be taken again from this one.
  XResetMilliseconds();
  const int32_t start = XGetMilliseconds();
  // At least 5 rather than exactly 5, because each reading moves this clock on.
  EXPECT_GE(XElapsed(XDelay(5), start), 5);
}

TEST_F(ClockReadings, DelayOnTheManualClockMovesItOnInsteadOfSpinning) {
  const int32_t start = XGetMilliseconds();
  // Nothing else advances the clock, so the 66 ms must come from XDelay itself.
  EXPECT_EQ(XDelay(66), start + 66);
  EXPECT_EQ(XGetMilliseconds(), start + 66);
}

TEST_F(ClockReadings, StopWatchStopsAndResumes) {
  XStopWatch watch;
  m_clock.Advance(30);
  EXPECT_EQ(watch.Stop(), 30);
  m_clock.Advance(100);
  EXPECT_EQ(watch.Stop(), 30);  // already stopped: the same answer
  watch.Resume();
  m_clock.Advance(5);
  watch.Resume();  // running: carries on
  // The 30 ms before the stop and the 5 after Resume add up; the 100 ms spent stopped and the
  // second Resume add nothing. Start then counts from zero again.
  EXPECT_EQ(watch.Stop(), 35);
  watch.Start();
  m_clock.Advance(2);
  EXPECT_EQ(watch.Stop(), 2);

  XStopWatch idle(true);
  EXPECT_FALSE(idle.IsRunning());
  EXPECT_EQ(idle.Stop(), 0);
}

using Timers = ClockTest;

TEST_F(Timers, FireOncePerPeriodWithoutCatchingUp) {
  XTimerMgr mgr;
  m_clock.Set(1000);
  Probe t(&mgr, 100);
  m_clock.Set(1099);
  mgr.Idle();
  EXPECT_TRUE(t.m_fired.empty());
  m_clock.Set(1100);
  mgr.Idle();
  // The firing at 1100 became the last time, so the elapsed time is 0 and this pass fires nothing.
  mgr.Idle();
  EXPECT_EQ(t.m_fired, std::vector<int32_t>{1100});
  m_clock.Set(5000);  // a long stall: one firing, then a full period
  mgr.Idle();
  m_clock.Set(5099);
  mgr.Idle();
  m_clock.Set(5100);
  mgr.Idle();
  EXPECT_EQ(t.m_fired, (std::vector<int32_t>{1100, 5000, 5100}));
}

TEST_F(Timers, PeriodsOfZeroOrLessFireEveryPass) {
  XTimerMgr mgr;
  Probe zero(&mgr, 0), negative(&mgr, -5);
  // The clock stands still, so 0 ms have elapsed, and 0 is less than neither 0 nor -5: both timers
  // fire on each pass.
  mgr.Idle();
  mgr.Idle();
  EXPECT_EQ(zero.m_fired.size(), 2u);
  EXPECT_EQ(negative.m_fired.size(), 2u);
}

TEST_F(Timers, StoppedTimersWaitAndTimeStoppedCounts) {
  XTimerMgr mgr;
  Probe t(&mgr, 100, true);
  m_clock.Set(500);
  mgr.Idle();
  EXPECT_TRUE(t.m_fired.empty());
  t.Start();
  // Created at 0 and stopped until 500, the timer is already 500 ms into a period of 100 and fires
  // at once.
  mgr.Idle();
  EXPECT_EQ(t.m_fired, std::vector<int32_t>{500});
  t.Stop();
  m_clock.Set(700);
  mgr.Idle();
  EXPECT_EQ(t.m_fired.size(), 1u);

  t.Start();
  t.SetPeriod(1000);
  // At 700 this sets the last firing to -300, exactly one period of 1000 ago.
  t.SetLastTime(XGetMilliseconds() - 1000);  // due at the next pass
  mgr.Idle();
  EXPECT_EQ(t.m_fired.size(), 2u);
}

TEST_F(Timers, SuspendedManagersAreSkippedByIdleAll) {
  XTimerMgr mgr(true);
  Probe t(&mgr, 10);
  m_clock.Set(100);
  XTimerMgr::IdleAll();
  EXPECT_TRUE(t.m_fired.empty());
  mgr.Resume();
  XTimerMgr::IdleAll();
  // The time missed during suspension yields a single firing, so this second pass finds nothing
  // due.
  XTimerMgr::IdleAll();
  EXPECT_EQ(t.m_fired.size(), 1u);
  mgr.Suspend();
  m_clock.Set(200);
  XTimerMgr::IdleAll();
  EXPECT_EQ(t.m_fired.size(), 1u);
}

TEST_F(Timers, TheWaitUntilTheNextFiring) {
  EXPECT_EQ(XTimerMgr::TimeToNextFiring(), -1);
  XTimerMgr mgr, suspended(true);
  Probe slow(&mgr, 300), fast(&mgr, 120), stopped(&mgr, 10, true), idle(&suspended, 5);
  m_clock.Set(20);
  // The fast timer has 120 - 20 = 100 left and the slow one 280. The stopped timer and the one
  // under the suspended manager are both overdue and would give 0 if they counted.
  EXPECT_EQ(XTimerMgr::TimeToNextFiring(), 100);
  m_clock.Set(500);
  EXPECT_EQ(XTimerMgr::TimeToNextFiring(), 0);
  mgr.Idle();
  // Both running timers fired at 500, so the shorter full period is what remains.
  EXPECT_EQ(XTimerMgr::TimeToNextFiring(), 120);
}

TEST_F(Timers, TheGlobalManagerGoesWithItsLastTimer) {
  ASSERT_EQ(XTimerMgr::GetGlobal(), nullptr);
  const int32_t managers = XTimerMgr::GetManagerCount();
  auto* a = new Probe(10);
  auto* b = new Probe(10);
  XTimerMgr* global = XTimerMgr::GetGlobal();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(a->GetManager(), global);
  EXPECT_EQ(XTimerMgr::GetManagerCount(), managers + 1);
  delete a;
  EXPECT_EQ(XTimerMgr::GetGlobal(), global);
  delete b;
  EXPECT_EQ(XTimerMgr::GetGlobal(), nullptr);
  EXPECT_EQ(XTimerMgr::GetManagerCount(), managers);

  Probe c(10);  // makes a new one
  EXPECT_NE(XTimerMgr::GetGlobal(), nullptr);
  m_clock.Set(10);
  XTimerMgr::IdleAll();
  EXPECT_EQ(c.m_fired.size(), 1u);
}

TEST_F(Timers, RemovingATimerNotHeldIsTraced) {
  XTimerMgr mgr, other;
  Probe t(&other, 10);
  platform::TraceCapture trace;
  mgr.RemoveTimer(&t);
  EXPECT_TRUE(trace.Contains("XTimerMgr::RemoveTimer couldn't find the timer!"));
  // The timer is still held by its real manager, so the failed removal changed neither list.
  EXPECT_EQ(other.GetTimerCount(), 1);
}

TEST_F(Timers, TimersChangedDuringThePass) {
  XTimerMgr mgr;
  auto* self = new Probe(&mgr, 0);
  auto* next = new Probe(&mgr, 0);
  Probe stopper(&mgr, 0), stopped(&mgr, 0);
  std::unique_ptr<Probe> made;
  bool firstPass = true;
  self->m_action = [&] {
    // The pass already points at this timer, so its removal moves the pass on to stopper.
    delete next;  // the one due next
    next = nullptr;
    delete self;  // and itself
    self = nullptr;
    made = std::make_unique<Probe>(&mgr, 0);  // visited in this pass
  };
  stopper.m_action = [&] {
    if (firstPass) stopped.Stop();
    firstPass = false;
  };
  mgr.Idle();
  // Of the four original timers stopper and stopped remain, and made was added at the tail.
  EXPECT_EQ(mgr.GetTimerCount(), 3);
  EXPECT_EQ(stopper.m_fired.size(), 1u);
  EXPECT_TRUE(stopped.m_fired.empty());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->m_fired.size(), 1u);
}

TEST_F(Timers, TimersMadeByTheLastTimerOfAPassAreVisitedInIt) {
  XTimerMgr mgr;
  Probe first(&mgr, 0);
  auto* last = new Probe(&mgr, 0);
  std::unique_ptr<Probe> due, notDue, afterDelete;
  // The pass has reached the end of the list when this runs, so the first timer added here has to
  // become its next stop, and the walk continues from there.
  last->m_action = [&] {
    notDue = std::make_unique<Probe>(&mgr, 100);  // visited, but its period has not passed
    due = std::make_unique<Probe>(&mgr, 0);
    due->m_action = [&] {  // the last timer again, and it deletes its maker first
      // Clears only the stored action; the running one is the copy held by OnTime. A later firing
      // would then not delete last a second time.
      due->m_action = nullptr;
      delete last;
      afterDelete = std::make_unique<Probe>(&mgr, -1);
    };
  };
  mgr.Idle();
  ASSERT_TRUE(due && notDue && afterDelete);
  EXPECT_EQ(due->m_fired.size(), 1u);
  EXPECT_TRUE(notDue->m_fired.empty());
  EXPECT_EQ(afterDelete->m_fired.size(), 1u);
  EXPECT_EQ(first.m_fired.size(), 1u);
  // These are first, notDue, due and afterDelete; last is gone.
  EXPECT_EQ(mgr.GetTimerCount(), 4);
}

TEST_F(Timers, DeletingManagersDuringAPass) {
  // The last timer of the global manager deletes itself: the manager goes
  // in the middle of its own pass, which then ends.
  auto* only = new Probe(0);
  // Deleting the timer empties the global manager, which is deleted too while its Idle is still on
  // the stack.
  only->m_action = [&] { delete only; };
  XTimerMgr::GetGlobal()->Idle();
  EXPECT_EQ(XTimerMgr::GetGlobal(), nullptr);

  // A timer deletes another manager, the one IdleAll would visit next.
  auto* first = new XTimerMgr;
  // Managers are visited in the order they were made, so this one is next while the first runs its
  // timers. Its deletion must send the pass on to the third.
  auto* second = new XTimerMgr;
  auto* third = new XTimerMgr;
  Probe killer(first, 0);
  Probe orphan(second, 0);
  Probe survivor(third, 0);
  killer.m_action = [&] {
    delete second;
    second = nullptr;
  };
  XTimerMgr::IdleAll();
  EXPECT_EQ(killer.m_fired.size(), 1u);
  EXPECT_TRUE(orphan.m_fired.empty());
  EXPECT_EQ(survivor.m_fired.size(), 1u);
  EXPECT_EQ(orphan.GetManager(), nullptr);  // outlives its manager safely
  delete first;
  delete third;
  // The probes are locals that outlive their managers; with a null manager their destructors have
  // no list to leave.
  EXPECT_EQ(killer.GetManager(), nullptr);
}

}  // namespace

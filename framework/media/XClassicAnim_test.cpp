/*
 * Drives an animation by hand, either pass by pass at chosen clock readings or by calling Step and
 * Finish directly, and compares its sprite, position and logged events with what the instruction
 * list should give. The fixture supplies two pictures, a sound and a channel pool, so that sound
 * instructions have something to play on. Tests often clear the event log after the set-up steps,
 * because the first append already logs a start.
 */
#include "framework/media/XClassicAnim.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/MediaTesting.h"

namespace {

using namespace media_testing;

// Records event codes in the order they arrive, so a test can check both their order and that none
// came twice.
class LoggedAnim : public XClassicAnim {
 public:
  using XClassicAnim::XClassicAnim;
  void OnEvent(int32_t code) override { events.push_back(code); }
  std::vector<int32_t> events;
};

// Counts runs and deletions in variables of the test. Those are locals while the animation belongs
// to the fixture and dies later, so a test must have its callbacks deleted before it returns.
class CountedCallback : public XPostedCallback {
 public:
  CountedCallback(int& runs, int& deaths) : m_runs(runs), m_deaths(deaths) {}
  ~CountedCallback() override { ++m_deaths; }
  void OnCallback() override { ++m_runs; }

 private:
  int& m_runs;
  int& m_deaths;
};

class XClassicAnimTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    AddPicture(1, Solid(2, 2));
    AddPicture(2, Solid(3, 3));
    channel_testing::ChannelPoolScope::AddSound(*fetcher, 50);
  }
  // One pass of the layer at the clock reading.
  void PassAt(int32_t t) {
    // Mirrors a layer's checks: a disabled animation, or one not yet due, is left alone at this
    // reading.
    clock.Set(uint64_t(t));
    if (anim.IsEnabled() && anim.IsDue()) anim.Animate();
  }

  channel_testing::ChannelPoolScope pool;
  XAnimationLayer layer{XSize(100, 100), nullptr, nullptr};
  // Declared last because it is built on the layer and plays through the pool, and so must be
  // destroyed before either.
  LoggedAnim anim{&layer, XPoint(0, 0), 0};
};

TEST_F(XClassicAnimTest, AppendingStartsOnceAndTheListRunsByItsPauses) {
  anim.AddInstruction(new XISetSpriteID(1));
  anim.AddInstruction(new XIMoveTo(5, 5));
  anim.AddInstruction(new XIPause(100));
  anim.AddInstruction(new XISetSpriteID(2));
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted}));

  PassAt(1001);
  EXPECT_EQ(anim.GetSpriteID(), 1);
  EXPECT_EQ(anim.GetPosition(), XPoint(5, 5));
  // The pause of 100 ran at 1001. At 1101 it is not over yet; the first pass that goes on is at
  // 1102.
  PassAt(1101);
  EXPECT_EQ(anim.GetSpriteID(), 1);
  PassAt(1102);
  EXPECT_EQ(anim.GetSpriteID(), 2);
  EXPECT_EQ(anim.GetCount(), 0);
  // The list is empty but the animation is still scheduled. It takes one more pass to report
  // kNothingLeft and unschedule.
  EXPECT_TRUE(anim.IsPlaying());
  PassAt(1103);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted, XAnimation::kNothingLeft}));
  EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(XClassicAnimTest, APauseEndingJustBeforeTheClocksWrapEndsAfterIt) {
  // The pause runs at s + 1 and ends at s + 101, which is 49 below INT32_MAX. The pass at s + 160
  // reads a wrapped, negative clock, so comparing the plain values would take it for earlier and
  // wait on.
  const int32_t s = INT32_MAX - 150;
  clock.Set(uint32_t(s));
  anim.AddInstruction(new XISetSpriteID(1));
  anim.AddInstruction(new XIPause(100));
  anim.AddInstruction(new XISetSpriteID(2));
  PassAt(XWrapAdd(s, 1));
  EXPECT_EQ(anim.GetSpriteID(), 1);
  PassAt(XWrapAdd(s, 101));
  EXPECT_EQ(anim.GetSpriteID(), 1);
  PassAt(XWrapAdd(s, 160));
  EXPECT_EQ(anim.GetSpriteID(), 2);
}

TEST_F(XClassicAnimTest, DecLoopRunsItsBodyCountPlusOneTimesAndUnloads) {
  anim.AddInstruction(new XIMove(1, 0));
  anim.AddInstruction(new XIMove(0, 1));
  auto* loop = new XIDecLoopNZ(-2, 2);
  anim.AddInstruction(loop);
  // A false from Step can mean the end of the tick as well as the end of the list, so the counter
  // is checked too.
  while (anim.Step() || anim.GetPC() < anim.GetCount()) {
  }
  // The body runs once on the way in and twice more by jumping back, as the counter goes 2, 1, 0
  // and ends at -1.
  EXPECT_EQ(anim.GetPosition(), XPoint(3, 3));
  EXPECT_EQ(loop->GetCounter(), -1);
  // Step does not clear the list, so it can be run again. The loop must reload its counter from -1
  // for another three rounds, giving (6, 6).
  anim.SetPC(0);
  while (anim.Step() || anim.GetPC() < anim.GetCount()) {
  }
  EXPECT_EQ(anim.GetPosition(), XPoint(6, 6));
}

TEST_F(XClassicAnimTest, LoopWhileSoundWaitsForTheSoundWithoutRestartingIt) {
  anim.AddInstruction(new XIPlaySound(50));
  anim.AddInstruction(new XIPause(50));
  // Jumps back by one to the pause and not to the play instruction, so the sound is started a
  // single time.
  anim.AddInstruction(new XILoopWhileSound(-1));
  anim.AddInstruction(new XISetSpriteID(2));
  PassAt(1001);
  EXPECT_TRUE(anim.GetChannel().IsPlaying());
  for (int32_t t = 1002; t < 1300; ++t) PassAt(t);
  EXPECT_EQ(anim.GetSpriteID(), 0);
  pool.device.EndAll();
  int32_t t = 1300;
  while (anim.GetSpriteID() == 0 && t < 1500) PassAt(++t);
  EXPECT_EQ(anim.GetSpriteID(), 2);
  // The sound ends somewhere inside a 50 ms pause. That pause has to run out before the loop looks
  // again, with a little room for passes that must lie past the due time.
  EXPECT_LE(t, 1300 + 52);
  EXPECT_EQ(pool.device.starts, 1);
}

TEST_F(XClassicAnimTest, InstructionsAppendedAfterRunningOutRunAtTheNextPass) {
  anim.AddInstruction(new XISetSpriteID(1));
  PassAt(1001);
  EXPECT_EQ(anim.GetCount(), 0);
  // The first list was cleared but the animation is still scheduled, so this append sends no
  // second kStarted, and kNothingLeft never comes.
  anim.AddInstruction(new XISetSpriteID(2));
  PassAt(1002);
  EXPECT_EQ(anim.GetSpriteID(), 2);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted}));
}

TEST_F(XClassicAnimTest, FinishPlaysTheRestSilentlyAndReportsOnlyTheFinish) {
  // Nothing was ever scheduled, so this must do nothing and send no event.
  anim.Finish();
  EXPECT_TRUE(anim.events.empty());

  anim.AddInstruction(new XISetSpriteID(1));
  anim.AddInstruction(new XIPause(1000));
  anim.AddInstruction(new XIPlaySound(50));
  anim.AddInstruction(new XIQueueSound(50));
  anim.AddInstruction(new XILoopWhileSound(-1));
  anim.AddInstruction(new XIMove(1, 0));
  anim.AddInstruction(new XIDecLoopNZ(-1, 2));
  anim.AddInstruction(new XISetSpriteIDAndMoveTo(2, 10, 20));
  anim.AddInstruction(new XIMove(0, 1));
  // Runs the first sprite change and stops at the pause, so Finish takes over in the middle of the
  // list.
  PassAt(1001);
  anim.events.clear();
  anim.Finish();
  EXPECT_EQ(anim.GetSpriteID(), 2);
  // The absolute move to (10, 20) wipes out whatever the loop before it added, and the last
  // instruction adds 1 to y.
  EXPECT_EQ(anim.GetPosition(), XPoint(10, 21));
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kFinished}));
  EXPECT_EQ(pool.device.starts, 0);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(anim.GetCount(), 0);
}

TEST_F(XClassicAnimTest, FinishEndsAtAnUnconditionalJumpBack) {
  anim.AddInstruction(new XIMove(1, 0));
  // Followed literally this would keep Finish going forever. The position shows that the move ran
  // exactly once.
  anim.AddInstruction(new XILoop(-1));
  anim.AddInstruction(new XISetSpriteID(1));
  anim.Finish();
  EXPECT_EQ(anim.GetPosition(), XPoint(1, 0));
  EXPECT_EQ(anim.events.back(), XAnimation::kFinished);
  EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(XClassicAnimTest, FinishIgnoresAJumpBackOutOfTheListAsPlayDoes) {
  anim.AddInstruction(new XIMove(1, 0));
  // The counter is 2 while this executes, so the target is 2 - 5 - 1 = -4. That lies outside the
  // list, the jump is dropped and the next move still runs.
  anim.AddInstruction(new XILoop(-5));
  anim.AddInstruction(new XIMove(0, 1));
  anim.Finish();
  EXPECT_EQ(anim.GetPosition(), XPoint(1, 1));
}

// Finishes its animation when it runs.
class FinishingCallback : public XPostedCallback {
 public:
  // Keeps a reference, so the animation must outlive the callback; here the animation's own list
  // owns it.
  explicit FinishingCallback(XClassicAnim& anim) : m_anim(anim) {}
  void OnCallback() override { m_anim.Finish(); }

 private:
  XClassicAnim& m_anim;
};

TEST_F(XClassicAnimTest, ACallbackThatFinishesItsListIsHeardOnce) {
  for (const bool finishing : {false, true}) {
    SCOPED_TRACE(finishing ? "while finishing" : "while playing");
    // While playing, the callback's Finish runs the rest and clears the list with this instruction
    // still executing, so it is kept until it returns. While finishing, the inner Finish finds the
    // fast-forward flag set and leaves the event to the outer one.
    anim.AddInstruction(new XICallback(new FinishingCallback(anim)));
    anim.AddInstruction(new XIMove(1, 0));
    anim.events.clear();
    if (finishing)
      anim.Finish();
    else
      PassAt(1001);
    EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kFinished}));
    EXPECT_FALSE(anim.IsPlaying());
    anim.MoveTo(XPoint(0, 0));
  }
}

TEST_F(XClassicAnimTest, DisablingStopsAndEnablingResumes) {
  anim.AddInstruction(new XIPause(100));
  anim.AddInstruction(new XISetSpriteID(1));
  PassAt(1001);
  anim.events.clear();
  // The counter stands past the pause with one instruction left, which is why enabling starts the
  // animation again.
  anim.SetEnabled(false);
  // The stop comes first, while the animation is still enabled, and the base class reports the
  // disabling after it.
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStopped, XAnimation::kDisabling}));
  anim.events.clear();
  anim.SetEnabled(true);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kEnabling, XAnimation::kStarted}));
}

TEST_F(XClassicAnimTest, ArrayGrowsBySixteenAndClearShrinksIt) {
  // The first 32 fit the initial array; the 33rd makes it grow by 16 to 48.
  for (int i = 0; i < 33; ++i) anim.AddInstruction(new XIMove(1, 0));
  EXPECT_EQ(anim.GetCapacity(), 48);
  anim.Clear();
  EXPECT_EQ(anim.GetCapacity(), 32);
  EXPECT_EQ(anim.GetCount(), 0);
  EXPECT_EQ(anim.GetPC(), 0);
}

TEST_F(XClassicAnimTest, JumpsAndCountersOutsideTheListAreIgnored) {
  // Its target is 1 + 100 - 1 = 100 with a count of 3, so the counter simply goes on to the next
  // instruction.
  anim.AddInstruction(new XILoop(100));
  anim.AddInstruction(new XILoop(-5));
  anim.AddInstruction(new XIMove(1, 0));
  while (anim.GetPC() < anim.GetCount()) anim.Step();
  EXPECT_EQ(anim.GetPosition(), XPoint(1, 0));
  anim.SetPC(-1);
  // 3 equals the count and is the valid end position, so -1 and 4 are the nearest values that are
  // refused.
  EXPECT_EQ(anim.GetPC(), 3);
  anim.SetPC(4);
  EXPECT_EQ(anim.GetPC(), 3);
  // Find compares addresses, so an instruction that was never added is not found, whatever its
  // contents.
  XIMove stranger(0, 0);
  EXPECT_EQ(anim.Find(&stranger), -1);
}

TEST_F(XClassicAnimTest, CallbackRunsOnceAndEveryCallbackIsDeleted) {
  int runs = 0;
  int deaths = 0;
  auto* once = new XICallback(new CountedCallback(runs, deaths));
  anim.AddInstruction(once);
  anim.AddInstruction(new XILoop(-1));
  anim.Step();
  anim.Step();
  // The loop has led back to the callback instruction. It executes a second time but its callback
  // is already used up and deleted, so both counts stay at 1.
  anim.Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(deaths, 1);
  // Never executed, so it must be Clear that deletes this one, without running it.
  anim.AddInstruction(new XICallback(new CountedCallback(runs, deaths)));
  anim.Clear();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(deaths, 2);
}

TEST_F(XClassicAnimTest, CopyModeAndScaleInstructionsEndTheTick) {
  anim.AddInstruction(new XISetCopyMode(XSpriteAnimation::kMirrored));
  anim.AddInstruction(new XISetScale(XFixed::kTwo, XFixed::kHalf));
  PassAt(1001);
  EXPECT_EQ(anim.GetCopyMode(), XSpriteAnimation::kMirrored);
  // Still unscaled after the first pass: setting the copy mode ended the tick, and the scale has
  // to wait for the next one.
  EXPECT_EQ(anim.GetHScale(), XFixed::kOne);
  PassAt(1002);
  EXPECT_EQ(anim.GetHScale(), XFixed::kTwo);
  EXPECT_EQ(anim.GetVScale(), XFixed::kHalf);
}

}  // namespace

#include "screens/ZIdleTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/XClock.h"
#include "framework/core/XRandom.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaCenter.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "screens/ScreensTesting.h"
#include "screens/ZClickableSequenceAnimation.h"

namespace {

using activity_testing::MessageLog;
using screens_testing::SignedInFixture;

class Character : public TSequenceAnimation {
 public:
  explicit Character(XAnimationLayer* layer) : TSequenceAnimation(layer, 10, 0, nullptr) {}
  bool IsRunning() const override { return running; }
  void Finish() override {
    running = false;
    ++finished;
  }
  bool running = false;
  int finished = 0;
};

class RecordingTimer : public ZIdleTimer {
 public:
  using ZIdleTimer::ZIdleTimer;
  std::vector<int32_t> played;

 protected:
  void Play(int32_t sequence) override { played.push_back(sequence); }
};

class IdleTimerTest : public ::testing::Test, public SignedInFixture {
 protected:
  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
  // Declared after the layer it is built on, so it is destroyed before it.
  Character character{&layer};
};

TEST_F(IdleTimerTest, AFiringWhileTheCharacterPlaysIsSkippedAndKeepsThePeriod) {
  RecordingTimer timer(3000, &character, 11, 12);
  character.running = true;
  timer.OnTime();
  EXPECT_TRUE(timer.played.empty());
  // The skipped firing draws no new period and is not counted as a play.
  EXPECT_EQ(timer.GetPeriod(), 3000);
  EXPECT_EQ(timer.GetCount(), 0);
  character.running = false;
  timer.OnTime();
  ASSERT_EQ(timer.played.size(), 1u);
  EXPECT_GE(timer.GetPeriod(), ZIdleTimer::kMinPeriod);
  EXPECT_LT(timer.GetPeriod(), ZIdleTimer::kMaxPeriod);
}

TEST_F(IdleTimerTest, AlternatesComeAfterZeroToTwoThenTwoToFiveNormalPlays) {
  // Forty seeds vary the random targets, while each seed keeps a failure repeatable.
  for (int32_t seed = 1; seed <= 40; ++seed) {
    XSeedRandom(seed);
    RecordingTimer timer(1000, &character, 11, 12);
    ASSERT_GE(timer.GetTarget(), 0);
    ASSERT_LE(timer.GetTarget(), 2);
    for (int i = 0; i < 40; ++i) timer.OnTime();
    std::vector<int> runs;  // normal plays before each alternate
    int normal = 0;
    for (int32_t id : timer.played) {
      if (id == 12) {
        runs.push_back(normal);
        normal = 0;
      } else {
        ++normal;
      }
    }
    // The first alternate comes by the third firing and the second at most six firings later, so
    // 40 firings hold at least two runs.
    ASSERT_GE(runs.size(), 2u) << seed;
    // The first run follows the constructor's target of 0 to 2, the later ones the 2 to 5 drawn
    // after each alternate, so they are checked apart.
    EXPECT_LE(runs[0], 2) << seed;
    for (size_t i = 1; i < runs.size(); ++i) {
      EXPECT_GE(runs[i], 2) << seed;
      EXPECT_LE(runs[i], 5) << seed;
    }
  }
}

TEST_F(IdleTimerTest, WithoutAnAlternateOnlyTheNormalSequencePlays) {
  // Both 0 and a negative number mean no alternate, so ten firings give ten normal plays.
  for (int32_t none : {-1, 0}) {
    RecordingTimer timer(1000, &character, 11, none);
    for (int i = 0; i < 10; ++i) timer.OnTime();
    EXPECT_EQ(timer.played, std::vector<int32_t>(10, 11)) << none;
  }
}

TEST_F(IdleTimerTest, StartWaitsAWholePeriodAndStopEndsThePlay) {
  RecordingTimer timer(2000, &character, 11, -1);
  EXPECT_TRUE(timer.IsStopped());
  // More than one period passes while the timer is stopped; Start must not count that time.
  session.Clock().Advance(5000);
  timer.Start();
  EXPECT_EQ(timer.GetLastTime(), XGetMilliseconds());
  character.running = true;
  timer.Stop();
  EXPECT_TRUE(timer.IsStopped());
  EXPECT_EQ(character.finished, 1);
  timer.Stop();  // not playing: nothing to end
  EXPECT_EQ(character.finished, 1);
}

class PlayingTimer : public ZIdleTimer {
 public:
  using ZIdleTimer::Play;
  using ZIdleTimer::ZIdleTimer;
};

// Memory running out while a play is built leaves nothing of it behind
// (the leak check sees what would be), and the character keeps no player.
TEST_F(IdleTimerTest, APlayBuiltWithoutMemoryLeavesNothingBehind) {
  PlayingTimer timer(1000, &character, 11, -1);
  // Each pass lets the failure strike one allocation later, until a pass meets none and the whole
  // build has been covered.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool failed = false;
    {
      platform::ScopedAllocFailure noMemory(pass, 1);
      try {
        timer.Play(11);
      } catch (const CMemoryException&) {
      }
      // Read while the failure scope is still open, since its counter goes with it.
      failed = noMemory.Failures() > 0;
    }
    // A pass that got as far as starting the sequence is stopped and its posted callbacks are run,
    // so that the player check sees a settled state.
    TMediaCenter::Instance().StopAll(false, false, true, 0);
    while (DrainPostedCallbacks()) {
    }
    EXPECT_EQ(character.GetPlayer(), nullptr);
    if (!failed) break;
  }
}

TEST_F(IdleTimerTest, ACharacterBroadcastsItsClickOnlyWithAMessage) {
  MessageLog log(ZClickableSequenceAnimation::kClickMask);
  auto* clickable = new ZClickableSequenceAnimation(&layer);
  const XEvent press = panes_testing::MouseEvent(XPoint(1, 1));
  // No message is set yet, so the click is left untaken and nothing is broadcast.
  EXPECT_FALSE(clickable->HandleMouseDown(press));
  EXPECT_TRUE(log.ids.empty());
  clickable->SetClickMessage(200123);
  EXPECT_TRUE(clickable->HandleMouseDown(press));
  EXPECT_EQ(log.ids, std::vector<uint32_t>{200123});
  delete clickable;
}

}  // namespace

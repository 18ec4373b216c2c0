/*
 * Steps an animation by hand: the tests write frames with the kit, queue them as a sequence and
 * either seek with ShowFrame() or move a fake clock through PassAt(). The subclass logs the events
 * sent, and its listener can call back into the animation from the middle of a step. With the
 * first step at 1001 the first frame shows there, the second at 1102 and the third at 1202; other
 * expected times follow from these.
 */
#include "framework/media/XSequenceAnimation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/kit/AnimWriter.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/MediaTesting.h"

namespace {

using namespace media_testing;

constexpr int32_t kEnded = XAnimation::kSequenceEnded;
constexpr int32_t kLooped = XAnimation::kSequenceLooped;

class LoggedSequences : public XSequenceAnimation {
 public:
  using XSequenceAnimation::XSequenceAnimation;
  void OnEvent(int32_t code) override {
    // Logged before the listener runs, so events sent by a nested Stop() or Finish() land after
    // the code that triggered them; the expected lists depend on that order.
    events.push_back(code);
    if (listener) listener(code);
  }
  std::vector<int32_t> events;
  // What a listener does on an event, from inside the step.
  std::function<void(int32_t)> listener;
};

// One track entry: sprite at (h, v).
kit::AnimTrack At(uint32_t sprite, int16_t h = 0, int16_t v = 0) {
  return {sprite, true, h, v, 0, 0};
}

// Frames of 100 ms on one track showing sprites 1, 2, 3, ...
kit::AnimSequence Frames(int n, uint32_t tracks = 1) {
  kit::AnimSequence s;
  s.tracks = tracks;
  // Frame i shows sprite 1 + i % 3, so frame 39 shows sprite 1. The three zeros are the cue and
  // the two sounds. One track entry is written whatever `tracks` says, so tests with more tracks
  // replace the list.
  for (int i = 0; i < n; ++i) s.frames.push_back({100, 0, 0, 0, {At(uint32_t(1 + i % 3))}});
  return s;
}

std::unique_ptr<XSequence> Make(const kit::AnimSequence& s, bool loop = false) {
  const kit::Bytes bytes = kit::WriteAnim(s);
  // The bytes die with this call while the sequence lives on, so the tests rely on XSequence not
  // reading the caller's buffer after construction.
  auto sequence = std::make_unique<XSequence>(bytes.data(), int32_t(bytes.size()), 1, false);
  sequence->SetLoop(loop);
  return sequence;
}

class XSequenceAnimationTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Picture n is a square of n + 1 pixels; the expected scales and bounds are worked out from
    // these sizes.
    AddPicture(1, Solid(2, 2));
    AddPicture(2, Solid(3, 3));
    AddPicture(3, Solid(4, 4));
    channel_testing::ChannelPoolScope::AddSound(*fetcher, 50);
  }
  // Does nothing but set the clock unless a step is due, so loops can call it for every
  // millisecond. A negative t, as after the wrap, sign-extends to 64 bits and keeps the wanted
  // reading in its low 32 bits.
  void PassAt(int32_t t) {
    clock.Set(uint64_t(t));
    if (anim.IsEnabled() && anim.IsDue()) anim.Animate();
  }
  int32_t Sprite(int32_t track) { return anim.GetTrack(track)->GetSpriteID(); }

  channel_testing::ChannelPoolScope pool;
  XAnimationLayer layer{XSize(200, 200), nullptr, nullptr};
  LoggedSequences anim{&layer, 0};
};

TEST_F(XSequenceAnimationTest, FramesPlayOnTheirDueStepsAndTheEndComesWithTheLastFrame) {
  anim.QueueSequence(Make(Frames(3)), true);
  EXPECT_EQ(anim.GetTrackCount(), 1);
  anim.Start();
  PassAt(1001);
  EXPECT_EQ(Sprite(0), 1);
  PassAt(1101);
  EXPECT_EQ(Sprite(0), 1);
  PassAt(1102);
  EXPECT_EQ(Sprite(0), 2);
  PassAt(1202);
  EXPECT_EQ(Sprite(0), 3);
  // The end is sent in the step that shows the last frame, as no sound holds it back; kNothingLeft
  // takes one more step.
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted, kEnded}));
  PassAt(1203);
  EXPECT_EQ(anim.events.back(), XAnimation::kNothingLeft);
  EXPECT_TRUE(anim.IsIdle());
}

TEST_F(XSequenceAnimationTest, FramesKeepTheirTimesAcrossTheClocksWrap) {
  // The wrap falls between the second and third frames: s + 102 is INT32_MAX - 48, while s + 202
  // wraps to INT32_MIN + 51. Compared as plain signed numbers, the third frame would seem overdue
  // from the start.
  const int32_t s = INT32_MAX - 150;
  const auto at = [&](int32_t ms) { return XWrapAdd(s, ms); };
  clock.Set(uint32_t(s));
  anim.QueueSequence(Make(Frames(3)), true);
  anim.Start();
  PassAt(at(1));
  EXPECT_EQ(Sprite(0), 1);
  PassAt(at(102));
  EXPECT_EQ(Sprite(0), 2);
  PassAt(at(202));
  EXPECT_EQ(Sprite(0), 3);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted, kEnded}));
  PassAt(at(203));
  EXPECT_EQ(anim.events.back(), XAnimation::kNothingLeft);
  EXPECT_TRUE(anim.IsIdle());
}

// The reading INT32_MAX is a moment like any other, not the finish.
TEST_F(XSequenceAnimationTest, AStepAtTheReadingInt32MaxPlaysOnlyTheFramesDue) {
  const int32_t s = INT32_MAX - 150;
  clock.Set(uint32_t(s));
  anim.QueueSequence(Make(Frames(3)), true);
  anim.Start();
  PassAt(XWrapAdd(s, 1));
  EXPECT_EQ(Sprite(0), 1);
  // INT32_MAX is s + 150, between the second frame at s + 102 and the third at s + 202, so one
  // frame is due. Taken as AdvanceTo()'s finishing value, it would play on to sprite 3 and send
  // kEnded.
  PassAt(INT32_MAX);
  EXPECT_EQ(Sprite(0), 2);
  EXPECT_EQ(anim.events, std::vector<int32_t>{XAnimation::kStarted});
  EXPECT_FALSE(anim.IsIdle());
  PassAt(XWrapAdd(s, 202));
  EXPECT_EQ(Sprite(0), 3);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kStarted, kEnded}));
}

TEST_F(XSequenceAnimationTest, ALateStepCatchesUpWithEveryCueInOrder) {
  // More cue frames than a step used to hold.
  kit::AnimSequence s = Frames(40);
  for (int i = 1; i < 40; ++i) s.frames[size_t(i)].cue = i;
  anim.QueueSequence(Make(s), false);
  anim.Start();
  PassAt(1001);
  anim.events.clear();
  // The reading is 4951 and frame 39 falls due at 1102 + 38 * 100 = 4902, so this single step
  // plays frames 1 to 39.
  PassAt(1001 + 100 * 39 + 50);
  std::vector<int32_t> expected;
  for (int i = 1; i < 40; ++i) expected.push_back(i);
  expected.push_back(kEnded);
  EXPECT_EQ(anim.events, expected);
  EXPECT_EQ(Sprite(0), 1 + 39 % 3);
}

TEST_F(XSequenceAnimationTest, ALoopingSequenceWrapsUntilItIsFinished) {
  anim.QueueSequence(Make(Frames(2), true), false);
  anim.Start();
  // The second frame shows at 1102 and 1302, sending kLooped each time; its next turn would be
  // 1502, just after these steps.
  for (int32_t t = 1001; t <= 1500; ++t) PassAt(t);
  EXPECT_EQ(std::count(anim.events.begin(), anim.events.end(), kLooped), 2);
  EXPECT_EQ(std::count(anim.events.begin(), anim.events.end(), kEnded), 0);
  anim.events.clear();
  anim.Finish();
  EXPECT_EQ(anim.events, (std::vector<int32_t>{kEnded, XAnimation::kFinished}));
  EXPECT_TRUE(anim.IsIdle());
}

TEST_F(XSequenceAnimationTest, AnEndWaitsForTheLastFramesSound) {
  kit::AnimSequence s = Frames(2);
  s.frames[1].sound1 = 50;
  anim.QueueSequence(Make(s), false);
  anim.Start();
  PassAt(1001);
  PassAt(1102);
  EXPECT_TRUE(anim.GetChannel(1).IsPlaying());
  // Sound 50 starts with the second frame and plays until EndAll(), so the end, otherwise sent
  // with that frame, is held back through these steps.
  for (int32_t t = 1103; t < 1400; ++t) PassAt(t);
  EXPECT_EQ(std::count(anim.events.begin(), anim.events.end(), kEnded), 0);
  pool.device.EndAll();
  PassAt(1400);
  EXPECT_EQ(anim.events.back(), kEnded);
  EXPECT_EQ(pool.device.starts, 1);
}

// Another player speaks for it: the frames' sounds start nothing and the
// end does not wait for them.
TEST_F(XSequenceAnimationTest, WithItsSoundsOffAFramesSoundStartsNothing) {
  kit::AnimSequence s = Frames(2);
  s.frames[1].sound1 = 50;
  anim.SetSoundsOn(false);
  anim.QueueSequence(Make(s), false);
  anim.Start();
  for (int32_t t = 1001; t < 1300; ++t) PassAt(t);
  EXPECT_EQ(pool.device.starts, 0);
  EXPECT_EQ(std::count(anim.events.begin(), anim.events.end(), kEnded), 1);
}

TEST_F(XSequenceAnimationTest, TheNextSequenceStartsInTheStepOfTheEndAndBlanksUnusedTracks) {
  kit::AnimSequence wide = Frames(1, 5);
  for (uint32_t i = 0; i < 5; ++i) wide.frames[0].tracks.push_back(At(1, int16_t(10 * i)));
  wide.frames[0].tracks.erase(wide.frames[0].tracks.begin());
  kit::AnimSequence narrow = Frames(1, 3);
  narrow.frames[0].tracks = {At(2), At(2), At(2)};
  anim.QueueSequence(Make(wide), false);
  anim.Start();
  PassAt(1001);
  EXPECT_EQ(anim.GetTrackCount(), 5);
  EXPECT_EQ(Sprite(4), 1);
  anim.QueueSequence(Make(narrow), false);
  anim.events.clear();
  PassAt(1102);
  EXPECT_EQ(anim.events, (std::vector<int32_t>{kEnded}));
  EXPECT_EQ(Sprite(0), 2);
  EXPECT_EQ(Sprite(3), 0);
  EXPECT_EQ(Sprite(4), 0);
}

TEST_F(XSequenceAnimationTest, SizeChangesScaleTheTrackAndOneRowOfHeightIsNone) {
  kit::AnimSequence s = Frames(2, 2);
  // Sprite 1 is 2 by 2. Track 0 has a width change of 2, so its scale is (2 + 2) / 2 = 2. Track
  // 1's height change of 1 would give 3 / 2, but a single row counts as no change and the scale
  // stays 1.
  s.frames[0].tracks = {{1, true, 0, 0, 2, 0}, {1, true, 0, 0, 0, 1}};
  s.frames[1].tracks = {{1, true, 0, 0, 0, 0}, {0, false}};
  anim.QueueSequence(Make(s), false);
  anim.Start();
  PassAt(1001);
  EXPECT_EQ(anim.GetTrack(0)->GetHScale(), XFixed::kTwo);
  EXPECT_EQ(anim.GetTrack(0)->GetVScale(), XFixed::kOne);
  EXPECT_EQ(anim.GetTrack(1)->GetHScale(), XFixed::kOne);
  EXPECT_EQ(anim.GetTrack(1)->GetVScale(), XFixed::kOne);
}

TEST_F(XSequenceAnimationTest, ScalingMovesTracksByTheirOffsetsAndKeepsTheirOwnChange) {
  kit::AnimSequence s = Frames(1, 1);
  s.frames[0].tracks = {{1, true, 10, -6, 2, 0}};
  anim.MoveTo(XPoint(50, 50));
  anim.QueueSequence(Make(s), false);
  anim.ShowFrame(0);
  EXPECT_EQ(anim.GetTrack(0)->GetPosition(), XPoint(60, 44));
  anim.SetScale(XFixed::kHalf, XFixed::kHalf);
  // Halving turns the offset (10, -6) into (5, -3) around the unmoved position (50, 50). The
  // track's own width factor, (2 + 2) / 2 = 2, multiplies with the half to 1; the unchanged height
  // leaves the plain half.
  EXPECT_EQ(anim.GetTrack(0)->GetPosition(), XPoint(55, 47));
  EXPECT_EQ(anim.GetTrack(0)->GetHScale(), XFixed::kOne);
  EXPECT_EQ(anim.GetTrack(0)->GetVScale(), XFixed::kHalf);
}

TEST_F(XSequenceAnimationTest, ShowFrameSeeksWithoutEventsOrSounds) {
  kit::AnimSequence s = Frames(3);
  s.frames[2].cue = 9;
  s.frames[2].sound1 = 50;
  anim.QueueSequence(Make(s), false);
  anim.ShowFrame(99);
  EXPECT_EQ(Sprite(0), 3);
  anim.ShowFrame(0);
  EXPECT_EQ(Sprite(0), 1);
  EXPECT_TRUE(anim.events.empty());
  EXPECT_EQ(pool.device.starts, 0);
}

TEST_F(XSequenceAnimationTest, FinishDisableAndEnable) {
  anim.Finish();
  EXPECT_EQ(anim.events, (std::vector<int32_t>{XAnimation::kFinished}));
  anim.events.clear();

  anim.QueueSequence(Make(Frames(3)), false);
  anim.Start();
  PassAt(1001);
  anim.events.clear();
  anim.SetEnabled(false);
  // Disabling finishes first: the remaining frames play out, which leaves sprite 3 showing, and
  // kDisabling follows kFinished.
  EXPECT_EQ(anim.events, (std::vector<int32_t>{kEnded, XAnimation::kFinished, XAnimation::kDisabling}));
  EXPECT_EQ(Sprite(0), 3);
  anim.QueueSequence(Make(Frames(3)), false);
  anim.SetEnabled(true);
  EXPECT_FALSE(anim.IsRunning());
}

TEST_F(XSequenceAnimationTest, TracksAreCappedAndStackedInFrontOfTheAnimation) {
  kit::AnimSequence many;
  many.tracks = 1000000000;
  anim.QueueSequence(Make(many), false);
  EXPECT_EQ(anim.GetTrackCount(), XSequenceAnimation::kMaxTracks);
  anim.SetTrackCount(3);
  ASSERT_EQ(layer.GetAnimationCount(), 4);
  // From the front: the last track first, the animation behind track 0.
  EXPECT_EQ(layer.GetAnimationAt(0), anim.GetTrack(2));
  EXPECT_EQ(layer.GetAnimationAt(2), anim.GetTrack(0));
  EXPECT_EQ(layer.GetAnimationAt(3), &anim);
  EXPECT_FALSE(anim.GetTrack(0)->IsAttached());
}

TEST_F(XSequenceAnimationTest, HitsAndBoundsAreThoseOfTheTracks) {
  kit::AnimSequence s = Frames(1, 2);
  s.frames[0].tracks = {At(1, 0, 0), At(2, 20, 0)};
  anim.QueueSequence(Make(s), false);
  anim.ShowFrame(0);
  EXPECT_EQ(anim.GetTracksBounds(), XRect(0, 0, 23, 3));
  EXPECT_EQ(anim.FindTrackAt(XPoint(21, 1)), 1);
  EXPECT_TRUE(anim.HitTest(XPoint(1, 1)));
  // This point is inside the joined bounds but in the gap between track 0, which ends at 2, and
  // track 1, which starts at 20: a hit needs a track.
  EXPECT_FALSE(anim.HitTest(XPoint(10, 1)));
  EXPECT_TRUE(anim.GetBounds().IsEmpty());
}

TEST_F(XSequenceAnimationTest, AListenerThatStopsOrFinishesOnACueIsNotUndoneByTheStep) {
  for (const bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finish" : "stop");
    const int32_t base = finish ? 2001 : 1001;
    pool.device.starts = 0;
    kit::AnimSequence s = Frames(3);
    s.frames[1].cue = 7;
    s.frames[1].sound1 = 50;
    anim.QueueSequence(Make(s), false);
    anim.listener = [&](int32_t code) {
      if (code != 7) return;
      if (finish)
        anim.Finish();
      else
        anim.Stop();
    };
    anim.Start();
    PassAt(base);
    anim.events.clear();
    PassAt(base + 101);
    anim.listener = nullptr;
    EXPECT_FALSE(anim.IsRunning());
    EXPECT_EQ(pool.device.starts, 0) << "the step's sound starts after the stop";
    for (int32_t t = base + 102; t < base + 400; ++t) PassAt(t);
    const int32_t last = finish ? XAnimation::kFinished : XAnimation::kStopped;
    EXPECT_EQ(anim.events.back(), last) << "no step ran after it";
    // Empties the queue in case Stop() left the sequence there, so the second pass plays only its
    // own.
    anim.Finish();
  }
}

TEST_F(XSequenceAnimationTest, AListenerThatFinishesOnAnEndOrALoopHearsEachOnce) {
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "end");
    const int32_t base = loop ? 2001 : 1001;
    anim.QueueSequence(Make(Frames(2), loop), false);
    anim.QueueSequence(Make(Frames(2)), false);
    anim.listener = [&](int32_t code) {
      if (code == kEnded || code == kLooped) anim.Finish();
    };
    anim.Start();
    PassAt(base);
    anim.events.clear();
    PassAt(base + 101);
    anim.listener = nullptr;
    // The listener calls Finish() again on each kEnded, nested in the first Finish(), yet
    // kFinished comes once. In the loop case finishing also ends the looping sequence, hence two
    // kEnded after kLooped.
    const std::vector<int32_t> expected =
        loop ? std::vector<int32_t>{kLooped, kEnded, kEnded, XAnimation::kFinished}
             : std::vector<int32_t>{kEnded, kEnded, XAnimation::kFinished};
    EXPECT_EQ(anim.events, expected);
    EXPECT_TRUE(anim.IsIdle());
  }
}

}  // namespace

/*
 * Drives an instruction-list player through a real sequence and group, with a hand-set clock
 * standing in for the animation layer's passes. A test builds a queue, hands it to a player in the
 * group, starts, preloads or halts the sequence, then compares the animation's state, the
 * preloaded media and the posted messages. Some tests let the player make its own animation,
 * others lend it one of the test's, which must stay usable once the player has gone. Reading the
 * posted messages also clears them, so a bare Posted() call drops what came before the step under
 * test.
 */
#include "framework/media/TClAnimMediaPlayer.h"

#include <gtest/gtest.h>

#include "framework/appbase/XPostedCallback.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/MediaSeqTesting.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"

namespace {

using namespace media_seq_testing;

// Counts its runs and its deletion.
class CountedMove : public XIMove {
 public:
  // Moves its animation by (1, 0) at each run, so the position shows how often it ran.
  CountedMove(int& deaths) : XIMove(1, 0), m_deaths(deaths) {}
  ~CountedMove() override { ++m_deaths; }

 private:
  // Refers to a counter in the test body, which must outlive the queue that deletes this object.
  int& m_deaths;
};

class TClAnimMediaPlayerTest : public MediaSeqTest {
 protected:
  // Pictures 1 and 2 and sound 50 are what MakeQueue's instructions name; an id not added here,
  // such as 404, cannot be preloaded.
  void SetUp() override {
    MediaSeqTest::SetUp();
    AddPicture(1, media_testing::Solid(2, 2));
    AddPicture(2, media_testing::Solid(3, 3));
    channel_testing::ChannelPoolScope::AddSound(*fetcher, 50);
    group = AddGroup();
  }
  // sprite 1, mark 3, pause 100, sprite 2 at (9, 9), sound 50
  TInstPreloadQueue* MakeQueue() {
    // The preload instructions register their ids with the queue as they are constructed, so this
    // list yields two sprite ids and one sound id.
    auto* q = new TInstPreloadQueue;
    q->AddInstruction(new TIPreloadSetSpriteID(1, *q));
    q->AddInstruction(new TIEventMarker(3));
    q->AddInstruction(new XIPause(100));
    q->AddInstruction(new TIPreloadSpriteIDMoveTo(2, 9, 9, *q));
    q->AddInstruction(new TIPreloadPlaySound(50, *q));
    return q;
  }
  TClAnimMediaPlayer* AddPlayer(TInstPreloadQueue* queue) {
    // The group owns the player, and the player owns the queue and the animation it makes here.
    // The 77 is the user word that comes back from GetData.
    auto* player = new TClAnimMediaPlayer(&layer, queue, 77, 0, 0, 0);
    group->AddPlayer(player);
    return player;
  }
  // Layer passes from the current reading to t, one millisecond apart.
  void RunTo(int32_t t) {
    // Needs the fixture's player to be set and its animation to exist for the whole run.
    TClassicAnimation* a = player->GetAnimation();
    // Steps through each millisecond instead of jumping to t, so that an instruction after a pause
    // runs at its own due time.
    for (int32_t now = int32_t(clock.NowMilliseconds()); now <= t; ++now) {
      clock.Set(uint64_t(now));
      if (a->IsEnabled() && a->IsDue()) a->Animate();
    }
  }

  channel_testing::ChannelPoolScope pool;
  XAnimationLayer layer{XSize(100, 100), nullptr, nullptr};
  TMediaGroup* group = nullptr;
  // Not owned: it dangles once the group deletes its players, so tests that do so clear it first.
  TClAnimMediaPlayer* player = nullptr;
};

TEST_F(TClAnimMediaPlayerTest, TheListPlaysReportsItsMarkAndHidesAtItsEnd) {
  player = AddPlayer(MakeQueue());
  player->SetHideAtEnd(true);
  EXPECT_EQ(player->GetAnimation()->GetData(), 77);
  sequence->Start();
  EXPECT_EQ(player->GetQueue()->GetSpritePreloader().GetHeldCount(), 2);
  EXPECT_EQ(player->GetQueue()->GetSoundPreloader().GetHeldCount(), 1);
  // Drops the start's messages, so that the next check sees the mark alone.
  Posted();
  // Far enough for the sprite and the mark but not for the pause of 100, hence sprite 1 is still
  // showing.
  RunTo(1001);
  EXPECT_EQ(player->GetAnimation()->GetSpriteID(), 1);
  EXPECT_EQ(Posted(), Kinds{K::kPlayerMark});
  RunTo(1300);
  EXPECT_EQ(player->GetAnimation()->GetSpriteID(), 2);
  EXPECT_EQ(player->GetAnimation()->GetPosition(), XPoint(9, 9));
  EXPECT_EQ(pool.device.starts, 1);
  EXPECT_FALSE(player->GetAnimation()->IsVisible());
  // The end climbs from the player through its set and group to the sequence, because each holds
  // nothing else to wait for.
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

TEST_F(TClAnimMediaPlayerTest, AHaltRunsTheRestSilentlyWithoutMarkOrReport) {
  player = AddPlayer(MakeQueue());
  player->SetHideAtEnd(true);
  sequence->Start();
  Posted();
  // Halts before any layer pass, so all of the list is still to run. Sprite 2 at (9, 9) shows that
  // the rest was carried out at once, while the zero device starts show that the sound was left
  // out.
  sequence->Halt(false, 0);
  EXPECT_TRUE(player->IsHalted());
  EXPECT_EQ(player->GetAnimation()->GetSpriteID(), 2);
  EXPECT_EQ(player->GetAnimation()->GetPosition(), XPoint(9, 9));
  EXPECT_EQ(pool.device.starts, 0);
  EXPECT_FALSE(player->GetAnimation()->IsVisible());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(Posted(), Kinds{});
}

TEST_F(TClAnimMediaPlayerTest, EveryPlayRunsTheSameInstructionsAndDeletesNone) {
  int deaths = 0;
  auto* q = new TInstPreloadQueue;
  q->AddInstruction(new CountedMove(deaths));
  q->AddInstruction(new CountedMove(deaths));
  player = AddPlayer(q);
  for (int play = 1; play <= 2; ++play) {
    sequence->Start();
    RunTo(int32_t(clock.NowMilliseconds()) + 5);
    // Two moves of (1, 0) a play give x = 2 after the first and x = 4 after the second, so the
    // second play ran the same two objects again.
    EXPECT_EQ(player->GetAnimation()->GetPosition(), XPoint(2 * play, 0)) << play;
    EXPECT_FALSE(sequence->IsStarted()) << play;
  }
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(q->GetCount(), 2);
  player = nullptr;
  sequence->Halt(false, 0);
  // Deleting the player deletes its queue, and only then do the two moves go.
  group->DeleteAll();
  EXPECT_EQ(deaths, 2);
}

TEST_F(TClAnimMediaPlayerTest, MarksBelowOneReportNothing) {
  auto* q = new TInstPreloadQueue;
  q->AddInstruction(new TIEventMarker(0));
  q->AddInstruction(new TIEventMarker(-1));
  q->AddInstruction(new TIEventMarker(-4));
  // Outlasts the run to 1100, so no finishing message can mix with the marks.
  q->AddInstruction(new XIPause(1000));
  player = AddPlayer(q);
  sequence->Start();
  Posted();
  RunTo(1100);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(Posted(), Kinds{});
}

TEST_F(TClAnimMediaPlayerTest, AnEmptyQueueFinishesAtOnce) {
  player = AddPlayer(new TInstPreloadQueue);
  sequence->Start();
  EXPECT_FALSE(sequence->IsStarted());
}

TEST_F(TClAnimMediaPlayerTest, AnUnplayedPlayerLetsItsMediaGoOnHalt) {
  auto* q = MakeQueue();
  player = AddPlayer(q);
  // Preloads without starting, so the halt has no play to end but still has media to release.
  sequence->Preload();
  EXPECT_EQ(q->GetSpritePreloader().GetHeldCount(), 2);
  sequence->Halt(false, 0);
  EXPECT_EQ(q->GetSpritePreloader().GetHeldCount(), 0);
  EXPECT_EQ(q->GetSoundPreloader().GetHeldCount(), 0);
}

TEST_F(TClAnimMediaPlayerTest, AnAnimationThatNoPlayerStartedEndsWithoutReaching) {
  // An animation of the screen's, busy with a list of its own.
  TClassicAnimation shared(&layer, 0, 0, 0, 0);
  shared.AddInstruction(new XIPause(1000));
  ASSERT_TRUE(shared.IsPlaying());
  // Passing false leaves the animation with the test; it is a local object that the player must
  // not delete.
  player = new TClAnimMediaPlayer(&shared, false, MakeQueue());
  player->SetHideAtEnd(true);
  group->AddPlayer(player);
  sequence->Preload();
  sequence->Halt(false, 0);
  EXPECT_FALSE(shared.IsPlaying());
  // Still visible despite hide at end, since this player never started the list that was ended.
  EXPECT_TRUE(shared.IsVisible());
  EXPECT_EQ(Posted(), Kinds{});
  shared.AddInstruction(new XIPause(1000));
  shared.Cancel();
  player = nullptr;
  group->DeleteAll();
}

TEST_F(TClAnimMediaPlayerTest, TheInitialSpriteShowsAtPreloadAndMissingMediaAreSkipped) {
  auto* q = new TInstPreloadQueue;
  q->AddInstruction(new TIPreloadSetSpriteID(404, *q));
  q->AddInstruction(new TIPreloadSetSpriteID(1, *q));
  player = AddPlayer(q);
  player->SetInitialSprite(true, 2);
  sequence->Preload();
  EXPECT_EQ(player->GetAnimation()->GetSpriteID(), 2);
  // The id list keeps 404 as well as 1, but only sprite 1 is held. Sprite 2 is on show without any
  // instruction having run.
  EXPECT_EQ(q->GetSpritePreloader().GetIDs(), (std::vector<int32_t>{404, 1}));
  EXPECT_EQ(q->GetSpritePreloader().GetHeldCount(), 1);
}

// Layer passes over an animation of the screen's, one millisecond apart.
void RunAnimation(platform::ManualClock& clock, XAnimation& a, int32_t to) {
  // Works like RunTo, but takes the animation itself, so it needs no player and can run after the
  // player has gone.
  for (int32_t now = int32_t(clock.NowMilliseconds()); now <= to; ++now) {
    clock.Set(uint64_t(now));
    if (a.IsEnabled() && a.IsDue()) a.Animate();
  }
}

TEST_F(TClAnimMediaPlayerTest, AScreensAnimationOutlivesThePlayerThatLentItAList) {
  // Disabled, so the list it was lent is still in it after the halt.
  auto shared = std::make_unique<TClassicAnimation>(&layer, 0, 0, 0, 0);
  shared->SetEnabled(false);
  group->AddPlayer(new TClAnimMediaPlayer(shared.get(), false, MakeQueue()));
  sequence->Start();
  sequence->Halt(false, 0);
  sequence.reset();
  shared->SetEnabled(true);
  RunAnimation(clock, *shared, 1400);
  EXPECT_FALSE(shared->IsPlaying());
}

TEST_F(TClAnimMediaPlayerTest, AScreensAnimationReusedAfterThePlayReportsNothingMore) {
  TClassicAnimation shared(&layer, 0, 0, 0, 0);
  auto* q = new TInstPreloadQueue;
  q->AddInstruction(new TIEventMarker(3));
  auto* played = new TClAnimMediaPlayer(&shared, false, q);
  played->SetHideAtEnd(true);
  group->AddPlayer(played);
  sequence->Start();
  RunAnimation(clock, shared, 1010);
  ASSERT_FALSE(sequence->IsStarted());
  Posted();
  // Undoes the hiding at the end of the play, so that the last check would notice a second one.
  shared.SetVisible(true);
  shared.AddInstruction(new TIEventMarker(3));
  RunAnimation(clock, shared, 1020);
  shared.AddInstruction(new XIPause(100));
  shared.Finish();
  EXPECT_EQ(Posted(), Kinds{});
  EXPECT_TRUE(shared.IsVisible());
  sequence.reset();
}

TEST_F(TClAnimMediaPlayerTest, HidingAtTheEndLeavesTheNextPlayerOfTheSameAnimationShown) {
  TClassicAnimation shared(&layer, 0, 0, 0, 0);
  auto* q1 = new TInstPreloadQueue;
  q1->AddInstruction(new XIMove(1, 0));
  auto* q2 = new TInstPreloadQueue;
  q2->AddInstruction(new XIPause(100));
  auto* first = new TClAnimMediaPlayer(&shared, false, q1);
  first->SetHideAtEnd(true);
  // Both players use one animation in turn: the first ends after its move and hides it, then the
  // second must show it again for its pause.
  group->AppendPlayer(first);
  group->AppendPlayer(new TClAnimMediaPlayer(&shared, false, q2));
  sequence->Start();
  RunAnimation(clock, shared, 1010);
  EXPECT_TRUE(shared.IsPlaying());
  EXPECT_TRUE(shared.IsVisible());
  // Lets the players go while the local animation they point to still exists.
  sequence.reset();
}

}  // namespace

/*
 * Checks how the player hands its 'ANIM' sequences to an animation and what it reports while it
 * preloads, plays, halts, flushes or is deleted. The fixture stores short sequences with known
 * sprites and cues, so a track's sprite id tells which 'ANIM' was shown last, and a mark tells
 * that a sequence with cues ran. Tests move the clock by hand and then run the layer. Reports are
 * posted, not delivered at once, so they have to be drained before they are read. The last cases
 * cover attachments whose sprites follow a track.
 */
#include "framework/media/TSeqAnimMediaPlayer.h"

#include <gtest/gtest.h>

#include "content/kit/AnimWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/MediaSeqTesting.h"
#include "framework/media/TAttachableSeqAnimation.h"
#include "framework/media/ZTrackAnimation.h"

namespace {

using namespace media_seq_testing;

// n frames of 100 ms on one track showing sprite `sprite`, with the cues
// given per frame.
kit::Bytes Anim(int n, uint32_t sprite, std::vector<int32_t> cues = {}) {
  kit::AnimSequence s;
  // Frames past the end of the cue list get cue 0, which the animation's OnEvent passes to nobody.
  // With n 4 and cues {0, 2, 0, 5} the second frame carries 2 and the fourth 5.
  for (int i = 0; i < n; ++i)
    s.frames.push_back({100, i < int(cues.size()) ? cues[size_t(i)] : 0, 0, 0, {{sprite, true, 0, 0, 0, 0}}});
  return kit::WriteAnim(s);
}

// Sprite 1 is 100 by 60 and sprite 2 is 4 by 4. 'ANIM' 10 is two frames of sprite 1, 11 two frames
// of sprite 2, 12 a single frame of sprite 1, and 20 four frames of sprite 1 with the cues 2 and
// 5. Only 20 has cues, so a mark in a test always comes from it.
class SeqAnimPlayerTest : public MediaSeqTest {
 protected:
  void SetUp() override {
    MediaSeqTest::SetUp();
    AddPicture(1, media_testing::Solid(100, 60));
    AddPicture(2, media_testing::Solid(4, 4));
    fetcher->Add(XSequence::kType, 10, Anim(2, 1));
    fetcher->Add(XSequence::kType, 11, Anim(2, 2));
    fetcher->Add(XSequence::kType, 12, Anim(1, 1));
    fetcher->Add(XSequence::kType, 20, Anim(4, 1, {0, 2, 0, 5}));
  }
  // A one-player sequence; answers the player.
  TSeqAnimMediaPlayer* Play(TSeqAnimMediaPlayer* player) {
    // The sequence starts before the caller gets the player back, so an id added to the returned
    // player comes after the preload and is not part of this play.
    AddGroup()->AppendPlayer(player);
    sequence->Start();
    return player;
  }
  // An animation is due only when its next frame time lies strictly before the reading. That is
  // why the tests step to 1001 and not to a round 1000.
  void Step(int32_t t) {
    clock.Set(uint64_t(t));
    layer.RunAnimations();
  }
  // Steps of 50 ms from the reading on, for a second.
  void RunFrom(int32_t t) {
    // From 1001 this makes 20 steps, the last at 1951. The longest 'ANIM' here lasts 400 ms, so it
    // has run out well before the end.
    for (int32_t end = t + 1000; t < end; t += 50) Step(t);
  }
  // The marks reported since the last call, once the reports have run.
  std::vector<int32_t> Marks() {
    // Marks are posted reports, so without the drain the newest would be missed. All reports are
    // cleared afterwards, not just the marks, so each call starts from an empty recorder.
    DrainPostedCallbacks();
    std::vector<int32_t> marks;
    for (const Report& r : recorder.reports)
      if (r.kind == K::kPlayerMark) marks.push_back(r.value);
    recorder.reports.clear();
    return marks;
  }

  channel_testing::ChannelPoolScope pool;
  XAnimationLayer layer{XSize(300, 300), nullptr, nullptr};
};

TEST_F(SeqAnimPlayerTest, ShowsTheFirstFrameAtPreloadAndFinishesWhenTheQueueRunsOut) {
  auto* player = new TSeqAnimMediaPlayer(&layer, 1, true, 0);
  player->AddANIMs(3, 10, 11, 12);
  // Hidden first, so that the visible check below can only hold if the preload shows the
  // animation.
  player->GetAnimation()->SetVisible(false);
  AddGroup()->AppendPlayer(player);
  sequence->Preload();
  TSequenceAnimation* anim = player->GetAnimation();
  EXPECT_TRUE(anim->IsVisible());
  EXPECT_EQ(anim->GetCurrentSequence()->GetId(), 10);
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), 1);
  // The first of the three sequences has gone to the animation to be shown; the other two wait in
  // the player until the play hands them over.
  EXPECT_EQ(player->GetPreloadedCount(), 2);
  sequence->Start();
  EXPECT_EQ(player->GetPreloadedCount(), 0);
  Posted();
  // The three sequences have 2, 2 and 1 frames of 100 ms, 500 ms together, so the queue runs out
  // within these steps.
  for (int32_t t = 1001; t < 2000; t += 50) Step(t);
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

TEST_F(SeqAnimPlayerTest, AClickIsOneClickedReportUnlessClicksAreIgnored) {
  TSeqAnimMediaPlayer* player = Play(new TSeqAnimMediaPlayer(&layer, 1, false, 0));
  player->AddANIM(10);
  TSequenceAnimation* anim = player->GetAnimation();
  anim->SetClickValue(33);
  Posted();
  XEvent click{};
  // The click needs no running frame: HandleMouseDown looks only at whether a player holds the
  // animation and whether clicks are ignored.
  EXPECT_TRUE(anim->HandleMouseDown(click));
  // The report is posted, so nothing has arrived before the drain.
  ASSERT_EQ(recorder.reports.size(), 0u);
  DrainPostedCallbacks();
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].kind, K::kAnimClicked);
  EXPECT_EQ(recorder.reports[0].player, player);
  EXPECT_EQ(recorder.reports[0].value, 33);
  anim->SetIgnoreClicks(true);
  EXPECT_FALSE(anim->HandleMouseDown(click));
  // No player ever took this animation, so the click stays unhandled although clicks are not
  // ignored.
  TSequenceAnimation loose(&layer, 1, 0, nullptr);
  EXPECT_FALSE(loose.HandleMouseDown(click));
}

TEST_F(SeqAnimPlayerTest, HaltingReportsTheRemainingCuesAsMarksButNoEnd) {
  TSeqAnimMediaPlayer* player = Play(new TSeqAnimMediaPlayer(&layer, 1, false, 0));
  player->AddANIM(20);
  // The ids are read at preload: play the player again now that it has one.
  sequence->Halt(false, 0);
  Posted();
  sequence->Start();
  Posted();
  // The clock has not moved since the start, so both cues of 'ANIM' 20 are still to come and the
  // halt has to deliver them. A finish among the reports would fail the kind check in the loop.
  sequence->Halt(false, 0);
  DrainPostedCallbacks();
  std::vector<int32_t> marks;
  for (const Report& r : recorder.reports) {
    EXPECT_EQ(r.kind, K::kPlayerMark);
    marks.push_back(r.value);
  }
  EXPECT_EQ(marks, (std::vector<int32_t>{2, 5}));
}

TEST_F(SeqAnimPlayerTest, FlushingPlayersOfOneAnimationKeepsTheLastPlayersAnim) {
  // Declared before both players, so it is destroyed after them.
  TSequenceAnimation shared(&layer, 1, 0, nullptr);
  TSeqAnimMediaPlayer a(&shared, false, false);
  TSeqAnimMediaPlayer b(&shared, false, false);
  a.AddANIMs(2, 10, 11);
  b.AddANIM(12);
  ZMediaSeqFlushList list;
  a.OnFlush(list, true);
  b.OnFlush(list, true);
  // Both players name the same animation, so they share one entry, and the later flush replaces
  // its id: 11, the last of the first player, gives way to 12.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHead()->GetAnimID(), 12);
  EXPECT_EQ(list.GetHead()->GetAnimation(), &shared);
  // Emptied so that the count below speaks for the owning player alone. With the skip flag on, a
  // player that owns its animation adds no entry.
  list.DeleteAll();
  TSeqAnimMediaPlayer owner(&layer, 1, false, 0);
  owner.AddANIM(10);
  owner.OnFlush(list, true);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(SeqAnimPlayerTest, AFlushLeavesTheLastFrameShownAndNothingQueuedForTheNextPlay) {
  TSequenceAnimation shared(&layer, 1, 0, nullptr);
  auto* first = new TSeqAnimMediaPlayer(&shared, false, false);
  // 'ANIM' 20 is still waiting when the flush comes during 10. Its cues make it easy to notice if
  // it stays in the queue.
  first->AddANIMs(2, 10, 20);
  Play(first);
  Step(1001);
  sequence->Flush(false, false, 0);
  EXPECT_EQ(shared.GetCurrentSequence(), nullptr);
  EXPECT_EQ(shared.GetTrack(0)->GetSpriteID(), 1);
  // Throws away what the first play and its flush reported, so the later check sees the second
  // play only.
  Marks();
  // The screen plays the same animation again with another player.
  auto again = std::make_unique<TMediaSequence>(8);
  again->AddCallback(&recorder);
  auto* group = new TMediaGroup;
  again->AddGroup(group);
  auto* second = new TSeqAnimMediaPlayer(&shared, false, false);
  second->AddANIM(11);
  group->AppendPlayer(second);
  again->Start();
  RunFrom(1101);
  // 'ANIM' 11 has no cues, so a mark 2 or 5 here could only come from a 20 left over from the
  // first player.
  EXPECT_EQ(Marks(), std::vector<int32_t>{}) << "the flushed 'ANIM' played again";
  EXPECT_EQ(shared.GetTrack(0)->GetSpriteID(), 2);
  again->Halt(false, 0);
}

// Both cases leave the shown sequence queued on the animation before the real play. If the play
// queued it again beside the old one, the marks would be 2, 5, 2, 5 instead of 2, 5.
TEST_F(SeqAnimPlayerTest, TheSequenceShownAtPreloadPlaysOnceAfterAHaltOrASecondPreload) {
  const struct {
    const char* what;
    void (*before)(TMediaSequence&);
  } cases[] = {
      {"a halt before play",
       [](TMediaSequence& s) {
         s.Preload();
         s.Halt(false, 0);
       }},
      {"a second preload",
       [](TMediaSequence& s) {
         s.Preload();
         s.Preload();
       }},
  };
  int32_t t = 1001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto played = std::make_unique<TMediaSequence>(8);
    played->AddCallback(&recorder);
    auto* group = new TMediaGroup;
    played->AddGroup(group);
    auto* player = new TSeqAnimMediaPlayer(&layer, 1, true, 0);
    player->AddANIM(20);
    group->AppendPlayer(player);
    c.before(*played);
    played->Start();
    RunFrom(t);
    // The clock must not go back between the cases: the first ends its steps at 1951 and the
    // second begins at 2001.
    t += 1000;
    EXPECT_EQ(Marks(), (std::vector<int32_t>{2, 5}));
    EXPECT_TRUE(player->GetAnimation()->IsIdle());
  }
}

TEST_F(SeqAnimPlayerTest, AFlushBeforePlayLeavesTheLastAnimShown) {
  auto* player = new TSeqAnimMediaPlayer(&layer, 1, true, 0);
  player->AddANIMs(2, 10, 11);
  AddGroup()->AppendPlayer(player);
  sequence->Preload();
  TSequenceAnimation* anim = player->GetAnimation();
  // The preload shows 'ANIM' 10 by its sprite 1. The flush then has to move on to the last id, 11,
  // whose sprite is 2, though the player never played.
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), 1);
  sequence->Flush(false, false, 0);
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), 2);
  EXPECT_EQ(anim->GetCurrentSequence(), nullptr);
}

// A sequence deleted after its preload, never halted: the shared animation
// must not open its next play with the 'ANIM' shown then.
TEST_F(SeqAnimPlayerTest, ASequenceDeletedAfterItsPreloadLeavesNothingQueuedOnASharedAnimation) {
  TSequenceAnimation shared(&layer, 1, 0, nullptr);
  auto* player = new TSeqAnimMediaPlayer(&shared, false, true);
  player->AddANIM(10);
  AddGroup()->AppendPlayer(player);
  sequence->Preload();
  // Proves that the preload really put the 'ANIM' on the shared animation; otherwise the idle
  // checks below would hold without any work.
  EXPECT_EQ(shared.GetTrack(0)->GetSpriteID(), 1);
  // Deletes the player along with its sequence while the shown 'ANIM' is still queued, so the
  // player has to take it back as it goes.
  sequence.reset();
  DrainPostedCallbacks();
  EXPECT_TRUE(shared.IsIdle());
  EXPECT_EQ(shared.GetCurrentSequence(), nullptr);
}

// 'ANIM' 20 is played directly on the animation before and after the sequence. Its cues and its
// end would turn into marks and a finish if the player were still attached. In between, the
// player's own 'ANIM' 12 has no cues, so its play gives only the start and finish reports.
TEST_F(SeqAnimPlayerTest, APlayerHearsItsSharedAnimationOnlyWhileItPlays) {
  TSequenceAnimation shared(&layer, 1, 0, nullptr);
  auto* player = new TSeqAnimMediaPlayer(&shared, false, false);
  player->AddANIM(12);
  AddGroup()->AppendPlayer(player);
  // The screen plays its animation while the sequence has not started.
  const auto screenPlays = [&](int32_t t) {
    shared.QueueSequenceByID(XSequence::kType, 20, false);
    shared.Start();
    RunFrom(t);
  };
  screenPlays(1001);
  EXPECT_EQ(Posted(), Kinds{}) << "a sequence never started";
  sequence->Start();
  RunFrom(2001);
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kSequenceStarted, K::kGroupStarted, K::kPlayerFinished,
                             K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
  screenPlays(3001);
  EXPECT_EQ(Posted(), Kinds{}) << "a finished sequence";
}

TEST_F(SeqAnimPlayerTest, AddANIMsAppendsTheFirstIdEvenForACountOfZero) {
  TSeqAnimMediaPlayer player(&layer, 1, false, 0);
  // The first id goes in before the count is looked at, so a count of 0 still adds 5. The next
  // call asks for 100, above kMaxAddCount of 99, and adds neither 6 nor 7.
  player.AddANIMs(0, 5);
  player.AddANIMs(100, 6, 7);
  EXPECT_EQ(player.GetANIMs(), (std::vector<int32_t>{5}));
}

TEST_F(SeqAnimPlayerTest, AnUnknownAnimIsLeftOutAndThePlayerStillEnds) {
  TSeqAnimMediaPlayer* player = Play(new TSeqAnimMediaPlayer(&layer, 1, false, 0));
  player->AddANIM(999);
  Posted();
  Step(1001);
  Step(1002);
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

TEST_F(SeqAnimPlayerTest, APlayerNoticesItsAnimationHasGone) {
  auto* anim = new TSequenceAnimation(&layer, 1, 0, nullptr);
  TSeqAnimMediaPlayer player(anim, false, false);
  // Hiding is asked for so that the halt and the flush also reach the step that would touch the
  // animation, which is gone by then.
  player.SetHideAtEnd(true);
  delete anim;
  EXPECT_TRUE(player.OnHalt());
  player.SetAnimLayer(4);
  player.HandleSequenceFlushed();
  ZMediaSeqFlushList list;
  // Owned animations are not skipped here, so the list stays empty only because there is no
  // animation left to enter.
  player.OnFlush(list, false);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(SeqAnimPlayerTest, ACentredFollowerSitsInTheMiddleOfItsTrack) {
  TAttachableSeqAnimation anim(&layer, 1, 0, nullptr);
  anim.MoveTo(XPoint(10, 10));
  auto* follower = new XSpriteAnimation(&layer);
  AddPicture(3, media_testing::Solid(20, 10));
  follower->SetSpriteID(3);
  anim.Attach(new TSATrackAnimAttachment(follower, true), 0, true);
  EXPECT_EQ(anim.GetSingleTrack(), 0);
  anim.QueueSequenceByID(XSequence::kType, 10, false);
  anim.ShowFrame(0);
  const XPoint corner = anim.GetTrack(0)->GetBounds().TopLeft();
  // The track shows sprite 1, 100 by 60, and the follower is 20 by 10: (100 - 20) / 2 is 40 and
  // (60 - 10) / 2 is 25.
  EXPECT_EQ(follower->GetPosition(), corner + XPoint(40, 25));
  anim.MoveBy(5, 0);
  EXPECT_EQ(follower->GetPosition(), corner + XPoint(45, 25));
  anim.SetLayer(7);
  EXPECT_EQ(follower->GetLayer(), 7);
  anim.SetVisible(false);
  EXPECT_FALSE(follower->IsVisible());
  anim.Attach(new TSeqAnimTrackAttachment, 1, true);
  // The single track is answered only while one track has attachments. With a second attachment on
  // track 1 the answer becomes -1.
  EXPECT_EQ(anim.GetSingleTrack(), -1);
}

TEST_F(SeqAnimPlayerTest, AFollowerStaysWithinTheStackingRange) {
  TAttachableSeqAnimation anim(&layer, 1, 0, nullptr);
  anim.SetLayer(0);
  auto* follower = new XSpriteAnimation(&layer);
  follower->SetLayer(10);
  anim.Attach(new TSATrackAnimAttachment(follower, true), 0, true);
  anim.SetLayer(INT32_MAX);
  // The follower began at 10 with the animation at 0. Moved along by INT32_MAX it would pass the
  // end of the range by 10 and wrap to a negative value, so it stops at the end.
  EXPECT_EQ(follower->GetLayer(), INT32_MAX);
  anim.SetLayer(-10);
  anim.SetLayer(INT32_MIN);
  EXPECT_EQ(follower->GetLayer(), INT32_MIN);
}

// At the layer's end the follower in front goes first; the attachment that
// owns it must not delete it again.
TEST_F(SeqAnimPlayerTest, AnOwnedFollowerDeletedByItsLayerFirstIsNotDeletedAgain) {
  auto* own = new XAnimationLayer(XSize(200, 200), true, nullptr, nullptr);
  auto* anim = new TAttachableSeqAnimation(own, 1, 0, nullptr);
  anim->SetLayer(1);
  auto* follower = new XSpriteAnimation(own);
  // One above the animation's 1, so the follower is in front, the order this case depends on.
  follower->SetLayer(2);
  auto* attachment = new TSATrackAnimAttachment(follower, true);
  anim->Attach(attachment, 0, true);
  // There is nothing to expect afterwards: the case passes by getting through this delete, in
  // which the follower may be freed only once.
  delete own;
}

}  // namespace

/*
 * Checks when a sound player notices its end and what it reports if the sound is unknown, has no
 * channel or is halted. The fixture registers sound 50 and a fake device whose sounds end on
 * request. Tests then pass the clock by hand to reach the polls. Two cases also use the pause
 * player, for its record and its shortest duration.
 */
#include "framework/media/TSoundMediaPlayer.h"

#include <gtest/gtest.h>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XTimer.h"
#include "framework/media/ChannelTesting.h"
#include "framework/media/MediaSeqTesting.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"
#include "framework/media/XSound.h"

namespace {

using namespace media_seq_testing;

class TSoundMediaPlayerTest : public MediaSeqTest {
 protected:
  void SetUp() override {
    MediaSeqTest::SetUp();
    channel_testing::ChannelPoolScope::AddSound(*fetcher, 50);
    group = AddGroup();
  }
  TMediaPlayer* Play(TMediaPlayer* player) {
    group->AddPlayer(player);
    sequence->Start();
    return player;
  }

  channel_testing::ChannelPoolScope pool;
  TMediaGroup* group = nullptr;
};

TEST_F(TSoundMediaPlayerTest, TheEndIsNoticedAtTheNextPoll) {
  auto* player = new TSoundMediaPlayer(50, 200);
  Play(player);
  EXPECT_EQ(pool.device.starts, 1);
  EXPECT_TRUE(player->IsPlaying());
  PassAt(1200);  // a poll while it plays
  // The sound ends just after the poll at 1200. With a period of 200 the next poll is at 1400, so
  // the player still counts as playing at 1399.
  pool.device.EndAll();
  PassAt(1250);
  PassAt(1399);
  EXPECT_TRUE(player->IsPlaying());
  Posted();
  PassAt(1400);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->HasChannel());
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

TEST_F(TSoundMediaPlayerTest, AnUnknownSoundFinishesAtOnce) {
  Play(new TSoundMediaPlayer(404, 200));
  EXPECT_EQ(pool.device.starts, 0);
  EXPECT_FALSE(sequence->IsStarted());
  // The player fails inside the start, so its finish and those above it come before the sequence
  // and the group report that they started.
  EXPECT_EQ(Posted(), (Kinds{K::kSetStarted, K::kPlayerFinished, K::kSetFinished, K::kGroupFinished,
                             K::kSequenceFinished, K::kSequenceStarted, K::kGroupStarted}));
}

TEST_F(TSoundMediaPlayerTest, ASoundWithoutAPoolChannelFinishesAtOnce) {
  XChannelPool::SetPoolSize(0);
  auto* player = new TSoundMediaPlayer(50, 200);
  Play(player);
  EXPECT_FALSE(player->HasChannel());
  EXPECT_FALSE(sequence->IsStarted());
}

TEST_F(TSoundMediaPlayerTest, AHaltSilencesTheSoundAndReportsNothing) {
  auto* player = new TSoundMediaPlayer(new XSound(50), true, 200);
  Play(player);
  ASSERT_TRUE(pool.device.AnyPlaying());
  Posted();
  sequence->Halt(false, 0);
  EXPECT_FALSE(pool.device.AnyPlaying());
  EXPECT_FALSE(player->HasChannel());
  // Many poll periods later: a timer left running would have reported a finish by now.
  PassAt(5000);
  EXPECT_EQ(Posted(), Kinds{});
}

TEST_F(TSoundMediaPlayerTest, ASharedReferenceIsHeldAndPlayed) {
  // This sound goes at the end of the test while the player lives on in the fixture's sequence, so
  // the player needs the reference it took itself.
  XSound held(50);
  auto* player = new TSoundMediaPlayer(held.GetRef(), 200);
  Play(player);
  EXPECT_EQ(pool.device.starts, 1);
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(TSoundMediaPlayerTest, RecordsGiveIdPollAndWeight) {
  // Two records lie back to back: 50, 300, 7 for the sound and 600, 9 for the pause. The second
  // reads correctly only if the first took exactly its three values.
  XOutHandleStream out;
  for (int32_t v : {50, 300}) out.WriteLong(v);
  out.WriteULong(7);
  out.WriteLong(600);
  out.WriteULong(9);
  XInHandleStream in(out.GetHandle());

  // The period must not be 0 here, or the 300 of the record would be read and dropped.
  TSoundMediaPlayer sound(0, 200);
  EXPECT_EQ(sound.InitFromStream(in, nullptr, nullptr), 7u);
  EXPECT_EQ(sound.GetSoundID(), 50);
  EXPECT_EQ(sound.GetPollPeriod(), 300);
  TDoNothingMediaPlayer pause(0);
  EXPECT_EQ(pause.InitFromStream(in, nullptr, nullptr), 9u);
  EXPECT_EQ(pause.GetPeriod(), 600);
}

TEST_F(TSoundMediaPlayerTest, APauseOfNoDurationEndsAtTheFirstPass) {
  Play(new TDoNothingMediaPlayer(0));
  Posted();
  // The pass comes at the reading of the start, so a duration of 0 ends at the first pass and not
  // within the start.
  PassAt(1000);
  EXPECT_EQ(Posted(), (Kinds{K::kPlayerFinished, K::kSetFinished, K::kGroupFinished, K::kSequenceFinished}));
}

}  // namespace

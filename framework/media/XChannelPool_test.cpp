#include "framework/media/XChannelPool.h"

#include <gtest/gtest.h>

#include "framework/media/SoundRefTesting.h"

namespace {

using sound_ref_testing::SoundRefTest;
using sound_testing::Events;

class ChannelPoolTest : public SoundRefTest {
 protected:
  void SetUp() override {
    OpenDevice();
    AddSound(1, kWVS, 20000);  // long enough to stay busy
  }
  // The device channel a handle owns, or -1.
  static int32_t ChannelOf(const XSharedChannel& handle) {
    XSoundChannel* channel = XChannelPool::FindChannel(handle.GetTicket(), false);
    return channel ? channel->GetIndex() : -1;
  }
};

TEST_F(ChannelPoolTest, IdleChannelsGoOutLeastRecentlyUsedFirst) {
  XSharedChannel a, b;
  ASSERT_TRUE(a.Queue(1, false));
  const int32_t first = ChannelOf(a);
  Advance(10);
  ASSERT_TRUE(b.Queue(1, false));
  EXPECT_NE(ChannelOf(b), first);
  // A second queue on a handle that owns its channel stays there.
  Advance(10);
  ASSERT_TRUE(a.Queue(1, false));
  EXPECT_EQ(ChannelOf(a), first);
}

TEST_F(ChannelPoolTest, AFifthHandleStealsTheOldestBusyChannel) {
  XSharedChannel handles[4];
  int32_t oldest = -1;
  for (XSharedChannel& h : handles) {
    ASSERT_TRUE(h.Queue(1, false));
    // Asking at once stamps nothing later than the acquire did.
    if (oldest < 0) oldest = ChannelOf(h);
    Advance(10);
  }
  Events().clear();
  XSharedChannel fifth;
  ASSERT_TRUE(fifth.Queue(1, false));
  EXPECT_EQ(ChannelOf(fifth), oldest);
  EXPECT_EQ(ChannelOf(handles[0]), -1);
  EXPECT_FALSE(handles[0].IsPlaying());
  // The stolen sound ended (1, 2) before the new one started (0).
  ASSERT_GE(Events().size(), 3u);
  EXPECT_EQ(Events()[0].event, sound_event::kFinished);
  EXPECT_EQ(Events()[1].event, sound_event::kReleased);
  EXPECT_EQ(Events().back().event, sound_event::kStarted);
  EXPECT_EQ(Events().back().channel, oldest);
  // Stop on the robbed handle silences nobody else.
  handles[0].Stop();
  EXPECT_TRUE(fifth.IsPlaying());
}

TEST_F(ChannelPoolTest, AnAcquireTakesEveryIdleChannelFromItsHolder) {
  XSharedChannel a, b;
  ASSERT_TRUE(a.Queue(1, false));
  Render(1 << 15);  // a's sound ends: its channel is idle
  EXPECT_FALSE(a.IsPlaying());
  Advance(10);
  ASSERT_TRUE(b.Queue(1, false));
  EXPECT_EQ(ChannelOf(a), -1);
  // a acquires again and b keeps playing.
  ASSERT_TRUE(a.Queue(1, false));
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_NE(ChannelOf(a), ChannelOf(b));
}

TEST_F(ChannelPoolTest, HandleVolumesReachTheirChannel) {
  XSharedChannel a;
  a.SetVolume(0, 100);
  ASSERT_TRUE(a.Queue(1, false));
  const int32_t channel = ChannelOf(a);
  EXPECT_EQ(Mixer().Pan(channel), 12700);
  a.SetVolume(100, 0);
  EXPECT_EQ(Mixer().Pan(channel), -12700);
  EXPECT_TRUE(a.CanStream());
  a.Stop();
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_EQ(ChannelOf(a), -1);
  EXPECT_FALSE(a.CanStream());
}

TEST_F(ChannelPoolTest, WithoutAPoolASoundIsFreedAndNothingPlays) {
  XChannelPool::DeletePool();
  XSharedChannel a;
  EXPECT_FALSE(a.Queue(1, false));
  EXPECT_FALSE(a.Queue(new XSound(1), false));
  EXPECT_EQ(XSoundRef::Find(1)->GetRefCount(), 0);
  EXPECT_FALSE(XChannelPool::PlaySound(1));
}

TEST_F(ChannelPoolTest, PlaySoundAndSilenceAll) {
  EXPECT_TRUE(XChannelPool::PlaySound(1));
  EXPECT_TRUE(XChannelPool::PlaySound(new XSound(1)));
  EXPECT_EQ(XSoundRef::Find(1)->GetRefCount(), 2);
  XChannelPool::SilenceAll();
  EXPECT_EQ(XSoundRef::Find(1)->GetRefCount(), 0);
  EXPECT_EQ(XChannelPool::SetPoolSize(2), 2);
  EXPECT_EQ(XChannelPool::GetPoolSize(), 2);
}

}  // namespace

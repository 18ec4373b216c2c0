/*
 * Checks how sound channels get their numbers, how left and right volumes reach the mixer, and how
 * long a queued sound holds its cached reference. The tests open the device through the fixture,
 * because making a channel without one throws. Playback advances when the test renders audio; the
 * results are then read from the mixer, the event log and the sound cache.
 */
#include "framework/media/CSoundChannel.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/media/SoundRefTesting.h"
#include "platform/Exceptions.h"

namespace {

using sound_ref_testing::SoundRefTest;
using sound_testing::Events;

class SoundChannelTest : public SoundRefTest {};

TEST_F(SoundChannelTest, PoolChannelsTakeTheTopNumbersAndOwnedOnesTheNextDown) {
  OpenDevice();
  EXPECT_EQ(CSoundChannel::GetStaticNumChannels(), 8);
  for (int32_t i : {7, 6, 5, 4}) ASSERT_NE(CSoundChannel::GetChannel(i), nullptr) << i;
  // With eight numbers, the pool holds 7 down to 4, so 3 is free until the next channel takes it.
  EXPECT_EQ(CSoundChannel::GetChannel(3), nullptr);
  XSoundChannel own;
  EXPECT_EQ(own.GetIndex(), 3);
  EXPECT_EQ(CSoundChannel::GetChannel(3), &own);
  EXPECT_EQ(CSoundChannel::GetChannel(8), nullptr);
}

TEST_F(SoundChannelTest, ChannelsNeedADeviceACountAndAFreeNumber) {
  EXPECT_THROW(CSoundChannel(), CUserException);
  EXPECT_THROW(CSoundChannel::SetStaticNumChannels(8), CUserException);
  OpenDevice();
  std::vector<std::unique_ptr<CSoundChannel>> rest;
  // The pool's four and these four use up the eight numbers, so one more must throw.
  for (int i = 0; i < 4; ++i) rest.push_back(std::make_unique<CSoundChannel>());
  EXPECT_THROW(CSoundChannel(), CUserException);
  // A freed number is taken again.
  rest.pop_back();
  CSoundChannel again;
  EXPECT_EQ(again.GetIndex(), 0);
  // A pool that cannot grow keeps what it made.
  XChannelPool::DeletePool();
  // Four numbers are still held, three by rest and one by again, so a request for six can get just
  // four.
  EXPECT_EQ(XChannelPool::SetPoolSize(6), 4);
}

TEST_F(SoundChannelTest, VolumesBecomeTheLouderSideAndAPan) {
  OpenDevice();
  XSoundChannel channel;
  struct Case {
    int32_t left, right, volume, pan;
  } cases[] = {{0, 100, 100, 10000}, {100, 0, 100, -10000}, {50, 50, 50, 0}, {20, 60, 60, 4000}};
  for (const Case& c : cases) {
    EXPECT_EQ(channel.SetVolume(c.left, c.right), 0);
    // Integer division scales percent to the mixer's 127: 60 becomes 76, and a pan of 4000, from
    // (60 - 20) * 100, becomes 5080.
    EXPECT_EQ(Mixer().Volume(channel.GetIndex()), c.volume * 127 / 100) << c.left << "," << c.right;
    EXPECT_EQ(Mixer().Pan(channel.GetIndex()), c.pan * 127 / 100) << c.left << "," << c.right;
    EXPECT_EQ(channel.GetLeftVolume(), c.left);
    EXPECT_EQ(channel.GetRightVolume(), c.right);
  }
}

TEST_F(SoundChannelTest, AQueuedSoundPlaysAndIsDeletedAtItsRelease) {
  OpenDevice();
  AddSound(30);
  XSoundChannel channel;
  ASSERT_TRUE(channel.Queue(30, false));
  EXPECT_TRUE(channel.IsPlaying());
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].event, sound_event::kStarted);
  // The cached reference is held by the queued sound while it plays.
  ASSERT_NE(XSoundRef::Find(30), nullptr);
  EXPECT_EQ(XSoundRef::Find(30)->GetRefCount(), 1);
  EXPECT_TRUE(XSoundRef::Find(30)->IsLocked());
  // Rendering plays the sound to its end; the release is the last of three events and drops the
  // count and the lock.
  Render(4096);
  EXPECT_FALSE(channel.IsPlaying());
  ASSERT_EQ(Events().size(), 3u);
  EXPECT_EQ(Events()[2].event, sound_event::kReleased);
  EXPECT_EQ(XSoundRef::Find(30)->GetRefCount(), 0);
  EXPECT_FALSE(XSoundRef::Find(30)->IsLocked());
}

TEST_F(SoundChannelTest, UnknownIdsAndRefusedPlaysLeaveNothingBehind) {
  OpenDevice();
  XSoundChannel channel;
  EXPECT_FALSE(channel.Queue(404, false));
  EXPECT_EQ(XSoundRef::CountSounds(), 0);
  // Inactive, the device refuses: the sound is released and deleted at once.
  AddSound(31);
  CSoundDevice::Activate(device, false);
  // The reference stays in the cache after the refusal, with nobody holding it.
  EXPECT_FALSE(channel.Queue(31, false));
  EXPECT_EQ(XSoundRef::Find(31)->GetRefCount(), 0);
  EXPECT_FALSE(XSoundRef::Find(31)->IsLocked());
}

TEST_F(SoundChannelTest, GlobalVolumeIsTheWaveOutVolume) {
  OpenDevice();
  XSoundChannel::SetGlobalVolume(40);
  EXPECT_EQ(XSoundChannel::GetGlobalVolume(), 40);
  XPoint volume;
  CSoundDevice::GetWaveVolume(volume);
  EXPECT_EQ(volume, XPoint(40, 40));
  EXPECT_TRUE(XSoundChannel().CanStream());
}

TEST_F(SoundChannelTest, TheFirstChannelRegistersTheOtherSoundTypes) {
  EXPECT_TRUE(XIsSoundTypeRegistered(kWVS));
  EXPECT_FALSE(XIsSoundTypeRegistered(kIMA));
  OpenDevice();
  // Opening the device here also makes the first channels, which brings in the further types.
  EXPECT_TRUE(XIsSoundTypeRegistered(kIMA));
  EXPECT_TRUE(XIsSoundTypeRegistered(kWAVE));
}

}  // namespace

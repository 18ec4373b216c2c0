#include "framework/media/CStreamingSoundRef.h"

#include <gtest/gtest.h>

#include "framework/media/SoundRefTesting.h"

namespace {

using sound_ref_testing::Pcm;
using sound_ref_testing::SoundRefTest;
using sound_ref_testing::WaveImage;

class StreamingSoundTest : public SoundRefTest {
 protected:
  static constexpr int32_t kChunk = 4096;

  void SetUp() override {
    // Small chunks, so a stream is a few of them.
    temp.Put("Prefs.ini", "[Special]\r\nStreaming Chunk Size Kilobytes = 4\r\n");
    CMilesSound::ForgetStreamChunkSize();
  }
  // A stream of `chunks` chunks past the threshold.
  void AddStream(XResId id, size_t gap = 0) {
    fetcher->Add(kWVS, id, WaveImage(Pcm(1, 22050, 16), size_t(GetStreamingThreshold()) + 1, gap));
  }
  CWaveStreamingSoundRef* Ref(XResId id) {
    return dynamic_cast<CWaveStreamingSoundRef*>(XSoundRef::Find(id));
  }
  CSoundBufferFilled& Filler(XResId id) { return *Ref(id)->GetFiller(); }
};

TEST_F(StreamingSoundTest, TheHeaderGivesTheFormatAndWhereTheSamplesBegin) {
  AddStream(1);
  XSound sound(1);
  CWaveStreamingSoundRef* ref = Ref(1);
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(ref->HasFormat());
  EXPECT_EQ(ref->GetDataOffset(), 44);
  EXPECT_EQ(ref->GetDataLength(), GetStreamingThreshold() + 1);
  EXPECT_EQ(sound.GetDurationMs(), (GetStreamingThreshold() + 1) / 2 * 1000 / 22050);
}

TEST_F(StreamingSoundTest, ADataChunkBeyondTheHeaderBytesPlaysTheWholeResource) {
  AddStream(2, 40);  // "data" header ends at byte 92
  XSound sound(2);
  EXPECT_EQ(Ref(2)->GetDataOffset(), 0);
  EXPECT_EQ(Ref(2)->GetDataLength(), Ref(2)->GetResourceStream()->GetSize());
}

TEST_F(StreamingSoundTest, AStreamPlaysThroughTwoBuffersAndDeletesItsOwnerAtTheEnd) {
  OpenDevice();
  AddStream(3);
  XSoundChannel channel;
  ASSERT_TRUE(channel.Queue(3, false));
  EXPECT_EQ(Filler(3).CountInFlight(), 2);
  EXPECT_EQ(device->IsStreamActive(), 1);
  EXPECT_TRUE(Ref(3)->IsLocked());
  EXPECT_EQ(Ref(3)->GetRefCount(), 1);
  // A second stream while one plays is refused, and its sound freed.
  AddStream(4);
  XSoundChannel other;
  EXPECT_FALSE(other.Queue(4, false));
  EXPECT_EQ(Ref(4)->GetRefCount(), 0);
  for (int i = 0; i < 200 && Filler(3).IsPlaying(); ++i) Render(kChunk);
  EXPECT_FALSE(Filler(3).IsPlaying());
  EXPECT_EQ(Ref(3)->GetRefCount(), 0);
  EXPECT_FALSE(Ref(3)->IsLocked());
  EXPECT_EQ(device->IsStreamActive(), 0);
}

TEST_F(StreamingSoundTest, SilenceEndsTheStreamAndAReplayStartsAgain) {
  OpenDevice();
  AddStream(5);
  XSoundChannel channel;
  ASSERT_TRUE(channel.Queue(5, false));
  Render(1000);
  channel.Silence();
  EXPECT_FALSE(Filler(5).IsPlaying());
  EXPECT_EQ(Ref(5)->GetRefCount(), 0);
  EXPECT_FALSE(Ref(5)->IsLocked());
  EXPECT_EQ(device->IsStreamActive(), 0);
  ASSERT_TRUE(channel.Queue(5, false));
  EXPECT_TRUE(Filler(5).IsPlaying());
  // The first chunk is from the data offset on.
  EXPECT_EQ(Ref(5)->GetResourceStream()->GetPosition(), 44 + 2 * kChunk);
}

TEST_F(StreamingSoundTest, RefusingDevicesFreeTheSoundAndNeverWedge) {
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent);
    OpenDevice(silent ? CSoundDeviceClass::kNoSound : CSoundDeviceClass::kMilesSound);
    if (!silent) CSoundDevice::Activate(device, false);
    AddStream(6);
    {
      XSoundChannel channel;
      EXPECT_FALSE(channel.Queue(6, false));
      EXPECT_FALSE(Filler(6).IsPlaying());
      EXPECT_EQ(Filler(6).CountInFlight(), 0);
      EXPECT_EQ(Ref(6)->GetRefCount(), 0);
      EXPECT_FALSE(Ref(6)->IsLocked());
      // Nothing is left half-started: the next play is refused the same way.
      EXPECT_FALSE(channel.Queue(6, false));
    }
    XChannelPool::DeletePool();
    XSound::DumpAllSounds();
    CSoundChannel::SetStaticSoundDevice(nullptr);
    CSoundDevice::Destroy(device);
    CSoundDevice::ResetState();
  }
}

TEST_F(StreamingSoundTest, AReferencedStreamWhoseFetcherGoesStopsAndRefusesLaterPlays) {
  OpenDevice();
  AddStream(7);
  XSound held(7);
  XSoundChannel channel;
  ASSERT_TRUE(channel.Queue(new XSound(held), false));
  RemoveResourceFetcher(fetcher);
  fetcher = nullptr;
  EXPECT_EQ(held.GetRef()->GetRefCount(), 1);
  EXPECT_EQ(device->IsStreamActive(), 0);
  EXPECT_FALSE(channel.Queue(new XSound(held), false));
  EXPECT_EQ(held.GetRef()->GetRefCount(), 1);
}

TEST_F(StreamingSoundTest, AStreamedHeaderOfAnUnplayableShapeMakesNoReference) {
  platform::WaveFormat bad = Pcm(1, 22050, 16);
  bad.bitsPerSample = 0;
  fetcher->Add(kWVS, 8, WaveImage(bad, size_t(GetStreamingThreshold())));
  EXPECT_THROW(XSound{8}, XRangeException);
  EXPECT_FALSE(XSound::IsSoundCached(8));
}

}  // namespace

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
  channel.SetVolume(50, 50);
  ASSERT_TRUE(channel.Queue(3, false));
  EXPECT_EQ(Filler(3).CountInFlight(), 2);
  // A stream plays at its own volume, whatever its channel's.
  EXPECT_EQ(Mixer().Volume(channel.GetIndex()), 100);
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

// The program loses focus at any moment of a stream, even just after a
// buffer has played out and before the idle pass hears of it: the stream
// is frozen, and once the program is back every sample of it is heard.
TEST_F(StreamingSoundTest, AStreamDeactivatedAtAnyMomentIsHeardInFull) {
  constexpr size_t kDataBytes = 5 * kChunk + 1000;
  constexpr size_t kFrames = kDataBytes / 2;
  for (const size_t beforeLoss : {size_t{kChunk / 2 + 1}, size_t{kChunk / 2 - 100}, size_t{kChunk + 7}}) {
    SCOPED_TRACE(beforeLoss);
    OpenDevice();
    fetcher->Add(kWVS, 9, WaveImage(Pcm(1, 22050, 16), kDataBytes));
    platform::HeadlessAudioOut& out = *platform::CurrentHeadlessAudioOut();
    size_t heard = 0;
    const auto play = [&](size_t frames) {
      const std::vector<int16_t> mixed = out.Render(frames);
      for (size_t i = 0; i < mixed.size(); i += 2) heard += mixed[i] != 0;
    };
    {
      XSoundChannel channel;
      ASSERT_TRUE(channel.Queue(9, false));
      play(beforeLoss);
      CSoundDevice::Activate(device, false);
      for (int i = 0; i < 3; ++i) {
        device->OnIdle();
        play(kChunk);  // frozen: silence
      }
      EXPECT_TRUE(Filler(9).IsPlaying());
      CSoundDevice::Activate(device, true);
      for (int i = 0; i < 40 && Filler(9).IsPlaying(); ++i) {
        play(kChunk / 4);
        device->OnIdle();
      }
      EXPECT_FALSE(Filler(9).IsPlaying());
      EXPECT_EQ(Filler(9).CountKept(), 0);
    }
    EXPECT_EQ(heard, kFrames);
    EXPECT_EQ(Ref(9)->GetRefCount(), 0);
    XChannelPool::DeletePool();
    XSound::DumpAllSounds();
    CSoundChannel::SetStaticSoundDevice(nullptr);
    CSoundDevice::Destroy(device);
    CSoundDevice::ResetState();
  }
}

// Silenced while it waits for the device, a stream gives its kept buffers back.
TEST_F(StreamingSoundTest, AStreamSilencedWhileFrozenLetsItsBuffersGo) {
  OpenDevice();
  fetcher->Add(kWVS, 10, WaveImage(Pcm(1, 22050, 16), 5 * kChunk));
  XSoundChannel channel;
  ASSERT_TRUE(channel.Queue(10, false));
  platform::CurrentHeadlessAudioOut()->Render(kChunk / 2 + 1);  // the first buffer has played
  CSoundDevice::Activate(device, false);
  device->OnIdle();
  EXPECT_EQ(Filler(10).CountKept(), 1);
  channel.Silence();
  EXPECT_FALSE(Filler(10).IsPlaying());
  EXPECT_EQ(Filler(10).CountKept(), 0);
  EXPECT_EQ(Ref(10)->GetResourceStream()->CountFreeBuffers(), 2);
  EXPECT_EQ(Ref(10)->GetRefCount(), 0);
  CSoundDevice::Activate(device, true);
  EXPECT_EQ(device->IsStreamActive(), 0);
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

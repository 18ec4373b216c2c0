/*
 * Tests sound handles together with the references behind them: sharing and counting, dumping and
 * purging, the choice of fetcher and of streaming, durations, rejected headers, stream records and
 * a fetcher's end. Sounds are built as wave images in a memory fetcher, and the results are read
 * through the handle and through the process-wide map.
 */
#include "framework/media/XSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/media/CRsrcSoundRef.h"
#include "framework/media/CStreamingSoundRef.h"
#include "framework/media/SoundRefTesting.h"
#include "platform/Exceptions.h"

namespace {

using sound_ref_testing::Pcm;
using sound_ref_testing::SoundRefTest;
using sound_ref_testing::WaveImage;

class SoundTest : public SoundRefTest {
 protected:
  // Adds 'IMA ' and 'WAVE', which are otherwise registered by the first sound channel; no channel
  // is opened here.
  void SetUp() override { XRegisterChannelSoundCreators(); }
};

TEST_F(SoundTest, HandlesOfAnIdShareOneCachedReference) {
  AddSound(5);
  {
    XSound a(5);
    XSound b(5);
    EXPECT_EQ(a.GetRef(), b.GetRef());
    EXPECT_EQ(a.GetRef()->GetRefCount(), 2);
    XSound c(a);
    c = b;
    // The copy raises the count from 2 to 3, and assigning a handle of the same reference leaves
    // it there.
    EXPECT_EQ(a.GetRef()->GetRefCount(), 3);
  }
  ASSERT_TRUE(XSound::IsSoundCached(5));
  // With its handles gone the reference is not deleted: it stays in the map at count 0, open to a
  // purge.
  EXPECT_EQ(XSoundRef::Find(5)->GetRefCount(), 0);
  EXPECT_TRUE(XSoundRef::Find(5)->CanPurge(0));
}

TEST_F(SoundTest, DumpingDeletesOnlyUnreferencedSounds) {
  AddSound(5);
  AddSound(6);
  XSound held(5);
  XSound::PreloadSound(6);
  XSound::PreloadSound(404);  // traced, nothing made
  // Sounds 5 and 6 are counted; the failed 404 left no entry behind. The dump then takes 6, whose
  // preloading handle is gone, and spares 5, which is still held.
  EXPECT_EQ(XSoundRef::CountSounds(), 2);
  XSound::DumpAllSounds();
  EXPECT_TRUE(XSound::IsSoundCached(5));
  EXPECT_FALSE(XSound::IsSoundCached(6));
}

TEST_F(SoundTest, AnUnreferencedSoundIsPurgedAndAReferencedOneIsNot) {
  AddSound(5);
  XSound held(5);
  // Purge returns at once while the count is above 0, so the held sound survives a direct call.
  held.GetRef()->Purge();
  EXPECT_TRUE(XSound::IsSoundCached(5));
  XSound::PreloadSound(6);
  AddSound(7);
  { XSound(7).Preload(); }
  // The temporary handle has ended, so the count is 0 and the reference deletes itself, leaving
  // the map through its destructor.
  XSoundRef::Find(7)->Purge();
  EXPECT_FALSE(XSound::IsSoundCached(7));
}

TEST_F(SoundTest, TheFirstFetcherThatHoldsARegisteredTypeWins) {
  auto* later = new kit::MemoryFetcher;
  AddResourceFetcher(later);  // asked first
  fetcher->Add(kWAVE, 8, WaveImage(Pcm(1, 22050, 16), 100));
  later->Add(kWVS, 8, WaveImage(Pcm(1, 22050, 8), 100));
  XSound sound(8);
  auto* ref = dynamic_cast<CWaveSoundRef*>(sound.GetRef());
  ASSERT_NE(ref, nullptr);
  // The two resources differ in sample width, so 8 bits shows that the data came from the fetcher
  // asked first.
  EXPECT_EQ(ref->GetFormat().bitsPerSample, 8);
}

TEST_F(SoundTest, WvsSoundsAboveTwoChunksStream) {
  const int32_t threshold = GetStreamingThreshold();
  EXPECT_EQ(threshold, 196608);
  const size_t header = WaveImage(Pcm(1, 22050, 16), 0).size();
  // The header's length is taken off so that the whole resource is exactly 196608 bytes, which is
  // not above the threshold and stays in memory. Sound 11 has one byte more and streams.
  fetcher->Add(kWVS, 10, WaveImage(Pcm(1, 22050, 16), size_t(threshold) - header));
  fetcher->Add(kWVS, 11, WaveImage(Pcm(1, 22050, 16), size_t(threshold) - header + 1));
  XSound whole(10), streamed(11);
  EXPECT_NE(dynamic_cast<CWaveSoundRef*>(whole.GetRef()), nullptr);
  EXPECT_NE(dynamic_cast<CWaveStreamingSoundRef*>(streamed.GetRef()), nullptr);
  EXPECT_EQ(whole.GetRef()->GetStream(), nullptr);
  // Only the streamed sound still names a fetcher; the one in memory needs none after loading.
  EXPECT_EQ(streamed.GetRef()->GetStream(), fetcher);
}

// The bytes of a frame are channels times sample bytes. 44100 bytes of 16-bit mono are 22050
// frames, or 1000 ms at 22050 Hz; as 8-bit mono they are 44100 frames and 2000 ms, as 16-bit
// stereo 11025 frames and 500 ms. The ADPCM case gives 10170 frames, and its 461.2 ms are cut to
// 461.
TEST_F(SoundTest, DurationsFollowTheFormatOfEverySampleShape) {
  struct Case {
    platform::WaveFormat format;
    size_t bytes;
    int32_t ms;
  } cases[] = {
      {Pcm(1, 22050, 16), 44100, 1000},
      {Pcm(1, 22050, 8), 44100, 2000},
      {Pcm(2, 22050, 16), 44100, 500},
      {Pcm(2, 11025, 8), 22050, 1000},
      // IMA ADPCM mono, 512-byte blocks of 1017 samples.
      {{platform::kWaveFormatImaAdpcm, 1, 22050, 11100, 512, 4, 2}, 512 * 10, 10170 * 1000 / 22050},
  };
  XResId id = 20;
  for (const Case& c : cases) {
    fetcher->Add(kIMA, id, WaveImage(c.format, c.bytes));
    EXPECT_EQ(XSound(id).GetDurationMs(), c.ms) << id;
    ++id;
  }
}

TEST_F(SoundTest, HeadersThatCannotBePlayedMakeNoReference) {
  platform::WaveFormat zeroRate = Pcm(1, 22050, 16);
  zeroRate.samplesPerSec = 0;
  platform::WaveFormat noChannels = Pcm(1, 22050, 16);
  noChannels.channels = 0;
  platform::WaveFormat threeBits = Pcm(1, 22050, 16);
  threeBits.bitsPerSample = 3;
  // A mono block of 4 bytes is all header and holds no coded samples, so the shape is refused.
  platform::WaveFormat tinyBlocks{platform::kWaveFormatImaAdpcm, 1, 22050, 11100, 4, 4, 2};
  XResId id = 40;
  for (const platform::WaveFormat& f : {zeroRate, noChannels, threeBits, tinyBlocks}) {
    fetcher->Add(kIMA, id, WaveImage(f, 100));
    // The 'IMA ' creator passes the range exception on, and the failed reference must not stay in
    // the map.
    EXPECT_THROW(XSound{id}, XRangeException) << id;
    EXPECT_FALSE(XSound::IsSoundCached(id));
    ++id;
  }
  fetcher->Add(kIMA, id, {'R', 'I', 'F', 'F', 1, 0, 0, 0});
  EXPECT_THROW(XSound{id}, XRangeException);
  // The 'WAVE' creator makes nothing instead.
  fetcher->Add(kWAVE, 50, {1, 2, 3});
  // The same kind of failure shows as a different exception here, because a null from the creator
  // is reported as a missing resource.
  EXPECT_THROW(XSound{50}, CResourceException);
  EXPECT_EQ(XSoundRef::CountSounds(), 0);
}

// A stream holding one record, written in either byte order.
XMemHandle Record(bool bigEndian, uint32_t version, int32_t id) {
  std::vector<uint8_t> b{0x00, 0x01};
  const auto put = [&](uint32_t v, int n) {
    // For 77 in four bytes this puts 0, 0, 0, 77 in big-endian order and 77, 0, 0, 0 in
    // little-endian order.
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * (bigEndian ? n - 1 - i : i))));
  };
  put(2, 2);
  put(version, 4);
  put(uint32_t(id), 4);
  XMemHandle h(int32_t(b.size()));
  XLockGuard lock(h);
  std::memcpy(h.GetData(), b.data(), b.size());
  return h;
}

TEST_F(SoundTest, TheRecordRoundTripsInBothByteOrders) {
  AddSound(77);
  XOutHandleStream out;
  XSound(77).Write(out);
  XInHandleStream written(out.GetHandle());
  EXPECT_EQ(XSound(written).GetId(), 77);
  for (const bool bigEndian : {false, true}) {
    XInHandleStream in(Record(bigEndian, 3, 77));
    XSound read(in);
    EXPECT_EQ(read.GetId(), 77) << bigEndian;
    // The handle keeps the version it read, 3, and not its own kStreamVersion of 1.
    EXPECT_EQ(read.GetStreamVersion(), 3u);
  }
}

TEST_F(SoundTest, ARecordOfAnUnknownIdThrowsAndLeavesTheHandleWhole) {
  AddSound(77);
  {
    XInHandleStream in(Record(false, 1, 404));
    EXPECT_THROW(XSound{in}, CResourceException);
  }
  // A fresh stream is needed, since the first one has already been read from.
  XInHandleStream in(Record(false, 1, 404));
  XSound sound(77);
  EXPECT_THROW(sound.Read(in), CResourceException);
  // Read has to find the new reference before it gives up the old one, or the handle would have
  // lost sound 77 here.
  EXPECT_EQ(sound.GetId(), 77);
}

TEST_F(SoundTest, AFetcherThatGoesTakesItsUnreferencedStreamsAlong) {
  // The samples alone exceed the threshold, so sounds 60 and 61 both stream from the fetcher.
  const int32_t big = GetStreamingThreshold() + 1;
  fetcher->Add(kWVS, 60, WaveImage(Pcm(1, 22050, 16), size_t(big)));
  fetcher->Add(kWVS, 61, WaveImage(Pcm(1, 22050, 16), size_t(big)));
  AddSound(62);
  XSound held(60);
  XSound::PreloadSound(61);
  XSound::PreloadSound(62);
  RemoveResourceFetcher(fetcher);
  fetcher = nullptr;
  EXPECT_TRUE(XSound::IsSoundCached(60));
  EXPECT_FALSE(XSound::IsSoundCached(61));
  EXPECT_TRUE(XSound::IsSoundCached(62));  // in memory: it reads from nobody
  // The held sound could not be deleted under its handle, so it was only made to stop reading.
  EXPECT_EQ(held.GetRef()->GetStream(), nullptr);
}

}  // namespace

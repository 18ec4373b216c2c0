/*
 * Tests a sound kept in memory as one RIFF/WAVE image, whether built from raw samples, cut out of
 * an existing image or read from a stream. The helpers turn byte vectors into memory handles and
 * back, so whole images can be compared byte by byte. The stream tests feed good, unusual and
 * damaged records, and check that a failed read leaves the sound count or the handle as it was.
 * Other tests follow the ids and the reference counts that decide when a cached sound goes away,
 * up to a sound played on a channel.
 */
#include "framework/media/XMemorySound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/media/SoundRefTesting.h"
#include "framework/media/XChannelPool.h"
#include "platform/Exceptions.h"

namespace {

using sound_ref_testing::Pcm;
using sound_ref_testing::Put32;
using sound_ref_testing::PutTag;
using sound_ref_testing::SoundRefTest;
using sound_ref_testing::WaveImage;

// An empty vector skips the copy, because its data pointer may be null and memcpy must not be
// given one even for no bytes.
XMemHandle HandleOf(const std::vector<uint8_t>& bytes) {
  XMemHandle h{int32_t(bytes.size())};
  XLockGuard lock(h);
  if (!bytes.empty()) std::memcpy(h.GetData(), bytes.data(), bytes.size());
  return h;
}

// The vector is built while the lock is held, so the result is a copy that stays good after the
// handle is unlocked.
std::vector<uint8_t> BytesOf(const XMemHandle& handle) {
  XMemHandle h(handle);
  XLockGuard lock(h);
  const auto* p = static_cast<const uint8_t*>(h.GetData());
  return std::vector<uint8_t>(p, p + h.GetSize());
}

std::vector<uint8_t> Ramp16(size_t samples) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i < samples; ++i) {
    // The value is cut to 16 bits and stored low byte first: sample 0 is -5000, or 0xEC78, stored
    // as 78 EC. From sample 1021 on (32777) it passes 32767 and wraps to negative.
    const auto v = uint16_t(int16_t(i * 37 - 5000));
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  return b;
}

class MemorySoundTest : public SoundRefTest {};

TEST_F(MemorySoundTest, RawSamplesGetTheHeaderAndTheirDuration) {
  XMemorySound sound(HandleOf(Ramp16(11025)), 11025, 16);
  XMemorySoundRef* ref = sound.GetMemoryRef();
  EXPECT_EQ(sound.GetDurationMs(), 1000);
  EXPECT_EQ(ref->GetSampleCount(), 11025);
  EXPECT_EQ(ref->GetChannels(), 1);
  const std::vector<uint8_t> image = BytesOf(ref->GetImage());
  // 11025 samples of two bytes make 22050 bytes of data behind the 44-byte header.
  ASSERT_EQ(image.size(), 44u + 22050u);
  const std::vector<uint8_t> header(image.begin(), image.begin() + 44);
  kit::Bytes want;
  PutTag(want, "RIFF");
  // The RIFF size leaves out its own tag and size field: 36 more header bytes and 22050 of data
  // give 22086.
  Put32(want, 22050 + 36);
  PutTag(want, "WAVE");
  PutTag(want, "fmt ");
  Put32(want, 16);
  want.insert(want.end(), {1, 0, 1, 0});
  Put32(want, 11025);
  Put32(want, 22050);
  // Block size 2 and 16 bits, each a little-endian 16-bit field; the block size times the rate
  // gives the 22050 bytes a second above.
  want.insert(want.end(), {2, 0, 16, 0});
  PutTag(want, "data");
  Put32(want, 22050);
  EXPECT_EQ(header, std::vector<uint8_t>(want.begin(), want.end()));
  EXPECT_FALSE(ref->CanPurge(0));
}

TEST_F(MemorySoundTest, IdsCountDownAndTheLastReleaseDeletes) {
  // Ids come from a running global, so the expected ones are worked out from its present value and
  // the test does not depend on which tests ran before.
  const int32_t next = gMemorySoundID;
  int32_t firstId = 0;
  {
    XMemorySound a(HandleOf(Ramp16(10)), 22050, 16);
    XMemorySound b(HandleOf(Ramp16(10)), 22050, 16);
    firstId = a.GetId();
    EXPECT_EQ(a.GetId(), next);
    EXPECT_EQ(b.GetId(), next - 1);
    EXPECT_LT(next, 0);
    // The copy shares the sound of a instead of making another, hence the count of 2. All three
    // handles go at the end of the block, and with them both sounds.
    XSound copy(a);
    EXPECT_EQ(copy.GetRef()->GetRefCount(), 2);
  }
  EXPECT_FALSE(XSound::IsSoundCached(firstId));
  EXPECT_FALSE(XSound::IsSoundCached(firstId - 1));
}

TEST_F(MemorySoundTest, TheImageFormTakesTheSamplesFromTheOffset) {
  const kit::Bytes wave = WaveImage(Pcm(1, 22050, 8), 300, 0, 0x80);
  XMemorySound sound(HandleOf({wave.begin(), wave.end()}), 44, 300, 22050, 8);
  EXPECT_EQ(sound.GetMemoryRef()->GetSampleCount(), 300);
  EXPECT_EQ(sound.GetMemoryRef()->GetBitsPerSample(), 8);
  const std::vector<uint8_t> image = BytesOf(sound.GetMemoryRef()->GetImage());
  ASSERT_EQ(image.size(), 344u);
  EXPECT_EQ(image[44], 0x80);
  // Three refusals: an offset past the 2 bytes held, 4 bits a sample, and a rate of 0.
  EXPECT_THROW(XMemorySound(HandleOf({1, 2}), 3, 0, 22050, 8), XRangeException);
  EXPECT_THROW(XMemorySound(HandleOf({1, 2}), 22050, 4), XRangeException);
  EXPECT_THROW(XMemorySound(HandleOf({1, 2}), 0, 16), XRangeException);
}

TEST_F(MemorySoundTest, WrittenAndReadBackGivesTheSameImage) {
  XMemorySound sound(HandleOf(Ramp16(500)), 22050, 16);
  for (bool noHeader : {false, true}) {
    XOutHandleStream out(noHeader);
    sound.Write(out);
    // The reader gets the same flag as the writer, as the two must agree on whether the stream has
    // a header.
    XInHandleStream in(out.GetHandle(), 0, noHeader);
    XMemorySound back(in);
    EXPECT_NE(back.GetId(), sound.GetId());
    EXPECT_EQ(BytesOf(back.GetMemoryRef()->GetImage()), BytesOf(sound.GetMemoryRef()->GetImage()))
        << noHeader;
    EXPECT_EQ(back.GetDurationMs(), sound.GetDurationMs());
    // A record must be read to its last byte, or whatever follows it in a stream would be read
    // from the wrong place.
    EXPECT_TRUE(in.AtEnd());
  }
}

// A version-1 record written on a machine of the other byte order.
TEST_F(MemorySoundTest, VersionOneFromTheOtherByteOrderSwapsTheSamples) {
  kit::Bytes b = {0, 1, 0, 2};  // the header in big-endian order
  // Appends the highest byte first: 11025 is 0x2B11 and goes in as 00 00 2B 11.
  const auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  };
  be32(1);                                      // streamable version
  be32(1);                                      // record version
  be32(0);                                      // not used
  be32(2);                                      // samples
  be32(11025);                                  // rate
  be32(16);                                     // bits
  be32(4);                                      // bytes
  b.insert(b.end(), {0x12, 0x34, 0xFF, 0xFE});  // 0x1234, -2 big-endian
  XInHandleStream in(HandleOf({b.begin(), b.end()}));
  XMemorySound sound(in);
  const std::vector<uint8_t> image = BytesOf(sound.GetMemoryRef()->GetImage());
  // The record holds bare samples, so the 44-byte header is built on reading: 44 + 4 = 48.
  ASSERT_EQ(image.size(), 48u);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 44, image.end()),
            (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF}));
  EXPECT_EQ(sound.GetMemoryRef()->GetSamplesPerSecond(), 11025);
}

// Records come from users' files: each damage is refused without a sound.
TEST_F(MemorySoundTest, DamagedRecordsAreRefused) {
  // The version is a parameter so that the last case can pair an unknown version with a good
  // image.
  const auto record = [](const kit::Bytes& image, uint32_t version = 2) {
    XOutHandleStream out;
    out.WriteULong(1);
    out.WriteULong(version);
    out.WriteULong(uint32_t(image.size()) + 44);
    out.Write(image.data(), int32_t(image.size()));
    return out.GetHandle();
  };
  // Each case spoils one field of a good 16-bit mono format, so only that field can be the reason
  // for the refusal.
  const auto withFormat = [](int bits, int rate, int channels = 1) {
    platform::WaveFormat f = Pcm(1, 22050, 16);
    f.bitsPerSample = uint16_t(bits);
    f.samplesPerSec = uint32_t(rate);
    f.channels = uint16_t(channels);
    return WaveImage(f, 40);
  };
  kit::Bytes hugeForm = WaveImage(Pcm(1, 22050, 16), 40);
  // Byte 7 is the top byte of the little-endian form size, which becomes at least 0x7F000000.
  hugeForm[7] = 0x7F;  // form size far beyond the record
  kit::Bytes longData = WaveImage(Pcm(1, 22050, 16), 40);
  // Byte 40 is the low byte of the data size: 40 becomes 255 while only 40 bytes follow.
  longData[40] = 0xFF;  // data size past the form
  kit::Bytes notWave = WaveImage(Pcm(1, 22050, 16), 40);
  notWave[8] = 'X';
  kit::Bytes notRiff = WaveImage(Pcm(1, 22050, 16), 40);
  notRiff[0] = 'X';
  const std::vector<kit::Bytes> images = {withFormat(0, 22050),
                                          withFormat(4, 22050),
                                          withFormat(16, 0),
                                          withFormat(16, 22050, 0),
                                          hugeForm,
                                          longData,
                                          notWave,
                                          notRiff};
  // Taken before the first case and compared after the last, so a half-made sound left behind by a
  // throw would show.
  const int32_t before = XSoundRef::CountSounds();
  for (size_t i = 0; i < images.size(); ++i) {
    XInHandleStream in(record(images[i]));
    EXPECT_THROW(XMemorySound{in}, CException) << i;
  }
  {
    XInHandleStream in(record(WaveImage(Pcm(1, 22050, 16), 40), 3));
    EXPECT_THROW(XMemorySound{in}, XDomainException);
  }
  EXPECT_EQ(XSoundRef::CountSounds(), before);
}

TEST_F(MemorySoundTest, AnOddChunkIsSkippedWithItsPad) {
  kit::Bytes image = WaveImage(Pcm(1, 22050, 16), 40, 3);  // a 3-byte LIST before "data"
  // RIFF header 12, "fmt " chunk 8 + 16, LIST header 8 and its 3 bytes: the pad goes in at offset
  // 47.
  image.insert(image.begin() + 12 + 8 + 16 + 8 + 3, 0);    // its pad byte
  // The pad makes the form one byte longer, so the size at offset 4 is set again to the length
  // less the first 8 bytes.
  const uint32_t riff = uint32_t(image.size() - 8);
  std::memcpy(image.data() + 4, &riff, 4);
  XInHandleStream in(HandleOf({image.begin(), image.end()}), 0, true);
  XMemorySound sound(in);
  EXPECT_EQ(sound.GetMemoryRef()->GetSampleCount(), 20);
}

// Here "data" starts at the odd offset 47. A reader that skipped a pad without looking would miss
// the tag by one byte; the 40 bytes of data must still give 20 samples, and the image keeps its
// size.
TEST_F(MemorySoundTest, AnOddChunkWithoutItsPadIsReadAsWritten) {
  const kit::Bytes image = WaveImage(Pcm(1, 22050, 16), 40, 3);  // a 3-byte LIST, no pad byte
  XInHandleStream in(HandleOf({image.begin(), image.end()}), 0, true);
  XMemorySound sound(in);
  EXPECT_EQ(sound.GetMemoryRef()->GetSampleCount(), 20);
  EXPECT_EQ(sound.GetMemoryRef()->GetImage().GetSize(), int32_t(image.size()));
}

// Three bytes cannot hold a RIFF header, so the read fails. The old sound may be let go only once
// the new one is complete, which the unchanged id shows.
TEST_F(MemorySoundTest, ReadingOverAHandleKeepsItsSoundOnFailure) {
  XMemorySound sound(HandleOf(Ramp16(10)), 22050, 16);
  const int32_t id = sound.GetId();
  XInHandleStream in(HandleOf({'R', 'I', 'F'}), 0, true);
  EXPECT_THROW(sound.Read(in), CException);
  EXPECT_EQ(sound.GetId(), id);
}

TEST_F(MemorySoundTest, PlaysOnAChannelAndIsDeletedAfterItsLastUse) {
  OpenDevice();
  int32_t id = 0;
  {
    XMemorySound sound(HandleOf(Ramp16(200)), 22050, 16);
    id = sound.GetId();
    // The pool is given a handle of its own, so the sound outlives the local one that ends with
    // this block.
    ASSERT_TRUE(XChannelPool::PlaySound(new XSound(sound)));
  }
  EXPECT_TRUE(XSound::IsSoundCached(id));  // the play holds it
  // The 200 samples last about 9 ms; once rendering has run past them the play drops the last
  // reference.
  Render(4096);
  Render(4096);
  EXPECT_FALSE(XSound::IsSoundCached(id));
}

}  // namespace

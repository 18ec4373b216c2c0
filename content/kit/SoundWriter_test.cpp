// Sounds the kit writes, read back by the sound code's own readers: the
// wave header reader, the shape check and the mixer's IMA ADPCM decoder.
#include "content/kit/SoundWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "content/kit/VrkManifest.h"
#include "framework/media/CWaveHeader.h"
#include "framework/media/XSoundFormat.h"
#include "platform/ImaAdpcm.h"
#include "platform/RiffWave.h"
#include "platform/TempFolder.h"

namespace {

// Gets the format through the reader in framework/media instead of the kit's own code, so a header
// that only the kit understands would fail here. EXPECT_EQ does not stop the helper; after a
// failed read the caller goes on with whatever the record holds.
platform::WaveFormat FormatOf(const kit::Bytes& image) {
  uint8_t record[platform::kWaveFormatSize] = {};
  EXPECT_EQ(ReadWaveFormat(record, int32_t(sizeof record), image.data(), int32_t(image.size())), 0);
  return platform::DecodeWaveFormat(record);
}

kit::Bytes DataOf(const kit::Bytes& image) {
  const void* data = nullptr;
  int32_t size = 0;
  EXPECT_EQ(FindWaveData(image.data(), int32_t(image.size()), data, size), 0);
  // Copies the bytes out, because the pointer found leads into the image and would dangle once a
  // temporary image is gone.
  const auto* p = static_cast<const uint8_t*>(data);
  return kit::Bytes(p, p + size);
}

TEST(SoundWriter, EachCodingReadsBackWithItsShapeAndLength) {
  const kit::SoundSamples tone = kit::ToneSamples({440, 660}, 250);
  // The integer division rounds each note down on its own: 22050 * 250 / 1000 is 5512, so two
  // notes make 11024 samples.
  ASSERT_EQ(tone.samples.size(), 2u * (22050 * 250 / 1000));
  struct Case {
    kit::SoundCoding coding;
    uint16_t tag;
    uint16_t bits;
  };
  for (const Case& c : {Case{kit::SoundCoding::pcm8, platform::kWaveFormatPcm, 8},
                        Case{kit::SoundCoding::pcm16, platform::kWaveFormatPcm, 16},
                        Case{kit::SoundCoding::ima, platform::kWaveFormatImaAdpcm, 4}}) {
    const kit::Bytes image = kit::WriteWave(tone, c.coding);
    const platform::WaveFormat format = FormatOf(image);
    EXPECT_EQ(format.formatTag, c.tag);
    EXPECT_EQ(format.bitsPerSample, c.bits);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    EXPECT_NO_THROW(XCheckSoundFormat(format));
    // The IMA form is filled up to whole blocks: a little longer, never shorter.
    const int32_t ms = XSoundDurationMs(format, int64_t(DataOf(image).size()));
    // 11024 samples last 499.95 ms, hence 499 as the lower bound. IMA needs 22 blocks of 505
    // frames, 11110 in all, or about 504 ms, which the upper bound leaves room for.
    EXPECT_GE(ms, 499) << int(c.bits);
    EXPECT_LE(ms, 520) << int(c.bits);
  }
}

TEST(SoundWriter, ImaAdpcmDecodesCloseToTheSamples) {
  for (int channels : {1, 2}) {
    kit::SoundSamples sound = kit::ToneSamples({523}, 100);
    if (channels == 2) {
      kit::SoundSamples stereo;
      stereo.channels = 2;
      // The right channel is the left one inverted at half height, so swapped or mixed-up channels
      // would miss the error limit by far.
      for (int16_t s : sound.samples) stereo.samples.insert(stereo.samples.end(), {s, int16_t(-s / 2)});
      sound = stereo;
    }
    const kit::Bytes image = kit::WriteWave(sound, kit::SoundCoding::ima);
    const platform::WaveFormat format = FormatOf(image);
    const kit::Bytes data = DataOf(image);
    // Whole blocks are required before the loop below, which steps by blockAlign and would
    // otherwise read past the end on its last pass.
    ASSERT_EQ(data.size() % format.blockAlign, 0u);
    std::vector<int16_t> decoded;
    for (size_t at = 0; at < data.size(); at += format.blockAlign) {
      const size_t frames = platform::ImaAdpcmBlockFrames(format.blockAlign, channels);
      std::vector<int16_t> block(frames * size_t(channels));
      ASSERT_EQ(platform::DecodeImaAdpcmBlock(data.data() + at, format.blockAlign, channels, block.data(), frames),
                frames);
      decoded.insert(decoded.end(), block.begin(), block.end());
    }
    // The decoded sound is longer than the source: 2205 frames take 5 blocks, or 2525 frames. Only
    // the source's length is compared, so the silence at the end is not checked.
    ASSERT_GE(decoded.size(), sound.samples.size());
    int worst = 0;
    for (size_t i = 0; i < sound.samples.size(); ++i)
      worst = std::max(worst, std::abs(int(decoded[i]) - int(sound.samples[i])));
    // The coding is lossy, so the test bounds the worst single error, against a tone that peaks at
    // 9000.
    EXPECT_LT(worst, 1500) << channels;
  }
}

TEST(SoundWriter, ManifestLinesMakeTonesAndConvertWaveFiles) {
  // Has to run before ParseManifest, which finds the "sound" generator by its registered name.
  kit::RegisterSoundGenerators();
  platform::TempFolder temp;
  const kit::Bytes source = kit::WriteWave(kit::ToneSamples({300}, 40, 11025), kit::SoundCoding::pcm8);
  // The stream is a temporary that closes at the end of this statement, so the file is complete on
  // disk before the manifest reads it.
  std::ofstream(temp.HostPath() + "/click.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(source.data()), std::streamsize(source.size()));
  kit::GeneratorContext context;
  context.baseDir = temp.HostPath();
  const kit::Bytes file = kit::ParseManifest(
                              "'WVS ' 1 sound tone 262,330,392 100\n"
                              "'IMA ' 2 sound file click.wav ima\n"
                              "'WAVE' 3 sound tone 880 20 pcm8 rate 8000\n",
                              "m.txt", context)
                              .Build();
  const kit::ContainerListing listing = kit::ReadContainerListing(file);
  ASSERT_EQ(listing.entries.size(), 3u);
  std::vector<platform::WaveFormat> formats;
  for (const ZVrkEntry& e : listing.entries)
    formats.push_back(FormatOf(kit::Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size)));
  // Directory order: 'IMA ', 'WAVE', 'WVS '.
  EXPECT_EQ(formats[0].formatTag, platform::kWaveFormatImaAdpcm);
  // The manifest line for the file names no rate, so 11025 shows that the rate of click.wav was
  // carried through the conversion.
  EXPECT_EQ(formats[0].samplesPerSec, 11025u);
  EXPECT_EQ(formats[1].bitsPerSample, 8);
  EXPECT_EQ(formats[1].samplesPerSec, 8000u);
  EXPECT_EQ(formats[2].bitsPerSample, 16);

  // In order: a frequency below 20, a length below 1, an unknown coding and a file that does not
  // exist. The generator's different exceptions must all arrive as ManifestError.
  for (const char* bad : {"'WVS ' 1 sound tone 5 100", "'WVS ' 1 sound tone 440 0", "'WVS ' 1 sound tone 440 9 adpcm",
                          "'WVS ' 1 sound file missing.wav"}) {
    EXPECT_THROW(kit::ParseManifest(bad, "m.txt", context), kit::ManifestError) << bad;
  }
  const kit::Bytes ima = kit::WriteWave(kit::ToneSamples({300}, 40), kit::SoundCoding::ima);
  EXPECT_THROW(kit::ReadPcmWave(ima, "ima.wav"), std::runtime_error);  // only PCM is converted
  kit::Bytes cut = source;
  // The source has 441 data bytes and one pad byte. Cutting 10 removes the pad and 9 samples,
  // while the header still promises 441.
  cut.resize(cut.size() - 10);
  try {
    kit::ReadPcmWave(cut, "cut.wav");
    ADD_FAILURE() << "a cut data chunk was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cut.wav: the data chunk runs past"), std::string::npos) << e.what();
  }
  // 441 samples and not 442: the pad byte after the odd-sized data must not be read as sound.
  EXPECT_EQ(kit::ReadPcmWave(source, "click.wav").samples.size(), size_t(11025 * 40 / 1000));
}

}  // namespace

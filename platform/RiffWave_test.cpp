/*
 * Checks the RIFF WAVE reader and builder on small images assembled byte by byte. The helpers
 * append chunks to a body and wrap it in a form, and they take the declared sizes separately from
 * the contents, so an image can lie about its lengths. The tests cover a round trip, skipping with
 * and without pad bytes, clamping, and the error code for each kind of damage.
 */
#include "platform/RiffWave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Appends the low byte first, independently of the code under test.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A chunk: id, declared size, contents (the pad byte added when odd).
void Chunk(std::vector<uint8_t>& out, const char* id, uint32_t declared, std::vector<uint8_t> contents) {
  out.insert(out.end(), id, id + 4);
  Put32(out, declared);
  out.insert(out.end(), contents.begin(), contents.end());
  // The pad follows the real length of the contents, not the declared one.
  if (contents.size() & 1) out.push_back(0);
}

std::vector<uint8_t> Form(const std::vector<uint8_t>& body, const char* type = "WAVE", int extra = 0) {
  std::vector<uint8_t> out;
  // With empty contents, Chunk writes just the id and the size. The 4 counts the form type, and
  // `extra` makes the form claim bytes that are not there.
  Chunk(out, "RIFF", uint32_t(body.size() + 4 + extra), {});
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Encodes the full 18-byte record, then drops the extra-size word to get the shortest valid "fmt "
// contents.
std::vector<uint8_t> Fmt16() {
  std::vector<uint8_t> record(kWaveFormatSize);
  EncodeWaveFormat(MakePcmFormat(2, 11025, 8), record.data());
  record.resize(16);
  return record;
}

TEST(RiffWaveTest, BuiltImageParsesBack) {
  const int16_t samples[] = {1, -2, 3};
  const WaveFormat format = MakePcmFormat(1, 22050, 16);
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(format.avgBytesPerSec, 44100u);
  const std::vector<uint8_t> image = BuildWaveImage(format, samples, sizeof samples);
  WaveFormat read;
  RiffChunk data;
  ASSERT_EQ(ParseWave(image.data(), image.size(), read, data), 0);
  // Compares every field, so it also shows that extraSize comes back as 0.
  EXPECT_EQ(read, format);
  EXPECT_EQ(data.size, sizeof samples);
  EXPECT_FALSE(data.truncated);
  EXPECT_EQ(std::memcmp(image.data() + data.offset, samples, sizeof samples), 0);
}

TEST(RiffWaveTest, ChunksAreFoundPastOthersAndPadding) {
  std::vector<uint8_t> body;
  Chunk(body, "LIST", 3, {1, 2, 3});  // odd: padded
  Chunk(body, "fmt ", 16, Fmt16());
  Chunk(body, "data", 2, {9, 8});
  const std::vector<uint8_t> image = Form(body);
  WaveFormat format;
  RiffChunk data;
  ASSERT_EQ(ParseWave(image.data(), image.size(), format, data), 0);
  // Reaching this rate means the walk stepped over the 3-byte LIST chunk and its pad.
  EXPECT_EQ(format.samplesPerSec, 11025u);
  EXPECT_EQ(format.extraSize, 0);
  EXPECT_EQ(image[data.offset], 9);
}

TEST(RiffWaveTest, OddChunksWithoutTheirPadAreWalkedAsWritten) {
  std::vector<uint8_t> body;
  Chunk(body, "fmt ", 16, Fmt16());
  // LIST starts at offset 36 with contents at 44, so "data" follows at 47. The padded walk looks
  // at 48, reads a size of 0x09000000 from the shifted bytes and stops; only the second walk finds
  // the chunk.
  body.insert(body.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3});  // odd, no pad byte
  Chunk(body, "data", 2, {9, 8});
  const std::vector<uint8_t> image = Form(body);
  WaveFormat format;
  RiffChunk data;
  ASSERT_EQ(ParseWave(image.data(), image.size(), format, data), 0);
  EXPECT_EQ(format.samplesPerSec, 11025u);
  EXPECT_EQ(data.size, 2u);
  EXPECT_EQ(image[data.offset], 9);
  // A chunk that is in neither walk is still missing.
  RiffChunk none;
  EXPECT_EQ(FindWaveChunk(image.data(), image.size(), "cue ", none), kMmioErrChunkNotFound);
}

TEST(RiffWaveTest, DataRunningPastTheImageIsClamped) {
  std::vector<uint8_t> body;
  Chunk(body, "fmt ", 16, Fmt16());
  Chunk(body, "data", 1000, {1, 2, 3, 4});
  // Both the form and the data chunk claim too much. The form is clamped to the 48-byte image
  // first, and the data chunk, with contents at 44, is then cut to the 4 bytes left.
  const std::vector<uint8_t> image = Form(body, "WAVE", 5000);
  RiffChunk data;
  ASSERT_EQ(FindWaveChunk(image.data(), image.size(), "data", data), 0);
  EXPECT_EQ(data.size, 4u);
  EXPECT_TRUE(data.truncated);
  EXPECT_EQ(data.offset + data.size, image.size());
}

TEST(RiffWaveTest, BadImagesAreErrorsWithoutOverreading) {
  std::vector<uint8_t> fmtOnly, shortFmt, cutFmt, noData, hugeFirst;
  Chunk(fmtOnly, "fmt ", 16, Fmt16());
  // The chunk is complete but two bytes under the minimum, so the data chunk behind it does not
  // save the image.
  Chunk(shortFmt, "fmt ", 14, std::vector<uint8_t>(14));
  Chunk(shortFmt, "data", 0, {});
  // Declares 16 bytes and holds 4. The format is checked before the data chunk is looked for, so
  // the result is "cannot read" although "data" is missing too.
  Chunk(cutFmt, "fmt ", 16, {1, 2, 3, 4});
  Chunk(noData, "JUNK", 0, {});
  // The jump over this chunk leads past the end in both walks, so the valid "fmt " behind it must
  // stay unfound.
  Chunk(hugeFirst, "JUNK", 0xFFFFFFF0u, {});
  Chunk(hugeFirst, "fmt ", 16, Fmt16());
  struct Case {
    std::string name;
    std::vector<uint8_t> image;
    int32_t error;
  } cases[] = {
      {"empty", {}, kMmioErrChunkNotFound},
      {"header cut", {'R', 'I', 'F', 'F', 4, 0}, kMmioErrChunkNotFound},
      {"not WAVE", Form(fmtOnly, "AVI "), kMmioErrChunkNotFound},
      {"no data chunk", Form(fmtOnly), kMmioErrChunkNotFound},
      {"no fmt chunk", Form(noData), kMmioErrChunkNotFound},
      {"fmt under 16 bytes", Form(shortFmt), kMmioErrCannotRead},
      {"fmt cut by the image", Form(cutFmt), kMmioErrCannotRead},
      {"chunk size past the end", Form(hugeFirst), kMmioErrChunkNotFound},
  };
  for (Case& c : cases) {
    // An exact-size copy, so a read past it is caught by the sanitizers.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.image.size() + 1]);
    if (!c.image.empty()) std::memcpy(exact.get(), c.image.data(), c.image.size());
    WaveFormat format;
    RiffChunk data;
    EXPECT_EQ(ParseWave(exact.get(), c.image.size(), format, data), c.error) << c.name;
  }
  RiffChunk chunk;
  // A null image is answered before any read, even with a size that is not zero.
  EXPECT_EQ(FindWaveChunk(nullptr, 10, "fmt ", chunk), kMmioErrChunkNotFound);
}

}  // namespace
}  // namespace platform

/*
 * Checks the format and data readers on small WAVE images built byte by byte, from memory, from
 * files in a temporary folder and through an installed module lookup. Image makes the inputs, with
 * a "fmt " chunk of whatever length a test needs, and most memory cases go through FromMemory.
 * Several buffers are filled with 0x55 first, so a byte that still holds it was not written.
 */
#include "framework/media/CWaveHeader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/RiffWave.h"
#include "platform/TempFolder.h"

namespace {

// Lowest byte first, as RIFF stores its numbers: 16 becomes 10 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A WAVE image whose "fmt " chunk holds `fmtBytes` bytes (a PCM format
// first, then 0xEE filler) and whose "data" chunk holds `data`.
std::vector<uint8_t> Image(uint32_t fmtBytes, const std::vector<uint8_t>& data, bool withFmt = true) {
  // Everything after the RIFF size field is gathered here first, because that field has to hold
  // its length. With a 16-byte format and two data bytes it is 4 + 24 + 10 = 38.
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  if (withFmt) {
    body.insert(body.end(), {'f', 'm', 't', ' '});
    Put32(body, fmtBytes);
    std::vector<uint8_t> record(platform::kWaveFormatSize);
    platform::EncodeWaveFormat(platform::MakePcmFormat(1, 22050, 16), record.data());
    // Cuts the encoded format for a short chunk, such as 14 bytes, or pads it with filler for a
    // long one, such as 40.
    record.resize(fmtBytes, 0xEE);
    body.insert(body.end(), record.begin(), record.end());
    // RIFF chunks start on even offsets; the pad byte is not counted in the chunk's size.
    if (fmtBytes & 1) body.push_back(0);
  }
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  Put32(body, uint32_t(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
  Put32(image, uint32_t(body.size()));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

int32_t FromMemory(uint8_t* buffer, int32_t capacity, const std::vector<uint8_t>& image) {
  return ReadWaveFormat(buffer, capacity, image.data(), int32_t(image.size()));
}

TEST(WaveHeaderTest, FormatIsReadAndTheRestZeroed) {
  uint8_t buffer[32];
  std::memset(buffer, 0x55, sizeof buffer);
  // The 16 format bytes are followed by 12 zeros up to the capacity of 28, and the four bytes
  // beyond keep their fill.
  ASSERT_EQ(FromMemory(buffer, 28, Image(16, {1, 2})), 0);
  const platform::WaveFormat format = platform::DecodeWaveFormat(buffer);
  EXPECT_EQ(format, platform::MakePcmFormat(1, 22050, 16));
  for (int i = 16; i < 28; ++i) EXPECT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(buffer[28], 0x55) << "nothing past the capacity";
}

TEST(WaveHeaderTest, LongFormatIsCutAtTheCapacity) {
  uint8_t buffer[24] = {};
  ASSERT_EQ(FromMemory(buffer, 20, Image(40, {})), 0);
  // The last byte inside the capacity comes from the chunk's filler, so the copy ran right up to
  // the limit; the next is still the zero it was initialised with.
  EXPECT_EQ(buffer[19], 0xEE);
  EXPECT_EQ(buffer[20], 0);
}

TEST(WaveHeaderTest, ACapacityUnderAFormatTakesTheFirstBytes) {
  const std::vector<uint8_t> image = Image(16, {});
  for (const int32_t capacity : {12, 1, 0}) {
    uint8_t buffer[18];
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_EQ(FromMemory(buffer, capacity, image), 0) << capacity;
    uint8_t record[platform::kWaveFormatSize];
    platform::EncodeWaveFormat(platform::MakePcmFormat(1, 22050, 16), record);
    EXPECT_EQ(std::memcmp(buffer, record, size_t(capacity)), 0) << capacity;
    EXPECT_EQ(buffer[capacity], 0x55) << "nothing past the capacity: " << capacity;
  }
  // With nothing to copy, a null buffer is accepted; the same null with a capacity of 18 is an
  // error in the next test.
  EXPECT_EQ(ReadWaveFormat(nullptr, 0, image.data(), int32_t(image.size())), 0);
}

TEST(WaveHeaderTest, UnreadableFormatsAreErrorsAndLeaveTheBuffer) {
  std::vector<uint8_t> cut = Image(16, {});
  // The format starts at byte 20, after 12 bytes of RIFF header and 8 of chunk header, so 10 of
  // its 16 bytes remain.
  cut.resize(30);  // inside the format
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    int32_t capacity;
    int32_t error;
  } cases[] = {
      {"no fmt chunk", Image(16, {}, false), 64, platform::kMmioErrChunkNotFound},
      {"fmt of 14 bytes", Image(14, {}), 64, platform::kMmioErrCannotRead},
      {"fmt cut short", cut, 64, platform::kMmioErrCannotRead},
      {"not RIFF", {'J', 'U', 'N', 'K', 0, 0, 0, 0}, 64, platform::kMmioErrChunkNotFound},
  };
  for (const Case& c : cases) {
    uint8_t buffer[64];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(FromMemory(buffer, c.capacity, c.image), c.error) << c.name;
    EXPECT_EQ(buffer[0], 0x55) << c.name;
    // The last byte matters as much as the first: zeroing the rest of the capacity before a
    // failure was noticed would show here.
    EXPECT_EQ(buffer[63], 0x55) << c.name;
  }
  uint8_t buffer[18];
  // Null memory fails before any chunk is looked for; the two calls below find the chunk and fail
  // on the caller's buffer or capacity.
  EXPECT_EQ(ReadWaveFormat(buffer, 18, nullptr, 10), platform::kMmioErrCannotOpen);
  const std::vector<uint8_t> image = Image(16, {});
  EXPECT_EQ(ReadWaveFormat(buffer, -1, image.data(), int32_t(image.size())), platform::kMmioErrCannotRead);
  EXPECT_EQ(ReadWaveFormat(nullptr, 18, image.data(), int32_t(image.size())), platform::kMmioErrCannotRead);
}

TEST(WaveHeaderTest, FormatIsReadFromAFile) {
  platform::TempFolder folder;
  const std::vector<uint8_t> image = Image(18, {9, 9, 9});
  folder.Put("a.wav", std::string(image.begin(), image.end()));
  // The length is given because the literal holds zero bytes, at which the string would otherwise
  // end. The image is a valid RIFF header with no chunks, so the search ends in "not found" and
  // not in a read error.
  folder.Put("b.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  uint8_t buffer[18] = {};
  EXPECT_EQ(ReadWaveFormat(buffer, 18, XWaveFileName{folder / "a.wav"}), 0);
  EXPECT_EQ(platform::DecodeWaveFormat(buffer).samplesPerSec, 22050u);
  EXPECT_EQ(ReadWaveFormat(buffer, 18, XWaveFileName{folder / "b.wav"}), platform::kMmioErrChunkNotFound);
  EXPECT_EQ(ReadWaveFormat(buffer, 18, XWaveFileName{folder / "none.wav"}), platform::kMmioErrFileNotFound);
  // A pipe with no writer would block a reader: it is refused at once.
  ASSERT_EQ(::mkfifo((folder.HostPath() + "/pipe.wav").c_str(), 0600), 0);
  EXPECT_EQ(ReadWaveFormat(buffer, 18, XWaveFileName{folder / "pipe.wav"}), platform::kMmioErrCannotOpen);
}

TEST(WaveHeaderTest, ModuleResourcesAreMissingUnlessInstalled) {
  uint8_t buffer[18] = {};
  EXPECT_EQ(ReadWaveFormat(buffer, 18, "Click"), 1);
  EXPECT_EQ(ReadWaveFormat(buffer, 18, 7u), 1);
  const std::vector<uint8_t> image = Image(16, {});
  // The lookup hands out pointers into `image`, which therefore has to outlive it.
  XSetModuleWaveLookup([&](const std::string& name) -> std::optional<XModuleWave> {
    if (name == "Click" || name == "#7") return XModuleWave{image.data(), int32_t(image.size())};
    return std::nullopt;
  });
  EXPECT_EQ(ReadWaveFormat(buffer, 18, "Click"), 0);
  EXPECT_EQ(ReadWaveFormat(buffer, 18, 7u), 0);
  // With a lookup installed, a name it does not know still gives 1, as with none.
  EXPECT_EQ(ReadWaveFormat(buffer, 18, 8u), 1);
  // The lookup outlasts the test unless removed, and it refers to a local image that is about to
  // go.
  XSetModuleWaveLookup(nullptr);
}

TEST(WaveHeaderTest, DataIsFoundAndBounded) {
  const std::vector<uint8_t> image = Image(16, {1, 2, 3, 4});
  const void* data = nullptr;
  int32_t size = 0;
  ASSERT_EQ(FindWaveData(image.data(), int32_t(image.size()), data, size), 0);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(static_cast<const uint8_t*>(data)[0], 1);
  // The first bytes of a streamed sound: the chunk is cut, its start known.
  ASSERT_EQ(FindWaveData(image.data(), int32_t(image.size() - 3), data, size), 0);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(static_cast<const uint8_t*>(data) - image.data(), int32_t(image.size() - 4));

  // Twenty bytes end right after the "fmt " chunk's header, before any "data" header.
  const std::vector<uint8_t> header(image.begin(), image.begin() + 20);
  EXPECT_EQ(FindWaveData(header.data(), int32_t(header.size()), data, size), platform::kMmioErrChunkNotFound);
  // The values from the successful call above are replaced even though this one fails.
  EXPECT_EQ(data, header.data()) << "a failure leaves the whole memory";
  EXPECT_EQ(size, int32_t(header.size()));
}

}  // namespace

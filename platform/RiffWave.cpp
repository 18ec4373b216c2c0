/*
 * Finds, decodes and builds RIFF WAVE data in memory or through a read callback. Every search goes
 * through one chunk walker, which first locates the 'WAVE' form and then walks the chunks inside
 * it. The in-memory calls wrap the image in a reader, so both kinds of source share the same
 * bounds logic. Parsing copies the format record out and returns the samples as an offset and
 * size, so the caller must keep the image.
 */
#include "platform/RiffWave.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters.
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
  return Read16(p) | (static_cast<uint32_t>(Read16(p + 2)) << 16);
}
void Write16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Write32(uint8_t* p, uint32_t v) {
  Write16(p, static_cast<uint16_t>(v));
  Write16(p + 2, static_cast<uint16_t>(v >> 16));
}

constexpr size_t kHeader = 8;

// Walks the chunks of [begin, end) and finds `id` (with `form` for lists).
// 0, kMmioErrChunkNotFound, or kMmioErrCannotRead when a read fails.
int32_t FindChunk(const RiffReader& read, uint64_t begin, uint64_t end, const char* id, const char* form,
                  RiffChunk& out, bool padded = true) {
  uint64_t at = begin;
  // A tail too short for a header ends the walk unread: 6 bytes starting with "RIFF" give "not
  // found", not a read error.
  while (end >= at + kHeader) {
    // The four spare bytes take the form type, which follows the header of a list chunk.
    uint8_t header[kHeader + 4];
    if (!read(at, header, kHeader)) return kMmioErrCannotRead;
    const uint64_t declared = Read32(header + 4);
    const uint64_t contents = at + kHeader;
    // The loop condition guarantees contents <= end, so the subtraction cannot wrap.
    const uint64_t size = std::min(declared, end - contents);
    bool match = std::memcmp(header, id, 4) == 0;
    if (match && form) {
      // Contents under four bytes cannot hold a form type; the walk goes on to the next chunk.
      if (size < 4) {
        match = false;
      } else {
        if (!read(contents, header + kHeader, 4)) return kMmioErrCannotRead;
        match = std::memcmp(header + kHeader, form, 4) == 0;
      }
    }
    if (match) {
      out = {static_cast<size_t>(contents), static_cast<size_t>(size), declared > size};
      return 0;
    }
    // Chunks are word-aligned; a chunk running past the end ends the walk.
    const uint64_t next = contents + declared + (padded ? (declared & 1) : 0);
    // The sum is 64-bit, so a declared size of 0xFFFFFFF0 lands past the end instead of wrapping
    // back. For an odd chunk of 3 bytes with contents at 20, the next header is at 24 with padding
    // and 23 without.
    if (next > end) break;
    at = next;
  }
  return kMmioErrChunkNotFound;
}

}  // namespace

WaveFormat MakePcmFormat(int channels, int samplesPerSec, int bits) {
  WaveFormat format;
  format.formatTag = kWaveFormatPcm;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = static_cast<uint32_t>(samplesPerSec);
  format.bitsPerSample = static_cast<uint16_t>(bits);
  // The product is taken before the division, so 2 channels of 4 bits give 1 byte, not 0.
  format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  return format;
}

// Reads all 18 bytes of the record; a caller holding the 16-byte form must extend it first.
WaveFormat DecodeWaveFormat(const uint8_t* record) {
  WaveFormat format;
  format.formatTag = Read16(record);
  format.channels = Read16(record + 2);
  format.samplesPerSec = Read32(record + 4);
  format.avgBytesPerSec = Read32(record + 8);
  format.blockAlign = Read16(record + 12);
  format.bitsPerSample = Read16(record + 14);
  format.extraSize = Read16(record + 16);
  return format;
}

void EncodeWaveFormat(const WaveFormat& format, uint8_t* record) {
  Write16(record, format.formatTag);
  Write16(record + 2, format.channels);
  Write32(record + 4, format.samplesPerSec);
  Write32(record + 8, format.avgBytesPerSec);
  Write16(record + 12, format.blockAlign);
  Write16(record + 14, format.bitsPerSample);
  Write16(record + 16, format.extraSize);
}

int32_t FindWaveChunk(const RiffReader& read, uint64_t size, const char* id, RiffChunk& out) {
  RiffChunk form;
  if (const int32_t error = FindChunk(read, 0, size, "RIFF", "WAVE", form)) return error;
  // Skips the form type. The match on "WAVE" proved the size is at least 4, so begin never passes
  // end.
  const uint64_t begin = form.offset + 4, end = uint64_t{form.offset} + form.size;
  const int32_t error = FindChunk(read, begin, end, id, nullptr, out);
  // Some writers leave odd chunks unpadded; such an image is walked as written.
  if (error != kMmioErrChunkNotFound) return error;
  return FindChunk(read, begin, end, id, nullptr, out, false);
}

int32_t FindWaveChunk(const uint8_t* image, size_t size, const char* id, RiffChunk& out) {
  if (!image) return kMmioErrChunkNotFound;
  // Has no bounds check of its own: FindChunk asks only for ranges that lie inside `size`.
  const RiffReader read = [image](uint64_t offset, uint8_t* bytes, size_t n) {
    std::memcpy(bytes, image + offset, n);
    return true;
  };
  return FindWaveChunk(read, size, id, out);
}

int32_t ParseWave(const uint8_t* image, size_t size, WaveFormat& format, RiffChunk& data) {
  RiffChunk fmt;
  if (const int32_t error = FindWaveChunk(image, size, "fmt ", fmt)) return error;
  // A clamped "fmt " chunk is refused, while a clamped "data" chunk is passed on with its
  // truncated flag set.
  if (fmt.truncated || fmt.size < kWaveFormatMinChunk) return kMmioErrCannotRead;
  uint8_t record[kWaveFormatSize] = {};
  // Copies at most 18 bytes. With a 16-byte chunk the last two stay zero, so extraSize decodes as
  // 0. `format` is filled in even if the data chunk then turns out to be missing.
  std::memcpy(record, image + fmt.offset, fmt.size < kWaveFormatSize ? fmt.size : kWaveFormatSize);
  format = DecodeWaveFormat(record);
  return FindWaveChunk(image, size, "data", data);
}

std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const void* data, size_t bytes) {
  const size_t pad = bytes & 1;
  // The headers take 46 bytes. Three sample bytes make an image of 50, with a RIFF size of 42 and
  // a data size of 3. The vector starts zeroed, which supplies the pad byte.
  std::vector<uint8_t> image(12 + kHeader + kWaveFormatSize + kHeader + bytes + pad);
  uint8_t* p = image.data();
  std::memcpy(p, "RIFF", 4);
  Write32(p + 4, static_cast<uint32_t>(image.size() - kHeader));
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  Write32(p + 16, kWaveFormatSize);
  WaveFormat plain = format;
  // No extra bytes are written after the record, so a count carried over from the source format
  // would be false.
  plain.extraSize = 0;
  EncodeWaveFormat(plain, p + 20);
  std::memcpy(p + 38, "data", 4);
  Write32(p + 42, static_cast<uint32_t>(bytes));
  // With no bytes to copy, `data` may be null.
  if (bytes) std::memcpy(p + 46, data, bytes);
  return image;
}

}  // namespace platform

#pragma once
// RIFF WAVE images: the 18-byte wave format record and a bounded search for
// the chunks of a 'WAVE' form. Nothing here reads a byte outside the image:
// a chunk header that does not fit is not found, and a chunk whose declared
// size runs past the image is clamped and marked truncated.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The multimedia file layer's error codes, as the sound code tests them.
constexpr int32_t kMmioErrFileNotFound = 257;
constexpr int32_t kMmioErrCannotOpen = 259;
constexpr int32_t kMmioErrCannotRead = 261;
constexpr int32_t kMmioErrChunkNotFound = 265;

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatImaAdpcm = 0x11;
// Bytes of the wave format record with its extra-size word; a "fmt " chunk
// holds at least the first 16.
constexpr size_t kWaveFormatSize = 18;
constexpr size_t kWaveFormatMinChunk = 16;

struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  bool operator==(const WaveFormat&) const = default;
};

// PCM of the given shape: block align channels x bits / 8, bytes per second
// rate x block align.
WaveFormat MakePcmFormat(int channels, int samplesPerSec, int bits);
// Little-endian record of kWaveFormatSize bytes.
WaveFormat DecodeWaveFormat(const uint8_t* record);
void EncodeWaveFormat(const WaveFormat& format, uint8_t* record);

// Where a chunk's contents lie in the image.
struct RiffChunk {
  size_t offset = 0;       // first byte of the contents
  size_t size = 0;         // bytes of the contents inside the image
  bool truncated = false;  // the chunk declares more bytes than the image holds
};

// Finds the first chunk `id` (four characters) inside the first RIFF form
// of type 'WAVE'. 0, or kMmioErrChunkNotFound when the form or the chunk is
// missing. Odd chunks are skipped with their pad byte; when that walk does
// not find the chunk, the form is walked again without pad bytes (images
// whose writer did not pad).
int32_t FindWaveChunk(const uint8_t* image, size_t size, const char* id, RiffChunk& out);

// The same over an image read piece by piece (a file): `read` fills n bytes
// from an offset below `size`, false when it cannot (kMmioErrCannotRead).
using RiffReader = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;
int32_t FindWaveChunk(const RiffReader& read, uint64_t size, const char* id, RiffChunk& out);

// The format and the samples of a whole image: the "fmt " chunk complete and
// at least 16 bytes, the "data" chunk (clamped to the image). 0 or an error.
int32_t ParseWave(const uint8_t* image, size_t size, WaveFormat& format, RiffChunk& data);

// A RIFF WAVE image of a format (its extra bytes none) and sample data.
std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const void* data, size_t bytes);

}  // namespace platform

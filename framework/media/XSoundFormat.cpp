/*
 * Rejects sample shapes that cannot be measured and turns a byte count into milliseconds. The
 * duration runs the check first, so its divisions by rate, sample width and block length never
 * meet a zero. The arithmetic stays in 64 bits until the result is clamped.
 */
#include "framework/media/XSoundFormat.h"

#include <algorithm>
#include <limits>

#include "platform/Exceptions.h"

namespace {

constexpr int64_t kAdpcmHeaderBytesPerChannel = 4;

int64_t PlayedChannels(const platform::WaveFormat& format) {
  return format.channels == 1 ? 1 : 2;
}

// Frames in the bytes of IMA ADPCM blocks: each block opens with a header of
// one sample per channel, then two samples per byte.
int64_t AdpcmFrames(const platform::WaveFormat& format, int64_t bytes) {
  // A mono block of 512 bytes has a 4-byte header and gives (512 - 4) * 2 / 1 + 1 = 1017 frames,
  // so ten blocks give 10170. A cut-off last block counts by the same rule, and gives 0 when it
  // holds no more than its header.
  const int64_t channels = PlayedChannels(format);
  const int64_t block = format.blockAlign;
  const int64_t header = kAdpcmHeaderBytesPerChannel * channels;
  const auto framesIn = [&](int64_t n) { return n > header ? (n - header) * 2 / channels + 1 : 0; };
  return bytes / block * framesIn(block) + framesIn(bytes % block);
}

}  // namespace

void XCheckSoundFormat(const platform::WaveFormat& format) {
  if (format.samplesPerSec == 0 || format.channels == 0)
    throw XRangeException("the sound has no rate or no channels");
  switch (format.bitsPerSample) {
    case 8:
    case 16:
      return;
    case 4:
      // The block must exceed 4 bytes for mono and 8 otherwise, which also keeps AdpcmFrames from
      // dividing by 0.
      if (format.blockAlign > kAdpcmHeaderBytesPerChannel * PlayedChannels(format)) return;
      throw XRangeException("the sound's coded blocks are too short");
    default:
      throw XRangeException("the sound's coding is not one this program plays");
  }
}

int32_t XSoundDurationMs(const platform::WaveFormat& format, int64_t dataBytes) {
  XCheckSoundFormat(format);
  const int64_t bytes = std::max<int64_t>(dataBytes, 0);
  const int64_t frames = format.bitsPerSample == 4
                             ? AdpcmFrames(format, bytes)
                             : bytes / (PlayedChannels(format) * (format.bitsPerSample / 8));
  const int64_t ms = frames * 1000 / int64_t(format.samplesPerSec);
  return int32_t(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
}

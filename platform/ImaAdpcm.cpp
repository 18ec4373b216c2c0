/*
 * Decodes IMA ADPCM blocks into interleaved 16-bit samples. DecodeImaAdpcmBlock gets its frame
 * count from ImaAdpcmBlockFrames, loads one state per channel from the headers and feeds the codes
 * to ImaAdpcmState::Decode. Each code builds on the predictor and index left by the one before, so
 * a channel's codes must run in order from the block's start, but blocks do not depend on each
 * other.
 */
#include "platform/ImaAdpcm.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Bit 3 is only the sign, so both halves are equal: small codes shrink the step slowly, large ones
// raise it fast.
constexpr int8_t kIndexMoves[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr size_t kChannelHeader = 4;
constexpr size_t kWordFrames = 8;

}  // namespace

int32_t ImaAdpcmStep(int32_t index) {
  return kSteps[std::clamp(index, 0, 88)];
}

int16_t ImaAdpcmState::Decode(uint8_t code) {
  const int32_t step = kSteps[index];
  // Each part is shifted, and so rounded down, by itself: code 7 at step 7 gives 0 + 1 + 3 + 7 =
  // 11, where 7 * 15 / 8 would give 13.
  int32_t diff = step >> 3;
  if (code & 1) diff += step >> 2;
  if (code & 2) diff += step >> 1;
  if (code & 4) diff += step;
  predictor += (code & 8) ? -diff : diff;
  predictor = std::clamp(predictor, -32768, 32767);
  // The moved index applies from the next code on, and the clamp keeps it inside kSteps.
  index = std::clamp(index + kIndexMoves[code & 15], 0, 88);
  return static_cast<int16_t>(predictor);
}

size_t ImaAdpcmBlockFrames(size_t bytes, int channels) {
  if (channels < 1 || channels > 2) return 0;
  const size_t headers = kChannelHeader * static_cast<size_t>(channels);
  if (bytes < headers) return 0;
  // The header holds the first frame. One word per channel takes as many bytes as the headers, so
  // 16 stereo bytes give 1 + 8 / 8 * 8 = 9 frames; an incomplete group is dropped.
  return 1 + (bytes - headers) / headers * kWordFrames;
}

size_t DecodeImaAdpcmBlock(const uint8_t* block, size_t bytes, int channels, int16_t* out, size_t maxFrames) {
  const size_t frames = std::min(ImaAdpcmBlockFrames(bytes, channels), maxFrames);
  if (frames == 0) return 0;
  const size_t ch = static_cast<size_t>(channels);
  ImaAdpcmState states[2];
  for (size_t c = 0; c < ch && c < 2; ++c) {
    const uint8_t* h = block + c * kChannelHeader;
    states[c].predictor = static_cast<int16_t>(h[0] | (h[1] << 8));
    // A header byte above 88 would read past the step table.
    states[c].index = std::min<int32_t>(h[2], 88);
    out[c] = static_cast<int16_t>(states[c].predictor);
  }
  const uint8_t* words = block + ch * kChannelHeader;
  for (size_t frame = 1; frame < frames; frame += kWordFrames) {
    for (size_t c = 0; c < ch; ++c) {
      // The second bound ends a word early when maxFrames falls inside it.
      for (size_t k = 0; k < kWordFrames && frame + k < frames; ++k) {
        const uint8_t byte = words[c * 4 + k / 2];
        const uint8_t code = (k & 1) ? byte >> 4 : byte & 15;
        out[(frame + k) * ch + c] = states[c & 1].Decode(code);
      }
    }
    words += ch * 4;
  }
  return frames;
}

}  // namespace platform

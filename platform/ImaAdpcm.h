#pragma once
// IMA ADPCM blocks in the WAVE layout: each block starts with a 4-byte
// header per channel (first sample, step index, a spare byte), followed by
// 4-byte words of eight 4-bit codes, low nibble first, the channels' words
// taking turns.

#include <cstddef>
#include <cstdint>

namespace platform {

// Frames a block of `bytes` bytes (1 or 2 channels) decodes to (a short
// last block decodes to fewer); 0 when it cannot even hold the headers.
size_t ImaAdpcmBlockFrames(size_t bytes, int channels);

// Decodes one block into interleaved 16-bit frames (at most maxFrames);
// answers the frames written.
size_t DecodeImaAdpcmBlock(const uint8_t* block, size_t bytes, int channels, int16_t* out, size_t maxFrames);

// The quantiser step of an index 0..88.
int32_t ImaAdpcmStep(int32_t index);

// One step of the codec, shared by the decoder and the tests' encoder.
struct ImaAdpcmState {
  int32_t predictor = 0;
  int32_t index = 0;
  // Applies a 4-bit code; answers the new sample.
  int16_t Decode(uint8_t code);
};

}  // namespace platform

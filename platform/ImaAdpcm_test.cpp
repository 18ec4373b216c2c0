#include "platform/ImaAdpcm.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Known answers, worked out by hand from the standard step and index
// tables, not by an encoder that shares the decoder's step code.
struct KnownBlock {
  const char* name;
  int channels;
  std::vector<uint8_t> block;
  std::vector<int16_t> frames;  // interleaved
};

const KnownBlock kKnownBlocks[] = {
    // Channel 0 from 0 at index 0: four 7s climb the steps (11, 41, 104,
    // 240), 0 and 8 nudge by an eighth of a step, 15 falls by a whole one.
    // Channel 1 from -1, its index held at 0 by the first small codes.
    {"stereo, the channels' words taking turns",
     2,
     {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,   // headers
      0x77, 0x77, 0x80, 0xF0, 0x21, 0xC4, 0x65, 0xB3},  // codes 7777 0 8 0 15 | 1 2 4 12 5 6 3 11
     {0, -1, 11, 0, 41, 3, 104, 10, 240, 0, 259, 14, 242, 40, 258, 64, 38, 43}},
    // From 32000 at the top index: the sum clamps at both ends and the
    // index stays at 88 until small codes walk it down (steps 32767, 29794,
    // 27086, 24623, 22385 give eighths 4095, 3724, 3385, 3077, 2798).
    {"mono, clamped at both ends",
     1,
     {0x00, 0x7D, 0x58, 0x00, 0xF7, 0x0F, 0x00, 0x00},  // codes 7 15 15 0 0 0 0 0
     {32000, 32767, -28669, -32768, -28673, -24949, -21564, -18487, -15689}},
};

TEST(ImaAdpcm, BlocksDecodeToTheirKnownAnswers) {
  for (const KnownBlock& known : kKnownBlocks) {
    SCOPED_TRACE(known.name);
    const size_t frames = known.frames.size() / size_t(known.channels);
    ASSERT_EQ(ImaAdpcmBlockFrames(known.block.size(), known.channels), frames);
    std::vector<int16_t> out(known.frames.size() + 2, 0x5A5A);
    EXPECT_EQ(DecodeImaAdpcmBlock(known.block.data(), known.block.size(), known.channels, out.data(), frames),
              frames);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + long(known.frames.size())), known.frames);
    EXPECT_EQ(out[known.frames.size()], 0x5A5A) << "nothing written past the frames";
  }
}

}  // namespace
}  // namespace platform

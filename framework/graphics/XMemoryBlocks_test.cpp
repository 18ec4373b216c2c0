/*
 * Covers the block helpers on both their word and byte paths. Buffers are aligned to 4 so that a
 * test picks the path by its offset or count, and bytes preset to 0xEE reveal a write past the
 * end.
 */
#include "framework/graphics/XMemoryBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

TEST(MemoryBlocks, GlobalBlocksAreZeroedOnRequest) {
  auto* block = static_cast<uint8_t*>(AllocGlobal(64, true));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  FreeGlobal(block);
  FreeGlobal(nullptr);
  platform::ScopedAllocFailure fail;
  EXPECT_THROW(AllocGlobal(16, false), CMemoryException);
}

TEST(MemoryBlocks, PatternsRepeatWhateverTheirLengthAndAlignment) {
  alignas(4) uint8_t out[40];
  const uint8_t six[] = {1, 2, 3, 4, 5, 6};
  std::memset(out, 0xEE, sizeof out);
  ReplicatePattern(out, six, 6, 2);
  // Two copies of six end at offset 12, so the thirteenth byte must keep its 0xEE.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 13),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 0xEE}));
  for (int32_t length : {1, 3, 4, 5, 8, 9}) {
    for (int offset : {0, 1, 2}) {
      std::memset(out, 0xEE, sizeof out);
      // Lengths 8 and 9 are cut to 6, since the pattern array holds no more bytes.
      ReplicatePattern(out + offset, six + 0, std::min(length, 6), 3);
      const int32_t n = std::min(length, 6);
      for (int32_t i = 0; i < 3 * n; ++i) ASSERT_EQ(out[offset + i], six[i % n]) << length << " " << offset;
      ASSERT_EQ(out[offset + 3 * n], 0xEE);
    }
  }
  // Nine bytes split into two words and one single byte, a split the six-byte pattern cannot give.
  const uint8_t nine[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  ReplicatePattern(out, nine, 9, 3);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(out[i], nine[i % 9]);
  std::memset(out, 0xEE, sizeof out);
  ReplicatePattern(out, six, 6, 0);
  ReplicatePattern(out, six, 0, 3);
  EXPECT_EQ(out[0], 0xEE);
}

TEST(MemoryBlocks, InvertingTwiceRestoresAndTheSlowPathIsTraced) {
  alignas(4) uint8_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(i * 17);
  platform::TraceCapture trace;
  InvertBlock(block, 16);
  EXPECT_EQ(block[1], static_cast<uint8_t>(~17));
  EXPECT_EQ(trace.Count(), 0u);
  InvertBlock(block, 16);
  EXPECT_EQ(block[1], 17);
  // The odd address forces the byte loop over block[1] to block[4]; block[5] keeps 5 * 17 = 85.
  InvertBlock(block + 1, 4);
  EXPECT_TRUE(
      trace.Contains("InvertBlock(): warning - using slow method (odd pointer or byte count not % 4)"));
  EXPECT_EQ(block[1], static_cast<uint8_t>(~17));
  EXPECT_EQ(block[4], static_cast<uint8_t>(~68));
  EXPECT_EQ(block[5], 85);
  trace.Clear();
  // This call undoes the earlier odd-address inversion, and the two of 6 bytes cancel each other.
  // That makes three traced calls and leaves the starting values.
  InvertBlock(block + 1, 4);
  InvertBlock(block, 6);
  InvertBlock(block, 6);
  EXPECT_EQ(trace.Count(), 3u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(i * 17));
}

}  // namespace

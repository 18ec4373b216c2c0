/*
 * Checks both swaps inside a byte array, where the surrounding bytes must stay unchanged, and on
 * ordinary integers.
 */
#include "framework/core/XByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(XByteOrder, SwapsInPlaceEvenWhenUnaligned) {
  unsigned char bytes[7] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0xEE};
  SwapBytes32InPlace(bytes + 1);
  const unsigned char after32[7] = {0xEE, 0x04, 0x03, 0x02, 0x01, 0x05, 0xEE};
  EXPECT_EQ(std::memcmp(bytes, after32, sizeof bytes), 0);
  // Offset 4 now holds 01 05, left by the first swap, and becomes 05 01.
  SwapBytes16InPlace(bytes + 4);
  const unsigned char after16[7] = {0xEE, 0x04, 0x03, 0x02, 0x05, 0x01, 0xEE};
  EXPECT_EQ(std::memcmp(bytes, after16, sizeof bytes), 0);

  int16_t s = static_cast<int16_t>(0x8001);
  SwapBytes16InPlace(&s);
  EXPECT_EQ(s, 0x0180);
  uint32_t u = 0x11223344;
  SwapBytes32InPlace(&u);
  EXPECT_EQ(u, 0x44332211u);
}

}  // namespace

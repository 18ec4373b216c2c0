/*
 * Checks MulDiv's rounding for each mix of signs of a and b, a product wider than 32 bits, and the
 * calls that answer -1.
 */
#include "platform/MulDiv.h"

#include <gtest/gtest.h>

#include <cstdint>


namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {10, 1, 4, 3},       {-10, 1, 4, -3},
      {10, -1, 4, -3},     {-10, -1, 4, 3},
      {9, 1, 4, 2},        {-255, 50, 100, -128},
      {255, 50, 100, 128}, {7, 3, 1, 21},
      {0, 5, 3, 0},        {0x40000000, 4, 4, 0x40000000},  // the product needs 64 bits
  };
  for (const Case& k : cases)
    EXPECT_EQ(platform::MulDiv(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
}

TEST(MulDiv, DivisionByZeroAndOverflowGiveMinusOne) {
  EXPECT_EQ(platform::MulDiv(5, 5, 0), -1);
  EXPECT_EQ(platform::MulDiv(0x7FFFFFFF, 2, 1), -1);
  // The true result, 2147483648, is one more than int32_t can hold.
  EXPECT_EQ(platform::MulDiv(INT32_MIN, 1, -1), -1);
}

}  // namespace

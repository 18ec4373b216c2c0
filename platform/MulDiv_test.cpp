#include "platform/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
  struct Row {
    int32_t a, b, c, result;
  } rows[] = {
      {254, 10, 253, 10},
      {480, 1, 10, 48},
      {12, 48, 72, 8},
      {127, 10, 253, 5},
      {480, 1, 5, 96},
      {12, 96, 72, 16},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {3, 1, -2, -2},
      {-3, -1, 2, 2},
      {5, 1, 4, 1},
      {7, 1, 4, 2},
      {0, 5, 7, 0},
      {1, 1, 0, -1},
      {INT_MAX, 2, 2, INT_MAX},
      {INT_MAX, 2, 1, -1},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Row& r : rows)
    EXPECT_EQ(platform::MulDiv(r.a, r.b, r.c), r.result) << r.a << " " << r.b << " " << r.c;
}

}  // namespace

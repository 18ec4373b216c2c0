#include "framework/core/XNearlyEqual.h"

#include <gtest/gtest.h>

namespace {

TEST(XNearlyEqual, RelativeThenAgainstTheScale) {
  struct Row {
    double a, b, tolerance, scale;
    bool equal;
  } rows[] = {
      {1000.0, 1000.5, 1e-3, 1.0, true},   // relative difference 0.0005
      {1000.0, 1010.0, 1e-3, 1.0, false},  // 0.0099, and 1010 is large next to 1
      {1e-9, -1e-9, 1e-3, 1.0, true},      // relatively far apart, but tiny next to the scale
      {1e-9, -1e-9, 1e-3, 1e-9, false},   {0.0, 0.0, 1e-3, 1.0, true}, {-2.0, -2.0, 0.0, 1.0, true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(XNearlyEqual(r.a, r.b, r.tolerance, r.scale), r.equal) << r.a << " " << r.b;
}

}  // namespace

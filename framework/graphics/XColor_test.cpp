/*
 * Checks the colour's byte layout, ordering, saturating arithmetic, luminance and gamma through
 * its public operations. The expected values are mostly worked by hand; the power law test instead
 * recomputes the formula directly, and the last test tries gammas at and beyond the limits of a
 * double.
 */
#include "framework/graphics/XColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(XColor, LayoutAndValues) {
  XColor c(0x12, 0x34, 0x56);
  // Reads the object's bytes in memory order, which pins the layout that code moving whole 32-bit
  // values relies on.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
  EXPECT_EQ(bytes[0], 0x56);  // blue first
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x12);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(c.GetValue(), 0x123456u);
  EXPECT_EQ(XColor(0x00ABCDEFu), XColor(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(XColor::FromColorRef(0x00EFCDAB), XColor(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(XColor(), XColor::kBlack);
  EXPECT_EQ(XColor::kLightGrey, XColor(197, 197, 197));
  EXPECT_EQ(XColor::kDarkGrey, XColor(128, 128, 128));
}

TEST(XColor, ComparesByValue) {
  // Red outweighs the rest: 0x010000 is above 0x00FFFF even though green and blue are full.
  EXPECT_EQ(XColor(1, 0, 0).Compare(XColor(0, 255, 255)), 1);
  EXPECT_EQ(XColor(0, 0, 1).Compare(XColor(0, 1, 0)), -1);
  EXPECT_EQ(XColor(5, 6, 7).Compare(XColor(5, 6, 7)), 0);
  EXPECT_NE(XColor(5, 6, 7), XColor(5, 6, 8));
}

TEST(XColor, ArithmeticSaturates) {
  EXPECT_EQ(XColor(200, 10, 0) + XColor(100, 100, 100), XColor(255, 110, 100));
  EXPECT_EQ(XColor(10, 20, 30) - 25, XColor(0, 0, 5));
  EXPECT_EQ(XColor(100, 100, 100) * 3, XColor(255, 255, 255));
  EXPECT_EQ(XColor(10, 200, 30) - XColor(20, 100, 30), XColor(0, 100, 0));
  EXPECT_EQ(XColor(250, 0, 1) + 10, XColor(255, 10, 11));
  // Division truncates: 91 / 3 gives 30.
  EXPECT_EQ(XColor(90, 91, 3) / 3, XColor(30, 30, 1));
  // Only the number's low byte counts.
  EXPECT_EQ(XColor(1, 2, 3) + 0x100, XColor(1, 2, 3));
  // The low byte of 0x102 is 2, so this doubles each component.
  EXPECT_EQ(XColor(10, 20, 30) * 0x102, XColor(20, 40, 60));
  XColor c(40, 50, 60);
  c += XColor(1, 1, 1);
  c *= 2;
  EXPECT_EQ(c, XColor(82, 102, 122));
}

TEST(XColor, DivisionByAZeroLowByteLeavesTheColour) {
  EXPECT_EQ(XColor(9, 8, 7) / 0, XColor(9, 8, 7));
  // The divisor 0x200 is not zero, but its low byte is.
  EXPECT_EQ(XColor(9, 8, 7) / 0x200, XColor(9, 8, 7));
}

TEST(XColor, Luminance) {
  EXPECT_EQ(XColor(255, 255, 255).GetLuminance(), 255);
  EXPECT_EQ(XColor(100, 0, 0).GetLuminance(), 30);
  EXPECT_EQ(XColor(0, 0, 9).GetLuminance(), 0);  // 99 / 100
}

TEST(XColor, GammaFollowsThePowerLaw) {
  XColor same(12, 130, 250);
  same.ApplyGamma(1.0);
  EXPECT_EQ(same, XColor(12, 130, 250));
  for (double g : {1.4, 2.2, 0.5}) {
    for (int x : {0, 1, 64, 128, 200, 255}) {
      XColor c(static_cast<uint8_t>(x), 0, 0);
      c.ApplyGamma(g);
      int expected = static_cast<int>(255.0 * std::pow(x / 255.0, 1.0 / g) + 0.5);
      // One step of tolerance, because the code folds 255 into a scale and may round differently
      // from the direct formula.
      EXPECT_NEAR(c.GetRed(), expected, 1) << g << " " << x;
    }
  }
  XColor mid(128, 128, 128);
  mid.ApplyGamma(1.4);
  EXPECT_EQ(mid, XColor(156, 156, 156));
}

TEST(XColor, StrangeGammasStayInRange) {
  // The extremes a preference can give: black and white stay, the middle
  // goes to one end, and the order of the components holds.
  struct Case {
    double gamma;
    // At 1e300 the scale overflows to infinity, so black goes through the NaN branch and the
    // others through the upper limit.
    XColor want;
  } cases[] = {{1e-9, XColor(0, 0, 255)}, {1e9, XColor(0, 255, 255)}, {1e300, XColor(0, 255, 255)}};
  for (const Case& k : cases) {
    XColor c(0, 128, 255);
    c.ApplyGamma(k.gamma);  // under the sanitizer: no undefined conversion
    EXPECT_EQ(c, k.want) << k.gamma;
  }
  // What is no gamma at all changes nothing.
  const double inf = std::numeric_limits<double>::infinity();
  // Negative zero and NaN both fail a test for greater than zero; positive infinity passes it and
  // needs the check for finite values.
  for (double g : {-1.0, 0.0, -0.0, inf, -inf, std::nan("")}) {
    XColor c(0, 128, 255);
    c.ApplyGamma(g);
    EXPECT_EQ(c, XColor(0, 128, 255)) << g;
  }
}

}  // namespace

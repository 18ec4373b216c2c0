/*
 * Pins down the 16.16 fixed-point type and its free functions at the points where they truncate,
 * round, wrap or saturate. Tables pair inputs with expected raw integers, so a change of one unit
 * in the last place fails, and the failure message names the row or its input. Square roots and
 * arctangents are approximations, so they are compared mainly as floats within a tolerance. The
 * root tests also capture trace output, which a negative input produces.
 */
#include "framework/core/XFixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/Trace.h"

namespace {

constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kMin = INT32_MIN;

// Sets the bits directly, with no shift or conversion: Raw(1) is 1/65536, while XFixed(1) has the
// raw value 0x10000.
XFixed Raw(int32_t raw) {
  return XFixed::FromRaw(raw);
}

TEST(XFixed, ConstantsHaveTheirExactRawValues) {
  struct Row {
    XFixed value;
    int32_t raw;
  } rows[] = {
      {XFixed::kZero, 0x00000},     {XFixed::kOne, 0x10000},        {XFixed::kTwo, 0x20000},
      {XFixed::kHalf, 0x08000},     {XFixed::kQuarter, 0x04000},    {XFixed::kPi, 0x3243F},
      {XFixed::kHalfPi, 0x1921F},   {XFixed::kArcTanHalf, 0x076B1}, {XFixed::kArcTanQuarter, 0x03EB6},
      {XFixed::kArcTanC1, 0x0FFF9}, {XFixed::kArcTanC2, 0x0539D},   {XFixed(int16_t{1}, int16_t{1}), 0x10000},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].value.Raw(), rows[i].raw) << "row " << i;
}

// The int16_t braces select the 16-bit constructor and plain literals the 32-bit one. The two must
// stay apart because a zero denominator gives 0x7FFFFFFF in the first and 0x7FFF0000 in the
// second.
TEST(XFixed, RatiosSaturateOnAZeroDenominator) {
  struct Row {
    XFixed value;
    int32_t raw;
  } rows[] = {
      // 16-bit operands
      {XFixed(int16_t{1}, int16_t{0}), kMax},
      {XFixed(int16_t{-1}, int16_t{0}), kMin},
      {XFixed(int16_t{0}, int16_t{0}), kMax},
      {XFixed(int16_t{-1}, int16_t{3}), -0x5555},    // truncated toward zero
      {XFixed(int16_t{-32768}, int16_t{-1}), kMax},  // 32768 does not fit
      // 32-bit operands
      {XFixed(5, 0), 0x7FFF0000},
      {XFixed(-5, 0), static_cast<int32_t>(0x80010000u)},
      {XFixed(0, 0), 0x7FFF0000},
      {XFixed(3, 1), 0x30000},
      {XFixed(40000, 1), static_cast<int32_t>(0x9C400000u)},  // wraps, like XFixed(40000)
      {XFixed(7, 1000), 458},
      {XFixed(-7, 1000), -458},
      {XFixed(70000, 100000), 45875},  // operands beyond 16 bits still give the true ratio
      {XFixed(100000, 2), kMax},
      {XFixed(-100000, 2), kMin},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].value.Raw(), rows[i].raw) << "row " << i;
}

// Truncation works on the magnitude, so 1/3 and -1/3 give 0x5555 and -0x5555. Shifting a negative
// value down instead would give -0x5556.
TEST(XFixed, ConversionsFromFloatingPointTruncateTheFraction) {
  struct Row {
    double f;
    int32_t raw;
  } rows[] = {
      {-2.75, -0x2C000},     {0.5, 0x8000},         {-0.5, -0x8000}, {1.0 / 3.0, 0x5555},
      {-1.0 / 3.0, -0x5555}, {32767.5, 0x7FFF8000}, {32768.0, kMax}, {-32768.0, kMin},
      {1e12, kMax},          {-1e12, kMin},         {NAN, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(XFixed(r.f).Raw(), r.raw) << r.f;
  // A float widens to double and keeps its fraction, while the int on the next line takes the
  // whole-number constructor.
  EXPECT_EQ(XFixed(1.5f).Raw(), 0x18000);
  EXPECT_EQ(XFixed(-3).Raw(), -0x30000);
  EXPECT_FLOAT_EQ(XFixed(-2.75).ToFloat(), -2.75f);
}

// Round works on the magnitude and ToLong shifts the signed value, so they part on negatives:
// -1.4999 rounds to -1 but its integer part is -2. For 32767.5 the rounded 32768 is capped at
// 32767.
TEST(XFixed, RoundingAndIntegerParts) {
  struct Row {
    double f;
    int16_t round;
    int32_t toLong;
  } rows[] = {
      {1.5, 2, 1},    {-1.5, -2, -2}, {1.4999, 1, 1},          {-1.4999, -1, -2},
      {-0.5, -1, -1}, {0.25, 0, 0},   {32767.5, 32767, 32767},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(XFixed(r.f).Round(), r.round) << r.f;
    EXPECT_EQ(XFixed(r.f).ToLong(), r.toLong) << r.f;
  }
  // The magnitude 32768 is negated before the range check, so the lowest value comes through
  // exactly and is not capped.
  EXPECT_EQ(Raw(kMin).Round(), -32768);

  const XFixed::Parts p = XFixed(-2.75).Split();
  EXPECT_EQ(p.integer, 2);
  EXPECT_EQ(p.fraction, 0xC000);
  EXPECT_TRUE(p.negative);
  // The magnitude of the lowest value, 0x80000000, fits only as unsigned, hence an integer part of
  // 0x8000.
  const XFixed::Parts q = Raw(kMin).Split();
  EXPECT_EQ(q.integer, 0x8000);
  EXPECT_EQ(q.fraction, 0);
}

// Half a unit (0x8000) is added before an arithmetic shift by 16. For -3 * 0x8000 that is -98304 +
// 32768 = -65536, which shifts to -1. In the last row 40000 exceeds the 16-bit integer part and
// wraps to -25536.
TEST(XFixed, ProductsRoundHalvesUpAndWrap) {
  struct Row {
    int32_t a, b, raw;
  } rows[] = {
      {0x18000, 0x8000, 0xC000},
      {-1, 0x8000, 0},   // -0.5 raw rounds toward plus infinity
      {1, 0x8000, 1},    // +0.5 raw too
      {-3, 0x8000, -1},  // -1.5 raw
      {0x20000, -0x18000, -0x30000},
      {200 << 16, 200 << 16, static_cast<int32_t>(40000u << 16)},  // wraps
  };
  for (const auto& r : rows) EXPECT_EQ((Raw(r.a) * Raw(r.b)).Raw(), r.raw) << r.a << " * " << r.b;

  EXPECT_EQ((XFixed(1.5) * int16_t{3}).Raw(), 0x48000);
  EXPECT_EQ((int16_t{-3} * XFixed(1.5)).Raw(), -0x48000);
}

// Zero over zero is 0 here, unlike the two-argument constructors, which give their positive limit
// for it.
TEST(XFixed, QuotientsTruncateAndSaturate) {
  struct Row {
    int32_t a, b, raw;
  } rows[] = {
      {0x10000, 0, kMax},
      {-0x10000, 0, kMin},
      {0, 0, 0},
      {0x10000, 0x30000, 0x5555},
      {-0x10000, 0x30000, -0x5555},
      {30000 << 16, 0x8000, kMax},  // 60000 does not fit
      {kMin, -0x10000, kMax},       // nor does 32768
      {0x60000, -0x20000, -0x30000},
  };
  for (const auto& r : rows) {
    EXPECT_EQ((Raw(r.a) / Raw(r.b)).Raw(), r.raw) << r.a << " / " << r.b;
    XFixed inPlace = Raw(r.a);
    inPlace /= Raw(r.b);
    EXPECT_EQ(inPlace.Raw(), r.raw);
  }

  // An int16_t divisor divides the raw value itself, so -7 / 2 truncates to -3. On the next line
  // the 64-bit quotient 2147483648 is capped, where a 32-bit division would overflow.
  EXPECT_EQ((Raw(-7) / int16_t{2}).Raw(), -3);
  EXPECT_EQ((Raw(kMin) / int16_t{-1}).Raw(), kMax);
  EXPECT_EQ((Raw(5) / int16_t{0}).Raw(), kMax);  // saturates like an XFixed zero
  EXPECT_EQ((int16_t{1} / XFixed(4)).Raw(), 0x4000);
  EXPECT_EQ((int16_t{1} / XFixed::kZero).Raw(), kMax);
}

// A plain integer operand counts as whole units and is shifted up before the sum, so adding 2 adds
// 0x20000.
TEST(XFixed, SumsDifferencesAndComparisons) {
  EXPECT_EQ((XFixed(1.5) + 2).Raw(), 0x38000);
  EXPECT_EQ((2 + XFixed(1.5)).Raw(), 0x38000);
  EXPECT_EQ((XFixed(1.5) - 2).Raw(), -0x8000);
  EXPECT_EQ((2 - XFixed(1.5)).Raw(), 0x8000);
  EXPECT_EQ((Raw(kMax) + Raw(1)).Raw(), kMin);  // wraps
  // The lowest value has no positive counterpart in 32 bits, so negating it gives it back.
  EXPECT_EQ((-Raw(kMin)).Raw(), kMin);
  EXPECT_EQ(XFixed(-2.5).Abs().Raw(), 0x28000);
  EXPECT_TRUE(XFixed(-1) < XFixed::kZero);
  EXPECT_TRUE(XFixed::kOne > XFixed::kHalf);
  EXPECT_FALSE(XFixed::kOne > XFixed::kOne);
}

// The product of two 32-bit values needs 64 bits: kMax * kMax / kMax comes back as kMax only if
// nothing is cut off before the division.
TEST(XFixedMulDiv, SixtyFourBitProductTruncatedQuotient) {
  struct Row {
    int32_t a, b, c, result;
  } rows[] = {
      {7, 3, 2, 10},          {-7, 3, 2, -10},       {7, -3, -2, 10},       {kMax, kMax, kMax, kMax},
      {kMax, 2, 4, kMax / 2}, {kMax, kMax, 1, kMax}, {kMin, kMax, 1, kMin},  // beyond 32 bits saturates
      {5, 5, 0, kMax},        {-5, 5, 0, kMin},      {0, 5, 0, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(XFixedMulDiv(r.a, r.b, r.c), r.result) << r.a << " " << r.b << " " << r.c;
}

TEST(XFixedSqrt, NewtonRootOfTheMagnitude) {
  platform::TraceCapture trace;
  EXPECT_NEAR(XFixedSqrt(XFixed(4)).ToFloat(), 2.0, 0.001);
  EXPECT_EQ(XFixedSqrt(XFixed::kZero), XFixed::kZero);
  // Has to come before the negative root below, which adds a trace line; up to here the inputs
  // were positive or zero.
  EXPECT_EQ(trace.Count(), 0u);
  EXPECT_EQ(XFixedSqrt(XFixed(-4)), XFixedSqrt(XFixed(4)));
  EXPECT_TRUE(trace.Contains("Attempt to calculate square root of a negative fixed number."));
  EXPECT_NEAR(XFixedSqrt(XFixed(2), 10000).ToFloat(), std::sqrt(2.0), 0.0002);
}

TEST(XFixedSqrt, EndsNearTheTrueRootAcrossTheRange) {
  platform::TraceCapture trace;  // keeps the negative inputs' lines out of the log
  const int32_t raws[] = {1, 2, 100, 0x4000, 0xFFFF, 0x10000, 0x12345678, kMax - 1, kMax, kMin};
  for (int32_t raw : raws) {
    const double expected = std::sqrt(std::fabs(raw / 65536.0));
    EXPECT_NEAR(XFixedSqrt(Raw(raw)).ToFloat(), expected, 0.002) << raw;
  }
  // A divisor of 0 makes the tolerance the largest value, so the first step ends the loop: the
  // mean of 9 and 9 / 9 is 5.
  EXPECT_EQ(XFixedSqrt(XFixed(9), 0), XFixed(5));                   // a tolerance of "anything": one step
  EXPECT_NEAR(XFixedSqrt(XFixed(9), -1000).ToFloat(), 3.0, 0.001);  // the divisor's magnitude
  // The tolerance is 65536 / 32767, or 2 raw units, close to the finest step the format has.
  EXPECT_NEAR(XFixedSqrt(XFixed(9), 32767).ToFloat(), 3.0, 0.0001);
}

TEST(XFixedArcTan, FollowsTheTrueArcTangent) {
  // One takes both argument reductions: (1 - 1/2) / (1 + 1/2) = 1/3, then (1/3 - 1/4) / (1 + 1/12)
  // = 1/13, which is small enough for the series.
  const XFixed one = XFixedArcTan(XFixed::kOne);
  EXPECT_NEAR(one.ToFloat(), 0.785398, 0.001);
  EXPECT_EQ(XFixedArcTan(XFixed(-1)), -one);
  EXPECT_EQ(XFixedArcTan(XFixed::kZero), XFixed::kZero);
  // The inputs reach each branch: 0.1 and 0.25 use the series directly, 0.3 and 0.5 the reduction
  // by a quarter, 0.75 the one by a half, values above one the reciprocal, and negatives the
  // mirrored call.
  for (double x : {0.1, 0.25, 0.3, 0.5, 0.75, 2.0, 10.0, 1000.0, -0.6, -30000.0})
    EXPECT_NEAR(XFixedArcTan(XFixed(x)).ToFloat(), std::atan(x), 0.001) << x;
  EXPECT_NEAR(XFixedArcTan(Raw(kMin)).ToFloat(), -M_PI / 2, 0.001);
}

}  // namespace

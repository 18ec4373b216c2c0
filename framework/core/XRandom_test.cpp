/*
 * Checks the seeded generator, the range functions built on it and the separate bit register.
 * Their state is process-wide, so tests that expect exact values set the seed or register first
 * and do not depend on the order they run in.
 */
#include "framework/core/XRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

TEST(XRandom, PublishedSequenceFromKnownSeed) {
  XSeedRandom(-314159);
  // Below 2^31 - 1 nothing is rejected, so this is the generator's raw value.
  EXPECT_EQ(XRandom(INT32_MAX), 119318998);
  for (int i = 0; i < 133; ++i) XRandom(INT32_MAX);
  // Here 2^31 mod n is 715827883, so the rejection limit equals n itself: about one draw in three
  // is refused and the rest come back unreduced.
  EXPECT_EQ(XRandom(0x55555555), 748103812);
}

TEST(XRandom, SelfTestPasses) {
  EXPECT_EQ(XRandomSelfTest(), 0);
}

TEST(XRandom, SmallRangesGiveTheLowEndWithoutDrawing) {
  XSeedRandom(7);
  const int32_t expected = XRandom(INT32_MAX);
  XSeedRandom(7);
  EXPECT_EQ(XRandom(0), 0);
  EXPECT_EQ(XRandom(1), 0);
  EXPECT_EQ(XRandom(-5), 0);
  EXPECT_EQ(XRandomRange(5, 5), 5);
  EXPECT_EQ(XRandomRange(5, 6), 5);
  EXPECT_EQ(XRandomRange(5, 2), 5);
  EXPECT_EQ(XRandom(INT32_MAX), expected);  // nothing above was drawn
}

TEST(XRandom, ValuesStayInRangeAndCoverIt) {
  XSeedRandom(12345);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = XRandomRange(1000, 1010);
    ASSERT_GE(v, 1000);
    ASSERT_LT(v, 1010);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 10u);
  for (int i = 0; i < 2000; ++i) {
    // The span is 5, so draws of 0 to 4 are added to -3 and give -3 to 1.
    const int32_t v = XRandomRange(-3, 2);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 2);
  }
}

TEST(XRandom, SameSeedSameSequence) {
  XSeedRandom(99);
  int32_t first[20];
  for (auto& v : first) v = XRandom(1000000);
  XSeedRandom(99);
  for (auto v : first) EXPECT_EQ(XRandom(1000000), v);
}

// In the first row bit 17 is set: 0x20000 ^ 0x13 is 0x20013, shifted left 0x40026, and with the
// low bit set 0x40027.
TEST(XRandomBit, ShiftRegisterSteps) {
  struct Row {
    uint32_t before;
    int32_t bit;
    uint32_t after;
  } rows[] = {
      {0x20000, 1, 0x40027},
      {0x40000, 0, 0x80000},
      {0x00001, 0, 0x00002},
      {0x80000000, 0, 0x00001},  // shifted out to 0: restarts at 1
  };
  for (const auto& r : rows) {
    XSetRandomBitState(r.before);
    EXPECT_EQ(XRandomBit(), r.bit) << std::hex << r.before;
    EXPECT_EQ(XRandomBitState(), r.after) << std::hex << r.before;
  }
  XSetRandomBitState(0);
  EXPECT_EQ(XRandomBitState(), 1u);
}

TEST(XRandomBit, SeedingStartsTheRegisterFromWhatIsLeftOfTheSeed) {
  // Seeding rotates the 31-bit seed 54 times; 0 would stall the register.
  struct Row {
    // 54 rotations of 31 bits equal 23 to the right, which takes bit 0 to bit 8, or 0x100.
    // INT32_MIN loses its sign bit and acts as seed 0.
    int32_t seed;
    uint32_t state;
  } rows[] = {{1, 0x100}, {0, 1}, {INT32_MIN, 1}};
  for (const auto& r : rows) {
    // Differs from each expected state, so a seeding that left the register alone would fail.
    XSetRandomBitState(0x1234);
    XSeedRandom(r.seed);
    EXPECT_EQ(XRandomBitState(), r.state) << r.seed;
  }
}

}  // namespace

/*
 * Checks ConvertSamples from outside: the tests feed it samples, then compare the bytes in the
 * handle and the updated rate and bits with what they expect. The filtering tests recompute the
 * convolution from the taps that XGetReductionFilter returns, while the impulse test pins the
 * centre taps to fixed numbers, so a changed filter design cannot pass unnoticed. Convert, Words
 * and Bytes move samples between vectors and handles, and the remaining tests cover repetition,
 * plain copies, width changes and refused widths.
 */
#include "framework/media/XConvertSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/Exceptions.h"

namespace {

// `rate` and `bits` are references so that a test can see what ConvertSamples left in them.
XMemHandle Convert(const std::vector<int16_t>& in, int32_t& rate, int32_t& bits, int32_t wantRate,
                   int32_t wantBits) {
  XMemHandle out;
  ConvertSamples(out, in.data(), int32_t(in.size()), rate, bits, wantRate, wantBits);
  return out;
}

std::vector<int16_t> Words(XMemHandle& h) {
  std::vector<int16_t> w(size_t(h.GetSize()) / 2);
  XLockGuard lock(h);
  if (!w.empty()) std::memcpy(w.data(), h.GetData(), w.size() * 2);
  return w;
}

std::vector<uint8_t> Bytes(XMemHandle& h) {
  std::vector<uint8_t> b(size_t(h.GetSize()));
  XLockGuard lock(h);
  if (!b.empty()) std::memcpy(b.data(), h.GetData(), b.size());
  return b;
}

TEST(ConvertSamplesTest, HalvingFiltersAllButTheEdges) {
  std::vector<int16_t> in(1000);
  // Two tones, at 0.37 and 2.9 radians a sample. Halving can keep only what lies below pi / 2, so
  // the first passes and the second has to be filtered out. Their peaks add up to at most 19000,
  // so the input does not overflow.
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = int16_t(std::lround(12000 * std::sin(i * 0.37) + 7000 * std::sin(i * 2.9)));
  int32_t rate = 22050, bits = 16;
  XMemHandle out = Convert(in, rate, bits, 11025, 0);
  EXPECT_EQ(rate, 11025);
  EXPECT_EQ(bits, 16);
  const std::vector<int16_t> got = Words(out);
  ASSERT_EQ(got.size(), 500u);
  const double* taps = XGetReductionFilter(22050, 11025);
  ASSERT_NE(taps, nullptr);
  for (int k = 0; k < 500; ++k) {
    const int i = 2 * k;
    // The copied edges: k = 15 reads sample 30, one short of the 31 needed on the left. On the
    // right, copying starts at 1000 - 31 = 969, and the first even index from there is 970.
    if (k < 16 || i >= 970) {
      EXPECT_EQ(got[size_t(k)], in[size_t(i)]) << k;
      continue;
    }
    long double sum = 0;
    for (int j = -31; j <= 31; ++j) sum += (long double)in[size_t(i - j)] * taps[31 + j];
    EXPECT_EQ(got[size_t(k)], int16_t(std::trunc(double(sum)))) << k;
  }
}

TEST(ConvertSamplesTest, FiltersAreLowPassesOfUnitGain) {
  for (auto [from, to] : {std::pair{22050, 11025}, {44100, 22050}, {44100, 11025}}) {
    const double* taps = XGetReductionFilter(from, to);
    ASSERT_NE(taps, nullptr);
    // All 64 entries can be summed although 63 are used, because the last one is 0 or vanishingly
    // small.
    const double sum = std::accumulate(taps, taps + 64, 0.0);
    EXPECT_NEAR(sum, 1.0, 1e-9) << from << "->" << to;
    // A tolerance is needed since taps 31 and 32 of the 64-tap designs are equal only up to
    // rounding.
    EXPECT_NEAR(*std::max_element(taps, taps + 64), taps[31], 1e-12) << from << "->" << to;
  }
  const double* first = XGetReductionFilter(22050, 11025);
  for (int j = 1; j <= 31; ++j) EXPECT_NEAR(first[31 - j], first[31 + j], 1e-15);
  EXPECT_NEAR(first[31], 0.45, 0.01);
  // A ratio of 3 has no filter.
  EXPECT_EQ(XGetReductionFilter(22050, 7350), nullptr);
}

// An impulse through each reduction comes out weighed by the filter's
// centre taps: 31, and 32 for an impulse one sample before an output.
TEST(ConvertSamplesTest, AnImpulseComesOutWeighedByTheStatedTaps) {
  constexpr int16_t kPeak = 30000;
  struct Case {
    int32_t from, to;
    size_t impulseAt;
    double tap;
  } cases[] = {
      {22050, 11025, 500, 0.45061},  {44100, 22050, 500, 0.399539}, {44100, 22050, 499, 0.399539},
      {44100, 11025, 500, 0.217445}, {44100, 11025, 499, 0.217445},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " at " << c.impulseAt);
    std::vector<int16_t> in(1000, 0);
    in[c.impulseAt] = kPeak;
    int32_t rate = c.from, bits = 16;
    XMemHandle out = Convert(in, rate, bits, c.to, 0);
    const std::vector<int16_t> got = Words(out);
    const int32_t factor = c.from / c.to;
    ASSERT_EQ(got.size(), in.size() / size_t(factor));
    // For the first case 30000 * 0.45061 = 13518.3, so 13518 is expected; the fraction is far
    // enough from a whole number for tiny errors in the tap not to matter.
    EXPECT_EQ(got[500 / size_t(factor)], int16_t(kPeak * c.tap));
  }
}

TEST(ConvertSamplesTest, RatesUpAndUnsupportedPairs) {
  const std::vector<int16_t> in = {1, -2, 3};
  struct Case {
    int32_t rate, want, gotRate;
    std::vector<int16_t> out;
  };
  const Case cases[] = {
      {11025, 22050, 22050, {1, 1, -2, -2, 3, 3}},
      {11025, 44100, 44100, {1, 1, 1, 1, -2, -2, -2, -2, 3, 3, 3, 3}},
      {11025, 33075, 11025, {1, -2, 3}},  // factor 3: a plain copy
      {22050, 7350, 22050, {1, -2, 3}},   // no filter: unchanged
      {22050, 0, 22050, {1, -2, 3}},
      {22050, 22050, 22050, {1, -2, 3}},
  };
  for (const Case& c : cases) {
    int32_t rate = c.rate, bits = 16;
    XMemHandle out = Convert(in, rate, bits, c.want, 0);
    EXPECT_EQ(rate, c.gotRate) << c.rate << "->" << c.want;
    EXPECT_EQ(Words(out), c.out) << c.rate << "->" << c.want;
  }
}

TEST(ConvertSamplesTest, WidthsCentreOn127AndClampTheEnds) {
  int32_t rate = 11025, bits = 16;
  XMemHandle narrow = Convert({0, -32768, 32767, 256, -256}, rate, bits, 0, 8);
  EXPECT_EQ(bits, 8);
  // 256 gives (256 + 32767) >> 8 = 128 and -256 gives 32511 >> 8 = 126, one step to either side of
  // silence.
  EXPECT_EQ(Bytes(narrow), (std::vector<uint8_t>{127, 0, 255, 128, 126}));

  const std::vector<uint8_t> eight = {127, 255, 0, 128};
  XMemHandle wide;
  bits = 8;
  // Called directly because Convert takes 16-bit words; the count is in samples, here equal to
  // bytes.
  ConvertSamples(wide, eight.data(), 4, rate, bits, 0, 16);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(Words(wide), (std::vector<int16_t>{0, 32767, -32512, 256}));
}

TEST(ConvertSamplesTest, EightBitHalvingFiltersAroundTheCentre) {
  std::vector<uint8_t> in(200, 127);
  // The values run from 97 to 157 in steps of 10, evenly spread around 127.
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(127 + (i % 7) * 10 - 30);
  int32_t rate = 22050, bits = 8;
  XMemHandle out;
  ConvertSamples(out, in.data(), 200, rate, bits, 11025, 0);
  const std::vector<uint8_t> got = Bytes(out);
  ASSERT_EQ(got.size(), 100u);
  const double* taps = XGetReductionFilter(22050, 11025);
  double sum = 0;
  for (int j = -31; j <= 31; ++j) sum += (in[size_t(100 - j)] - 127) * taps[31 + j];
  // Output 50 is centred on sample 100, far from both ends, so it is filtered; output 0 is an edge
  // and is copied.
  EXPECT_EQ(got[50], uint8_t(int(std::trunc(sum)) + 127));
  EXPECT_EQ(got[0], in[0]);
}

TEST(ConvertSamplesTest, OtherWidthsAreRefused) {
  const int16_t in[2] = {};
  XMemHandle out;
  int32_t rate = 11025, bits = 4;
  EXPECT_THROW(ConvertSamples(out, in, 2, rate, bits, 0, 0), XRangeException);
  // With a valid source width again, only the wanted width of 12 can cause the second throw.
  bits = 16;
  EXPECT_THROW(ConvertSamples(out, in, 2, rate, bits, 0, 12), XRangeException);
}

}  // namespace

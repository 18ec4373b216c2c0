/*
 * Converts a run of mono samples in two steps, first the rate and then the width, working in byte
 * vectors that are copied into the caller's handle at the end. A lower rate goes through a
 * low-pass filter in Reduce, a higher one repeats samples in Repeat, and a pair of rates that
 * neither supports leaves the samples as they came. Put is the common way back to bytes and
 * clamps, so an overshoot saturates instead of wrapping. The filters are computed on first use and
 * kept, so pointers to them stay valid.
 */
#include "framework/media/XConvertSamples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

using Filter = std::array<double, 64>;

// A Blackman-windowed sinc of `length` taps about its middle, cut off at
// `cutoff` of the input rate and scaled to a sum of 1.
Filter MakeLowPass(int length, double cutoff) {
  // Entries from `length` on stay 0, so a 63-tap design also fills the 64-entry array.
  Filter taps{};
  const double middle = (length - 1) / 2.0;
  double sum = 0;
  for (int n = 0; n < length; ++n) {
    const double x = n - middle;
    // Only an odd length has a tap exactly in the middle: with 63 taps x is 0 at n = 31, where the
    // quotient would be 0 / 0 and its limit is used instead. With 64 taps the middle is 31.5 and x
    // is never 0.
    const double sinc =
        x == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
    const double phase = 2 * std::numbers::pi * n / (length - 1);
    // The window falls to 0 at both ends (0.42 - 0.5 + 0.08), so Reduce loses nothing by leaving
    // out tap 63 of a 64-tap design.
    const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
    taps[size_t(n)] = sinc * window;
    sum += taps[size_t(n)];
  }
  // With a sum of 1 a constant signal keeps its level through the filter.
  for (double& t : taps) t /= sum;
  return taps;
}

// The low-pass of `length` taps whose tap 31 weighs `centre`: that tap
// grows with the cut-off, so the cut-off is found by halving its range.
Filter MakeLowPassWithCentre(int length, double centre) {
  // `centre` has to lie between the tap values these two cut-offs give; otherwise the search runs
  // to one end of the range.
  double low = 0.01, high = 0.249;
  for (int step = 0; step < 100; ++step) {
    const double middle = (low + high) / 2;
    (MakeLowPass(length, middle)[kFilterCentre] < centre ? low : high) = middle;
  }
  return MakeLowPass(length, (low + high) / 2);
}

// 64-tap designs are symmetric about 31.5: taps 31 and 32 are equal.
const Filter& Halve22050() {
  static const Filter taps = MakeLowPassWithCentre(63, 0.45061);
  return taps;
}
const Filter& Halve44100() {
  static const Filter taps = MakeLowPassWithCentre(64, 0.399539);
  return taps;
}
const Filter& Quarter44100() {
  static const Filter taps = MakeLowPassWithCentre(64, 0.217445);
  return taps;
}

int32_t Sample(const uint8_t* in, int32_t bits, int32_t i) {
  if (bits == 8) return in[i];
  // The bytes are joined as unsigned and the cast then restores the sign: FF FF is 65535 and
  // becomes -1.
  return int16_t(uint16_t(in[2 * i] | (in[2 * i + 1] << 8)));
}

void Put(std::vector<uint8_t>& out, int32_t bits, int32_t value) {
  if (bits == 8) {
    out.push_back(uint8_t(std::clamp(value, 0, 255)));
    return;
  }
  const auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> Reduce(const uint8_t* in, int32_t count, int32_t bits, int32_t factor,
                            const double* taps) {
  std::vector<uint8_t> out;
  const int32_t centre = bits == 8 ? 127 : 0;
  out.reserve(size_t(count / factor) * size_t(bits / 8));
  // Samples after the last whole group are dropped: 1001 samples halved give 500.
  for (int32_t k = 0; k < count / factor; ++k) {
    const int32_t i = k * factor;
    // The filter reaches 31 samples to each side, so outputs closer than that to an end copy their
    // input. When halving, k = 15 (i = 30) is copied and k = 16 (i = 32) is the first filtered
    // one; fewer than 63 samples are all copied.
    if (i < kFilterCentre || i >= count - kFilterCentre) {
      Put(out, bits, Sample(in, bits, i));
      continue;
    }
    double sum = 0;
    for (int32_t j = -kFilterCentre; j <= kFilterCentre; ++j)
      sum += (Sample(in, bits, i - j) - centre) * taps[kFilterCentre + j];
    // Truncating before the centre is added back rounds towards silence from both sides: in 8 bits
    // a sum of -1.7 gives 126 and 1.7 gives 128.
    Put(out, bits, int32_t(std::trunc(sum)) + centre);
  }
  return out;
}

std::vector<uint8_t> Repeat(const uint8_t* in, int32_t count, int32_t bytes, int32_t factor) {
  std::vector<uint8_t> out;
  out.reserve(size_t(count) * size_t(bytes) * size_t(factor));
  for (int32_t i = 0; i < count; ++i)
    for (int32_t f = 0; f < factor; ++f) out.insert(out.end(), in + i * bytes, in + (i + 1) * bytes);
  return out;
}

std::vector<uint8_t> Widen(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  out.reserve(in.size() * 2);
  // 255 gives 128 * 256 = 32768, one more than 16 bits hold, and Put clamps it to 32767; 0 gives
  // -32512.
  for (uint8_t s : in) Put(out, 16, (int32_t(s) - 127) * 256);
  return out;
}

std::vector<uint8_t> Narrow(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  out.reserve(in.size() / 2);
  for (size_t i = 0; i + 1 < in.size(); i += 2) {
    const int32_t s = int16_t(uint16_t(in[i] | (in[i + 1] << 8)));
    // The 32767 puts silence on 127 (32767 >> 8). The lowest input, -32768, gives -1, which Put
    // clamps to 0.
    Put(out, 8, (s + 32767) >> 8);
  }
  return out;
}

}  // namespace

const double* XGetReductionFilter(int32_t fromRate, int32_t toRate) {
  if (fromRate == 22050 && toRate == 11025) return Halve22050().data();
  if (fromRate == 44100 && toRate == 22050) return Halve44100().data();
  if (fromRate == 44100 && toRate == 11025) return Quarter44100().data();
  return nullptr;
}

void ConvertSamples(XMemHandle& result, const void* samples, int32_t count, int32_t& rate, int32_t& bits,
                    int32_t wantedRate, int32_t wantedBits) {
  // Checked before anything is written, so this throw leaves `rate`, `bits` and `result` as they
  // were.
  if ((bits != 8 && bits != 16) || (wantedBits != 0 && wantedBits != 8 && wantedBits != 16) || count < 0)
    throw XRangeException();
  const int32_t fromRate = rate;
  const int32_t fromBits = bits;
  const auto* in = static_cast<const uint8_t*>(samples);
  const int32_t bytes = bits / 8;
  std::vector<uint8_t> out;
  if (wantedRate != 0 && rate > 0 && wantedRate < rate) {
    if (const double* taps = XGetReductionFilter(rate, wantedRate)) {
      out = Reduce(in, count, bits, rate / wantedRate, taps);
      rate = wantedRate;
    } else {
      XTrace("XRecordSound", "ConvertSamples(): unabled to downsample %dkhz to %dkhz\n", rate, wantedRate);
      out.assign(in, in + size_t(count) * size_t(bytes));
    }
  } else if (wantedRate != 0 && rate > 0 && wantedRate > rate &&
             (wantedRate / rate == 2 || wantedRate / rate == 4)) {
    out = Repeat(in, count, bytes, wantedRate / rate);
    rate = wantedRate;
  } else {
    out.assign(in, in + size_t(count) * size_t(bytes));
  }
  // The width changes last: until here `bits` still describes the input, and the filter works at
  // the width the samples came in.
  if (wantedBits == 8 && bits == 16) {
    out = Narrow(out);
    bits = 8;
  } else if (wantedBits == 16 && bits == 8) {
    out = Widen(out);
    bits = 16;
  }
  XTrace("XRecordSound", "Sample converting from: %d kHz/%2d bit to %d kHz/%2d bit\n", fromRate, fromBits,
         rate, bits);
  result.SetSize(int32_t(out.size()));
  XLockGuard lock(result);
  if (!out.empty()) std::memcpy(result.GetData(), out.data(), out.size());
}

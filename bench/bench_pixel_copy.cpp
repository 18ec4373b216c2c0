// Full-screen pixel-map copies (640 x 480, opaque and transparent) against
// memcpy of the same bytes, and the inverse colour map's lookup. The
// transparent copies come in two kinds of picture, each with its ratio to
// memcpy: sprite-like (runs of opaque and clear pixels: discs on a clear
// ground) and scattered clear pixels (a third of them, at random).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchRatio.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kBytes = size_t{kWidth} * kHeight;

// Both factors leave 1 when divided by 3, so a pixel is 0 wherever x + y is a multiple of 3, and
// otherwise x + y cut to a byte. Row 0 starts 0, 1, 2, 0, 4, 5. Clear pixels thus break up every
// row, the opposite of long runs.
void FillPattern(CDibG& s) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      *s.GetPixelAddress(x, y) = static_cast<uint8_t>((x * 7 + y * 13) % 3 ? x + y : 0);
}

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<uint8_t> src(kBytes, 7), dst(kBytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_MemcpyBaseline);

void Copy(benchmark::State& state, int flags) {
  // The orientation is one setting for the whole class, so it is set before either map is created.
  CDibG::SetOrientation(CDibG::kTopDown);
  CDibG src, dst;
  src.Create(kWidth, kHeight, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  FillPattern(src);
  const XRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    // Source and target rectangles are the same, so nothing is scaled; only the flags differ
    // between the callers.
    dst.CopyScaled(src, all, all, nullptr, flags);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_CopyOpaque(benchmark::State& state) {
  Copy(state, 0);
}
BENCHMARK(BM_CopyOpaque);

void BM_CopyTransparent(benchmark::State& state) {
  Copy(state, CDibG::kTransparent);
}
BENCHMARK(BM_CopyTransparent);

// The pixel function is called only while the source is filled, never in the timed copy, so its
// cost does not matter. It is a plain function pointer, so the lambdas passed in cannot capture
// anything.
void TransparentAgainstMemcpy(benchmark::State& state, uint8_t (*pixel)(int x, int y)) {
  CDibG::SetOrientation(CDibG::kTopDown);
  CDibG src, dst;
  src.Create(kWidth, kHeight, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) *src.GetPixelAddress(x, y) = pixel(x, y);
  const XRect all(0, 0, kWidth, kHeight);
  bench::RunAgainstMemcpy(state, kBytes,
                          [&] { dst.CopyScaled(src, all, all, nullptr, CDibG::kTransparent); });
}

void BM_TransparentSpriteLike(benchmark::State& state) {
  TransparentAgainstMemcpy(state, [](int x, int y) -> uint8_t {
    // Each 40 x 40 cell has a disc around (20, 20). On its middle row x = 3 to 37 is opaque, as 17
    // * 17 = 289 < 300, which leaves 5 clear pixels between discs. Opaque colours run from 10 to
    // 209, so none is taken for clear.
    const int dx = x % 40 - 20, dy = y % 40 - 20;
    return dx * dx + dy * dy < 300 ? static_cast<uint8_t>(10 + (x + y) % 200) : 0;
  });
}
BENCHMARK(BM_TransparentSpriteLike)->UseManualTime();

void BM_TransparentScattered(benchmark::State& state) {
  TransparentAgainstMemcpy(state, [](int x, int y) -> uint8_t {
    // A hash of the position in wrapping unsigned arithmetic: scattered, yet the same picture in
    // every run. Opaque values are 1 to 255, never 0.
    const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u + 977u) * 2246822519u;
    return (h >> 13) % 3 == 0 ? 0 : static_cast<uint8_t>(1 + h % 255);
  });
}
BENCHMARK(BM_TransparentScattered)->UseManualTime();

void BM_CopyScaledMirrored(benchmark::State& state) {
  CDibG src, dst;
  src.Create(kWidth / 2, kHeight / 2, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  const XRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    // The 320 x 240 source is stretched to twice its size both ways. The bytes counted below are
    // those of the target.
    dst.CopyScaled(src, all, XRect(0, 0, kWidth / 2, kHeight / 2), nullptr, CDibG::kMirrored);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_CopyScaledMirrored);

void BM_ColorToPixel(benchmark::State& state) {
  CPalId palette;
  uint8_t rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i * 37);
  palette.CreateFromRGB(rgb);
  XPixelMap::SetStaticPalette(&palette);
  uint32_t v = 0;
  for (auto _ : state) {
    // A new colour for each lookup, from a generator that wraps at 32 bits; the low 24 bits are
    // used.
    v = v * 1664525u + 1013904223u;
    benchmark::DoNotOptimize(XPixelMap::ColorToPixel(XColor(v & 0xFFFFFF)));
  }
  // The static palette points at a local object, so it is cleared before that object goes.
  XPixelMap::SetStaticPalette(nullptr);
}
BENCHMARK(BM_ColorToPixel);

void BM_BuildInverseMap(benchmark::State& state) {
  CPalId palette;
  uint8_t rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i * 37 + i / 5);
  palette.CreateFromRGB(rgb);
  // The call itself is what is timed, with the same palette each pass.
  for (auto _ : state) XPixelMap::SetStaticPalette(&palette);
  XPixelMap::SetStaticPalette(nullptr);
}
BENCHMARK(BM_BuildInverseMap);

}  // namespace

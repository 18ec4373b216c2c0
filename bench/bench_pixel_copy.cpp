// Full-screen pixel-map copies (640 x 480, opaque and transparent) against
// memcpy of the same bytes, and the inverse colour map's lookup.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kBytes = size_t{kWidth} * kHeight;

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
  CDibG::SetOrientation(CDibG::kTopDown);
  CDibG src, dst;
  src.Create(kWidth, kHeight, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  FillPattern(src);
  const XRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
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

void BM_CopyScaledMirrored(benchmark::State& state) {
  CDibG src, dst;
  src.Create(kWidth / 2, kHeight / 2, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  const XRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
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
    v = v * 1664525u + 1013904223u;
    benchmark::DoNotOptimize(XPixelMap::ColorToPixel(XColor(v & 0xFFFFFF)));
  }
  XPixelMap::SetStaticPalette(nullptr);
}
BENCHMARK(BM_ColorToPixel);

void BM_BuildInverseMap(benchmark::State& state) {
  CPalId palette;
  uint8_t rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i * 37 + i / 5);
  palette.CreateFromRGB(rgb);
  for (auto _ : state) XPixelMap::SetStaticPalette(&palette);
  XPixelMap::SetStaticPalette(nullptr);
}
BENCHMARK(BM_BuildInverseMap);

}  // namespace

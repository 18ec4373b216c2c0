// Drawing a paragraph of word-wrapped text into a pixel map, again
// unchanged (its layout and rendering kept) and changed each time (only
// its glyphs kept), and filling the same area, against memcpy of the
// area's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XTextStyle.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

const char* kParagraph =
    "Once upon a time a little fox found a box of crayons under the old oak tree. She drew a sun, "
    "a moon and seven stars, then a house with a red door and a garden full of tulips. When the "
    "rain came she hid the drawings under her tail, and in the morning the whole forest came to "
    "see them: the owl, the hedgehog, the two rabbits and the shy deer from the hill.";

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<uint8_t> src(kWidth * kHeight, 7), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyBaseline);

void BM_FillRect(benchmark::State& state) {
  CDibG::SetOrientation(CDibG::kTopDown);
  XPixelMap map(XSize(kWidth, kHeight));
  XPixelMapDrawer drawer(map);
  for (auto _ : state) {
    drawer.FillRect(XRect(0, 0, kWidth, kHeight), XColor::kRed);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_FillRect);

void BM_DrawParagraph(benchmark::State& state) {
  CDibG::SetOrientation(CDibG::kTopDown);
  XPixelMap map(XSize(kWidth, kHeight));
  XPixelMapDrawer drawer(map);
  const XTextStyle style(DT_WORDBREAK, XColor::kBlack, XFont("system", 12, 0));
  // The first pass lays the text out and renders it; the timed ones draw
  // it again unchanged, as a repaint does.
  drawer.DrawText(kParagraph, XRect(0, 0, kWidth, kHeight), style);
  bench::RunAgainstMemcpy(state, size_t{kWidth} * kHeight,
                          [&] { drawer.DrawText(kParagraph, XRect(0, 0, kWidth, kHeight), style); });
}
BENCHMARK(BM_DrawParagraph)->UseManualTime();

// The same paragraph laid out and rendered each time (its glyphs kept).
void BM_DrawChangedParagraph(benchmark::State& state) {
  CDibG::SetOrientation(CDibG::kTopDown);
  XPixelMap map(XSize(kWidth, kHeight));
  XPixelMapDrawer drawer(map);
  const XTextStyle style(DT_WORDBREAK, XColor::kBlack, XFont("system", 12, 0));
  int64_t n = 0;
  bench::RunAgainstMemcpy(state, size_t{kWidth} * kHeight, [&] {
    const std::string text = std::to_string(++n) + kParagraph;
    drawer.DrawText(text.c_str(), XRect(0, 0, kWidth, kHeight), style);
  });
}
BENCHMARK(BM_DrawChangedParagraph)->UseManualTime();

}  // namespace

// The window blit: a full 640 x 480 screen buffer put on the window's
// context, 1:1 and magnified, by the surface's blit and by the port
// drawer's DrawPixelMap (through a clip region of several rectangles as
// well), each against memcpy of the frame's bytes.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDibTarget.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kBytes = size_t{kWidth} * kHeight;

struct Screen {
  Screen() {
    SetUpSurfaces("", 0, 2);
    XLockGuard lock(frame);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        *frame.GetPixelAddress(x, y) = static_cast<uint8_t>(10 + (x + y) % 200);
  }
  platform::HeadlessSession session;
  platform::TestWindow window{platform::TestWindow::Main({0, 0, kWidth, kHeight})};
  platform::ScopedDC dc{window};
  XPixelMap frame{XSize(kWidth, kHeight), 0, true};
};

void BM_WindowBlit(benchmark::State& state) {
  Screen screen;
  XScreenDibTarget target(screen.dc.get());
  bench::RunAgainstMemcpy(state, kBytes, [&] { screen.frame.GetStorage()->Blit(target, 0, 0); });
}
BENCHMARK(BM_WindowBlit)->UseManualTime();

// Each destination pixel stepped to its source: a quarter of the frame
// magnified to the whole window.
void BM_WindowBlitMagnified(benchmark::State& state) {
  Screen screen;
  XScreenDibTarget target(screen.dc.get());
  const XRect all(0, 0, kWidth, kHeight), quarter(0, 0, kWidth / 2, kHeight / 2);
  bench::RunAgainstMemcpy(state, kBytes,
                          [&] { screen.frame.GetStorage()->Blit(target, all, quarter, nullptr); });
}
BENCHMARK(BM_WindowBlitMagnified)->UseManualTime();

void BM_PortDrawerDrawPixelMap(benchmark::State& state) {
  Screen screen;
  XPortDrawer drawer(screen.dc.get());
  const XRect all(0, 0, kWidth, kHeight);
  bench::RunAgainstMemcpy(state, kBytes, [&] { drawer.DrawPixelMap(screen.frame, all, all, nullptr, 0); });
}
BENCHMARK(BM_PortDrawerDrawPixelMap)->UseManualTime();

// The damage of a frame: a clip region of 16 bands.
void BM_PortDrawerDrawPixelMapBands(benchmark::State& state) {
  Screen screen;
  XPortDrawer drawer(screen.dc.get());
  CRegion bands;
  bands.SetToRect(XRect::kEmpty);
  for (int i = 0; i < 16; ++i)
    bands.CombineRect(XRect(i * 7, i * kHeight / 16, kWidth - i * 5, (i + 1) * kHeight / 16), RGN_OR);
  drawer.SetClipRegion(bands);
  const XRect all(0, 0, kWidth, kHeight);
  bench::RunAgainstMemcpy(state, kBytes, [&] { drawer.DrawPixelMap(screen.frame, all, all, nullptr, 0); });
}
BENCHMARK(BM_PortDrawerDrawPixelMapBands)->UseManualTime();

}  // namespace

// A frame of the activity screen: the screen's own layer stack (the page's
// background at the scene's corner, the scene's layer, the top layer with
// the frame), 20 animated stickers in the scene's layer, each stepping to
// its next picture and moving a few pixels every frame, then the pane
// composes what changed. Against memcpy of the whole 640 x 480 screen in
// the same run; "ms_per_frame" is the goal's figure (at most 2 ms). An
// unchanged screen draws nothing: "frames_drawn" counts the passes that
// found anything to draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "activity/FBackgroundLayer.h"
#include "activity/FKestoModule.h"
#include "activity/TActivityMode.h"
#include "activity/TStickerAnim.h"
#include "bench/BenchRatio.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/layerpane/XPaneLayer.h"
#include "framework/media/XSprite.h"
#include "platform/headless/HeadlessSession.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kStickers = 20;
constexpr int32_t kSide = 64;
constexpr int32_t kFrames = 4;  // pictures of each sticker's animation
constexpr int32_t kMeadow = 1900133;
constexpr int32_t kFirstSticker = 7001;

kit::Picture Meadow() {
  kit::Picture p{526, 407, {}};
  for (int32_t y = 0; y < 407; ++y)
    for (int32_t x = 0; x < 526; ++x) p.pixels.push_back(uint8_t(y < 280 ? 60 + (x / 40) % 4 : 120 + (y / 9) % 5));
  return p;
}

// A round sticker on a clear ground; each frame a little larger.
kit::Picture StickerFrame(int frame) {
  kit::Picture p{kSide, kSide, {}};
  const int32_t r = 24 + 2 * frame;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const int32_t dx = x - kSide / 2, dy = y - kSide / 2;
      p.pixels.push_back(dx * dx + dy * dy < r * r ? uint8_t(20 + (x + y + frame * 9) % 200) : 0);
    }
  return p;
}

kit::Picture Plain(int32_t w, int32_t h, uint8_t index) {
  return kit::Picture{w, h, std::vector<uint8_t>(size_t(w) * h, index)};
}

struct Screen {
  Screen() {
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    fetcher->Add(XPcxResource::kType, kMeadow, kit::WritePcx(Meadow()));
    for (int f = 0; f < kFrames; ++f)
      fetcher->Add(XPcxResource::kType, kFirstSticker + f, kit::WritePcx(StickerFrame(f)));
    const struct {
      int32_t id, w, h;
    } frame[] = {{3000999, 114, 480}, {3000998, 526, 73}, {3000996, 526, 3}, {3000997, 526, 4}};
    for (const auto& f : frame) fetcher->Add(XPcxResource::kType, f.id, kit::WritePcx(Plain(f.w, f.h, 200)));
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, kWidth, kHeight));
    layers = FKestoModule::BuildLayers(pane.get());
    layers.background->SetImageByID(kMeadow);
    const XPoint at[4] = {{0, 0}, {114, 407}, {114, 0}, {114, 391}};
    for (int i = 0; i < 4; ++i)
      framePictures.push_back(std::make_unique<TInterfaceBackAnim>(layers.top, frame[i].id, at[i]));
    for (int i = 0; i < kStickers; ++i) {
      auto sticker = std::make_unique<TStickerAnim>(nullptr, layers.lower);
      sticker->SetSpriteIDAndMoveTo(kFirstSticker + i % kFrames, XPoint(120 + (i * 53) % 440, (i * 37) % 330));
      sticker->GetSprite().Preload();
      steps.push_back(XPoint(i % 2 ? 3 : -3, i % 3 ? 2 : -2));
      stickers.push_back(std::move(sticker));
    }
    pane->UpdateNow();  // the first, full composition
  }
  ~Screen() {
    stickers.clear();
    framePictures.clear();
    pane.reset();
    XSprite::DumpAllSprites();
    RemoveAllResourceFetchers();
    ClearImageCreators();
  }
  // Every sticker to its next picture and a step further, bouncing at the
  // scene's edges; then the screen.
  void Frame() {
    for (size_t i = 0; i < stickers.size(); ++i) {
      TStickerAnim& s = *stickers[i];
      XPoint next = s.GetPosition() + steps[i];
      if (next.x < TStickerAnim::kSceneLeft || next.x + kSide > TStickerAnim::kSceneRight) steps[i].x = -steps[i].x;
      if (next.y < 0 || next.y + kSide > TStickerAnim::kSceneBottom) steps[i].y = -steps[i].y;
      const int32_t picture = kFirstSticker + (s.GetSpriteID() - kFirstSticker + 1) % kFrames;
      s.SetSpriteIDAndMoveTo(picture, s.GetPosition() + steps[i]);
    }
    pane->UpdateNow();
  }

  platform::HeadlessSession session;
  kit::MemoryFetcher* fetcher;
  std::unique_ptr<XLayerPane> pane;
  FKestoModule::Layers layers{};
  std::vector<std::unique_ptr<TInterfaceBackAnim>> framePictures;
  std::vector<std::unique_ptr<TStickerAnim>> stickers;
  std::vector<XPoint> steps;
};

void BM_ActivityScreenFrame20Stickers(benchmark::State& state) {
  Screen screen;
  double seconds = 0;
  bench::RunAgainstMemcpy(state, size_t(kWidth) * kHeight, [&] {
    const auto start = std::chrono::steady_clock::now();
    screen.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  if (state.iterations() > 0) state.counters["ms_per_frame"] = 1e3 * seconds / double(state.iterations());
}
BENCHMARK(BM_ActivityScreenFrame20Stickers)->UseManualTime();

void BM_ActivityScreenUnchanged(benchmark::State& state) {
  Screen screen;
  int drawn = 0;
  bench::RunAgainstMemcpy(state, size_t(kWidth) * kHeight,
                          [&] { drawn += screen.pane->GetPaneLayer()->UpdateDamage() ? 1 : 0; });
  state.counters["frames_drawn"] = drawn;
}
BENCHMARK(BM_ActivityScreenUnchanged)->UseManualTime();

}  // namespace

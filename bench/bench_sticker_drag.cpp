// Dragging a 100 x 100 sticker across the scene: each step moves it 4
// pixels and the layer stack repaints what changed, against memcpy of the
// damaged rectangles (the sticker's old and new places); and the
// transparent blit of the sticker's picture alone against memcpy of its
// pixels.
#include <benchmark/benchmark.h>

#include <memory>

#include "activity/TStickerAnim.h"
#include "bench/BenchRatio.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/media/XSprite.h"
#include "platform/headless/HeadlessSession.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kSide = 100;
constexpr int32_t kStep = 4;
constexpr int32_t kBackground = 128;
constexpr int32_t kSticker = 7001;

kit::Picture Background() {
  kit::Picture p{kWidth, kHeight, {}};
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      p.pixels.push_back(uint8_t((x / 24 + y / 16) % 2 ? 10 + (y / 8) % 100 : 10 + (x * 7 + y * 3) % 200));
  return p;
}

// A round picture on a clear ground, as the emoji stickers are.
kit::Picture StickerPicture() {
  kit::Picture p{kSide, kSide, {}};
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const int32_t dx = x - kSide / 2, dy = y - kSide / 2;
      p.pixels.push_back(dx * dx + dy * dy < 48 * 48 ? uint8_t(20 + (x + y) % 200) : 0);
    }
  return p;
}

struct Scene {
  Scene() {
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    fetcher->Add(XPcxResource::kType, kBackground, kit::WritePcx(Background()));
    fetcher->Add(XPcxResource::kType, kSticker, kit::WritePcx(StickerPicture()));
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, kWidth, kHeight));
    auto* background = new XBackgroundLayer(nullptr, kBackground);
    auto* still = new XStaticLayer(pane->GetSize(), false, background, nullptr);
    animations = new XAnimationLayer(pane->GetSize(), true, still, nullptr);
    pane->SetContentLayer(animations);
    sticker = std::make_unique<TStickerAnim>(nullptr, animations);
    sticker->SetSpriteIDAndMoveTo(kSticker, XPoint(120, 150));
    sticker->GetSprite().Preload();
    pane->UpdateNow();
  }
  ~Scene() {
    sticker.reset();
    pane.reset();
    XSprite::DumpAllSprites();
    RemoveAllResourceFetchers();
    ClearImageCreators();
  }
  // One step of the drag, back and forth across the scene.
  void Step() {
    XPoint at = sticker->GetPosition();
    if (at.x + kStep + kSide > kWidth || at.x + kStep < TStickerAnim::kSceneLeft) step = -step;
    sticker->MoveTo(XPoint(at.x + step, at.y));
    pane->UpdateNow();
  }

  platform::HeadlessSession session;
  kit::MemoryFetcher* fetcher;
  std::unique_ptr<XLayerPane> pane;
  XAnimationLayer* animations;
  std::unique_ptr<TStickerAnim> sticker;
  int32_t step = kStep;
};

void BM_DragStickerStep(benchmark::State& state) {
  Scene scene;
  // The old and the new place of the sticker.
  const size_t damaged = size_t(2) * kSide * kSide;
  bench::RunAgainstMemcpy(state, damaged, [&] { scene.Step(); });
}
BENCHMARK(BM_DragStickerStep)->UseManualTime();

void BM_StickerTransparentBlit(benchmark::State& state) {
  CDibG::SetOrientation(CDibG::kTopDown);
  CDibG src, dst;
  src.Create(kSide, kSide, nullptr);
  dst.Create(kWidth, kHeight, nullptr);
  const kit::Picture picture = StickerPicture();
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) *src.GetPixelAddress(x, y) = picture.At(x, y);
  const XRect from(0, 0, kSide, kSide), to(200, 150, 200 + kSide, 150 + kSide);
  bench::RunAgainstMemcpy(state, size_t(kSide) * kSide,
                          [&] { dst.CopyScaled(src, to, from, nullptr, CDibG::kTransparent); });
}
BENCHMARK(BM_StickerTransparentBlit)->UseManualTime();

}  // namespace

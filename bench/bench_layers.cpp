// Decoding a full-screen PCX picture against memcpy of its pixels (with
// the ratio), and one composed frame of a module's layer stack (picture
// background, static and animation layers) with 20 moving sprites.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XLayerAnimation.h"
#include "framework/graphics/XPcxBits.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/layerpane/XPaneLayer.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int kSprites = 20;
constexpr int32_t kSpriteSide = 32;

// A picture with the runs and single pixels of a painted background.
kit::Picture Background() {
  kit::Picture p{kWidth, kHeight, {}};
  p.pixels.reserve(size_t(kWidth) * kHeight);
  // Cells of 24 x 16 pixels alternate. Where x / 24 + y / 16 is odd the colour depends on y alone,
  // giving runs of 24 equal pixels; where it is even the colour changes at every pixel. Row 0
  // starts 10, 17, 24, and from x = 24 holds 10 for 24 pixels. All values lie in 10 to 209.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      p.pixels.push_back(uint8_t((x / 24 + y / 16) % 2 ? 10 + (y / 8) % 100 : 10 + (x * 7 + y * 3) % 200));
  return p;
}

// Packed once, on the first call, and kept until the program ends, so the reference stays valid
// for the decoder and for Stack's fetcher alike.
const kit::Bytes& BackgroundPcx() {
  static const kit::Bytes pcx = kit::WritePcx(Background());
  return pcx;
}

void BM_DecodePcx(benchmark::State& state) {
  const kit::Bytes& pcx = BackgroundPcx();
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight);
  // Maps each index to itself, so the decoded pixels keep the values of the picture.
  uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
  const XUnpackTarget target{pixels.data(), kWidth, kWidth, kHeight};
  bench::RunAgainstMemcpy(state, pixels.size(), [&] {
    data.UnpackWhole(target, data.GetBounds(), identity);
    benchmark::DoNotOptimize(pixels.data());
  });
}
BENCHMARK(BM_DecodePcx)->UseManualTime();

void BM_MemcpyPixels(benchmark::State& state) {
  const kit::Picture picture = Background();
  std::vector<uint8_t> pixels(picture.pixels.size());
  for (auto _ : state) {
    std::memcpy(pixels.data(), picture.pixels.data(), pixels.size());
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyPixels);

// A sprite: a 32 x 32 picture drawn transparently, moving 3 pixels a step
// and bouncing at the edges.
class MovingSprite : public XLayerAnimation {
 public:
  // Spreads the sprites by index: number 19 starts at (551, 437). Odd ones go right and even ones
  // left; multiples of three go up and the others down. The constructor registers the sprite with
  // the layer but no destructor takes it out, so the owner must call RemoveAnimation first.
  MovingSprite(XAnimationLayer& layer, XPixelMap& picture, int i)
      : m_layer(layer),
        m_picture(picture),
        m_at(XPoint(i * 29 % (kWidth - kSpriteSide), i * 23 % (kHeight - kSpriteSide))),
        m_step(XPoint(i % 2 ? 3 : -3, i % 3 ? 2 : -2)) {
    layer.AddAnimation(this);
  }
  bool IsVisible() const override { return true; }
  bool IsEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  int32_t GetLayer() const override { return 1; }
  void SetLayer(int32_t) override {}
  XAnimationLayer* GetContainer() const override { return &m_layer; }
  bool IsAttached() const override { return true; }
  int32_t GetData() const override { return 0; }
  // Due at every step, so the work of a frame does not depend on the time that has passed.
  bool IsDue() override { return true; }
  void Animate() override {
    // The bounds are reported here before the move and again after it. Both are needed: the place
    // left behind must be redrawn as well as the one entered.
    m_layer.InvalidateRect(GetBounds());
    XPoint next = m_at + m_step;
    // The step is turned before it is applied, so the sprite never leaves the pane. At x = 606
    // with step 3, next.x is 609, above 608; the step becomes -3 and the sprite goes to 603.
    if (next.x < 0 || next.x > kWidth - kSpriteSide) m_step.x = -m_step.x;
    if (next.y < 0 || next.y > kHeight - kSpriteSide) m_step.y = -m_step.y;
    m_at = m_at + m_step;
    m_layer.AddContentDamage(GetBounds());
  }
  void Draw(XDrawer& drawer, const XRect& clip) override {
    drawer.DrawPixelMap(m_picture, XRect(0, 0, kSpriteSide, kSpriteSide), GetBounds(), &clip, 1);
  }
  XRect GetBounds() override { return XRect(m_at, XSize(kSpriteSide, kSpriteSide)); }
  bool HitTest(XPoint p) override { return GetBounds().Contains(p); }
  bool MouseDown(const XEvent&) override { return false; }
  void UpdateChildLayers(XLayerAnimation*) override {}

 private:
  XAnimationLayer& m_layer;
  XPixelMap& m_picture;
  XPoint m_at;
  XPoint m_step;
};

struct Stack {
  // The fetcher, the image creator and the picture are in place before the background layer is
  // made with the picture's id, 128.
  Stack() {
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    fetcher->Add(XPcxResource::kType, 128, BackgroundPcx());
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, kWidth, kHeight));
    auto* background = new XBackgroundLayer(nullptr, 128);
    // Each layer is given the one beneath it, so the pane needs only the top one: animations, then
    // the static layer, then the background.
    auto* still = new XStaticLayer(pane->GetSize(), false, background, nullptr);
    animations = new XAnimationLayer(pane->GetSize(), true, still, nullptr);
    pane->SetContentLayer(animations);
    {
      // The lock is held while pixels are written through their addresses. The disc has its centre
      // at (16, 16): x = 30 on the middle row is inside (196 < 200), x = 31 is outside (225).
      XLockGuard lock(picture);
      for (int32_t y = 0; y < kSpriteSide; ++y)
        for (int32_t x = 0; x < kSpriteSide; ++x)
          *picture.GetPixelAddress(x, y) = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 200 ? 250 : 0;
    }
    for (int i = 0; i < kSprites; ++i)
      sprites.push_back(std::make_unique<MovingSprite>(*animations, picture, i));
    pane->UpdateNow();  // the first, full composition
  }
  // The order matters. The sprites are taken out while the animation layer is still there, then
  // the pane goes, and the resource fetchers and image creators go last. The sprites themselves
  // are destroyed after this body, when nothing calls them any more.
  ~Stack() {
    for (auto& s : sprites) animations->RemoveAnimation(s.get());
    pane.reset();
    RemoveAllResourceFetchers();
    ClearImageCreators();
  }

  kit::MemoryFetcher* fetcher;
  std::unique_ptr<XLayerPane> pane;
  XAnimationLayer* animations;
  // Declared before the sprites, which hold references to it, so it is destroyed after them.
  XPixelMap picture{XSize(kSpriteSide, kSpriteSide)};
  std::vector<std::unique_ptr<MovingSprite>> sprites;
};

void BM_ComposeFrame20Sprites(benchmark::State& state) {
  Stack stack;
  // The full first composition was done in Stack's constructor, so the loop times only the frames
  // that follow it.
  for (auto _ : state) stack.pane->UpdateNow();
}
BENCHMARK(BM_ComposeFrame20Sprites);

}  // namespace

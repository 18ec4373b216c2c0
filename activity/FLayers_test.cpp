// The product's two layers: the animation layer that remembers what was
// disabled before a raise, and the background drawn at an offset.
#include <gtest/gtest.h>

#include "activity/FAnimationLayer.h"
#include "activity/FBackgroundLayer.h"
#include "content/kit/ImageWriter.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMapDrawer.h"

using namespace layer_testing;

namespace {

// Fixture with one 50 by 50 layer and the fakes put on it. The tests move the layer's priority
// limit up and down and watch which fakes stay enabled.
class FAnimationLayerTest : public GraphicsTest {
 protected:
  void TearDown() override {
    // The fakes leave first, because the layer is destroyed on the next line while they still
    // exist.
    for (auto& a : m_animations) a->LeaveContainer();
    m_layer.reset();
    GraphicsTest::TearDown();
  }
  // The reference stays good when a later Add grows the vector, since the vector holds pointers
  // and the fakes themselves do not move.
  FakeAnimation& Add(const char* name, int32_t layer) {
    m_animations.push_back(std::make_unique<FakeAnimation>(name, layer));
    m_animations.back()->JoinLayer(*m_layer, false);
    return *m_animations.back();
  }
  std::unique_ptr<FAnimationLayer> m_layer = std::make_unique<FAnimationLayer>(XSize(50, 50), nullptr, nullptr);
  std::vector<std::unique_ptr<FakeAnimation>> m_animations;
};

TEST_F(FAnimationLayerTest, WhatWasDisabledBeforeARaiseStaysDisabledAfterTheLowering) {
  FakeAnimation& low = Add("low", 5);
  FakeAnimation& off = Add("off", 10);
  FakeAnimation& high = Add("high", 15);
  m_layer->SetPriorityLimit(0);
  off.SetEnabled(false);
  // Of the layers 5, 10 and 15, the limit 12 disables the first two; off was disabled by hand
  // already, and that is what the layer has to remember.
  m_layer->SetPriorityLimit(12);
  EXPECT_FALSE(low.IsEnabled());
  EXPECT_FALSE(off.IsEnabled());
  EXPECT_TRUE(high.IsEnabled());
  m_layer->SetPriorityLimit(0);
  EXPECT_TRUE(low.IsEnabled());
  EXPECT_FALSE(off.IsEnabled());
  EXPECT_TRUE(high.IsEnabled());
  // The list is spent: a second round enables it.
  m_layer->SetPriorityLimit(12);
  m_layer->SetPriorityLimit(0);
  EXPECT_FALSE(off.IsEnabled());  // it was disabled at that raise too
  // Enabled by hand before the raise, off is now disabled by the raise alone, so the lowering
  // brings it back.
  off.SetEnabled(true);
  m_layer->SetPriorityLimit(12);
  m_layer->SetPriorityLimit(0);
  EXPECT_TRUE(off.IsEnabled());
}

TEST_F(FAnimationLayerTest, OnlyTheLastRaiseIsRememberedAndAGoneAnimationIsNotTouched) {
  FakeAnimation& a = Add("a", 10);
  m_layer->SetPriorityLimit(0);
  a.SetEnabled(false);
  m_layer->SetPriorityLimit(12);
  m_layer->SetPriorityLimit(20);  // a was disabled by the layer then, not before
  // The raise to 20 replaced what the raise to 12 had remembered, so a comes back although it was
  // first disabled by hand.
  m_layer->SetPriorityLimit(0);
  EXPECT_TRUE(a.IsEnabled());

  FakeAnimation& b = Add("b", 10);
  b.SetEnabled(false);
  m_layer->SetPriorityLimit(12);
  // The raise remembered b as disabled. Once b is off the layer and enabled by hand, the lowering
  // must not disable it again.
  m_layer->RemoveAnimation(&b);
  b.LeaveContainer();
  b.SetEnabled(true);
  m_layer->SetPriorityLimit(0);
  EXPECT_TRUE(b.IsEnabled());
}

// Values run from 20 at the top left to 68 at the bottom right of a 30 by 20 picture, so no pixel
// is 0 and drawn ones differ from the empty margin.
kit::Picture Pattern(int32_t width, int32_t height) {
  kit::Picture p{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint8_t(20 + x + y));
  return p;
}

class FBackgroundLayerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    // Stored under 128, the id the first test gives its layer.
    AddFetcher()->Add(XPcxResource::kType, 128, kit::WritePcx(m_picture));
  }
  const kit::Picture m_picture = Pattern(30, 20);
};

TEST_F(FBackgroundLayerTest, ThePictureIsDrawnAndDamagedAtItsOffset) {
  FBackgroundLayer layer(nullptr, 128);
  layer.SetOffset(XPoint(10, 5));
  XRectListDamage d;
  layer.AddDamage(d);
  // Offset plus size: 10 + 30 = 40 and 5 + 20 = 25. Right and bottom are exclusive, so the last
  // pixel drawn is (39, 24).
  EXPECT_EQ(RectsOf(d), Rects({{10, 5, 40, 25}}));
  XRectListDamage again;
  layer.AddDamage(again);
  EXPECT_TRUE(RectsOf(again).empty());  // only once per new picture

  XPixelMap map(XSize(50, 40));
  {
    XPixelMapDrawer drawer(map);
    layer.Draw(drawer, XRectDamage(XRect(0, 0, 50, 40)));
  }
  EXPECT_EQ(PixelAt(map, 10, 5), m_picture.At(0, 0));
  EXPECT_EQ(PixelAt(map, 39, 24), m_picture.At(29, 19));
  EXPECT_EQ(PixelAt(map, 9, 5), 0);   // left of the picture
  EXPECT_EQ(PixelAt(map, 40, 24), 0);  // right of it
}

TEST_F(FBackgroundLayerTest, WithoutAPictureTheWholeSquareIsBlack) {
  FBackgroundLayer layer(nullptr, 0);
  layer.SetOffset(XPoint(10, 5));
  XRectListDamage d;
  layer.AddDamage(d);
  // The offset does not move this square: it starts at (0, 0), not (10, 5).
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 16384, 16384}}));
  XPixelMap map(XSize(8, 8));
  {
    // Filled with 7 beforehand, so that black written by the layer can be told from pixels it left
    // alone.
    XLockGuard lock(map);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) *map.GetPixelAddress(x, y) = 7;
  }
  {
    XPixelMapDrawer drawer(map);
    layer.Draw(drawer, XRectDamage(XRect(2, 2, 4, 4)));
  }
  EXPECT_EQ(PixelAt(map, 2, 2), 0);
  // Outside the damage passed to Draw, so the fill is still there.
  EXPECT_NE(PixelAt(map, 5, 5), 0);
}

}  // namespace

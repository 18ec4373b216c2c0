/*
 * Draws the real progress pane through the adapter into an off-screen pixel map and checks single
 * pixels and whole areas. The fixture installs a palette first and then looks up the pixel values
 * of the pane's four colours, which the tests compare against. Each test draws once with its own
 * progress figures and reads the map back under a lock.
 */
#include "framework/graphics/ZCopyProgressDrawer.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/CopyProgressTesting.h"
#include "framework/core/XModuleCopyProgressPane.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"

namespace {

// The copy-progress pane drawn into a pixel map of its own size.
class CopyProgressPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    CDibG::SetOrientation(CDibG::kTopDown);
    // The pane's four colours in entries of their own, everything else far
    // from them.
    std::vector<uint8_t> rgb(768, 0);
    // Green stays 0 in these filler entries, so none comes near white or the grays; the closest to
    // black is (0, 0, 60).
    for (int i = 0; i < 256; ++i) {
      rgb[3 * i] = uint8_t(i % 2 ? 255 : 0);
      rgb[3 * i + 1] = 0;
      rgb[3 * i + 2] = uint8_t(i % 3 ? 255 : 60);
    }
    const uint8_t mine[4][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {197, 197, 197}};
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) rgb[3 * (20 + i) + size_t(c)] = mine[i][c];
    palette.CreateFromRGB(rgb.data());
    // The palette must be in place before the lookups below, which depend on it.
    XPixelMap::SetStaticPalette(&palette);
    black = XPixelMap::ColorToPixel(XColor(0, 0, 0));
    white = XPixelMap::ColorToPixel(XColor(255, 255, 255));
    gray = XPixelMap::ColorToPixel(XColor(128, 128, 128));
    lightGray = XPixelMap::ColorToPixel(XColor(197, 197, 197));
  }
  // The palette is a member and dies with the fixture after this call, so the static pointer to it
  // has to be cleared first.
  void TearDown() override { XPixelMap::SetStaticPalette(nullptr); }

  void Draw(int32_t total, int32_t done, float rate) {
    ZModuleCopyProgressPane pane(window, 0x50726772, XRect(0, 0, 320, 80));
    pane.SetProgress(total, done, rate, "Shared.vrk");
    // Declared before the adapter, which keeps a reference to it.
    XPixelMapDrawer drawer(map);
    ZCopyProgressDrawer progress(drawer);
    pane.DrawContent(progress);
  }
  uint8_t At(int x, int y) {
    XLockGuard lock(map);
    return *map.GetPixelAddress(x, y);
  }
  bool AnyNot(uint8_t value, const XRect& r) {
    XLockGuard lock(map);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (*map.GetPixelAddress(x, y) != value) return true;
    return false;
  }

  CPalId palette;
  progresstest::FakeWindow window;
  XPixelMap map{XSize(320, 80)};
  uint8_t black = 0, white = 0, gray = 0, lightGray = 0;
};

TEST_F(CopyProgressPixels, TheFrameTheTextAndTheBarReachThePixels) {
  // If two of these colours shared a palette entry, the pixel checks below could pass without
  // proving anything.
  ASSERT_TRUE(black != white && gray != lightGray && gray != white && lightGray != white);
  Draw(400, 100, 100.0f);
  EXPECT_EQ(At(0, 0), black);
  EXPECT_EQ(At(319, 79), black);
  EXPECT_EQ(At(4, 4), white);
  // The bar: a quarter done, gray up to x = 8 + 76.
  EXPECT_EQ(At(20, 64), gray);
  // The bar runs from x = 8 to 312, 304 pixels; 304 * 100 / 400 = 76, so 83 is the last gray
  // column and 84 the first light one.
  EXPECT_EQ(At(83, 64), gray);
  EXPECT_EQ(At(84, 64), lightGray);
  EXPECT_EQ(At(300, 64), lightGray);
  // Both lines of text have ink; below them the pane is white.
  EXPECT_TRUE(AnyNot(white, XRect(8, 8, 312, 24)));
  EXPECT_TRUE(AnyNot(white, XRect(8, 28, 312, 44)));
  EXPECT_FALSE(AnyNot(white, XRect(8, 46, 312, 54)));
}

TEST_F(CopyProgressPixels, WithoutARateOrATotalThereIsNoTimeLineAndNoGray) {
  Draw(0, 0, 0.0f);
  EXPECT_FALSE(AnyNot(white, XRect(8, 28, 312, 44)));
  EXPECT_FALSE(AnyNot(lightGray, XRect(8, 56, 312, 72)));
}

}  // namespace

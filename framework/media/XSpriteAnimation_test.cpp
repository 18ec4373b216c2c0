/*
 * Checks sprite and pixmap animations on a small layer for bounds, hit tests, drawing and the
 * damage they report. The pictures come from the fixture's fetcher, and picture 1 is solid in one
 * column, so a mirrored hit gives a different answer from a plain one. Damage gathers in the layer
 * until it is taken out, so a test first empties it and then looks at what a single step adds.
 */
#include "framework/media/XSpriteAnimation.h"

#include <gtest/gtest.h>

#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/XPixMapAnimation.h"

namespace {

using namespace media_testing;
using layer_testing::RectsOf;

class XSpriteAnimationTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Solid only in its left column.
    AddPicture(1, PictureOf({{3, 0, 0}, {3, 0, 0}}));
  }
  // Reading also empties: AddDamage moves the gathered damage on into the sink, so the next call
  // reports just what happened since this one.
  bool Damaged() {
    const bool any = !RectsOf(layer.GetStaleDamage()).empty() || !RectsOf(layer.GetDirtyDamage()).empty();
    XRectListDamage sink;
    layer.AddDamage(sink);
    return any;
  }

  XAnimationLayer layer{XSize(40, 40), nullptr, nullptr};
};

TEST_F(XSpriteAnimationTest, EmptySpriteNeitherDamagesNorHits) {
  XSpriteAnimation a(&layer);
  Damaged();
  a.MoveTo(XPoint(5, 5));
  a.SetCopyMode(0);
  EXPECT_FALSE(Damaged());
  EXPECT_TRUE(a.GetBounds().IsEmpty());
  EXPECT_FALSE(a.HitTest(XPoint(5, 5)));
  EXPECT_EQ(a.GetSpriteSize(), XSize());
}

TEST_F(XSpriteAnimationTest, MissingIdBecomesTheEmptySprite) {
  XSpriteAnimation a(&layer);
  a.SetSpriteID(404);
  EXPECT_EQ(a.GetSpriteID(), 0);
}

TEST_F(XSpriteAnimationTest, HitTestMirrorsAndFlipsThePoint) {
  XSpriteAnimation a(&layer);
  a.SetSpriteIDAndMoveTo(1, XPoint(10, 10));
  // The 3 x 2 picture at (10, 10) ends before x 13 and y 12; right and bottom lie outside.
  EXPECT_EQ(a.GetBounds(), XRect(10, 10, 13, 12));
  struct Case {
    int32_t mode;
    XPoint p;
    bool hit;
  };
  // Picture 1 is 3 wide, so in mode 3 the point (12, 10), offset 2, reads column 0 and is solid.
  // Mode 7 also turns row 1 into row 0.
  const Case cases[] = {
      {1, {10, 10}, true},  {1, {12, 10}, false}, {0, {12, 10}, false},  // pixels decide whatever bit 1 says
      {3, {12, 10}, true},  {3, {10, 10}, false}, {7, {12, 11}, true},
      {3, {13, 10}, false},  // outside the picture
  };
  for (const Case& c : cases) {
    a.SetCopyMode(c.mode);
    EXPECT_EQ(a.HitTest(c.p), c.hit) << c.mode << " " << c.p.x << "," << c.p.y;
  }
}

TEST_F(XSpriteAnimationTest, DrawsThroughTheLayer) {
  auto* a = new XSpriteAnimation(&layer);
  a->SetSpriteIDAndMoveTo(1, XPoint(4, 4));
  XRectListDamage sink;
  layer.AddDamage(sink);
  EXPECT_EQ(PixelAt(*layer.GetBuffer(), 4, 5), 3);
  EXPECT_EQ(PixelAt(*layer.GetBuffer(), 5, 5), 0);
  // The layer deletes what it still holds attached.
}

TEST_F(XSpriteAnimationTest, ScaleAndSpriteChangesReportDamage) {
  XSpriteAnimation a(&layer);
  a.SetSpriteID(1);
  Damaged();
  // The same id at the same position changes nothing on screen and must not cause a repaint.
  a.SetSpriteID(1);
  EXPECT_FALSE(Damaged());
  a.SetScale(XFixed::kTwo, XFixed::kTwo);
  EXPECT_EQ(RectsOf(layer.GetStaleDamage()), (std::vector<XRect>{XRect(0, 0, 6, 4)}));
  EXPECT_EQ(a.GetSpriteSize(), XSize(6, 4));
  Damaged();
  a.ReplaceSpriteID(0);
  EXPECT_FALSE(Damaged());
  EXPECT_EQ(a.GetSpriteID(), 0);
}

TEST_F(XSpriteAnimationTest, PixMapWithoutTransparencyHitsEverywhere) {
  // The map starts with pixels of value 0, so the copy mode alone decides the hits inside it.
  XPixMapAnimation a(&layer, XSize(4, 3));
  a.SetCopyMode(0);
  EXPECT_TRUE(a.HitTest(XPoint(1, 1)));  // a pixel of value 0
  a.SetCopyMode(1);
  EXPECT_FALSE(a.HitTest(XPoint(1, 1)));
  EXPECT_FALSE(a.HitTest(XPoint(4, 1)));
}

TEST_F(XSpriteAnimationTest, PixMapLoadsImagesAndScales) {
  XPixMapAnimation a(&layer, 1);
  EXPECT_EQ(a.GetSize(), XSize(3, 2));
  a.SetCopyMode(3);
  EXPECT_TRUE(a.HitTest(XPoint(2, 0)));
  EXPECT_FALSE(a.HitTest(XPoint(0, 0)));
  a.SetScale(XFixed::kHalf, XFixed::kOne);
  // Width 3 x 0.5 is cut to 1. The scale outlives LoadImage, so the 5 x 5 picture below measures 2
  // x 5.
  EXPECT_EQ(a.GetBounds(), XRect(0, 0, 1, 2));
  AddPicture(2, Solid(5, 5));
  a.LoadImage(2);
  EXPECT_EQ(a.GetSize(), XSize(2, 5));
  EXPECT_THROW(a.LoadImage(404), CResourceException);
  EXPECT_THROW(XPixMapAnimation(&layer, 404), CResourceException);
  // The constructor that threw must not leave a half-made animation attached; the one counted is
  // a.
  EXPECT_EQ(layer.GetAnimationCount(), 1);
}

TEST_F(XSpriteAnimationTest, PixMapReplacedKeepsWhatItDoesNotOwn) {
  XPixelMap outside(XSize(2, 2));
  {
    XPixMapAnimation a(&layer, &outside, false);
    a.SetPixMap(&outside, false);
    EXPECT_EQ(a.GetSize(), XSize(2, 2));
  }
  // The map lives on the stack, so an animation that deleted it, on replacing or at its end, would
  // break here.
  EXPECT_EQ(outside.GetSize(), XSize(2, 2));
}

}  // namespace

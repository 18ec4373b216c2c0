/*
 * Checks the background layer against small generated PCX pictures served from memory. The tests
 * follow the damage it reports, the pixels or calls that reach a drawer, and the image's reference
 * count and loaded state afterwards. Two kinds of drawer are used because the layer unpacks
 * straight into a pixel map but goes through a whole picture for other drawers.
 */
#include "framework/graphics/XBackgroundLayer.h"

#include <gtest/gtest.h>

#include "content/kit/ImageWriter.h"
#include "framework/core/XResource.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XImageResource.h"

using namespace layer_testing;

namespace {

constexpr XResType kPCX = XPcxResource::kType;

// A pixel's value is 20 + x + y, so (4, 4) holds 28 and the last pixel of a 30 by 20 picture 68.
// No value is 0, which sets picture pixels apart from untouched ones in the target map.
kit::Picture Pattern(int32_t width, int32_t height) {
  kit::Picture p{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint8_t(20 + x + y));
  return p;
}

// A drawer that is not a pixel-map drawer: it logs the pixel maps it is
// asked to draw and their first pixel.
class LogDrawer : public NullDrawer {
 public:
  void FillRect(const XRect& r, const XColor&, int32_t) override { filled.push_back(r); }
  void DrawPixelMap(XPixelMap& map, const XRect& src, const XRect&, const XRect*, int) override {
    drawnFrom.push_back(src);
    firstPixel = PixelAt(map, 0, 0);
  }
  Rects filled;
  Rects drawnFrom;
  int firstPixel = -1;
};

class XBackgroundLayerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    XRegisterImageCreator(kPCX, &XPcxResource::Create);
    m_fetcher = AddFetcher();
    m_fetcher->Add(kPCX, 128, kit::WritePcx(m_picture));
  }
  kit::MemoryFetcher* m_fetcher = nullptr;
  const kit::Picture m_picture = Pattern(30, 20);
};

TEST_F(XBackgroundLayerTest, WithoutAnImageItErasesToBlack) {
  // A literal 0 is an exact match for the id constructor, so this goes by id; an id below 1 gives
  // no image.
  XBackgroundLayer layer(nullptr, 0);
  EXPECT_EQ(layer.GetTag(), XBackgroundLayer::kTag);
  EXPECT_TRUE(layer.NeedsRedraw());
  XRectListDamage d;
  layer.AddDamage(d);
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 16384, 16384}}));
  EXPECT_FALSE(layer.NeedsRedraw());
  LogDrawer drawer;
  layer.Draw(drawer, XRectDamage(XRect(1, 2, 3, 4)));
  EXPECT_EQ(drawer.filled, Rects({{1, 2, 3, 4}}));
  EXPECT_EQ(layer.GetImage(), nullptr);
}

TEST_F(XBackgroundLayerTest, UnpacksItsImageStraightIntoAPixelMap) {
  XBackgroundLayer layer(nullptr, 128);
  XRectListDamage d;
  layer.AddDamage(d);
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 30, 20}}));
  XPixelMap map(XSize(40, 40));
  {
    XPixelMapDrawer drawer(map);
    XRectListDamage two;
    two.Add(XRect(0, 0, 5, 5));
    // Reaches past the image, which ends at 30 by 20: (29, 19) is its last pixel, while (32, 12)
    // lies in the damage but outside the image and must stay 0.
    two.Add(XRect(20, 10, 35, 30));
    layer.Draw(drawer, two);
  }
  EXPECT_EQ(PixelAt(map, 4, 4), m_picture.At(4, 4));
  EXPECT_EQ(PixelAt(map, 29, 19), m_picture.At(29, 19));
  EXPECT_EQ(PixelAt(map, 10, 10), 0);
  EXPECT_EQ(PixelAt(map, 32, 12), 0);  // beyond the image
  // The bytes are let go after each draw.
  XImageResource* image = layer.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->GetResource()->IsLoaded());
  // One reference is the layer's and the other was taken by the call above, so it has to be given
  // back.
  EXPECT_EQ(image->GetReferenceCount(), 2);
  image->RemoveReference();
}

TEST_F(XBackgroundLayerTest, DrawsThroughAWholePictureForOtherDrawers) {
  XBackgroundLayer layer(nullptr, 128);
  LogDrawer drawer;
  layer.Draw(drawer, XRectDamage(XRect(2, 3, 9, 9)));
  EXPECT_EQ(drawer.drawnFrom, Rects({{2, 3, 9, 9}}));
  EXPECT_EQ(drawer.firstPixel, m_picture.At(0, 0));
  XImageResource* image = layer.GetImage();
  EXPECT_EQ(image->GetReferenceCount(), 2);  // the picture gave its own back
  image->RemoveReference();
}

TEST_F(XBackgroundLayerTest, AnImageThatCannotBeMadeOrDrawnLeavesBlackOrNothing) {
  XBackgroundLayer missing(nullptr, 999);
  EXPECT_EQ(missing.GetImage(), nullptr);
  EXPECT_TRUE(missing.IsImageChanged());

  kit::Bytes cut = kit::WritePcx(Pattern(64, 64));
  // Keeps the 128-byte PCX header and 800 bytes of data, too few for 4096 pixels. The image can
  // still be made, and only unpacking it fails.
  cut.resize(128 + 800);
  m_fetcher->Add(kPCX, 5, cut);
  XBackgroundLayer broken(nullptr, 5);
  XPixelMap map(XSize(64, 64));
  XPixelMapDrawer drawer(map);
  broken.Draw(drawer, XRectDamage(XRect(0, 0, 64, 64)));  // swallowed
  XImageResource* image = broken.GetImage();
  ASSERT_NE(image, nullptr);
  // The bytes are released even though the draw ended in an exception.
  EXPECT_FALSE(image->GetResource()->IsLoaded());
  image->RemoveReference();
}

TEST_F(XBackgroundLayerTest, AChangedImageReportsItsBoundsOnce) {
  XBackgroundLayer layer(nullptr, nullptr);
  XRectListDamage d;
  // Uses up the report due from construction, so that the next one comes from the new image alone.
  layer.AddDamage(d);
  m_fetcher->Add(kPCX, 7, kit::WritePcx(Pattern(5, 6)));
  layer.SetImageByID(7);
  EXPECT_TRUE(layer.NeedsRedraw());
  d.Clear();
  layer.AddDamage(d);
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 5, 6}}));
  d.Clear();
  layer.AddDamage(d);
  EXPECT_TRUE(d.IsEmpty());
  layer.SetImageByID(0);
  layer.AddDamage(d);
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 16384, 16384}}));
}

}  // namespace

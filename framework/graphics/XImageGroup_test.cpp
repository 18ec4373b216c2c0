/*
 * Checks the geometry, transparency, drawing and map ownership of image groups on small generated
 * strips served from memory. The fixture registers the PCX creator and adds a 90 x 4 strip as
 * image 200, which the tests cut into two or three cells. Pixel values tell the cells apart, so a
 * drawn pixel shows which cell it came from.
 */
#include "framework/graphics/XImageGroup.h"

#include <gtest/gtest.h>

#include "content/kit/ImageWriter.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

using namespace layer_testing;

namespace {

constexpr XResType kPCX = XPcxResource::kType;

// Cells of 30 x 4: cell i is value 10 + i, with a transparent (0) column
// at each cell's left edge.
kit::Picture Strip(int32_t width = 90) {
  kit::Picture p{width, 4, {}};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint8_t(x % 30 == 0 ? 0 : 10 + x / 30));
  return p;
}

class XImageGroupTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    XRegisterImageCreator(kPCX, &XPcxResource::Create);
    m_fetcher = AddFetcher();
    m_fetcher->Add(kPCX, 200, kit::WritePcx(Strip()));
  }
  kit::MemoryFetcher* m_fetcher = nullptr;
};

TEST_F(XImageGroupTest, CutsTheStripIntoEqualCells) {
  XImageGroup group(3, 200);
  EXPECT_EQ(group.GetCellWidth(), 30);
  EXPECT_EQ(group.GetImageSize(), XSize(30, 4));
  EXPECT_EQ(group.GetCellOffset(2), 60);
  EXPECT_EQ(group.GetCellOrigin(1), XPoint(30, 0));
  EXPECT_EQ(group.GetCellRect(1), XRect(30, 0, 60, 4));
  EXPECT_TRUE(group.IsTransparentAt(1, XPoint(35, 0)));  // outside the cell
  EXPECT_TRUE(group.IsTransparentAt(1, XPoint(0, 0)));
  EXPECT_FALSE(group.IsTransparentAt(1, XPoint(1, 0)));
  // Column -1 of cell 1 is map column 29, a solid pixel of cell 0, so only the cell's bounds can
  // make this transparent.
  EXPECT_TRUE(group.IsTransparentAt(1, XPoint(-1, 0)));
  EXPECT_TRUE(group.IsTransparentAt(3, XPoint(1, 1)));  // no such cell

  XPixelMap map(XSize(40, 8));
  // The 30 columns of cell 2 land on columns 5 to 34. The first of them is 0, so the checks start
  // at column 6, and column 35 must stay untouched.
  group.DrawImageToPixelMap(2, map, XPoint(5, 2), nullptr, 0);
  EXPECT_EQ(PixelAt(map, 6, 2), 12);
  EXPECT_EQ(PixelAt(map, 34, 5), 12);
  EXPECT_EQ(PixelAt(map, 35, 5), 0);
  {
    XPixelMapDrawer drawer(map);
    group.DrawImage(1, drawer, XPoint(0, 0), 0, false);
    group.DrawImage(7, drawer, XPoint(0, 4), 0, false);  // nothing
  }
  EXPECT_EQ(PixelAt(map, 1, 0), 11);
  EXPECT_EQ(PixelAt(map, 1, 4), 0);
}

TEST_F(XImageGroupTest, TakesImagesAndMapsAsGiven) {
  XImageResource* image = XMakeImageRef(200);
  {
    // The count goes from 1 to 2 for the map and back to 1 when the map releases its reference.
    XImageGroup group(2, image);
    EXPECT_EQ(group.GetCellWidth(), 45);
    EXPECT_EQ(image->GetReferenceCount(), 1);  // the map gave its own back
  }
  image->RemoveReference();
  auto* map = new XPixelMap(XSize(10, 2));
  { XImageGroup owned(5, map, true); }
  // This map lives on the stack, so the group must not own it: deleting it would be undefined
  // behaviour.
  XPixelMap kept(XSize(10, 2));
  { XImageGroup borrowed(5, &kept, false); }
  EXPECT_EQ(kept.GetSize(), XSize(10, 2));
}

TEST_F(XImageGroupTest, RefusesNoCellsAndNotesUnevenWidths) {
  EXPECT_THROW(XImageGroup(0, 200), CResourceException);
  EXPECT_THROW(XImageGroup(-2, 200), CResourceException);
  // The count is valid here, so the exception comes from the image, as nothing was added under
  // 999.
  EXPECT_THROW(XImageGroup(3, 999), CResourceException);
  platform::TraceCapture trace;
  // 91 leaves a remainder of 1 when divided by 3, which is traced but still gives a usable group.
  m_fetcher->Add(kPCX, 201, kit::WritePcx(Strip(91)));
  XImageGroup uneven(3, 201);
  EXPECT_TRUE(trace.Contains("XImageGroup() Image width is not a multiple of 3..."));
  EXPECT_EQ(uneven.GetCellWidth(), 30);
}

}  // namespace

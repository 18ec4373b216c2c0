/*
 * Draws small generated bitmaps on a headless display and reads the pixels back. The tests put
 * resource bytes into a map that stands in for the program's resources, call the drawing functions
 * by id, and compare palette indices on a memory canvas. Loading is also tested directly on bytes,
 * and the mask blits on hand-filled buffers.
 */
#include "framework/graphics/CBitmapExt.h"

#include <gtest/gtest.h>

#include <map>

#include "content/kit/PaletteWriter.h"
#include "framework/graphics/CDibG.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

// Bitmap resources by id, as the program's resources give them.
class TestBitmaps : public XBitmapResources {
 public:
  // Installs itself as the program's bitmap source and keeps the one it replaced, which the
  // destructor puts back. Nested instances must therefore be destroyed in reverse order.
  TestBitmaps() : m_previous(XSetBitmapResources(this)) {}
  ~TestBitmaps() override { XSetBitmapResources(m_previous); }
  bool Find(int32_t id, const XString&, std::vector<uint8_t>& bytes) override {
    auto it = m_bitmaps.find(id);
    if (it == m_bitmaps.end()) return false;
    // Hands out a copy, so the same id can be loaded again and again.
    bytes = it->second;
    return true;
  }
  std::map<int32_t, std::vector<uint8_t>> m_bitmaps;

 private:
  XBitmapResources* m_previous;
};

// Static colours of the display (indices 1..6 are dark red .. dark cyan).
kit::Rgb Static(int index) {
  platform::PaletteEntry e = platform::StaticColor(index);
  return {e.red, e.green, e.blue};
}

// width x height pixels, each the value f(x, y), in colours of the table.
kit::Bitmap MakeBitmap(int width, int height, uint8_t (*f)(int, int)) {
  kit::Bitmap b;
  b.width = width;
  b.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.pixels.push_back(f(x, y));
  // The first ten colours are the display's static ones, so pixel values below 10 should come out
  // of the palette match unchanged. The remaining table entries repeat colour 0.
  for (int i = 0; i < 256; ++i) b.colors.push_back(Static(i < 10 ? i : 0));
  return b;
}

class BitmapTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the session outlives the resource source, the
  // canvas and the context.
  platform::HeadlessSession session;
  TestBitmaps bitmaps;
  std::shared_ptr<platform::PixelBuffer> canvas =
      std::make_shared<platform::PixelBuffer>(platform::Size{48, 32});
  std::unique_ptr<platform::DeviceContext> dc = platform::CreateMemoryDC(canvas);
};

TEST_F(BitmapTest, LoadsBottomUpAndTopDownRowsAndRefusesWhatIsNoBitmap) {
  // The pixels count 1 to 6 in reading order, so a flipped or shifted row shows at once. Three
  // pixels a row also means one byte of padding.
  kit::Bitmap b = MakeBitmap(3, 2, [](int x, int y) { return uint8_t(1 + x + 3 * y); });
  kit::Bytes bytes = kit::WriteBitmapResource(b);
  CBitmapExt bitmap;
  ASSERT_TRUE(bitmap.LoadFromBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(bitmap.GetSize(), XSize(3, 2));
  EXPECT_EQ(bitmap.GetBits(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // Dark red has its value in the red channel alone, so reading the table's bytes in the wrong
  // order would fail here.
  EXPECT_EQ(bitmap.GetColors()[1].GetRed(), 128);

  // The same rows stored top-down (a negative height).
  kit::Bytes topDown = bytes;
  const int32_t negative = -2;
  std::memcpy(topDown.data() + 8, &negative, 4);
  // Pixels start at 40 + 1024 = 1064 and each padded row takes 4 bytes, so this exchanges the two
  // rows.
  std::swap_ranges(topDown.begin() + 1064, topDown.begin() + 1068, topDown.begin() + 1068);
  ASSERT_TRUE(bitmap.LoadFromBytes(topDown.data(), topDown.size()));
  EXPECT_EQ(bitmap.GetBits(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // The byte cut off is mere padding, yet the load must refuse, and it must also drop the picture
  // loaded before.
  kit::Bytes cut(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(bitmap.LoadFromBytes(cut.data(), cut.size()));
  EXPECT_FALSE(bitmap.HasHandle());
  kit::Bytes fourBit = bytes;
  fourBit[14] = 4;
  EXPECT_FALSE(bitmap.LoadFromBytes(fourBit.data(), fourBit.size()));
  kit::Bytes hugeHeader = bytes;
  // Makes the header size 0x7F28, or 32552 bytes, which runs past the end of the data.
  hugeHeader[1] = 0x7F;
  EXPECT_FALSE(bitmap.LoadFromBytes(hugeHeader.data(), hugeHeader.size()));
  EXPECT_EQ(GetBitmapSize(bitmap), XSize(0, 0));
  EXPECT_FALSE(CBitmapExt(77).HasHandle());
}

TEST_F(BitmapTest, TilesAnchoredToTheScreen) {
  // A 16 x 16 tile whose pixel (x, y) tells where it is: value 1 at (0, 0)
  // and (4, 11), value 2 elsewhere.
  bitmaps.m_bitmaps[1016] = kit::WriteBitmapResource(MakeBitmap(16, 16, [](int x, int y) {
    // Pixel (4, 11) gets the value 3. With the anchor (100, 203) it lands on the rectangle's
    // corner, because 100 mod 16 is 4 and 203 mod 16 is 11.
    return uint8_t((x == 0 && y == 0) ? 1 : (x == 4 && y == 11) ? 3 : 2);
  }));
  const XRect rect(0, 0, 40, 20);
  ASSERT_EQ(TileBitmap(dc.get(), rect, 1016, XPoint(100, 203)), 1);
  // Tiles start at (-4, -11): columns -4, 12, 28 and rows -11, 5.
  EXPECT_EQ(dc->GetPixel({0, 0}), 3);
  EXPECT_EQ(dc->GetPixel({12, 5}), 1);
  EXPECT_EQ(dc->GetPixel({28, 5}), 1);
  EXPECT_EQ(dc->GetPixel({12, 0}), 2);
  EXPECT_EQ(dc->GetPixel({39, 19}), 2);
  // Nothing outside the rectangle, and the clip is as it was.
  EXPECT_EQ(dc->GetPixel({40, 5}), 0);
  EXPECT_EQ(dc->GetPixel({12, 21}), 0);
  // The canvas is larger than the rectangle, so a clip left behind by the tiling would show as a
  // smaller box.
  EXPECT_EQ(dc->GetClipBox(), (platform::Rect{0, 0, 48, 32}));

  EXPECT_EQ(TileBitmap(dc.get(), rect, 99, XPoint(0, 0)), 0);
  EXPECT_EQ(TileBitmap(nullptr, rect, 1016, XPoint(0, 0)), 0);
}

TEST_F(BitmapTest, ANegativeAnchorStillCoversTheRectangle) {
  // A window partly off the screen to the left and top: the tile edges stay
  // on multiples of 16 in screen coordinates, and no strip is left bare.
  bitmaps.m_bitmaps[1016] = kit::WriteBitmapResource(
      MakeBitmap(16, 16, [](int x, int y) { return uint8_t((x == 0 && y == 0) ? 1 : 2); }));
  const XRect rect(0, 0, 40, 20);
  // The anchors cover negative remainders, exact negative multiples of 16, where the shift must be
  // 0 and not 16, and mixed signs.
  for (XPoint anchor : {XPoint(-4, -11), XPoint(-16, -32), XPoint(-100, 5), XPoint(7, -203)}) {
    // Clears to 0, a value the tile does not contain, so a strip left bare cannot pass as paint
    // from the round before.
    dc->FillRect({0, 0, 48, 32}, 0);
    ASSERT_EQ(TileBitmap(dc.get(), rect, 1016, anchor), 1);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        // Screen point anchor + (x, y) is a tile's corner when both are multiples of 16.
        const bool corner = (anchor.x + x) % 16 == 0 && (anchor.y + y) % 16 == 0;
        ASSERT_EQ(dc->GetPixel({x, y}), corner ? 1 : 2)
            << anchor.x << "," << anchor.y << " at " << x << "," << y;
      }
  }
}

TEST_F(BitmapTest, MapsTheBitmapsColoursToTheDisplay) {
  // Colour 7 of this bitmap is pure blue, which the display has at 252.
  kit::Bitmap b = MakeBitmap(2, 1, [](int x, int) { return uint8_t(7 * x); });
  // Replaces the static colour at index 7, so the drawn pixel must be 252 by colour; copying the
  // stored value would give 7.
  b.colors[7] = {0, 0, 255};
  bitmaps.m_bitmaps[5] = kit::WriteBitmapResource(b);
  ASSERT_EQ(DrawBitmapAt(dc.get(), XPoint(3, 4), 5, platform::SRCCOPY, nullptr), 1);
  EXPECT_EQ(dc->GetPixel({3, 4}), 0);
  EXPECT_EQ(dc->GetPixel({4, 4}), 252);
  // No resource 6 was registered, so the load fails and the draw answers 0.
  EXPECT_EQ(DrawBitmapAt(dc.get(), XPoint(0, 0), 6, platform::SRCCOPY, nullptr), 0);
}

TEST_F(BitmapTest, CentresWithIntegerHalves) {
  bitmaps.m_bitmaps[9] = kit::WriteBitmapResource(MakeBitmap(5, 3, [](int, int) { return uint8_t(4); }));
  // ((1 + 12) - 5) / 2 = 4 and ((2 + 9) - 3) / 2 = 4.
  ASSERT_EQ(DrawBitmapCentred(dc.get(), XRect(1, 2, 12, 9), 9, platform::SRCCOPY, nullptr), 1);
  // The bitmap covers columns 4 to 8 and rows 4 to 6. The four points test its first and last
  // columns and the pixels just outside them.
  EXPECT_EQ(dc->GetPixel({3, 4}), 0);
  EXPECT_EQ(dc->GetPixel({4, 4}), 4);
  EXPECT_EQ(dc->GetPixel({8, 6}), 4);
  EXPECT_EQ(dc->GetPixel({9, 6}), 0);
}

TEST_F(BitmapTest, TransparentColourLeavesTheDestination) {
  // A canvas of exactly the blit's size lets the test compare the whole buffer.
  canvas = std::make_shared<platform::PixelBuffer>(platform::Size{4, 1});
  dc = platform::CreateMemoryDC(canvas);
  dc->FillRect({0, 0, 4, 1}, 5);
  // A source whose black pixels are see-through: 0, 3, 0, 6 at (1..4, 0).
  auto srcPixels = std::make_shared<platform::PixelBuffer>(platform::Size{6, 1});
  // The 9s lie just outside the four pixels read from (1, 0), so a source point off by one would
  // bring a 9 into the result.
  const uint8_t values[6] = {9, 0, 3, 0, 6, 9};
  std::copy_n(values, 6, srcPixels->Row(0));
  std::unique_ptr<platform::DeviceContext> src = platform::CreateMemoryDC(srcPixels);
  for (bool offscreen : {false, true}) {
    dc->FillRect({0, 0, 4, 1}, 5);
    ASSERT_EQ(DrawTransparentBitmap(dc.get(), XRect(0, 0, 4, 1), src.get(), XPoint(1, 0), XColor(0, 0, 0),
                                    nullptr, offscreen, nullptr, nullptr),
              1);
    // The mask comes out as 255, 0, 255, 0. The 5 survives under 255, and elsewhere it is cleared
    // and takes the source's 3 and 6. Both routes must agree.
    EXPECT_EQ(canvas->Pixels(), (std::vector<uint8_t>{5, 3, 5, 6})) << offscreen;
  }
  EXPECT_EQ(DrawTransparentBitmap(nullptr, XRect(0, 0, 4, 1), src.get(), XPoint(0, 0), XColor(), nullptr,
                                  false, nullptr, nullptr),
            0);
}

TEST_F(BitmapTest, MaskBlitAndsTheMaskThenOrsTheSource) {
  canvas = std::make_shared<platform::PixelBuffer>(platform::Size{2, 1});
  dc = platform::CreateMemoryDC(canvas);
  // 0x0F and 0x30 share no bits, so the result shows which step contributed what: 0x0F & 0xFF |
  // 0x30 = 0x3F on the left, 0x0F & 0x00 | 0x30 = 0x30 on the right.
  dc->FillRect({0, 0, 2, 1}, 0x0F);
  auto maskPixels = std::make_shared<platform::PixelBuffer>(platform::Size{2, 1});
  maskPixels->Row(0)[0] = 0xFF;
  auto srcPixels = std::make_shared<platform::PixelBuffer>(platform::Size{2, 1});
  srcPixels->Row(0)[0] = 0x30;
  srcPixels->Row(0)[1] = 0x30;
  auto mask = platform::CreateMemoryDC(maskPixels);
  auto src = platform::CreateMemoryDC(srcPixels);
  ASSERT_EQ(MaskBlit(dc.get(), XRect(0, 0, 2, 1), src.get(), XPoint(0, 0), mask.get()), 1);
  EXPECT_EQ(canvas->Pixels(), (std::vector<uint8_t>{0x3F, 0x30}));
  EXPECT_EQ(MaskBlit(dc.get(), XRect(0, 0, 2, 1), src.get(), XPoint(0, 0), nullptr), 0);
}

}  // namespace

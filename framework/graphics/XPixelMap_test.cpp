/*
 * Exercises XPixelMap: when its pixels can be addressed, how a size turns into row bytes, which
 * points count as transparent, how copies, clones and images fill it, and how colours and palette
 * indices convert into each other. Tests write pixels through addresses taken under an XLockGuard
 * and read them back through GetStorage(). The colour tests go through a static palette that
 * belongs to the class and not to a map, so their results depend on what was set before. FakeImage
 * supplies predictable pixels and counts its live instances, which shows whether a map has let go
 * of its image.
 */
#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XImageResource.h"
#include "platform/Exceptions.h"

namespace {

class XPixelMapTest : public GraphicsTest {
 protected:
  // A palette of (i, 255 - i, i / 2) with an identity shape.
  void UsePalette() {
    // Three bytes for each of the 256 entries: entry 100 becomes (100, 155, 50) and entry 255
    // becomes (255, 0, 127).
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i) {
      rgb[3 * i] = static_cast<uint8_t>(i);
      rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
      rgb[3 * i + 2] = static_cast<uint8_t>(i / 2);
    }
    m_palette.CreateFromRGB(rgb);
    XPixelMap::SetStaticPalette(&m_palette);
  }
  // A member and not a local of UsePalette, because SetStaticPalette is given its address and the
  // tests look colours up after that method has returned.
  CPalId m_palette;
};

// An image of a size whose pixel (x, y) is 1 + x + 10 y.
class FakeImage : public XImageResource {
 public:
  FakeImage(int16_t w, int16_t h, bool fail = false) : m_fail(fail) {
    m_width = w;
    m_height = h;
    ++s_alive;
  }
  ~FakeImage() override { --s_alive; }
  void UnpackAt(XPixelMap& map, const XPoint& point) override {
    // Thrown before any pixel is written, so a test can see what happens to the image when
    // unpacking fails.
    if (m_fail) throw CFileException(CFileException::hardIO);
    // GetPixelAddress gives null on an unlocked map, so the lock has to span the whole loop.
    XLockGuard lock(map);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        *map.GetPixelAddress(point.x + x, point.y + y) = static_cast<uint8_t>(1 + x + 10 * y);
  }
  static int s_alive;

 private:
  bool m_fail;
};
int FakeImage::s_alive = 0;

TEST_F(XPixelMapTest, LockingSizesAndAddresses) {
  XPixelMap map(XSize(5, 3));
  EXPECT_EQ(map.GetSize(), XSize(5, 3));
  // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes, and 3 such rows take 24.
  EXPECT_EQ(map.GetByteCount(), 24);
  EXPECT_EQ(map.GetPurgeSize(), 24);
  EXPECT_EQ(map.GetRowBytes(), 8);
  EXPECT_EQ(map.GetBaseAddress(), nullptr);
  EXPECT_EQ(map.GetPixelAddress(1, 1), nullptr);
  EXPECT_TRUE(map.CanPurge());
  {
    XLockGuard lock(map);
    EXPECT_EQ(map.GetBaseAddress(), map.GetStorage()->GetPixelAddress(0, 0));
    EXPECT_EQ(map.GetPixelAddress(XPoint(2, 1)), map.GetBaseAddress() + 10);
    EXPECT_FALSE(map.CanPurge());
  }
  CDibG::SetOrientation(CDibG::kBottomUp);
  XPixelMap bottomUp(XSize(4, 3));
  XLockGuard lock(bottomUp);
  // The rows are 4 bytes long and stored last row first, so the top row starts at 2 * 4 = 8.
  EXPECT_EQ(bottomUp.GetBaseAddress(), bottomUp.GetStorage()->GetBits() + 8);  // not the lowest address
}

TEST_F(XPixelMapTest, TransparencyAtScaledPoints) {
  XPixelMap map(XSize(320, 240));
  {
    XLockGuard lock(map);
    *map.GetPixelAddress(319, 239) = 5;
  }
  // 639 * 320 / 640 gives 319 and 479 * 240 / 480 gives 239, the one pixel set to 5. The next
  // point lands on (318, 238), which is still 0.
  EXPECT_FALSE(map.IsTransparentAtScaled(XPoint(639, 479), XSize(640, 480)));
  EXPECT_TRUE(map.IsTransparentAtScaled(XPoint(637, 477), XSize(640, 480)));
  EXPECT_FALSE(map.IsTransparentAt(XPoint(319, 239)));
  EXPECT_TRUE(map.IsTransparentAt(XPoint(320, 0)));  // outside
  EXPECT_TRUE(map.IsTransparentAtScaled(XPoint(1, 1), XSize(0, 0)));
}

TEST_F(XPixelMapTest, CopiesAndClones) {
  XPixelMap src(XSize(3, 1));
  {
    XLockGuard lock(src);
    uint8_t* p = src.GetBaseAddress();
    p[0] = 0;
    p[1] = 2;
    p[2] = 3;
  }
  XPixelMap dst(XSize(3, 1));
  dst.GetStorage()->Fill(9);
  // The two flags together mirror the row and skip zeros: 0 2 3 is written as 3 2 and a gap, so
  // dst holds 3 2 9.
  src.CopyBits(XRect(0, 0, 3, 1), dst, XRect(0, 0, 3, 1), nullptr, 1 | 2);
  EXPECT_EQ(dst.GetStorage()->GetPixel(0, 0), 3);
  EXPECT_EQ(dst.GetStorage()->GetPixel(2, 0), 9);  // the source 0 left it
  // Without flags zeros are copied too: the first two source pixels, 0 and 2, go to x = 1 and 2,
  // and dst becomes 3 0 2.
  src.CopyTo(XSize(2, 1), dst, XPoint(1, 0), nullptr, 0);
  EXPECT_EQ(dst.GetStorage()->GetPixel(1, 0), 0);
  EXPECT_EQ(dst.GetStorage()->GetPixel(2, 0), 2);

  std::unique_ptr<XPixelMap> clone(dst.Clone());
  EXPECT_EQ(clone->GetSize(), dst.GetSize());
  EXPECT_NE(clone->GetStorage()->GetBits(), dst.GetStorage()->GetBits());
  for (int x = 0; x < 3; ++x)
    EXPECT_EQ(clone->GetStorage()->GetPixel(x, 0), dst.GetStorage()->GetPixel(x, 0));
  // Resizing gives dst cleared pixels, while the clone keeps its 3 because it has storage of its
  // own.
  dst.SetSize(XSize(7, 2));
  EXPECT_EQ(dst.GetSize(), XSize(7, 2));
  EXPECT_EQ(dst.GetStorage()->GetPixel(0, 0), 0);
  EXPECT_EQ(clone->GetStorage()->GetPixel(0, 0), 3);
}

TEST_F(XPixelMapTest, ImagesUnpackIntoAMapOfTheirSize) {
  XPixelMap map(new FakeImage(3, 2));
  EXPECT_EQ(FakeImage::s_alive, 0);  // the reference was released
  EXPECT_EQ(map.GetSize(), XSize(3, 2));
  EXPECT_EQ(map.GetStorage()->GetPixel(2, 1), 13);
  // The constructor passes the exception on, yet must still release the image it was handed; the
  // count below shows that.
  EXPECT_THROW(XPixelMap failing(new FakeImage(3, 2, true)), CFileException);
  EXPECT_EQ(FakeImage::s_alive, 0);

  constexpr XResType kIMG = XMakeResType("IMG ");
  XRegisterImageCreator(kIMG, [](XResType, XResId id) -> XImageResource* { return new FakeImage(2, 2); });
  EXPECT_TRUE(XIsImageTypeRegistered(kIMG));
  kit::MemoryFetcher* fetcher = AddFetcher();
  // The creator above ignores the resource's data, so one byte is enough to make id 4000 exist. Id
  // 4001 is never added and the lookup fails.
  fetcher->Add(kIMG, 4000, {1});
  XPixelMap byId(4000);
  EXPECT_EQ(byId.GetStorage()->GetPixel(1, 1), 12);
  EXPECT_EQ(FakeImage::s_alive, 0);
  EXPECT_THROW(XPixelMap missing(4001), CResourceException);
}

TEST_F(XPixelMapTest, ColoursBeforeAnyPaletteAreSafe) {
  EXPECT_EQ(XPixelMap::ColorToPixel(XColor(200, 100, 50)), 0);
  EXPECT_EQ(XPixelMap::PixelToColor(7), XColor::kBlack);
  EXPECT_EQ(XPixelMap::GetStaticPalette(), nullptr);
  CPalId invalid;
  XPixelMap::SetStaticPalette(&invalid);
  EXPECT_EQ(XPixelMap::GetStaticColorTable().GetCount(), 2);
  // With this palette even white maps to index 0, the same answer as with no palette at all.
  EXPECT_EQ(XPixelMap::ColorToPixel(XColor(255, 255, 255)), 0);
}

TEST_F(XPixelMapTest, ColoursMapToIndicesThroughTheStaticPalette) {
  UsePalette();
  const XColorTable& table = XPixelMap::GetStaticColorTable();
  EXPECT_EQ(table.GetCount(), 256);
  EXPECT_EQ(table.GetColor(100), XColor(100, 155, 50));
  EXPECT_EQ(XPixelMap::PixelToColor(100), XColor(100, 155, 50));
  EXPECT_EQ(XPixelMap::PixelToColor(255), XColor(255, 0, 127));  // no display: the colours as given
  // The low three bits of each channel do not count.
  EXPECT_EQ(XPixelMap::ColorToPixel(XColor(96, 152, 48)), XPixelMap::ColorToPixel(XColor(103, 159, 55)));
  // Each colour maps to the entry nearest to the centre of its 5-bit cell.
  for (int i : {10, 100, 200, 245}) {
    XColor c = XPixelMap::PixelToColor(static_cast<uint8_t>(i));
    // Clearing the low three bits and adding 4 gives the middle of the cell: (100, 155, 50) has
    // the centre (100, 156, 52).
    XColor centre((c.GetRed() & ~7) + 4, (c.GetGreen() & ~7) + 4, (c.GetBlue() & ~7) + 4);
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < table.GetCount(); ++k) {
      XColor e = table.GetColor(k);
      int dr = e.GetRed() - centre.GetRed(), dg = e.GetGreen() - centre.GetGreen(),
          db = e.GetBlue() - centre.GetBlue();
      // The strict comparison keeps the lowest index among equally near entries, and ColorToPixel
      // is expected to choose the same one.
      if (dr * dr + dg * dg + db * db < bestDistance) {
        bestDistance = dr * dr + dg * dg + db * db;
        best = k;
      }
    }
    EXPECT_EQ(XPixelMap::ColorToPixel(c), best) << i;
  }
}

}  // namespace

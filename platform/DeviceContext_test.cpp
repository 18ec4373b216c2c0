/*
 * Checks drawing through a context against exact pixel values, on a small buffer whose client
 * origin is shifted so that a mix-up of client and buffer coordinates shows. The cases cover
 * clipping, dirty rectangles, scaled copies, device facts, saved states and raster operations.
 * GetPixel takes client coordinates, while the fixture's At reads the buffer directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/DeviceContext.h"
#include "platform/Palette.h"

namespace platform {
namespace {

// A context on a 20 x 10 buffer whose client origin lies at (2, 1).
struct Fixture {
  // Declared before dc, whose initialiser uses it; members are built in order of declaration.
  std::shared_ptr<PixelBuffer> buffer = std::make_shared<PixelBuffer>(Size{20, 10});
  // The clip is the whole buffer, so client coordinates from (-2, -1) up to, but not including,
  // (18, 9) can be drawn.
  DeviceContext dc{buffer, {2, 1}, {{0, 0, 20, 10}}, kNoWindow};
  uint8_t At(int x, int y) const { return buffer->At(x, y); }
};

TEST(DeviceContext, FillsInsideTheClipOnly) {
  Fixture f;
  f.dc.IntersectClipRect({0, 0, 10, 5});
  f.dc.ExcludeClipRect({2, 2, 4, 4});
  EXPECT_EQ(f.dc.GetClipBox(), (Rect{0, 0, 10, 5}));
  f.dc.FillRect({-5, -5, 50, 50}, 9);
  EXPECT_EQ(f.At(2, 1), 9);          // client (0, 0)
  EXPECT_EQ(f.At(11, 5), 9);         // client (9, 4)
  EXPECT_EQ(f.At(12, 5), 0);         // client (10, 4): outside
  EXPECT_EQ(f.At(4 + 1, 2 + 2), 0);  // the hole
  // GetPixel answers -1 in the hole because the point is clipped, not because of what the buffer
  // holds there.
  EXPECT_EQ(f.dc.GetPixel({3, 3}), -1);
  EXPECT_EQ(f.dc.GetPixel({4, 3}), 9);
  f.dc.ExcludeClipRect({-100, -100, 100, 100});
  EXPECT_TRUE(f.dc.GetClipBox().IsEmpty());
}

TEST(DeviceContext, RemembersWhatItDrew) {
  Fixture f;
  f.dc.FillRect({0, 0, 2, 2}, 1);
  f.dc.FillRect({0, 0, 1, 1}, 2);  // inside the first: nothing new
  f.dc.SetPixel({5, 5}, 3);
  EXPECT_EQ(f.dc.DirtyRects(), (std::vector<Rect>{{2, 1, 4, 3}, {7, 6, 8, 7}}));
  // Some pixels fall inside rectangles already listed. Fourteen new ones bring the list to 16, and
  // i = 18, client (1, 2), adds the 17th and sets off the merge.
  for (int i = 0; i < 20; ++i) f.dc.SetPixel({i % 17, i % 8}, 4);
  EXPECT_LE(f.dc.DirtyRects().size(), 16u);
}

TEST(DeviceContext, StretchesScalesAndKeepsSourceZeroWhenTransparent) {
  Fixture f;
  const uint8_t src[] = {1, 2,  //
                         0, 4};
  f.dc.FillRect({0, 0, 4, 4}, 7);
  f.dc.StretchPixels({0, 0, 4, 4}, src, 2, {2, 2}, {0, 0, 2, 2}, true);
  // Each source pixel covers a 2 x 2 block; the block of the source's 0 keeps the 7 filled before.
  const uint8_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {7, 7, 4, 4}, {7, 7, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f.dc.GetPixel({x, y}), expected[y][x]) << x << "," << y;
}

TEST(DeviceContext, StretchKeepsReadsInsideTheSource) {
  Fixture f;
  const uint8_t src[] = {5, 6};
  // A source rectangle that runs past the picture reads its last pixel.
  f.dc.StretchPixels({0, 0, 4, 1}, src, 2, {2, 1}, {0, 0, 4, 3});
  EXPECT_EQ(f.dc.GetPixel({0, 0}), 5);
  // The widths match, but columns 0 to 3 run past a picture 2 wide, so the column map is used and
  // clamps them to 0, 1, 1, 1.
  EXPECT_EQ(f.dc.GetPixel({3, 0}), 6);
  // This call and the next must return without reading or drawing.
  f.dc.StretchPixels({0, 0, 4, 1}, nullptr, 2, {2, 1}, {0, 0, 2, 1});  // nothing to copy
  f.dc.StretchPixels({0, 0, 4, 1}, src, 2, {2, 1}, {1, 0, 1, 1});      // an empty source
}

TEST(DeviceContext, StretchSamplesEachPixelAsTheExactRatioDoes) {
  // Sizes whose ratios do not divide, magnified and shrunk, from a part of
  // the picture; the limit changes which pixels are drawn, not what they get.
  struct Case {
    Rect dst, src;
  };
  uint8_t src[9 * 7];
  // The values 1 to 63 are all different and none is 0, so a wrong sample or an undrawn pixel
  // cannot pass for the right one.
  for (int i = 0; i < 9 * 7; ++i) src[i] = static_cast<uint8_t>(i + 1);
  // In turn: magnified, shrunk, a part of the picture whose destination starts one pixel outside
  // the buffer on the left and top, and a 1:1 copy that takes the straight path.
  for (const Case& c : {Case{{0, 0, 17, 9}, {0, 0, 9, 7}}, Case{{1, 1, 4, 3}, {0, 0, 9, 7}},
                        Case{{-3, -2, 14, 11}, {2, 1, 7, 6}}, Case{{0, 0, 9, 7}, {0, 0, 9, 7}}}) {
    for (bool limited : {false, true}) {
      Fixture f;
      const Rect limit{2, 1, 6, 5};
      f.dc.StretchPixels(c.dst, src, 9, {9, 7}, c.src, false, nullptr, limited ? &limit : nullptr);
      for (int y = -1; y < 12; ++y)
        for (int x = -2; x < 18; ++x) {
          const bool inside = Rect{c.dst}.Contains(Point{x, y}) && (!limited || limit.Contains(Point{x, y}));
          // Multiplies before dividing, the plain form of what the stepper does by adding. In the
          // first case x = 2 gives 2 x 9 / 17 = 1.
          const int sx = c.src.left + (x - c.dst.left) * c.src.Width() / c.dst.Width();
          const int sy = c.src.top + (y - c.dst.top) * c.src.Height() / c.dst.Height();
          // The source is indexed only for inside pixels; elsewhere sx and sy may lie outside the
          // picture. A new buffer holds 0.
          const int expected = inside ? src[sy * 9 + sx] : 0;
          // The loops run past the buffer on purpose; points there answer -1 and are passed over.
          if (f.dc.GetPixel({x, y}) >= 0) EXPECT_EQ(f.dc.GetPixel({x, y}), expected) << x << "," << y;
        }
    }
  }
}

TEST(DeviceContext, StretchTranslatesValuesBeforeTheTransparentTest) {
  Fixture f;
  const uint8_t src[] = {1, 2, 3};
  uint8_t translate[256];
  // Maps 1 to 11 and 3 to 13, while 2 becomes the transparent 0.
  for (int v = 0; v < 256; ++v) translate[v] = static_cast<uint8_t>(v == 2 ? 0 : v + 10);
  f.dc.FillRect({0, 0, 3, 1}, 7);
  f.dc.StretchPixels({0, 0, 3, 1}, src, 3, {3, 1}, {0, 0, 3, 1}, true, translate);
  EXPECT_EQ(f.dc.GetPixel({0, 0}), 11);
  EXPECT_EQ(f.dc.GetPixel({1, 0}), 7);  // 2 became 0: left as it was
  EXPECT_EQ(f.dc.GetPixel({2, 0}), 13);
}

TEST(DeviceContext, ReportsAPaletteDisplayAt96DotsPerInch) {
  Fixture f;
  EXPECT_EQ(f.dc.GetDeviceCaps(BITSPIXEL), 8);
  // Masked, because other capability bits are set as well.
  EXPECT_EQ(f.dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, RC_PALETTE);
  EXPECT_EQ(f.dc.GetDeviceCaps(SIZEPALETTE), 256);
  EXPECT_EQ(f.dc.GetDeviceCaps(NUMRESERVED), 20);
  EXPECT_EQ(f.dc.GetDeviceCaps(VERTRES), 480);
  EXPECT_EQ(f.dc.GetDeviceCaps(VERTSIZE), 127);
  EXPECT_EQ(f.dc.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST(SubtractRect, CutsIntoDisjointPieces) {
  std::vector<Rect> pieces = SubtractRect({{0, 0, 10, 10}}, {3, 3, 6, 6});
  EXPECT_EQ(pieces.size(), 4u);
  int area = 0;
  for (const Rect& r : pieces) area += r.Width() * r.Height();
  // The strips above and below measure 30 and 40, the side pieces 9 and 12: 91 in all. Together
  // with the count of four, overlapping or missing pieces would change the sum.
  EXPECT_EQ(area, 100 - 9);
  EXPECT_EQ(SubtractRect({{0, 0, 10, 10}}, {20, 20, 30, 30}), (std::vector<Rect>{{0, 0, 10, 10}}));
  // A cut that covers the whole rectangle leaves nothing, not four empty pieces.
  EXPECT_TRUE(SubtractRect({{0, 0, 10, 10}}, {-1, -1, 11, 11}).empty());
}

TEST(DeviceContext, SavedStatesComeBackInOrder) {
  Fixture f;
  LogicalPalette palette(std::vector<PaletteEntry>{PaletteEntry{1, 2, 3, 0}});
  // Save 1 holds the full clip and no palette; save 2 below holds the 5 x 5 clip and the palette.
  EXPECT_EQ(f.dc.SaveDC(), 1);
  f.dc.IntersectClipRect({0, 0, 5, 5});
  f.dc.SelectPalette(&palette, false);
  EXPECT_EQ(f.dc.SaveDC(), 2);
  f.dc.ExcludeClipRect({0, 0, 5, 5});
  // -1 names save 2, which brings back the clip from before the exclusion.
  EXPECT_TRUE(f.dc.RestoreDC(-1));
  EXPECT_EQ(f.dc.GetClipBox(), (Rect{0, 0, 5, 5}));
  EXPECT_EQ(f.dc.GetPalette(), &palette);
  EXPECT_TRUE(f.dc.RestoreDC(1));
  // The whole buffer seen from the client origin: {0 - 2, 0 - 1, 20 - 2, 10 - 1}.
  EXPECT_EQ(f.dc.GetClipBox(), (Rect{-2, -1, 18, 9}));
  EXPECT_EQ(f.dc.GetPalette(), nullptr);
  EXPECT_FALSE(f.dc.RestoreDC(1));  // gone with the restore
}

TEST(DeviceContext, BlitsCombineValuesInsideTheClipAndTheSource) {
  Fixture f;
  auto picture = std::make_shared<PixelBuffer>(Size{3, 2});
  const uint8_t values[6] = {0x0F, 0xF0, 0x33, 0x01, 0x02, 0x04};
  std::copy_n(values, 3, picture->Row(0));
  std::copy_n(values + 3, 3, picture->Row(1));
  std::unique_ptr<DeviceContext> memory = CreateMemoryDC(picture);
  EXPECT_EQ(memory->GetClipBox(), (Rect{0, 0, 3, 2}));
  f.dc.FillRect({0, 0, 10, 10}, 0x55);
  // A rectangle larger than the source: only the source's part changes.
  ASSERT_TRUE(f.dc.BitBlt({1, 1, 6, 6}, *memory, {0, 0}, SRCAND));
  EXPECT_EQ(f.At(3, 2), 0x05);  // client (1, 1): 0x55 & 0x0F
  EXPECT_EQ(f.At(5, 2), 0x11);  // 0x55 & 0x33
  EXPECT_EQ(f.At(6, 2), 0x55);  // beyond the source
  EXPECT_EQ(f.At(3, 3), 0x01);
  ASSERT_TRUE(f.dc.BitBlt({1, 1, 2, 2}, *memory, {1, 0}, SRCPAINT));
  // The source now starts at its column 1, so 0xF0 is combined with the 0x05 left by the step
  // before: 0xF5.
  EXPECT_EQ(f.At(3, 2), 0xF5);
  ASSERT_TRUE(f.dc.BitBlt({1, 1, 2, 2}, *memory, {2, 1}, SRCCOPY));
  // Only the source's last pixel, 0x04, lies in its picture from (2, 1) on, so one pixel changes.
  EXPECT_EQ(f.At(3, 2), 0x04);
  ASSERT_TRUE(f.dc.BitBlt({1, 1, 2, 2}, *memory, {0, 0}, SRCINVERT));
  // 0x04 ^ 0x0F.
  EXPECT_EQ(f.At(3, 2), 0x0B);
  f.dc.IntersectClipRect({0, 0, 1, 1});
  ASSERT_TRUE(f.dc.BitBlt({0, 0, 3, 2}, *memory, {0, 0}, BLACKNESS));
  // Buffer (2, 1) is client (0, 0), the one pixel left in the clip.
  EXPECT_EQ(f.At(2, 1), 0);
  EXPECT_EQ(f.At(3, 1), 0x55);  // outside the clip
  EXPECT_FALSE(f.dc.BitBlt({0, 0, 1, 1}, *memory, {0, 0}, 0x12345678));
  // Within one picture, overlapping rows are copied as they were.
  std::unique_ptr<DeviceContext> self = CreateMemoryDC(picture);
  ASSERT_TRUE(self->BitBlt({0, 1, 3, 2}, *self, {0, 0}, SRCCOPY));
  // Row 0 was copied onto row 1, so its 0xF0 replaces the 0x02 there.
  EXPECT_EQ(picture->At(1, 1), 0xF0);
}

}  // namespace
}  // namespace platform

/*
 * Checks the drawer by painting on small maps and reading the pixels back, as rows of '.' and '#'
 * or as exact palette indices. The fixture installs its own static palette before each test, and
 * the tests compare against the indices it finds for red and blue. Shapes, clipping, modes and
 * copies are compared with pictures written out by hand. Text is mostly compared with a second
 * drawing of the same text or by counting ink, so those tests do not depend on the exact form of
 * the letters.
 */
#include "framework/graphics/XPixelMapDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/graphics/ZTextImage.h"

namespace {

// A static palette whose own entries 10..245 are far apart, so that every
// test colour has one nearest entry.
class PixelMapDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The orientation is shared state, so each test starts from a known one whatever ran before
    // it.
    CDibG::SetOrientation(CDibG::kTopDown);
    std::vector<uint8_t> rgb(768, 0);
    for (int i = 0; i < 256; ++i) {
      // The casts keep the products modulo 256: entry 10 is (114, 142, 130), from 370, 910 and
      // 130. Entry 0 is black.
      rgb[3 * i] = static_cast<uint8_t>(i * 37);
      rgb[3 * i + 1] = static_cast<uint8_t>(i * 91);
      rgb[3 * i + 2] = static_cast<uint8_t>(i * 13);
    }
    palette.CreateFromRGB(rgb.data());
    XPixelMap::SetStaticPalette(&palette);
    // Can only be asked after SetStaticPalette has rebuilt the inverse map.
    red = XPixelMap::ColorToPixel(XColor::kRed);
    blue = XPixelMap::ColorToPixel(XColor::kBlue);
    // Picture shows index 0 as blank, so red or blue at 0 would make ink invisible. If the two
    // were equal, tests that tell them apart would prove nothing.
    ASSERT_NE(red, 0);
    ASSERT_NE(blue, 0);
    ASSERT_NE(red, blue);
  }
  void TearDown() override {
    // The palette is a member of the fixture and dies with it, so the static pointer must be
    // dropped first.
    XPixelMap::SetStaticPalette(nullptr);
    CDibG::SetOrientation(CDibG::kTopDown);
  }

  // One string for each row, from y = 0 down, in whichever order the rows lie in memory. It tells
  // ink from blank but not one colour from another; At and Pixels serve for that.
  static std::vector<std::string> Picture(XPixelMap& map) {
    // Addresses are null without a lock. Several tests call this while a drawer holds its own lock
    // on the map, so the two locks nest.
    XLockGuard lock(map);
    std::vector<std::string> rows;
    for (int y = 0; y < map.GetSize().height; ++y) {
      std::string row;
      for (int x = 0; x < map.GetSize().width; ++x) {
        uint8_t v = *map.GetPixelAddress(x, y);
        row += v == 0 ? '.' : '#';
      }
      rows.push_back(row);
    }
    return rows;
  }
  static uint8_t At(XPixelMap& map, int x, int y) {
    XLockGuard lock(map);
    return *map.GetPixelAddress(x, y);
  }
  static std::vector<uint8_t> Pixels(XPixelMap& map) {
    XLockGuard lock(map);
    std::vector<uint8_t> out;
    for (int y = 0; y < map.GetSize().height; ++y)
      for (int x = 0; x < map.GetSize().width; ++x) out.push_back(*map.GetPixelAddress(x, y));
    return out;
  }

  CPalId palette;
  uint8_t red = 0;
  uint8_t blue = 0;
};

using Rows = std::vector<std::string>;

// The inner block ends the drawer's life, so the last check sees the map after the destructor has
// run.
TEST_F(PixelMapDrawerTest, LocksTheMapForItsLife) {
  XPixelMap map(XSize(4, 4));
  {
    XPixelMapDrawer d(map);
    EXPECT_TRUE(map.IsLocked());
    EXPECT_EQ(d.GetSize(), XSize(4, 4));
  }
  EXPECT_FALSE(map.IsLocked());
}

TEST_F(PixelMapDrawerTest, OriginAndClipRegion) {
  XPixelMap map(XSize(10, 8));
  XPixelMapDrawer d(map);
  // Without a region: the whole map, everything visible.
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 10, 8));
  // Without a region the visibility tests answer true even for places far outside the map.
  EXPECT_TRUE(d.RectVisible(XRect(100, 100, 200, 200)));
  EXPECT_TRUE(d.PtVisible(XPoint(-5, -5)));
  CRegion out;
  d.GetClipRegion(out);
  EXPECT_EQ(out.GetBox(), XRect(0, 0, 10, 8));

  d.SetOrigin(XPoint(3, 2));
  // The map's (0, 0, 10, 8) less the origin (3, 2).
  EXPECT_EQ(d.GetClipBox(), XRect(-3, -2, 7, 6));
  // Excluding starts from the whole map in logical coordinates.
  d.ExcludeClipRect(XRect(0, 0, 2, 2));
  // The right and bottom edges are exclusive: the cut square covers 0 and 1, so x = 2 is still
  // visible.
  EXPECT_FALSE(d.PtVisible(XPoint(1, 1)));
  EXPECT_TRUE(d.PtVisible(XPoint(2, 1)));
  // A hole in the inside does not change the bounding box.
  EXPECT_EQ(d.GetClipBox(), XRect(-3, -2, 7, 6));
  // Moving the origin keeps the region where it is on the map.
  d.OffsetOrigin(XPoint(1, 1));
  EXPECT_EQ(d.GetOrigin(), XPoint(4, 3));
  // The cut square is now (-1, -1, 1, 1), so it still holds (0, 0) but no longer (1, 0).
  EXPECT_FALSE(d.PtVisible(XPoint(0, 0)));
  EXPECT_TRUE(d.PtVisible(XPoint(1, 0)));
  EXPECT_EQ(d.GetClipBox(), XRect(-4, -3, 6, 5));

  d.SetClipRect(XRect(0, 0, 3, 3));
  d.IntersectClipRect(XRect(1, 1, 5, 5));
  EXPECT_EQ(d.GetClipBox(), XRect(1, 1, 3, 3));
  // The region's box (1, 1, 3, 3) moved by the origin (4, 3).
  EXPECT_EQ(d.GetDeviceClipBox(), XRect(5, 4, 7, 6));
  EXPECT_TRUE(d.RectVisible(XRect(2, 2, 9, 9)));
  // The rectangle meets the region only at the exclusive corner (3, 3), which does not count as
  // touching.
  EXPECT_FALSE(d.RectVisible(XRect(3, 3, 9, 9)));

  // A region without a handle changes nothing; one with a handle is copied.
  CRegion none;
  d.SetClipRegion(none);
  EXPECT_EQ(d.GetClipBox(), XRect(1, 1, 3, 3));
  CRegion other;
  other.SetToRect(XRect(0, 0, 1, 1));
  d.SetClipRegion(other);
  // Moving the original afterwards shows that the drawer kept a copy of its own.
  other.Offset(50, 50);
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 1, 1));

  d.ResetClip();
  EXPECT_EQ(d.GetClipBox(), XRect(-4, -3, 6, 5));
}

TEST_F(PixelMapDrawerTest, IntersectionWithoutARegionStartsFromTheMap) {
  XPixelMap map(XSize(10, 8));
  XPixelMapDrawer d(map);
  // The rectangle reaches past the map to (20, 20), so the expected box also shows that the whole
  // map was the starting point.
  d.IntersectClipRect(XRect(8, 6, 20, 20));
  EXPECT_EQ(d.GetClipBox(), XRect(8, 6, 10, 8));
  d.FillRect(XRect(0, 0, 10, 8), XColor::kRed);
  EXPECT_EQ(Picture(map)[6], "........##");
  EXPECT_EQ(Picture(map)[5], "..........");
}

TEST_F(PixelMapDrawerTest, ShapesLandAtTheOriginInTheColoursIndex) {
  XPixelMap map(XSize(8, 6));
  {
    XPixelMapDrawer d(map);
    d.SetOrigin(XPoint(2, 1));
    // Lands on (2, 1, 6, 4) of the map: columns 2 to 5 and rows 1 to 3, with the inside left
    // blank.
    d.FrameRect(XRect(0, 0, 4, 3), XColor::kRed);
    // Runs from map point (0, 5) to (7, 5), and both end points are drawn.
    d.DrawLine(XPoint(-2, 4), XPoint(5, 4), XColor::kBlue);
    // An oval in a box of one pixel fills that pixel, (6, 0) on the map. Its logical y of -1 is
    // valid because of the origin.
    d.FillOval(XRect(4, -1, 5, 0), XColor::kBlue);
  }
  EXPECT_EQ(Picture(map), (Rows{
                              "......#.",
                              "..####..",
                              "..#..#..",
                              "..####..",
                              "........",
                              "########",
                          }));
  EXPECT_EQ(At(map, 2, 1), red);
  EXPECT_EQ(At(map, 0, 5), blue);
  EXPECT_EQ(At(map, 6, 0), blue);
}

TEST_F(PixelMapDrawerTest, ClipsToTheRegionsBoundingBoxOnly) {
  XPixelMap map(XSize(6, 6));
  XPixelMapDrawer d(map);
  // An L: the left column and the bottom row of a 4 x 4 box.
  CRegion l;
  l.SetToRect(XRect(1, 1, 2, 5));
  l.CombineRect(XRect(1, 4, 5, 5), RGN_OR);
  d.SetClipRegion(l);
  d.FillRect(XRect(0, 0, 6, 6), XColor::kRed);
  // The full 4 x 4 box is painted, including pixels such as (2, 1) that are not part of the L.
  EXPECT_EQ(Picture(map), (Rows{
                              "......",
                              ".####.",
                              ".####.",
                              ".####.",
                              ".####.",
                              "......",
                          }));
  // An empty region draws nothing.
  d.SetClipRect(XRect::kEmpty);
  d.FillRect(XRect(0, 0, 6, 6), XColor::kBlue);
  EXPECT_EQ(At(map, 1, 1), red);
}

TEST_F(PixelMapDrawerTest, ModesExclusiveOrAndNothing) {
  XPixelMap map(XSize(5, 5));
  XPixelMapDrawer d(map);
  d.FillRect(XRect(0, 0, 5, 5), XColor::kBlue);
  const std::vector<uint8_t> before = Pixels(map);
  d.FillRect(XRect(1, 1, 4, 4), XColor::kRed, 1);
  // Mode 1 combines the indices, not the colours, by exclusive or.
  EXPECT_EQ(At(map, 2, 2), static_cast<uint8_t>(red ^ blue));
  d.FillRect(XRect(1, 1, 4, 4), XColor::kRed, 1);
  // Doing the same exclusive or twice gives the first pixels back.
  EXPECT_EQ(Pixels(map), before);
  // Modes 2 and 5 draw nothing, so the picture must stay as it was before them.
  d.FillRect(XRect(0, 0, 5, 5), XColor::kRed, 2);
  d.FillOval(XRect(0, 0, 5, 5), XColor::kRed, 5);
  EXPECT_EQ(Pixels(map), before);
}

TEST_F(PixelMapDrawerTest, BottomUpMapsDrawTheSameRows) {
  CDibG::SetOrientation(CDibG::kBottomUp);
  XPixelMap map(XSize(5, 4));
  {
    XPixelMapDrawer d(map);
    d.DrawLine(XPoint(0, 0), XPoint(4, 3), XColor::kRed);
    d.FillRoundRect(XRect(3, 0, 5, 2), 2, 2, XColor::kRed);
  }
  // The line gives (0, 0), (1, 1), (2, 2), (3, 2) and (4, 3). The round rectangle is only 2 x 2,
  // too small for its corners to lose a pixel. Rows read from the top as in a top-down map.
  EXPECT_EQ(Picture(map), (Rows{"#..##", ".#.##", "..##.", "....#"}));
}

TEST_F(PixelMapDrawerTest, PixelMapsAreCopiedWithOriginClipAndFlags) {
  XPixelMap source(XSize(3, 2));
  {
    XPixelMapDrawer s(source);
    s.FillRect(XRect(0, 0, 3, 2), XColor::kBlue);
    s.FillRect(XRect(0, 0, 1, 2), XColor::kBlack);  // index 0: transparent
  }
  // The source's left column relies on black being index 0; otherwise the transparent copy below
  // would test nothing.
  ASSERT_EQ(XPixelMap::ColorToPixel(XColor::kBlack), 0);
  XPixelMap map(XSize(8, 4));
  XPixelMapDrawer d(map);
  d.FillRect(XRect(0, 0, 8, 4), XColor::kRed);
  d.SetOrigin(XPoint(1, 1));
  // Flags of 0 copy index 0 like any other, so the source's left column replaces the red.
  d.DrawPixelMap(source, source.GetBounds(), XRect(0, 0, 3, 2), nullptr, 0);
  EXPECT_EQ(At(map, 1, 1), 0);
  EXPECT_EQ(At(map, 2, 1), blue);
  // Transparent and mirrored, at a point, cut to an update rectangle.
  d.DrawPixelMap(XPoint(4, 0), source, nullptr, CDibG::kTransparent | CDibG::kMirrored);
  // Mirrored, each source row reads blue, blue, 0 and covers map columns 5 to 7. The 0 is skipped
  // at column 7, so the red stays there.
  EXPECT_EQ(At(map, 5, 1), blue);
  EXPECT_EQ(At(map, 7, 1), red);
  // Logical like the other rectangles: with the origin (1, 1) it leaves only map row 2 open. Row 1
  // therefore keeps the 0 of the first copy, while row 2 changes to blue.
  const XRect update(0, 1, 8, 2);
  d.CopyPixelMap(source, XRect(1, 0, 3, 2), XPoint(0, 0), &update, 0);
  EXPECT_EQ(At(map, 1, 1), 0);
  EXPECT_EQ(At(map, 1, 2), blue);
  EXPECT_EQ(At(map, 2, 2), blue);
  // The clip region counts too.
  d.SetClipRect(XRect(0, 0, 1, 1));
  // The target covers (0, 0, 3, 2) on the map, but the clip leaves only pixel (1, 1), which takes
  // the source's pixel (1, 1).
  d.CopyPixelMap(source, source.GetBounds(), XRect(-1, -1, 2, 1), nullptr, 0);
  EXPECT_EQ(At(map, 1, 1), blue);
  EXPECT_EQ(At(map, 3, 3), red);
}

TEST_F(PixelMapDrawerTest, SavedClipsComeBack) {
  XPixelMap map(XSize(8, 8));
  XPixelMapDrawer d(map);
  d.SetClipRect(XRect(1, 1, 5, 5));
  CRegion saved;
  d.SaveClip(saved);
  // Clipping narrows the present region, so (1, 1, 5, 5) and (3, 3, 9, 9) leave (3, 3, 5, 5).
  d.ClipToRect(XRect(3, 3, 9, 9));
  EXPECT_EQ(d.GetClipBox(), XRect(3, 3, 5, 5));
  EXPECT_FALSE(d.IsRectVisible(XRect(0, 0, 3, 3)));
  d.RestoreClip(saved);
  EXPECT_EQ(d.GetClipBox(), XRect(1, 1, 5, 5));
  EXPECT_TRUE(d.IsRectVisible(XRect(0, 0, 3, 3)));
  // A saved clip without a handle means no clip.
  d.RestoreClip(CRegion());
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 8, 8));
}

class PixelMapTextTest : public PixelMapDrawerTest {
 protected:
  XTextStyle Style(uint32_t format, const XColor& color = XColor::kBlue) {
    return XTextStyle(format, color, XFont("system", 12, 0));
  }
  // Counts the pixels of exactly this index. With index 0 it counts what is still blank on a new
  // map.
  int CountInk(XPixelMap& map, uint8_t index) {
    int n = 0;
    for (uint8_t v : Pixels(map)) n += v == index;
    return n;
  }
};

TEST_F(PixelMapTextTest, TextTakesTheStaticPalettesNearestIndex) {
  XPixelMap map(XSize(60, 30));
  XPixelMapDrawer d(map);
  d.FillRect(XRect(0, 0, 60, 30), XColor::kRed);
  const XColor color(200, 30, 90);
  d.DrawText("Hello", XRect(2, 2, 58, 28), Style(0, color));
  // Taken from the palette itself, not from ColorToPixel, because DrawText picks its index in the
  // same way.
  const auto nearest = static_cast<uint8_t>(palette.GetHandle()->NearestIndex(200, 30, 90));
  const int ink = CountInk(map, nearest);
  EXPECT_GT(ink, 20);
  // The background stays: only ink and the old colour are there.
  EXPECT_EQ(ink + CountInk(map, red), 60 * 30);
  // Nothing outside the rectangle.
  for (int x = 0; x < 60; ++x) {
    EXPECT_EQ(At(map, x, 0), red);
    EXPECT_EQ(At(map, x, 29), red);
  }
}

TEST_F(PixelMapTextTest, EmptyTextsAndOnePixelResultsDrawNothing) {
  XPixelMap map(XSize(40, 20));
  XPixelMapDrawer d(map);
  d.DrawText("", XRect(0, 0, 40, 20), Style(0));
  d.DrawText(nullptr, XRect(0, 0, 40, 20), Style(0));
  // Bottom-aligned in a rectangle one pixel high: the text call answers 1.
  d.DrawText("Hgjy", XRect(0, 5, 40, 6), Style(DT_BOTTOM));
  // A width of 0 makes the mask empty, so the call ends before any text is laid out.
  d.DrawText("Hi", XRect(0, 0, 0, 20), Style(0));
  EXPECT_EQ(CountInk(map, 0), 40 * 20);
}

TEST_F(PixelMapTextTest, TextIsCutToTheClipBoxAndTheBand) {
  XPixelMap whole(XSize(50, 24)), cut(XSize(50, 24));
  {
    XPixelMapDrawer d(whole);
    d.DrawText("Wide", XRect(0, 0, 50, 24), Style(0));
  }
  {
    XPixelMapDrawer d(cut);
    // The text keeps its 50-pixel box and only the clip shrinks, so the letters must not move.
    d.SetClipRect(XRect(0, 0, 12, 24));
    d.DrawText("Wide", XRect(0, 0, 50, 24), Style(0));
  }
  const std::vector<std::string> w = Picture(whole), c = Picture(cut);
  for (int y = 0; y < 24; ++y) {
    // The first 12 columns match the uncut drawing and the other 38 are blank.
    EXPECT_EQ(c[y].substr(0, 12), w[y].substr(0, 12)) << y;
    EXPECT_EQ(c[y].substr(12), std::string(38, '.')) << y;
  }
  // Guards against two blank pictures passing as equal.
  EXPECT_GT(CountInk(cut, blue), 0);
}

TEST_F(PixelMapTextTest, BoxesOfTheLargestHeightsStillShowTheirText) {
  // A frame from a record may reach the coordinate limit: the mask's two
  // extra rows must not wrap its height, and the top line shows as in a
  // box of ordinary height.
  XPixelMap small(XSize(50, 24));
  {
    XPixelMapDrawer d(small);
    d.DrawText("Wide", XRect(0, 0, 50, 24), Style(0));
  }
  // Two extra rows on INT32_MAX - 2 just reach the limit, and on the other two heights they would
  // go past it.
  for (int32_t bottom : {INT32_MAX, INT32_MAX - 1, INT32_MAX - 2}) {
    XPixelMap tall(XSize(50, 24));
    XPixelMapDrawer d(tall);
    d.DrawText("Wide", XRect(0, 0, 50, bottom), Style(0));
    EXPECT_EQ(Picture(tall), Picture(small)) << bottom;
  }
}

TEST_F(PixelMapTextTest, TextDrawnAgainLooksAsWhenFirstDrawn) {
  // Each draw, on a map over an earlier one, beside the same draw made
  // with nothing kept: kept images serve other clips and edges that cut
  // mask bytes, and a changed box, format, font or text is laid out anew.
  struct Draw {
    const char* text;
    XRect box;
    uint32_t format;
    int32_t size;
    XRect clip;
  };
  const char* words = "a fox and a box of crayons under an oak";
  const std::vector<Draw> draws = {
      {words, XRect(3, 2, 93, 60), DT_WORDBREAK, 12, XRect(0, 0, 100, 64)},
      {words, XRect(3, 2, 93, 60), DT_WORDBREAK, 12, XRect(13, 5, 47, 31)},  // kept, cut
      {words, XRect(3, 2, 93, 60), DT_WORDBREAK, 12, XRect(0, 0, 100, 64)},  // kept, whole again
      {words, XRect(3, 2, 63, 60), DT_WORDBREAK, 12, XRect(0, 0, 100, 64)},  // narrower: new lines
      {words, XRect(3, 2, 93, 60), DT_CENTER | DT_WORDBREAK, 12, XRect(0, 0, 100, 64)},
      {words, XRect(3, 2, 93, 60), DT_WORDBREAK, 10, XRect(1, 1, 99, 63)},
      {"a fox", XRect(-7, -3, 93, 60), 0, 12, XRect(0, 0, 100, 64)},
  };
  // Neither map is wiped between draws, so both gather the ink of all the draws so far.
  XPixelMap kept(XSize(100, 64)), fresh(XSize(100, 64));
  for (size_t i = 0; i < draws.size(); ++i) {
    const Draw& draw = draws[i];
    const XColor color = i % 2 ? XColor::kBlue : XColor::kRed;
    for (XPixelMap* map : {&kept, &fresh}) {
      // Clearing comes just before the fresh draw, whose image may then be kept for the next
      // round. Draw 1 on the kept map can thus meet the whole image of draw 0 while asking only
      // for a part of it.
      if (map == &fresh) ZTextImage::Clear();
      XPixelMapDrawer d(*map);
      d.SetClipRect(draw.clip);
      d.DrawText(draw.text, draw.box, XTextStyle(draw.format, color, XFont("system", draw.size, 0)));
    }
    // Picture ignores colour, so this compares shapes. It stops at the first difference, which
    // would otherwise remain on the maps and show up in later rounds.
    ASSERT_EQ(Picture(kept), Picture(fresh)) << "draw " << i;
  }
  EXPECT_GT(CountInk(kept, red) + CountInk(kept, blue), 100);
}

TEST_F(PixelMapTextTest, AlignmentAndOriginPlaceTheText) {
  XPixelMap left(XSize(80, 40)), moved(XSize(80, 40));
  {
    XPixelMapDrawer d(left);
    d.DrawText("ab", XRect(0, 0, 40, 20), Style(0));
  }
  {
    XPixelMapDrawer d(moved);
    d.SetOrigin(XPoint(5, 3));
    // The origin (5, 3) brings this rectangle back to (0, 0, 40, 20), the same place as on the
    // left map.
    d.DrawText("ab", XRect(-5, -3, 35, 17), Style(0));
  }
  EXPECT_EQ(Pixels(left), Pixels(moved));
  XPixelMap centred(XSize(80, 40));
  {
    XPixelMapDrawer d(centred);
    d.DrawText("ab", XRect(0, 0, 80, 40), Style(DT_CENTER | DT_VCENTER));
  }
  // Centred both ways: ink on both sides of the middle, none at the top.
  const std::vector<std::string> rows = Picture(centred);
  bool leftHalf = false, rightHalf = false;
  for (int y = 0; y < 40; ++y) {
    if (y < 10) {
      EXPECT_EQ(rows[y], std::string(80, '.')) << y;
    }
    // Looks at the ten columns on either side of the middle, 30 to 39 and 40 to 49, since the
    // exact place depends on the font's widths.
    leftHalf = leftHalf || rows[y].substr(30, 10).find('#') != std::string::npos;
    rightHalf = rightHalf || rows[y].substr(40, 10).find('#') != std::string::npos;
  }
  EXPECT_TRUE(leftHalf);
  EXPECT_TRUE(rightHalf);
}

TEST_F(PixelMapTextTest, AHugeRectangleCostsOnlyTheVisiblePart) {
  XPixelMap map(XSize(40, 20));
  XPixelMapDrawer d(map);
  // Only the 40 x 20 part that the map can show is asked of the mask, not the four million million
  // million pixels of the rectangle.
  d.DrawText("Hi there", XRect(0, 0, 2000000000, 2000000000), Style(0));
  EXPECT_GT(CountInk(map, blue), 0);
  d.DrawText("Hi there", XRect(-2000000000, -2000000000, 2000000000, 2000000000),
             Style(DT_CENTER | DT_VCENTER));
}

}  // namespace

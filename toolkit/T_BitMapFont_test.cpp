/*
 * Checks bitmap fonts from loading to drawing against small sheets whose pixels can be counted by
 * hand. A typical test puts a picture and an index text under one id, makes a font of that id and
 * compares its metrics, or the pixel rows that Row turns into strings. BoxObj and RestObj stand in
 * for embedded objects and record how the font calls them. The font data list and the palette are
 * global, so TearDown resets the palette and expects the list to be empty; fonts must therefore be
 * gone when a test body ends.
 */
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_FontData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/media/MediaTesting.h"
#include "toolkit/T_BitFontData.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_Sprite.h"
#include "toolkit/T_SpriteData.h"
#include "toolkit/T_Text.h"

namespace {

using media_testing::PictureOf;
using media_testing::PixelAt;

constexpr int32_t kFont = 700;

// A solid glyph of one ink value.
kit::BitGlyph Solid(char ch, int32_t width, int32_t ascent, int32_t descent, uint8_t ink = 5) {
  return kit::SolidGlyph(ch, width, ascent, descent, ink);
}

// An object of a fixed size that records where it was drawn.
class BoxObj : public T_EmbedObj {
 public:
  BoxObj(int32_t w, int32_t h, int16_t yOffset = 0) : m_size(w, h) {
    m_usesXOffset = 0;
    m_yOffset = yOffset;
  }
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = m_size; }
  void Draw(XPixelMap&, T_Font*, XPoint position, XPoint, const XRect&, T_Text&, int32_t&, int32_t) override {
    drawnAt = position;
    ++draws;
  }
  T_ColorMapRef& GetColorMap() override { return link; }
  void SetSpan(int32_t span) { m_colorSpan = span; }

  XSize m_size;
  XPoint drawnAt{-1, -1};
  int draws = 0;
  T_ColorMapRef link;
};

void Clear(XPixelMap& map) {
  FillPixelRect(map, map.GetBounds(), 0, nullptr);
}

// Puts a read object at pos (replacing the character there).
void Embed(T_Text& text, int32_t pos, T_EmbedObj* object) {
  T_Text none("none");
  int32_t at = 0;
  object->Read(none, at);
  // The text refers to the object itself, so a test can go on reading its records through its own
  // pointer.
  text.InsertObject(T_EmbedRef(object), pos, true);
}

class BitMapFontTest : public media_testing::MediaTest {
 protected:
  void TearDown() override {
    // A font that was not deleted, or data with a reference left over, shows up here as a
    // remaining entry.
    EXPECT_EQ(gFontDataList.GetCount(), 0);
    ResetPaletteTable();
    MediaTest::TearDown();
  }
  void AddFont(int32_t id, const kit::BitFontSheet& sheet) {
    AddPicture(id, sheet.picture);
    fetcher->Add(kit::kTexType, id, kit::TextResource(sheet.indexText));
  }
  // 'a' 3 wide, 'b' 2 wide with a descent, the blank 4 wide and empty.
  void AddSimpleFont(int32_t id = kFont, bool pointSize = true) {
    kit::BitFontOptions options;
    options.writePointSize = pointSize;
    options.underlineColor = 9;
    kit::BitGlyph blank = Solid(' ', 4, 0, 0, 0);
    AddFont(id, kit::BuildBitFontSheet({Solid('a', 3, 2, 0, 5), Solid('b', 2, 1, 2, 6), blank}, options));
  }
  static std::string Row(XPixelMap& map, int32_t y) {
    std::string out;
    for (int32_t x = 0; x < map.GetSize().width; ++x) {
      const uint8_t v = PixelAt(map, x, y);
      // Value 0 becomes a dot and others their last digit, so the inks of one picture should
      // differ in it: 5 and 15 look alike.
      out += v ? char('0' + v % 10) : '.';
    }
    return out;
  }
};

TEST_F(BitMapFontTest, TwoFontsOfOneIdShareTheDataUntilBothGo) {
  AddSimpleFont();
  auto* one = new T_BitMapFont(kFont, std::nullopt, 1);
  auto* two = new T_BitMapFont(kFont, std::nullopt, 0);
  EXPECT_EQ(one->GetFontData(), two->GetFontData());
  EXPECT_EQ(gFontDataList.GetCount(), 1);
  EXPECT_EQ(FindFontDataByID(kFont), one->GetFontData());
  EXPECT_EQ(one->GetFontData()->GetKind(), T_FontData::kBitmapKind);
  delete one;
  EXPECT_EQ(gFontDataList.GetCount(), 1);
  delete two;
  EXPECT_EQ(FindFontDataByID(kFont), nullptr);
}

// Outline data, which has no resource id (0).
class OutlineData : public T_FontData {
 public:
  OutlineData() : T_FontData(0, T_Text("Face"), kOutlineKind) { AddToList(); }
};

TEST_F(BitMapFontTest, ABitmapFontOfIdZeroDoesNotTakeOutlineData) {
  auto* outline = new OutlineData;
  {
    // No resources are registered for id 0, so the data made here has no glyphs, but it exists and
    // is of the bitmap kind.
    T_BitMapFont font(0, std::nullopt, 1);
    ASSERT_NE(font.GetBitData(), nullptr);
    EXPECT_NE(font.GetFontData(), outline);
    EXPECT_EQ(font.GetFontData()->GetKind(), T_FontData::kBitmapKind);
  }
  // Gives up the test's own reference. The font must have returned just the one it took, or the
  // outline data would be gone by now.
  outline->RemoveReference();
}

TEST_F(BitMapFontTest, LoadsTheGlyphsAndMetricsOfTheSheet) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  T_BitFontData* data = font.GetBitData();
  EXPECT_EQ(data->GetGlyphCount(), 3);
  EXPECT_EQ(font.GetCharWidth('a'), 3);
  // Two rows above the baseline and the baseline row itself; for 'b' the sum is 1 + 1 + 2 = 4.
  EXPECT_EQ(font.GetGlyphHeight('a'), 3);
  EXPECT_EQ(font.GetCharWidth('b'), 2);
  EXPECT_EQ(font.GetGlyphDescent('b'), 2);
  EXPECT_EQ(font.GetGlyphHeight('b'), 4);
  EXPECT_EQ(font.GetCharWidth(' '), 4);
  EXPECT_FALSE(font.HasGlyph('c'));
  EXPECT_EQ(font.GetAscent(), 2);
  EXPECT_EQ(font.GetDescent(), 2);
  EXPECT_EQ(font.GetLineHeight(), 6) << "ascent, the deepest reach below it, and one";
  EXPECT_EQ(data->GetAscentCopy(), 2);
  EXPECT_EQ(font.GetLineColorIndex(), 9);
  EXPECT_EQ(font.GetPointSize(), 12);
  EXPECT_EQ(font.GetLineGap(), 4);
  // The values come from the whole sheet, so the background 0 and the line colour 9 are among them
  // beside the inks 5 and 6.
  EXPECT_EQ(data->GetInkValues(), (std::vector<uint8_t>{0, 2, 5, 6, 9}));
  int16_t width = 0, step = 0;
  font.GetCharAdvance('a', width, step);
  EXPECT_EQ(step, 4);
  font.GetCharAdvance('c', width, step);
  EXPECT_EQ(step, 0) << "no glyph, no spacing";
}

// Builds the picture of a font sheet on demand, as text boxes build theirs.
class SheetCreator : public T_PixMapCreator {
 public:
  explicit SheetCreator(kit::Picture picture) : m_picture(std::move(picture)) {}
  XPixelMap* CreatePixMap() override { return new XPixelMap(XSize(m_picture.width, m_picture.height)); }
  // Copies the part that both sizes share, since after a resize the map can be smaller than the
  // sheet.
  void Fill(XPixelMap& map) override {
    XLockGuard lock(map);
    const XSize size = map.GetSize();
    for (int32_t y = 0; y < std::min(size.height, m_picture.height); ++y)
      for (int32_t x = 0; x < std::min(size.width, m_picture.width); ++x)
        *map.GetPixelAddress(x, y) = m_picture.At(x, y);
  }

 private:
  kit::Picture m_picture;
};

TEST_F(BitMapFontTest, ASheetThatShrankUnderTheGlyphsDrawsNothingOutsideIt) {
  // A font of a private id shares the built picture of that id, which its
  // owner may resize after the glyphs were found.
  const kit::BitFontSheet sheet = kit::BuildBitFontSheet({Solid('a', 3, 2, 1)});
  T_Sprite built(-1, new SheetCreator(sheet.picture));
  const int32_t id = built.GetData()->GetID();
  // The id is taken from the sprite's data, so the index text can be added under it once the
  // sprite exists.
  fetcher->Add(kit::kTexType, id, kit::TextResource(sheet.indexText));
  T_BitMapFont font(id, std::nullopt, 0);
  ASSERT_TRUE(font.HasGlyph('a'));
  // The font keeps the glyph rectangles found at the old size. Cells start at column 1 or later,
  // so none fits a picture of 1 by 1, and CopyGlyph returns before it reads a pixel.
  ASSERT_NE(built.GetData()->Resize(XSize(1, 1), false), nullptr);
  XPixelMap map(XSize(8, 8));
  Clear(map);
  T_Text text("a");
  font.DrawText(map, 0, 4, text, nullptr, nullptr);
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(Row(map, y), "........") << "row " << y;
}

TEST_F(BitMapFontTest, PointSizeAndLineGapFollowTheIndexText) {
  struct Case {
    std::string pointSection;
    int16_t points;
    int16_t gap;
  } cases[] = {{"", 12, 4}, {"Point Size:\r\n20\r\nEnd", 20, 8}, {"Point Size:\r\nbig\r\nEnd", 0, 0}};
  // The font dies at the end of a pass, and its data with it, so the next pass reads the new text
  // under the same id. 20 points give 28 - 20 = 8; a section without a number gives 0 points, not
  // the default 12.
  for (const Case& c : cases) {
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet({Solid('a', 3, 2, 0)});
    AddPicture(kFont, sheet.picture);
    fetcher->Add(kit::kTexType, kFont, kit::TextResource("Index Values:\r\na\r\nEnd\r\n" + c.pointSection));
    T_BitMapFont font(kFont, std::nullopt, 0);
    EXPECT_EQ(font.GetPointSize(), c.points) << c.pointSection;
    EXPECT_EQ(font.GetLineGap(), c.gap) << c.pointSection;
  }
}

TEST_F(BitMapFontTest, AnUnclosedCellAtTheRightEdgeIsDropped) {
  // Three closed cells, then a fourth that runs into the edge.
  AddPicture(kFont, PictureOf({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                               {0, 0, 2, 0, 2, 0, 2, 0, 0, 0},
                               {2, 5, 5, 2, 5, 2, 5, 2, 5, 5},
                               {0, 0, 2, 0, 2, 0, 2, 0, 0, 0}}));
  // In the baseline row, markers at columns 3, 5 and 7 close cells of width 2, 1 and 1. The last
  // two pixels meet no marker before the edge, so the fourth character gets no glyph.
  fetcher->Add(kit::kTexType, kFont, kit::TextResource("Index Values:\r\nxyzw\r\nEnd"));
  T_BitMapFont font(kFont, std::nullopt, 0);
  EXPECT_EQ(font.GetCharWidth('x'), 2);
  EXPECT_EQ(font.GetCharWidth('y'), 1);
  EXPECT_EQ(font.GetCharWidth('z'), 1);
  EXPECT_FALSE(font.HasGlyph('w'));
  EXPECT_EQ(font.GetGlyphHeight('x'), 1);
}

TEST_F(BitMapFontTest, CellsBeyondTheIndexTextAndMissingMarkersStayInside) {
  // Two cells for one character; no top or bottom markers at all.
  AddPicture(
      kFont,
      PictureOf({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 5, 0, 5, 0}, {2, 5, 2, 5, 2}, {0, 5, 0, 5, 0}}));
  // The cell at column 1 uses up the one character, which ends the scan before the cell at column
  // 3. No pixel of column 1 is the marker 2, so the walks from row 3 stop at -1 and 5.
  fetcher->Add(kit::kTexType, kFont, kit::TextResource("Index Values:\r\nq\r\nEnd"));
  T_BitMapFont font(kFont, std::nullopt, 0);
  EXPECT_EQ(font.GetBitData()->GetGlyphCount(), 1);
  const T_BitGlyph& q = font.GetBitData()->Glyph('q');
  EXPECT_EQ(q.ascent, 3) << "the top edge bounds the glyph";
  EXPECT_EQ(q.descent, 1) << "the bottom edge bounds the glyph";
  EXPECT_EQ(q.height, 5);
  EXPECT_EQ(q.top, 0);
  EXPECT_EQ(q.offset, 1);
}

TEST_F(BitMapFontTest, ARaisedGlyphHasNoDescentAndStandsAboveTheBaseline) {
  // Baseline marker 3 at (0, 1); the glyph's last column has it two rows up.
  AddPicture(kFont, PictureOf({{0, 0, 2, 0},
                               {3, 0, 5, 0},
                               {0, 0, 5, 0},
                               {0, 0, 3, 0},
                               {0, 0, 0, 0},
                               {2, 0, 0, 2},
                               {0, 0, 2, 0}}));
  // From baseline row 5 the walk up column 2 passes the marker 3 in row 3 and stops at the 2 in
  // row 0. The ascent is 5 - 0 - 1 = 4 and the height 3 - 0 - 1 = 2, so drawing on baseline 6
  // fills rows 2 and 3.
  fetcher->Add(kit::kTexType, kFont, kit::TextResource("Index Values:\r\n'\r\nEnd"));
  T_BitMapFont font(kFont, std::nullopt, 0);
  const T_BitGlyph& g = font.GetBitData()->Glyph('\'');
  EXPECT_EQ(g.descent, 0);
  EXPECT_EQ(g.height, 2);
  EXPECT_EQ(g.ascent, 4);
  EXPECT_EQ(font.GetDescent(), 0);
  XPixelMap map(XSize(3, 8));
  Clear(map);
  T_Text text("'");
  font.DrawText(map, 0, 6, text, nullptr, nullptr);
  EXPECT_EQ(Row(map, 2), ".5.");
  EXPECT_EQ(Row(map, 3), ".5.");
  EXPECT_EQ(Row(map, 4), "...") << "nothing at the marker or below it";
}

TEST_F(BitMapFontTest, AMissingTextResourceGivesAnEmptyFont) {
  AddPicture(kFont, kit::BuildBitFontSheet({Solid('a', 3, 2, 0)}).picture);
  T_BitMapFont font(kFont, XColor(255, 0, 0), 1);
  EXPECT_EQ(font.GetBitData()->GetGlyphCount(), 0);
  EXPECT_EQ(font.GetPointSize(), 12);
  EXPECT_EQ(font.GetLineHeight(), 1);
  XPixelMap map(XSize(8, 8));
  Clear(map);
  T_Text text("aaa");
  font.DrawText(map, 0, 4, text, nullptr, nullptr);
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(Row(map, y), "........");
  EXPECT_EQ(font.GetTextWidth(text, nullptr), 0);
}

TEST_F(BitMapFontTest, AMissingPictureGivesNoGlyphs) {
  // The text alone counts two characters, but without a picture the scan does not run.
  fetcher->Add(kit::kTexType, kFont, kit::TextResource("Index Values:\r\nab\r\nEnd"));
  T_BitMapFont font(kFont, std::nullopt, 0);
  EXPECT_FALSE(font.HasGlyph('a'));
}

TEST_F(BitMapFontTest, SetColorMapsEveryInkToTheNearestProgramColour) {
  // The palette must be filled before the font is made, as the constructor already looks the
  // colour up. Entry 0 matches it exactly and entry 250 is 1 off, yet the expected answer is 77,
  // which is 10 off, because the other two lie outside the searched range.
  for (int i = 0; i < kPaletteTableSize; ++i)
    gPaletteTable[i][0] = gPaletteTable[i][1] = gPaletteTable[i][2] = 0;
  gPaletteTable[0][0] = 250;  // outside the program's colours
  gPaletteTable[77][0] = 240;
  gPaletteTable[250][0] = 251;
  gPaletteTableValid = true;
  AddSimpleFont();
  T_BitMapFont font(kFont, XColor(250, 0, 0), 1);
  T_FontColorMap* map = font.GetColorMap();
  ASSERT_NE(map, nullptr);
  for (uint8_t ink : font.GetBitData()->GetInkValues()) EXPECT_EQ(map->entries[ink], 77) << int(ink);
  EXPECT_EQ(map->entries[1], 1) << "values not in the picture keep their own";
  EXPECT_EQ(font.GetColorIndex(), 77);
  font.SetColor(XColor(16, 32, 64), 16);
  EXPECT_EQ(font.GetColorMap()->entries[5], 2 * 1024 + 4 * 32 + 8);
}

TEST_F(BitMapFontTest, DrawsGlyphsThroughTheColourMapWithSpacing) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  XPixelMap map(XSize(16, 6));
  Clear(map);
  T_Text text("ab a");
  // From x 1 the steps are 4, 3, 5 and 4, so the letters stand at 1, 5 and 13. Row 0 shows 'a'
  // alone, as 'b' reaches just one row above baseline 2; row 4 is the last row of its descent.
  font.DrawText(map, 1, 2, text, nullptr, nullptr);
  EXPECT_EQ(Row(map, 0), ".555.........555");
  EXPECT_EQ(Row(map, 2), ".555.66......555");
  EXPECT_EQ(Row(map, 4), ".....66.........");
  EXPECT_EQ(font.GetPen().x, 1 + 4 + 3 + 5 + 4);
  auto colors = std::make_shared<T_FontColorMap>(8);
  colors->entries[5] = 8;
  font.SetColorMap(colors);
  XPixelMap other(XSize(16, 6));
  Clear(other);
  font.DrawText(other, 0, 2, text, nullptr, nullptr);
  EXPECT_EQ(Row(other, 2), "888.66......888.");
}

TEST_F(BitMapFontTest, ClippedGlyphsMoveThePenAndCountOffAColourSpan) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  auto saved = std::make_shared<T_FontColorMap>(8);
  saved->entries[5] = 1;
  auto counted = std::make_shared<T_FontColorMap>(8);
  counted->entries[5] = 7;
  font.SetColorMap(saved);
  BoxObj* box = new BoxObj(0, 0);
  box->link.map = counted;
  // The span covers two characters: the first 'a' uses one up unseen, the second is drawn with 7
  // at x 4, and the third is back to 1 at x 8.
  box->SetSpan(2);
  T_Text text("#aaa");
  Embed(text, 0, box);
  XPixelMap map(XSize(14, 4));
  Clear(map);
  const XRect clip(4, 0, 14, 4);  // the first 'a' (x 0 to 2) is clipped away
  font.DrawText(map, 0, 2, text, &clip, nullptr);
  EXPECT_EQ(Row(map, 2), "....777.111...") << "the clipped glyph counted one of the two";
  EXPECT_EQ(font.GetColorMap(), saved.get());
}

TEST_F(BitMapFontTest, EmbeddedObjectsTakeTheirPlaceAndUnderline) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  auto colors = std::make_shared<T_FontColorMap>(8);
  colors->underline = 1;
  colors->entries[0] = 4;
  font.SetColorMap(colors);
  BoxObj* box = new BoxObj(3, 5, 1);
  T_Text text("a#a");
  Embed(text, 1, box);
  XPixelMap map(XSize(14, 6));
  Clear(map);
  // The pen is at 4 when the object's turn comes, after 3 columns and spacing 1. With the whole
  // text drawn, the underline also fills the spacing after the last glyph: 3 + 1 + 3 + 1 + 3 + 1 =
  // 12 columns, one more than the measured width of 11.
  font.DrawText(map, 0, 2, text, nullptr, nullptr);
  EXPECT_EQ(box->drawnAt, XPoint(4, -1));
  EXPECT_EQ(box->draws, 1);
  EXPECT_EQ(Row(map, 4), "444444444444..") << "glyph, spacing, object, spacing, glyph";
  T_FontMetrics metrics;
  font.MeasureText(text, metrics, nullptr);
  EXPECT_EQ(metrics.width, 3 + 1 + 3 + 1 + 3);
  EXPECT_EQ(metrics.ascent, 4);
  EXPECT_EQ(metrics.descent, 1);
  EXPECT_EQ(metrics.height, 6);
}

// Draws the rest of the run itself, as a font change does.
class RestObj : public BoxObj {
 public:
  RestObj() : BoxObj(0, 0) {}
  void Draw(XPixelMap&, T_Font*, XPoint, XPoint, const XRect&, T_Text&, int32_t& index,
            int32_t count) override {
    rest = count;
    // Moving the index past the rest tells the caller that nothing is left to draw.
    index += count;
  }
  int32_t rest = 0;
};

TEST_F(BitMapFontTest, AnObjectThatDrawsTheRestEndsTheRun) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  auto* change = new RestObj;
  T_Text text("a#aa");
  Embed(text, 1, change);
  XPixelMap map(XSize(16, 4));
  Clear(map);
  int32_t start = 1;
  font.DrawRun(map, 0, 2, text, start, 3, nullptr, nullptr);
  EXPECT_EQ(change->rest, 3) << "the object and what follows it";
  EXPECT_EQ(Row(map, 2), "................") << "the old font draws nothing after it";
}

TEST_F(BitMapFontTest, MeasuringTakesTheTrailingSpacingOffOnce) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 2);
  struct Case {
    const char* text;
    int32_t width;
  } cases[] = {
      {"", 0}, {"a", 3}, {"ab", 3 + 2 + 2}, {"abc", 3 + 2 + 2}, {"cc", 0}, {"a b", 3 + 2 + 4 + 2 + 2}};
  for (const Case& c : cases) {
    T_Text text(c.text);
    EXPECT_EQ(font.GetTextWidth(text, nullptr), c.width) << c.text;
  }
  T_Text lines("ab\r\na b\r\na");
  // GetWidestLine leaves the trailing spacing in: the middle line comes to 15 here, against 13
  // from GetTextWidth above.
  EXPECT_EQ(font.GetWidestLine(lines, nullptr), 3 + 2 + 4 + 2 + 2 + 2);
  T_Text empty;
  EXPECT_EQ(font.GetWidestLine(empty, nullptr), 0);
}

TEST_F(BitMapFontTest, LongRunsOfWideGlyphsOrPicturesMeasureWideAndAreHeldAtTheLargestWidth) {
  // A sheet may be 65535 wide: 800000 glyphs of 3000 pass 32 bits, as do
  // 3000 pictures a million wide.
  AddFont(kFont, kit::BuildBitFontSheet({Solid('W', 3000, 2, 0)}));
  T_BitMapFont font(kFont, std::nullopt, 1);
  // With spacing 1 a glyph steps 3001, and 800000 of them make 2400800000, beyond the 2147483647
  // of a signed 32-bit sum.
  T_Text glyphs(std::string(800000, 'W').c_str());
  EXPECT_EQ(font.GetTextWidth(glyphs, nullptr), T_Font::kMaxRunWidth);
  T_Text pictures(std::string(3000, 'x').c_str());
  // Embedding replaces a character, so the length, and with it the end of the loop, stays at 3000.
  for (int32_t i = 0; i < pictures.GetLength(); ++i) Embed(pictures, i, new BoxObj(1000000, 2));
  EXPECT_EQ(font.GetTextWidth(pictures, nullptr), T_Font::kMaxRunWidth);
  T_Text few("WW");
  EXPECT_EQ(font.GetTextWidth(few, nullptr), 3000 + 1 + 3000) << "short runs keep their width";
}

TEST_F(BitMapFontTest, FindCharAtXPicksTheNearestBoundary) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  T_Text one("a");  // step 4, spacing 1: boundary 1 from x 2 on
  // Past its step of 4 the single character gives 0 again, whereas 'ab' below stays at its last
  // boundary.
  for (auto [x, want] :
       std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 0}}) {
    int32_t at = x;
    EXPECT_EQ(font.FindCharAtX(one, 0, 1, at, nullptr), want) << x;
  }
  T_Text two("ab");  // edges 0, 4, 7
  // At 5 the answer is already 2: the second letter starts at 4 and is 2 wide, so 5 is its middle.
  for (auto [x, want] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {9, 2}}) {
    int32_t at = x;
    EXPECT_EQ(font.FindCharAtX(two, 0, 2, at, nullptr), want) << x;
  }
}

TEST_F(BitMapFontTest, TabsAdvanceByTheirEntriesOrFiveBlanks) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  T_Text text("\ta\ta");
  XPixelMap map(XSize(40, 4));
  Clear(map);
  font.DrawText(map, 0, 2, text, nullptr, nullptr);
  EXPECT_EQ(font.GetPen().x, 20 + 4 + 20 + 4);
  T_TabEntries tabs;
  tabs.Add(T_TabEntry{7, T_TabLayout::kLeft, '.'});
  font.DrawText(map, 0, 2, text, nullptr, &tabs);
  EXPECT_EQ(font.GetPen().x, 7 + 4 + 20 + 4) << "fill characters draw nothing; the second tab has no entry";
  // With a table given, measuring counts a tab without an entry as 0, while drawing above moves on
  // by five blanks. The last spacing is off too, so the sum is 14.
  EXPECT_EQ(font.GetTextWidth(text, &tabs), 7 + 4 + 0 + 3);
}

TEST_F(BitMapFontTest, UnderlinesFollowEachKindOfCharacter) {
  AddSimpleFont();
  T_BitMapFont font(kFont, std::nullopt, 1);
  BoxObj* box = new BoxObj(2, 1);
  T_Text text("a b\t#c");
  Embed(text, 4, box);
  XPixelMap map(XSize(40, 6));
  Clear(map);
  // No colour map is set, so -1 falls through to the sheet's line colour 9. Baseline 1 puts the
  // line in row 3. The gap at column 8 is the spacing after the blank, which moves the pen without
  // being underlined.
  font.DrawTextUnderline(map, 0, 1, text, nullptr, -1);
  // 'a' 3 + spacing, blank 4 (pen +5), 'b' 2 + spacing, tab 20, object 2
  // + spacing, 'c' has no glyph.
  EXPECT_EQ(Row(map, 3), std::string(8, '9') + "." + std::string(26, '9') + std::string(5, '.'));
  XPixelMap other(XSize(8, 6));
  Clear(other);
  int32_t start = 0;
  T_Text a("a");
  font.DrawUnderline(other, 0, 1, a, start, 1, nullptr, 0, 6);
  EXPECT_EQ(Row(other, 3), "666.....") << "no spacing after the last character";
}

TEST_F(BitMapFontTest, CloneSharesTheDataAndSettings) {
  AddSimpleFont();
  T_BitMapFont font(kFont, XColor(1, 2, 3), 3);
  std::unique_ptr<T_Font> copy(font.Clone());
  EXPECT_EQ(copy->GetFontData(), font.GetFontData());
  EXPECT_EQ(copy->GetCharSpacing(), 3);
  // Both hold the same map object; a later SetColor on one puts a new map in that font alone.
  EXPECT_EQ(copy->GetColorMap(), font.GetColorMap());
  EXPECT_EQ(copy->GetColor(), font.GetColor());
}

TEST_F(BitMapFontTest, AFontRenderedFromAnOutlineFaceReadsBack) {
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::vector<kit::BitGlyph> glyphs;
  try {
    glyphs = kit::RenderBitGlyphs(face, 12);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << face << " is not installed";
  }
  AddFont(kFont, kit::BuildBitFontSheet(glyphs));
  T_BitMapFont font(kFont, std::nullopt, 1);
  // Character codes 32 to 126 make 95 glyphs.
  EXPECT_EQ(font.GetBitData()->GetGlyphCount(), 95);
  for (int ch = 32; ch < 127; ++ch) EXPECT_TRUE(font.HasGlyph(uint8_t(ch))) << char(ch);
  EXPECT_GT(font.GetCharWidth('W'), font.GetCharWidth('i'));
  EXPECT_GT(font.GetGlyphDescent('g'), 0);
  EXPECT_EQ(font.GetGlyphDescent('x'), 0);
  EXPECT_GE(font.GetAscent(), 10);
  T_Text text("Hello");
  EXPECT_GT(font.GetTextWidth(text, nullptr), 20);
}

TEST_F(BitMapFontTest, TheDefaultFontIsABitmapFont) {
  AddSimpleFont(12345);
  T_BitMapFont::InstallDefaultFontMaker();
  {
    // The inner block ends the pane before the check below, which expects the default font to be
    // gone with it; otherwise its data would still be listed at TearDown.
    T_LayerPane pane(nullptr, 12345);
    T_Font* font = pane.GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontData()->GetResourceID(), 12345);
    EXPECT_EQ(font->GetCharSpacing(), 1);
    EXPECT_EQ(pane.GetDefaultFont(), font);
  }
  EXPECT_EQ(gDefaultFont, nullptr);
  // The maker is not tied to a pane, so it is taken out again for the tests that follow.
  T_LayerPane::SetDefaultFontMaker(nullptr);
}

}  // namespace

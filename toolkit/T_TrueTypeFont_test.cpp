/*
 * Tests the outline font, its shared data and its kerning parser against a real face copied into a
 * temporary folder. The fixture points the data folder at that copy and fills the global palette,
 * and its teardown undoes both because they outlive a test. Counts of open files and listed data
 * are compared with exact numbers, so a font left alive by one test would fail another. Image and
 * kerning tests open the same face with a FreeType library of their own, to have an independent
 * answer. The parser tests feed bytes directly and need no fixture.
 */
#include "toolkit/T_TrueTypeFont.h"

#include <freetype/freetype.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/kit/FaceFiles.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/TempFolder.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_FontFile.h"
#include "toolkit/T_Glyph.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_Text.h"

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests can rely on the face being
    // there.
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::filesystem::path fonts = std::filesystem::path(m_folder.HostPath()) / "TrueType Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(kDejaVu, fonts / "Swiss.TTF");
    // The two names differ only in case, so the host folder must tell case apart; otherwise this
    // copy would throw because the file exists.
    std::filesystem::copy_file(kDejaVu, fonts / "swiss.TTF");
    T_TTFontData::SetDataFolder(XDirPath(m_folder.Path().c_str()));
    // A grey palette: black is index 10 in the program's colours.
    for (int i = 0; i < kPaletteTableSize; ++i)
      gPaletteTable[i][0] = gPaletteTable[i][1] = gPaletteTable[i][2] = uint8_t(i);
    // Set once the table is filled, so the colour matching in the tests works on these greys.
    gPaletteTableValid = true;
  }
  void TearDown() override {
    // The folder and the palette are global, so they are put back for the tests that follow.
    T_TTFontData::SetDataFolder(XDirPath());
    ResetPaletteTable();
  }

  // The values found in the map, by how often they occur.
  static std::map<uint8_t, int> Histogram(XPixelMap& map) {
    // Untouched pixels are counted too, so a map on which nothing was drawn gives exactly one
    // value.
    std::map<uint8_t, int> counts;
    XLockGuard lock(map);
    const XSize size = map.GetSize();
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) ++counts[*map.GetPixelAddress(x, y)];
    return counts;
  }

  platform::TempFolder m_folder;
};

// The point size plays no part in the sharing: a and b differ in size yet hold one data object,
// while c differs only in the case of its name and gets its own.
TEST_F(TrueTypeFontTest, FontsOfOneNameShareDataAndAnotherSpellingOpensTheFileAgain) {
  {
    T_TrueTypeFont a("Swiss", 12, XColor::kBlack);
    T_TrueTypeFont b("Swiss", 18, XColor::kBlack);
    EXPECT_EQ(a.GetFontData(), b.GetFontData());
    EXPECT_EQ(T_FontFileTable::GetEntryCount(), 1);
    T_TrueTypeFont c("swiss", 12, XColor::kBlack);
    EXPECT_NE(c.GetFontData(), a.GetFontData());
    EXPECT_EQ(T_FontFileTable::GetEntryCount(), 2);
    EXPECT_EQ(a.GetFontData()->GetKind(), T_FontData::kOutlineKind);
  }
  // The files close with the last face.
  EXPECT_EQ(T_FontFileTable::GetEntryCount(), 0);
  EXPECT_EQ(gFontDataList.GetCount(), 0);
}

// Names holding separators, a drive or a parent step must raise just as a missing face does,
// although a Swiss face exists in the folder.
TEST_F(TrueTypeFontTest, AFaceThatCannotOpenRaisesAndLeavesNothingBehind) {
  for (const char* name : {"Missing", "../Swiss", "a/b", "a\\b", "", "C:Swiss", ".."}) {
    EXPECT_THROW(T_TrueTypeFont(name, 12, XColor::kBlack), T_FontOpenException) << name;
  }
  // Not a font at all.
  m_folder.Put("TrueType Fonts/Junk.TTF", "not a font");
  EXPECT_THROW(T_TrueTypeFont("Junk", 12, XColor::kBlack), T_FontOpenException);
  EXPECT_EQ(gFontDataList.GetCount(), 0);
  EXPECT_EQ(T_FontFileTable::GetEntryCount(), 0);
}

TEST_F(TrueTypeFontTest, PlainFaceNames) {
  EXPECT_TRUE(T_TTFontData::IsPlainFaceName("SwissB"));
  EXPECT_TRUE(T_TTFontData::IsPlainFaceName("Swiss Bold.1"));
  // 65 letters are refused for their length alone, since each letter is allowed.
  EXPECT_FALSE(T_TTFontData::IsPlainFaceName(T_Text(std::string(65, 'a').c_str())));
  // The explicit length carries the zero byte into the text; as a plain C string it would end
  // after "a" and pass.
  EXPECT_FALSE(T_TTFontData::IsPlainFaceName(T_Text("a\0b", 3)));
}

TEST_F(TrueTypeFontTest, BytesAreLatin1AndFacesWithoutMapsShiftBy29) {
  T_TrueTypeFont font("Swiss", 12, XColor::kBlack);
  T_TTFontData* data = font.GetTTData();
  ASSERT_TRUE(data->HasUnicodeMap());
  EXPECT_NE(data->GetGlyphIndex(233), T_TTFontData::kNoGlyph);
  // Code 233 is an accented e in Latin-1, and it must have a glyph of its own rather than fall
  // back to the plain letter.
  EXPECT_NE(data->GetGlyphIndex(233), data->GetGlyphIndex('e'));
  // 65 - 29 = 36. Codes below 29 are kept as they are, 29 itself becomes 0, and 128 has no glyph.
  EXPECT_EQ(T_TTFontData::UnmappedGlyphIndex(65), 36);
  EXPECT_EQ(T_TTFontData::UnmappedGlyphIndex(28), 28);
  EXPECT_EQ(T_TTFontData::UnmappedGlyphIndex(29), 0);
  EXPECT_EQ(T_TTFontData::UnmappedGlyphIndex(128), T_TTFontData::kNoGlyph);
}

TEST_F(TrueTypeFontTest, MetricsFollowThePointSizeAt72Dpi) {
  T_TrueTypeFont font("Swiss", 20, XColor::kBlack);
  EXPECT_GT(font.GetAscent(), 14);
  // At 72 dots per inch a point is a pixel, so size 20 gives 20 pixels per em.
  EXPECT_EQ(font.GetTTData()->GetYPixelsPerEm(), 20);
  EXPECT_GT(font.GetDescent(), 2);
  EXPECT_EQ(font.GetLineHeight(), font.GetAscent() + font.GetDescent() + 1);
  EXPECT_EQ(font.GetLineGap(), 2);
  int16_t width = 0, step = 0;
  font.GetCharAdvance('W', width, step);
  EXPECT_GT(step, 15);
  font.SetPointSize(40);
  int16_t width2 = 0, step2 = 0;
  font.GetCharAdvance('W', width2, step2);
  // Steps are floored to whole pixels, so doubling the size need not double them exactly: 19.6
  // gives 19, while 39.2 gives 39 instead of 38.
  EXPECT_NEAR(step2, 2 * step, 2);
}

TEST_F(TrueTypeFontTest, ARunMeasuresUpToAReturnAndATabWithoutEntriesAddsNothing) {
  T_TrueTypeFont font("Swiss", 12, XColor::kBlack);
  T_Text ab("AB");
  T_Text abReturn("AB\rCDEF");
  // The letters after the return must add nothing to the width.
  EXPECT_EQ(font.GetTextWidth(ab, nullptr), font.GetTextWidth(abReturn, nullptr));
  T_FontMetrics m;
  font.MeasureText(ab, m, nullptr);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  T_Text tabbed("A\tB");
  // With no entries the tab has no width, and it must not bring in any kerning either.
  EXPECT_EQ(font.GetTextWidth(tabbed, nullptr), font.GetTextWidth(ab, nullptr));
  T_TabEntries tabs;
  T_TabEntry entry;
  entry.advance = 30;
  tabs.Add(entry);
  // The single entry serves the single tab, so the width grows by exactly its 30 pixels.
  EXPECT_EQ(font.GetTextWidth(tabbed, &tabs), font.GetTextWidth(ab, nullptr) + 30);
}

// The run is cut to the text as in every font, whatever count is asked.
TEST_F(TrueTypeFontTest, ARunIsCutToTheText) {
  T_TrueTypeFont font("Swiss", 12, XColor::kBlack);
  T_Text text("AWB");
  // Starts at the second character and takes the two that are left, as the reference for the
  // counts below.
  const int32_t rest = font.GetRunWidth(text, 1, 2, nullptr);
  EXPECT_GT(rest, 0);
  // A count this large would overflow if it were added to the start before being cut.
  EXPECT_EQ(font.GetRunWidth(text, 1, 2147483647, nullptr), rest);
  // A count of -1 asks for the rest of the text.
  EXPECT_EQ(font.GetRunWidth(text, 1, -1, nullptr), rest);
  // A start before the text, or at its end as in the next line, measures nothing.
  EXPECT_EQ(font.GetRunWidth(text, -1, 2, nullptr), 0);
  EXPECT_EQ(font.GetRunWidth(text, 3, 2, nullptr), 0);
}

// 26.6 sums of long runs at large sizes pass 32 bits.
TEST_F(TrueTypeFontTest, LongRunsAtLargeSizesMeasureWideAndAreHeldAtTheLargestWidth) {
  T_TrueTypeFont font("Swiss", 1024, XColor::kBlack);
  T_Text one("W");
  const int32_t single = font.GetTextWidth(one, nullptr);
  int16_t width = 0, step = 0;
  font.GetCharAdvance('W', width, step);
  // A step over 1000 pixels is over 64000 in 26.6, so 40000 of them pass 2.5 billion, beyond a
  // signed 32-bit sum. The check makes sure the test reaches that range.
  ASSERT_GT(step, 1000);
  T_Text many(std::string(40000, 'W').c_str());
  // The last glyph is counted by its measure alone, because the run leaves out only the final
  // right bearing.
  EXPECT_EQ(font.GetTextWidth(many, nullptr), int64_t(39999) * step + single);
  T_Text huge(std::string(1 << 20, 'W').c_str());
  // About a million glyphs of over 1000 pixels each pass a billion pixels, and the width is
  // clamped instead of returned as summed.
  EXPECT_EQ(font.GetTextWidth(huge, nullptr), T_TrueTypeFont::kMaxRunWidth);
  XSize size = font.GetTextSize(huge, nullptr);
  EXPECT_EQ(size.width, T_TrueTypeFont::kMaxRunWidth);
}

TEST_F(TrueTypeFontTest, DrawsOneBitInTheColourAndSmoothedInTheFiveLevelRamp) {
  T_TrueTypeFont font("Swiss", 24, XColor::kBlack);
  XPixelMap map(XSize(200, 40));
  T_Text text("Wave");
  font.DrawText(map, 2, 30, text, nullptr, nullptr);
  auto plain = Histogram(map);
  // One-bit drawing leaves two values only: the background and the ink at index 10.
  EXPECT_EQ(plain.size(), 2u);
  EXPECT_GT(plain[10], 50);
  T_Glyph* w = font.GetTTData()->GetCachedGlyph('W');
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsSmoothed());

  // Smoothing re-renders the glyphs in grey levels, written through the ramp.
  font.SetSmoothing(true);
  // The ramp has to be made before the smoothed draw, since drawing only reads it. From entry 10
  // towards white the blends are 71, 132 and 193.
  font.MakeSmoothRamp(XColor::kWhite, 8, 10, 236);
  XPixelMap smooth(XSize(200, 40));
  font.DrawText(smooth, 2, 30, text, nullptr, nullptr);
  EXPECT_TRUE(font.GetTTData()->GetCachedGlyph('W')->IsSmoothed());
  auto grey = Histogram(smooth);
  // The untouched background and the four inked levels.
  EXPECT_EQ(grey.size(), 5u);
  const auto& ramp = font.GetGreyRamp();
  EXPECT_EQ(ramp[1], 10);
  // The palette is a rising grey, so a lighter blend must land on a higher index.
  EXPECT_GT(ramp[2], ramp[1]);
  EXPECT_GT(ramp[3], ramp[2]);
  EXPECT_GT(ramp[4], ramp[3]);
  for (int level = 1; level <= 4; ++level) EXPECT_GT(grey[uint8_t(ramp[level])], 0) << level;

  // Another size re-renders on the next draw.
  font.SetPointSize(12);
  font.DrawText(smooth, 2, 30, text, nullptr, nullptr);
  // The cached image must be the new size, which shows that the old one was not reused.
  EXPECT_EQ(font.GetTTData()->GetCachedGlyph('W')->GetPointSize(), 12);
}

TEST_F(TrueTypeFontTest, TheDrawnRunIsAsWideAsItsMeasure) {
  T_TrueTypeFont font("Swiss", 16, XColor::kBlack);
  T_Text text("Hello");
  XPixelMap map(XSize(200, 30));
  // Drawing starts at x 0, so the pen's final x is the full drawn width.
  font.DrawText(map, 0, 20, text, nullptr, nullptr);
  int16_t w = 0, step = 0;
  font.GetCharAdvance('o', w, step);
  // The measure leaves out the last glyph's right bearing; the pen does not.
  EXPECT_LE(font.GetTextWidth(text, nullptr), font.GetPen().x);
  // The bearing left out of the measure cannot be more than the last glyph's step.
  EXPECT_GE(font.GetTextWidth(text, nullptr), font.GetPen().x - step);
}

TEST_F(TrueTypeFontTest, ClippedGlyphsMoveThePenAndCountOffAColourSpan) {
  T_TrueTypeFont font("Swiss", 16, XColor::kBlack);
  auto map = std::make_shared<T_FontColorMap>(8);
  // One fewer than the four letters, so the span must end at zero and not run below it.
  map->remaining = 3;
  font.SetColorMap(map);
  XPixelMap pixels(XSize(100, 30));
  T_Text text("abcd");
  // A single pixel in the corner, while the text starts at x 10, so the glyphs are clipped away.
  const XRect clip(0, 0, 1, 1);
  font.DrawText(pixels, 10, 20, text, &clip, nullptr);
  EXPECT_GT(font.GetPen().x, 30);
  EXPECT_EQ(map->remaining, 0);
}

TEST_F(TrueTypeFontTest, APurgedGlyphEmptiesItsSlot) {
  T_TrueTypeFont font("Swiss", 16, XColor::kBlack);
  XPixelMap pixels(XSize(100, 30));
  T_Text text("a");
  font.DrawText(pixels, 0, 20, text, nullptr, nullptr);
  T_Glyph* glyph = font.GetTTData()->GetCachedGlyph('a');
  ASSERT_NE(glyph, nullptr);
  // The glyph can be purged only if the draw has released its locks.
  EXPECT_TRUE(glyph->CanPurge(0));
  glyph->Purge();
  // The data must not keep a pointer to the purged glyph; the next draw then renders it again.
  EXPECT_EQ(font.GetTTData()->GetCachedGlyph('a'), nullptr);
  font.DrawText(pixels, 0, 20, text, nullptr, nullptr);
  EXPECT_NE(font.GetTTData()->GetCachedGlyph('a'), nullptr);
}

// A glyph image as the engine draws it, found with an engine and face of
// the test's own: its bitmap (smoothed coverage on the five levels, or one
// bit as level 1) placed in a box xMax wide and top - bottom high, cut to
// the box.
std::vector<uint8_t> EngineGlyph(const char* path, int16_t size, bool smoothed, uint8_t code, XSize& box) {
  // Stays empty when the engine, the face or the glyph fails, which the caller takes as an error.
  std::vector<uint8_t> image;
  FT_Library engine = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&engine) != 0) return image;
  // The size is given in 26.6 points, hence the 64, and at 72 dots per inch that equals pixels.
  if (FT_New_Face(engine, path, 0, &face) == 0 && FT_Set_Char_Size(face, 0, size * 64, 72, 72) == 0 &&
      FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const int32_t top = int32_t(m.horiBearingY) >> 6;
    // Right edge and bottom are floored in the same way as the font's own metrics, so the box can
    // be compared exactly.
    box = XSize(int32_t(m.horiBearingX + m.width) >> 6, top - (int32_t(m.horiBearingY - m.height) >> 6));
    if (FT_Render_Glyph(face->glyph, smoothed ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      image.assign(size_t(box.width) * box.height, 0);
      for (int32_t y = 0; y < box.height; ++y) {
        for (int32_t x = 0; x < box.width; ++x) {
          // Moves from the box to the bitmap. With bitmap_left at -2, box column 0 reads bitmap
          // column 2, and the two columns left of the pen are cut.
          const int32_t sx = x - slot->bitmap_left, sy = y - (top - slot->bitmap_top);
          if (sx < 0 || sy < 0 || sx >= int32_t(slot->bitmap.width) || sy >= int32_t(slot->bitmap.rows)) continue;
          const uint8_t* row = slot->bitmap.buffer + ptrdiff_t(sy) * slot->bitmap.pitch;
          uint8_t& level = image[size_t(y) * box.width + x];
          if (!smoothed) {
            // One-bit rows hold eight pixels to a byte, leftmost in the highest bit: column 10 is
            // byte 1 shifted right by 5.
            level = (row[sx >> 3] >> (7 - (sx & 7))) & 1;
            continue;
          }
          // Coverage is rounded to quarters and then turned round, as level 1 is the fullest: 255
          // gives 4 quarters and level 1, 128 gives 2 and level 3, 20 gives 0 and stays
          // background.
          const int32_t quarters = (row[sx] * 4 + 127) / 255;
          level = quarters == 0 ? 0 : uint8_t(5 - quarters);
        }
      }
    }
  }
  // The face goes first, because closing the library also frees the faces it still holds.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(engine);
  return image;
}

// Packs the pixels row by row without padding, in the order EngineGlyph uses, so the two vectors
// compare directly.
std::vector<uint8_t> GlyphPixels(T_Glyph& glyph) {
  XLockGuard lock(static_cast<XPixelMap&>(glyph));
  const XSize size = glyph.GetSize();
  std::vector<uint8_t> pixels;
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) pixels.push_back(*glyph.GetPixelAddress(x, y));
  return pixels;
}

// The glyph kept when a character is measured is rendered from the loaded
// slot, one asked for later is loaded again: both are the engine's image,
// for glyphs that reach left of the pen ('j'), past their box ('f') or
// below the baseline, one-bit and smoothed.
TEST_F(TrueTypeFontTest, AKeptGlyphIsTheImageTheEngineRendersAfresh) {
  const std::string face = (std::filesystem::path(m_folder.HostPath()) / "TrueType Fonts" / "Swiss.TTF").string();
  for (const bool smoothed : {false, true}) {
    for (const int16_t size : {7, 12, 31}) {
      // 0xC5 is a capital A with a ring in Latin-1; the accent makes it taller than the plain
      // letters.
      for (const uint8_t code : {uint8_t('j'), uint8_t('f'), uint8_t('W'), uint8_t('g'), uint8_t('.'), uint8_t(0xC5)}) {
        SCOPED_TRACE(testing::Message() << "smoothed " << smoothed << " size " << size << " code " << int(code));
        XSize box;
        const std::vector<uint8_t> expected = EngineGlyph(face.c_str(), size, smoothed, code, box);
        ASSERT_FALSE(expected.empty());
        T_TrueTypeFont font("Swiss", size, XColor::kBlack, smoothed);
        T_TTFontData& data = *font.GetTTData();
        // GetTTData() does not set a size, so it is put on the data before measuring.
        data.UseSize(size, smoothed);
        ASSERT_NE(data.MeasureGlyph(code), nullptr);
        // Measuring alone must have left the rendered glyph in the cache.
        T_Glyph* kept = data.GetCachedGlyph(code);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetSize(), box);
        EXPECT_EQ(GlyphPixels(*kept), expected);
        // Empties the slot, so the next call has to load and render the glyph anew instead of
        // returning the kept one.
        kept->Purge();
        T_Glyph* fresh = data.GetGlyph(code);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetSize(), box);
        EXPECT_EQ(GlyphPixels(*fresh), expected);
      }
    }
  }
}

// A 'kern' table of version 0 with a format-2 subtable ahead of two
// format-0 ones: the first format-0 table is the one read.
std::vector<uint8_t> KernTable() {
  std::vector<uint8_t> t = {0, 0, 0, 3};
  auto sub = [&](uint8_t format, std::vector<std::array<int, 3>> pairs) {
    // Six bytes of subtable header, eight of pair search fields and six for each pair: two pairs
    // make 26.
    const uint16_t length = uint16_t(14 + 6 * pairs.size());
    // Seven 16-bit values: version, length, coverage with the format in its high byte, the pair
    // count, and three search fields left at zero.
    for (int v : {0, int(length), format << 8 | 1, int(pairs.size()), 0, 0, 0}) {
      t.push_back(uint8_t(v >> 8));
      t.push_back(uint8_t(v));
    }
    for (auto& p : pairs)
      for (int v : p) {
        // Font tables store the high byte first; -50 goes in as 0xFF, 0xCE.
        t.push_back(uint8_t(v >> 8));
        t.push_back(uint8_t(v));
      }
  };
  sub(2, {{1, 2, 3}});
  sub(0, {{36, 57, -50}, {37, 38, 20}});
  sub(0, {{36, 57, -99}});
  return t;
}

TEST(TrueTypeKerning, TheFirstFormat0TableIsReadAndTruncatedTablesStayInside) {
  const std::vector<uint8_t> table = KernTable();
  auto pairs = T_TTFontData::ParseKernTable(table.data(), table.size());
  // Two pairs, not three: the format-2 subtable is passed over and the second format-0 one is not
  // merged in.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].left, 36);
  EXPECT_EQ(pairs[0].right, 57);
  EXPECT_EQ(pairs[0].value, -50);
  for (size_t cut = 0; cut < table.size(); ++cut) T_TTFontData::ParseKernTable(table.data(), cut);
  // Cuts off the last subtable of 20 bytes and the final 6-byte pair of the one before, leaving a
  // single whole pair.
  EXPECT_EQ(T_TTFontData::ParseKernTable(table.data(), table.size() - 20 - 6).size(), 1u);
}

TEST(TrueTypeKerning, PairsOutOfOrderAreSortedAndTheFirstOfAKindStaysFirst) {
  // One subtable of 14 + 4 * 6 = 38 bytes, with its pairs out of order and 40, 41 given twice.
  const std::vector<uint8_t> table = {0, 0, 0, 1, 0, 0, 0, 38, 0, 1, 0, 4, 0, 0, 0, 0, 0, 0,
                                      0, 40, 0, 41, 0, 5, 0, 36, 0, 57, 0xFF, 0xCE,
                                      0, 40, 0, 41, 0, 7, 0, 36, 0, 50, 0, 1};
  const auto pairs = T_TTFontData::ParseKernTable(table.data(), table.size());
  ASSERT_EQ(pairs.size(), 4u);
  // Sorted by left, then right glyph. The equal pairs keep their order in the file, 5 before 7, so
  // the sort has to be stable.
  const int expected[4][3] = {{36, 50, 1}, {36, 57, -50}, {40, 41, 5}, {40, 41, 7}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pairs[i].left, expected[i][0]) << i;
    EXPECT_EQ(pairs[i].right, expected[i][1]) << i;
    EXPECT_EQ(pairs[i].value, expected[i][2]) << i;
  }
}

TEST(TrueTypeKerning, ShiftsTruncateAndPenMovesRound) {
  // 20 * -50 * 64 / 2048 is -31.25, truncated towards zero to -31.
  const int32_t shift = T_TTFontData::KerningShift(20, -50, 2048);
  EXPECT_EQ(shift, -31);
  EXPECT_EQ((shift + 32) >> 6, 0);  // what drawing moves
  EXPECT_EQ(shift >> 6, -1);        // what GetKerningPixels gives
  // Zero units per em must give no shift instead of a division by zero.
  EXPECT_EQ(T_TTFontData::KerningShift(20, -50, 0), 0);
}

TEST(TrueTypeKerning, HostileTablesGiveNoMorePairsThanTheyHold) {
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    size_t pairs;
  };
  // The counts and lengths here claim more than the bytes hold, or a length is zero. The parser
  // must stop at the real end, keep only whole pairs and not loop on a subtable that takes no
  // room.
  const Case cases[] = {
      {"a huge table count", {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, 0},
      {"a huge pair count",
       {0, 0, 0, 1, 0, 0, 0, 20, 0, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 36, 0, 57, 0xFF, 0xCE},
       1},
      {"four-byte counts, format 0",
       {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 22, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 36, 0, 57, 0xFF, 0xCE},
       1},
      {"empty subtables of an odd format", {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"a subtable longer than the table",
       {0, 0, 0, 2, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(T_TTFontData::ParseKernTable(c.table.data(), c.table.size()).size(), c.pairs) << c.what;
}

// Answers are kept by the pair of codes: asked in any order and again, each
// pair gives the face's own value (this face has one pair table, so the
// engine's sum is that table's value), and pairs sharing a side stay apart.
TEST_F(TrueTypeFontTest, KerningByCodesIsTheFacesAskedFirstOrAgain) {
  FT_Library engine = nullptr;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&engine), 0);
  ASSERT_EQ(FT_New_Face(engine, kDejaVu, 0, &face), 0);
  auto expected = [&](uint8_t l, uint8_t r) {
    FT_Vector v{};
    // Unscaled values are in font units, the same as GetKerning gives, so the font's size does not
    // matter.
    FT_Get_Kerning(face, FT_Get_Char_Index(face, l), FT_Get_Char_Index(face, r), FT_KERNING_UNSCALED, &v);
    return int32_t(v.x);
  };
  T_TrueTypeFont font("Swiss", 12, XColor::kBlack);
  // AV comes twice and also reversed, and several pairs share a left or right letter, so an answer
  // stored under the wrong key would show.
  const char* pairs[] = {"AV", "VA", "AV", "Ta", "To", "AT", "TA", "LT", "Av", "xx", "A\xC5", "\xFFV"};
  int32_t kerned = 0;
  for (int round = 0; round < 2; ++round) {
    for (const char* p : pairs) {
      // Plain char may be signed, so the cast keeps codes such as 0xC5 in the range 0 to 255.
      const uint8_t l = uint8_t(p[0]), r = uint8_t(p[1]);
      SCOPED_TRACE(testing::Message() << "round " << round << " pair " << int(l) << "," << int(r));
      EXPECT_EQ(font.GetKerning(l, r), expected(l, r));
      kerned += font.GetKerning(l, r) != 0;
    }
  }
  // Guards against a face without kerning, for which the comparisons above would pass on zeros
  // alone.
  EXPECT_GT(kerned, 4);
  FT_Done_Face(face);
  FT_Done_FreeType(engine);
}

TEST_F(TrueTypeFontTest, ASizeTheFaceCannotTakeMeasuresNothingRatherThanAnotherFontsSize) {
  T_TrueTypeFont sized("Swiss", 24, XColor::kBlack);
  T_TrueTypeFont unsized("Swiss", 0, XColor::kBlack);
  T_Text text("W");
  EXPECT_GT(sized.GetTextWidth(text, nullptr), 0);
  // The shared data was last set to 24, so a failed change to size 0 must not leave those metrics
  // in use.
  EXPECT_EQ(unsized.GetTextWidth(text, nullptr), 0);
  // Asked again, the first font must get its own size back after the failed one.
  EXPECT_GT(sized.GetTextWidth(text, nullptr), 0);
}

// A size from a saved work or a font command is bounded: a 32767 pt glyph
// took over a gigabyte and seconds, and its line height wrapped negative.
TEST_F(TrueTypeFontTest, AHugePointSizeIsHeldAtTheLargestSize) {
  const int16_t most = T_TTFontData::kMaxPointSize;
  T_TrueTypeFont font("Swiss", 32767, XColor::kBlack);
  EXPECT_EQ(font.GetPointSize(), most);
  EXPECT_EQ(font.GetLineHeight(), font.GetAscent() + font.GetDescent() + 1);
  // A line height that had wrapped in 16 bits would be negative and fail here.
  EXPECT_GT(font.GetLineHeight(), most);
  EXPECT_EQ(font.GetTTData()->GetYPixelsPerEm(), most);
  XPixelMap map(XSize(64, 64));
  T_Text text("W");
  font.DrawText(map, 0, 60, text, nullptr, nullptr);
  const XSize glyph = font.GetTTData()->GetCachedGlyph('W')->GetSize();
  EXPECT_LE(glyph.width, 2 * most);
  EXPECT_LE(glyph.height, 2 * most);
  // Above the limit is held, the limit itself and an ordinary size are kept.
  for (auto [asked, held] : std::vector<std::pair<int16_t, int16_t>>{{20000, most}, {most, most}, {36, 36}}) {
    font.SetPointSize(asked);
    EXPECT_EQ(font.GetPointSize(), held) << asked;
  }
  // Data asked for a larger size directly loads nothing.
  T_TTFontData& data = *font.GetTTData();
  // This bypasses the bound in the font, so the data has to refuse the size itself: its current
  // size is then 0 and glyphs measure as null.
  data.UseSize(int16_t(most + 1), false);
  EXPECT_EQ(data.GetCurrentSize(), 0);
  EXPECT_EQ(data.MeasureGlyph('W'), nullptr);
}

// A face file whose header gives 16 units per em makes the glyphs of the
// familiar outlines 128 ems large: a 200 pt "W" took 888 MB.
TEST_F(TrueTypeFontTest, AGlyphFarLargerThanItsEmIsNotRendered) {
  const std::string face = kit::FaceWithUnitsPerEm(kDejaVu, 16);
  m_folder.Put("TrueType Fonts/Tiny Em.TTF", face);
  T_TrueTypeFont font("Tiny Em", 36, XColor::kBlack);
  XPixelMap map(XSize(64, 64));
  T_Text text("W");
  font.DrawText(map, 0, 60, text, nullptr, nullptr);
  // Neither an image nor metrics may stay behind, so drawing skips the glyph and the pen does not
  // move.
  EXPECT_EQ(font.GetTTData()->GetCachedGlyph('W'), nullptr);
  EXPECT_TRUE(font.GetTTData()->GetCachedMetrics('W').IsEmpty());
  EXPECT_EQ(font.GetPen().x, 0) << "as for a glyph that cannot be loaded";
  // A single value means that no pixel was written.
  EXPECT_EQ(Histogram(map).size(), 1u);
  // The faithful face draws at every size from 1 point to the largest.
  T_TrueTypeFont plain("Swiss", 1, XColor::kBlack);
  // Shows that the limit on oversized glyphs does not catch ordinary ones at either end of the
  // size range.
  for (int16_t size : {1, 2, 8, 36, 1024}) {
    plain.SetPointSize(size);
    plain.DrawText(map, 0, 60, text, nullptr, nullptr);
    EXPECT_NE(plain.GetTTData()->GetCachedGlyph('W'), nullptr) << size;
  }
}

TEST_F(TrueTypeFontTest, AFacePathTooLongRaisesTheFontError) {
  // The folder alone takes 243 characters, before the fonts folder and the file name are added.
  T_TTFontData::SetDataFolder(XDirPath((std::string("C:\\") + std::string(240, 'd')).c_str()));
  EXPECT_THROW(T_TrueTypeFont("Swiss", 12, XColor::kBlack), T_FontOpenException);
  // The failure must leave no data listed and no file open, as with a missing face.
  EXPECT_EQ(gFontDataList.GetCount(), 0);
  EXPECT_EQ(T_FontFileTable::GetEntryCount(), 0);
}

}  // namespace

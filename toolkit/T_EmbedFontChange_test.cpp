/*
 * Tests font changes on two levels: objects parsed straight from markup, whose font and written
 * form are inspected, and markup composed in a text box, whose pixels are counted by palette
 * colour. The counts identify the font that drew: a small letter inks 5 by 8 pixels (40) and a big
 * one 7 by 14 (98). The default font and the TrueType data folder are global, so a case that sets
 * one puts it back.
 */
#include "toolkit/T_EmbedFontChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/TempFolder.h"
#include "toolkit/EmbedTesting.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TrueTypeFont.h"

namespace {

using embed_testing::EmbedTest;
using embed_testing::kBlueIndex;
using embed_testing::kRedIndex;

std::unique_ptr<T_EmbedFontChange> ReadFont(const char* content) {
  auto object = std::make_unique<T_EmbedFontChange>();
  T_Text text(content);
  int32_t pos = 0;
  object->Read(text, pos);
  return object;
}

std::string Written(T_EmbedObj& object) {
  T_Text out;
  object.Write(out);
  return std::string(out.GetChars(), size_t(out.GetLength()));
}

TEST_F(EmbedTest, ANumericNameMakesThatBitmapFontInTheColour) {
  // The size 0 plays no part in making a bitmap font, but it is kept and must come back in the
  // written form.
  auto object = ReadFont("font 761 0 red");
  auto* bitmap = dynamic_cast<T_BitMapFont*>(object->GetFont());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetColor(), XColor(255, 0, 0));
  EXPECT_EQ(bitmap->GetAscent(), 10) << "the big font's data";
  EXPECT_EQ(Written(*object), "font 761 0 red");
}

TEST_F(EmbedTest, AFaceThatCannotOpenFallsBackToTheDefaultFontAndTheParseGoesOn) {
  EXPECT_EQ(ReadFont("font Face 24 blue")->GetFont(), nullptr) << "no default font yet";
  // The object clones the default font while it is read, so the global can be put back before the
  // clone is inspected.
  T_Font* saved = gDefaultFont;
  gDefaultFont = font.get();
  auto object = ReadFont("font ../../etc/passwd 24 green");
  gDefaultFont = saved;
  ASSERT_NE(object->GetFont(), nullptr);
  EXPECT_EQ(object->GetFont()->GetFontData(), font->GetFontData());
  EXPECT_EQ(object->GetFont()->GetColor(), XColor(0, 255, 0));
  T_TextBox* box = Make("ab<<font Face 24 red>>cd");
  // The default font is null again here, so the change has no font. Its Draw returns before it
  // moves the character index, and the box's own font goes on: 4 letters of 40 pixels give 160.
  EXPECT_EQ(Histogram(*box)[kBlueIndex], 160) << "nothing switches; all four letters drawn";
}

TEST_F(EmbedTest, AFaceNameMakesATrueTypeFontOfThatSize) {
  const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  platform::TempFolder folder;
  const std::filesystem::path fonts = std::filesystem::path(folder.HostPath()) / "TrueType Fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::copy_file(dejaVu, fonts / "Face.TTF");
  // The name Face in the markup has to resolve to TrueType Fonts/Face.TTF below this folder.
  T_TTFontData::SetDataFolder(XDirPath(folder.Path().c_str()));
  {
    // The block destroys the object and its font before the data folder is reset.
    auto object = ReadFont("font Face 24 blue");
    auto* outline = dynamic_cast<T_TrueTypeFont*>(object->GetFont());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetPointSize(), 24);
    EXPECT_EQ(outline->GetColor(), XColor(0, 0, 255));
    EXPECT_EQ(Written(*object), "font Face 24 blue");
  }
  T_TTFontData::SetDataFolder(XDirPath());
}

TEST_F(EmbedTest, AFontChangeDrawsTheRestOfTheLineOnceInTheNewFont) {
  T_TextBox* box = Make("ab<<font 761 0 red>>cd");
  auto counts = Histogram(*box);
  EXPECT_EQ(counts[kBlueIndex], 2 * 5 * 8) << "only the letters before";
  EXPECT_EQ(counts[kRedIndex], 2 * 7 * 14) << "the letters after, in the big font";
  // Blue and red leave room for just one more colour, so a stray pixel in another one fails here.
  EXPECT_EQ(counts.size(), 3u);
}

TEST_F(EmbedTest, AFontChangeMetAgainByEveryPassKeepsTheDrawingFontAlive) {
  // The change opens the line, so the font it replaces is the one drawing.
  T_TextBox* box =
      Make("<<font 761 0 red>>ab\r<<font 760 0 green>>cd<<font 761 0 red>>e", XRect(0, 0, 120, 80));
  // Composing again runs the same change objects again, so the counts must not depend on how many
  // passes came before.
  for (int i = 0; i < 3; ++i) box->Recompose(0, false);
  auto counts = Histogram(*box);
  EXPECT_EQ(counts[kRedIndex], 3 * 7 * 14);
  EXPECT_EQ(counts[embed_testing::kGreenIndex], 2 * 5 * 8);
  EXPECT_EQ(counts[kBlueIndex], 0);
}

TEST_F(EmbedTest, AFontChangeGoesOnWithTheLinesTabStops) {
  // The tab after the change must still reach the second stop.
  T_TextBox* box =
      Make("<<tabb 1 left 40 .>><<tabb 2 left 80 .>>a\t<<font 761 0 red>>b\tc", XRect(0, 0, 120, 40));
  const std::vector<int32_t> red = Columns(*box, 8, kRedIndex);
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(red.front(), 40) << "b at the first stop";
  // The glyph is 7 pixels wide, so from the stop at 80 its last column is 80 + 7 - 1 = 86.
  EXPECT_EQ(red.back(), 86) << "c at the second stop";
}

// Records how deep its runs nest.
class NestingFont : public T_BitMapFont {
 public:
  using T_BitMapFont::T_BitMapFont;
  // A clone stays a NestingFont, so runs drawn by a copy are recorded too.
  T_Font* Clone() const override { return new NestingFont(*this); }
  void DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
               const XRect* clip, const T_TabEntries* tabs) override {
    // The base run draws embedded objects, and a font change among them may start another run
    // before this one returns, which is what raises the depth.
    deepest = std::max(deepest, ++depth);
    T_BitMapFont::DrawRun(map, x, y, text, start, count, clip, tabs);
    --depth;
  }
  // Static, so that the original and its clones count into the same depth.
  static inline int depth = 0;
  static inline int deepest = 0;
};

TEST_F(EmbedTest, ManyFontChangesInALineDoNotNestOneRunEach) {
  // A run nested per change lets a long enough line overflow the stack.
  std::string markup = "a";
  // The last pass has i = 49, which is odd, so the final change is red.
  for (int i = 0; i < 50; ++i) markup += i % 2 ? "<<font 760 0 red>>" : "<<font 760 0 green>>";
  markup += "b";
  NestingFont nesting(embed_testing::kSmall, XColor(0, 0, 255), 1);
  NestingFont::deepest = 0;
  auto* box = new T_TextBox(XRect(0, 0, 120, 40), T_Text(markup.c_str(), true), nesting, 0, nullptr);
  box->Compose();
  EXPECT_LE(NestingFont::deepest, 2) << "the line's run and the takeovers, one after another";
  auto counts = Histogram(*box);
  EXPECT_EQ(counts[kBlueIndex], 40) << "a";
  EXPECT_EQ(counts[kRedIndex], 40) << "b, in the last change's colour";
}

}  // namespace

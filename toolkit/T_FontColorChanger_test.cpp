/*
 * Checks the colour names and the "colr" object at three levels: the lookup alone, reading and
 * writing markup, and drawing. The drawing tests count the pixels of each palette index, so text
 * before and after the change can be told apart by its colour.
 */
#include "toolkit/T_FontColorChanger.h"

#include <gtest/gtest.h>

#include "toolkit/EmbedTesting.h"

namespace {

using embed_testing::EmbedTest;
using embed_testing::kBlueIndex;
using embed_testing::kRedIndex;

struct NameCase {
  const char* name;
  bool known;
  XColor color;
};

// The unknown names cover a missing word, wrong case, an empty name and a known name with a letter
// too many.
TEST(ColorNames, EachNameOfTheTableAndBlackForAnyOther) {
  const NameCase cases[] = {
      {"black", true, XColor(0, 0, 0)},
      {"white", true, XColor(255, 255, 255)},
      {"red", true, XColor(255, 0, 0)},
      {"yellow", true, XColor(255, 255, 0)},
      {"blue", true, XColor(0, 0, 255)},
      {"green", true, XColor(0, 255, 0)},
      {"lightgray", true, XColor(197, 197, 197)},
      {"darkgray", true, XColor(128, 128, 128)},
      {"purple", false, XColor(0, 0, 0)},
      {"Red", false, XColor(0, 0, 0)},
      {"", false, XColor(0, 0, 0)},
      {"redd", false, XColor(0, 0, 0)},
  };
  for (const NameCase& c : cases) {
    // Starts as a colour outside the table, so the check for black proves that a failed lookup
    // writes it.
    XColor color(1, 2, 3);
    EXPECT_EQ(LookUpColorName(T_Text(c.name), color), c.known) << c.name;
    EXPECT_EQ(color, c.color) << c.name;
  }
}

// The colour falls back to black, yet the written markup must still say "Red", not a corrected or
// replaced name.
TEST(ColorChanger, KeepsTheNameAsWritten) {
  T_FontColorChanger object;
  T_Text content("colr Red");
  int32_t pos = 0;
  object.Read(content, pos);
  EXPECT_EQ(object.GetColor(), XColor::kBlack);
  T_Text out;
  object.Write(out);
  EXPECT_EQ(std::string(out.GetChars(), size_t(out.GetLength())), "colr Red");
}

TEST_F(EmbedTest, AColourChangeDrawsTheFollowingTextInItsColour) {
  T_TextBox* box = Make("ab<<colr red>>cd");
  auto counts = Histogram(*box);
  EXPECT_EQ(counts[kBlueIndex], 80) << "two glyphs of 5 by 8 (ascent, descent and the baseline row) before";
  EXPECT_EQ(counts[kRedIndex], 80) << "and two after";
}

TEST_F(EmbedTest, AnUnknownColourNameDrawsBlack) {
  const uint8_t black = FindNearestPaletteIndex(XColor::kBlack, 10, 236);
  for (const char* markup : {"ab<<colr purple>>cd", "ab<<colr Red>>cd"}) {
    T_TextBox* box = Make(markup);
    auto counts = Histogram(*box);
    EXPECT_EQ(counts[kBlueIndex], 80) << markup;
    EXPECT_EQ(counts[black], 80) << markup;
  }
}

// The text is drawn straight through a font with no box as owner, so Draw returns early and the
// font keeps its blue.
TEST_F(EmbedTest, AColourChangeWithoutABoxDoesNothing) {
  T_Text text("ab<<colr red>>cd", true);
  XPixelMap map(XSize(40, 10));
  font->DrawText(map, 0, 6, text, nullptr, nullptr);
  EXPECT_EQ(font->GetColor(), XColor(0, 0, 255));
}

}  // namespace

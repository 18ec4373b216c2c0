/*
 * Builds text boxes from markup with "undr" switches and checks which columns of the underline row
 * hold the text's colour. The fixture turns markup into those columns, and each expected range is
 * written as a span of column numbers.
 */
#include "toolkit/T_EmbedUnderline.h"

#include <gtest/gtest.h>

#include "toolkit/EmbedTesting.h"
#include "toolkit/T_FontColorMap.h"

namespace {

using embed_testing::EmbedTest;

class UnderlineTest : public EmbedTest {
 protected:
  // The underline row of the first line (baseline 6, offset 2); the line
  // takes the font's colour.
  std::vector<int32_t> UnderlinedColumns(const char* markup) {
    T_TextBox* box = Make(markup);
    return Columns(*box, 8, embed_testing::kBlueIndex);
  }
  // Both ends are included: Span(17, 28) gives 12 columns, two characters of 6.
  static std::vector<int32_t> Span(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t x = from; x <= to; ++x) out.push_back(x);
    return out;
  }
};

TEST_F(UnderlineTest, TwoSwitchesAroundAWordUnderlineExactlyThatWord) {
  // "ab " takes 17 columns; c and d step 6 each.
  EXPECT_EQ(UnderlinedColumns("ab <<undr>>cd<<undr>> ef"), Span(17, 28));
  EXPECT_EQ(UnderlinedColumns("ab cd ef"), std::vector<int32_t>{});
}

// Each pass must start with the underline off; a switch left on in the shared map would turn the
// next pass round.
TEST_F(UnderlineTest, OneSwitchUnderlinesTheRestTheSameOnEveryPass) {
  T_TextBox* box = Make("ab<<undr>>cd");
  for (int i = 0; i < 3; ++i) {
    box->Recompose(0, false);
    EXPECT_EQ(Columns(*box, 8, embed_testing::kBlueIndex), Span(12, 23)) << "pass " << i;
  }
}

TEST_F(UnderlineTest, TakesTheBoxFontsOffsetAndDoesNothingWithoutABox) {
  T_EmbedUnderline object;
  EXPECT_EQ(object.GetYOffset(), 2);
  T_Text text("a");
  EXPECT_FALSE(object.ApplyToBox(text, 0));
  int32_t index = 0;
  XPixelMap map(XSize(4, 4));
  // Without an owner box Draw returns before it touches a colour map.
  object.Draw(map, font.get(), XPoint(), XPoint(), map.GetBounds(), text, index, 1);
  EXPECT_EQ(font->GetColorMap()->underline, 0);
}

}  // namespace

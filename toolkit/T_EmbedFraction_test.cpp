/*
 * Tests fractions by reading markup and comparing the picture's size, offsets and single pixels
 * with values worked out from the fixture font's own metrics. Most cases share one font for the
 * whole and the small parts, so the expected sums need a single set of metrics. The last case runs
 * without any font.
 */
#include "toolkit/T_EmbedFraction.h"

#include <gtest/gtest.h>

#include "toolkit/EmbedTesting.h"

namespace {

using embed_testing::EmbedTest;

class FractionTest : public EmbedTest {
 protected:
  void SetUp() override {
    EmbedTest::SetUp();
    // The shared fonts are clones of the fixture's font, so the base set-up must have made it
    // first.
    SetFractionFonts(font.get(), font.get());
  }
  void TearDown() override {
    // Released first because the shared fonts are global and would otherwise carry over into later
    // tests.
    ReleaseFractionFonts();
    EmbedTest::TearDown();
  }
  static std::unique_ptr<T_EmbedFraction> ReadFraction(const char* content) {
    auto fraction = std::make_unique<T_EmbedFraction>();
    T_Text text(content);
    int32_t pos = 0;
    fraction->Read(text, pos);
    return fraction;
  }
  int32_t WidthOf(const char* s) {
    T_Text text(s);
    T_FontMetrics m;
    font->MeasureText(text, m, nullptr);
    return m.width;
  }
  static XSize SizeOf(T_EmbedFraction& fraction) {
    XSize size;
    T_Text none;
    fraction.GetSize(size, none, nullptr);
    return size;
  }
};

TEST_F(FractionTest, ABlankWholePartTakesNoWidthAndNoGapADigitAddsItsWidthAndOne) {
  const int32_t parts = std::max(WidthOf("ab"), WidthOf("c"));
  EXPECT_EQ(SizeOf(*ReadFraction("frac { } {ab} {c} 0 0 0 0")).width, parts);
  // An empty group and a group of blanks must give the same width.
  EXPECT_EQ(SizeOf(*ReadFraction("frac {} {ab} {c} 0 0 0 0")).width, parts);
  EXPECT_EQ(SizeOf(*ReadFraction("frac {d} {ab} {c} 0 0 0 0")).width, parts + WidthOf("d") + 1);
  T_FontMetrics m;
  T_Text a("a");
  font->MeasureText(a, m, nullptr);
  // The whole part is lower than the two stacked parts, so these and the 7 rows between them
  // decide the height.
  EXPECT_EQ(SizeOf(*ReadFraction("frac {d} {ab} {c} 0 0 0 0")).height, 2 * m.height + 7);
}

TEST_F(FractionTest, DyMovesItDownAndDxRight) {
  auto flat = ReadFraction("frac {d} {a} {b} 0 0 0 0");
  // The last two numbers are dx = 3 and dy = 2.
  auto lower = ReadFraction("frac {d} {a} {b} 0 0 3 2");
  EXPECT_EQ(lower->GetYOffset(), flat->GetYOffset() + 2);
  EXPECT_EQ(lower->GetXOffset(), flat->GetXOffset() + 3);
  T_FontMetrics w, d;
  T_Text t("d"), b("b");
  font->MeasureText(t, w, nullptr);
  font->MeasureText(b, d, nullptr);
  EXPECT_EQ(flat->GetYOffset(), d.height + 3 - (w.ascent + 1) / 2 + w.descent)
      << "whole part on the baseline";
}

TEST_F(FractionTest, DrawsBothPartsAndTheBarInThePicture) {
  auto fraction = ReadFraction("frac {} {a} {b} 0 0 0 0");
  XPixelMap* picture = fraction->GetPicture();
  ASSERT_NE(picture, nullptr);
  T_FontMetrics n;
  T_Text a("a");
  font->MeasureText(a, n, nullptr);
  // With no whole part and no gap the bar starts in column 0, three rows below the numerator's
  // baseline.
  EXPECT_EQ(media_testing::PixelAt(*picture, 0, n.ascent + 3), font->GetLineColorIndex());
  EXPECT_EQ(media_testing::PixelAt(*picture, 1, 1), embed_testing::kBlueIndex) << "numerator";
  EXPECT_EQ(media_testing::PixelAt(*picture, 1, picture->GetSize().height - 2), embed_testing::kBlueIndex)
      << "denominator";
  T_Text out;
  fraction->Write(out);
  // The blanks between the groups are not written back; reading does not need them.
  EXPECT_EQ(std::string(out.GetChars(), size_t(out.GetLength())), "frac {}{a}{b} 0 0 0 0");
}

TEST_F(FractionTest, InTextItTakesItsPlaceAndAColourChangeMayStandInTheNumerator) {
  // The inner object has its own closing marks, and the fraction must not end at those.
  T_TextBox* box = Make("x<<frac {} {<<colr red>>a} {b} 0 0 0 0>>y");
  EXPECT_GT(Histogram(*box)[embed_testing::kBlueIndex], 0);
  EXPECT_EQ(box->GetLineCount(), 1);
}

TEST_F(EmbedTest, WithoutAnyFontAFractionIsEmpty) {
  // Drops shared fonts an earlier test may have left. Layout then asks for the default font, finds
  // none and makes no picture.
  ReleaseFractionFonts();
  T_EmbedFraction fraction;
  T_Text text("frac {1} {2} {3} 0 0 0 0");
  int32_t pos = 0;
  fraction.Read(text, pos);
  EXPECT_EQ(fraction.GetPicture(), nullptr);
  ReleaseFractionFonts();
}

}  // namespace

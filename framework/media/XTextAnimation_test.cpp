/*
 * Checks how the text animation wraps, draws, hit tests, reports damage and finds words. The texts
 * use a monospaced face, so a width can be given in columns, and the expected rectangles come from
 * the same font's measured sizes and not from fixed pixels. Drawing goes to a LogDrawer, which
 * records the calls instead of painting, and damage is counted by CountedText, which needs a layer
 * to report to. The other cases do without a layer.
 */
#include "framework/media/XTextAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XFontFaces.h"
#include "framework/media/MediaTesting.h"

namespace {

using media_testing::MediaTest;

// Every character of the monospaced face has the same advance.
XTextStyle MonoStyle() {
  return XTextStyle(0, XColor(0, 0, 0), XFont("DejaVu Sans Mono", 12, 0));
}

// Counts what the animation reports as damage.
class CountedText : public XTextAnimation {
 public:
  using XTextAnimation::XTextAnimation;
  // The base constructor can't reach this override, so whatever it reports is not counted and both
  // counters are 0 once the object is built.
  void Invalidate(bool draw) override {
    (draw ? draws : erases)++;
    XTextAnimation::Invalidate(draw);
  }
  int draws = 0;
  int erases = 0;
};

// Logs fills and texts; a clip rectangle decides what is visible.
class LogDrawer : public NullDrawer {
 public:
  struct Text {
    std::string text;
    XRect rect;
  };
  // Rectangles that only share an edge do not count as overlapping: with visible.bottom at 50, a
  // line whose top is 50 is out of sight.
  bool RectVisible(const XRect& r) override {
    return r.left < visible.right && visible.left < r.right && r.top < visible.bottom &&
           visible.top < r.bottom;
  }
  void FillRect(const XRect& r, const XColor& color, int32_t) override { fills.push_back({r, color}); }
  void DrawText(const char* text, const XRect& r, const XTextStyle&) override { texts.push_back({text, r}); }

  XRect visible{-10000, -10000, 10000, 10000};
  std::vector<std::pair<XRect, XColor>> fills;
  std::vector<Text> texts;
};

class TextAnimationTest : public MediaTest {
 protected:
  void TearDown() override {
    XFontFaces::Reset();
    MediaTest::TearDown();
  }
  int32_t CharWidth() const { return style.GetFont().GetTextWidth("x"); }
  int32_t LineHeight() const { return style.GetFont().GetHeight(); }
  // The visible text of every line.
  static std::vector<std::string> Lines(XTextAnimation& a) {
    std::vector<std::string> lines;
    // GetLineCount lays out the text first if needed. A line has no terminator of its own inside
    // the text, so it is copied by start and length.
    for (int32_t i = 0; i < a.GetLineCount(); ++i)
      lines.emplace_back(a.GetText() + a.GetLineStart(i), size_t(a.GetLineLength(i)));
    return lines;
  }

  XTextStyle style = MonoStyle();
};

TEST_F(TextAnimationTest, WrapsAtWordsAndLineEnds) {
  struct Case {
    const char* text;
    int32_t columns;
    std::vector<std::string> lines;
  };
  // White space at a break belongs to no line, so 8 columns and 5 columns both give "hello" and
  // "world". A word wider than the line is cut by columns: ten letters at 4 give 4, 4 and 2. \r
  // and \n each end a line, which leaves an empty one between them.
  const Case cases[] = {
      {"hello world", 8, {"hello", "world"}},
      {"hello world", 5, {"hello", "world"}},
      {"hello world", 20, {"hello world"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"abc\r\ndef", 20, {"abc", "", "def"}},
      // The single byte after the break is shown.
      {"abc\nd", 20, {"abc", "d"}},
      {"x", 20, {"x"}},
      {"hello   ", 20, {"hello"}},
      {"one two\tthree", 9, {"one two", "three"}},
      // No width at all still moves on by a byte a line.
      {"abc", 0, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    XTextAnimation a(XPoint(c.columns * CharWidth(), 100), c.text, style, nullptr);
    EXPECT_EQ(Lines(a), c.lines) << c.text << " in " << c.columns;
  }
}

TEST_F(TextAnimationTest, KeepsTheFirstLinesOfALongText) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "a\n";
  XTextAnimation a(XPoint(100, 100), XString(text.c_str()), style, nullptr);
  // 300 lines are offered in a rectangle only 100 high, so it is the cap, not the height, that
  // ends the layout.
  ASSERT_EQ(a.GetLineCount(), XTextAnimation::kMaxLines);
  // Each line takes two bytes, the letter and its line end, so the last one, 254, starts at 254 *
  // 2 = 508.
  EXPECT_EQ(a.GetLineStart(254), 508);
}

TEST_F(TextAnimationTest, ALongWordIsCutIntoTheFirstLinesOnly) {
  // Once every line searched the whole rest of the text for its word's end
  // and for a line end: seconds for a text of megabytes.
  const std::string text(size_t(8) << 20, 'a');
  XTextAnimation a(XPoint(8 * CharWidth(), 100), text.c_str(), int32_t(text.size()), style, nullptr);
  // At 8 bytes a line, 255 lines need just the first 2040 bytes of the 8 MiB. No time is measured
  // here; a search through the whole rest would show only as a slow run.
  ASSERT_EQ(a.GetLineCount(), XTextAnimation::kMaxLines);
  EXPECT_EQ(a.GetLineStart(254), 254 * 8);
  EXPECT_EQ(a.GetLineLength(254), 8);
}

TEST_F(TextAnimationTest, LinesFarIntoALongTextAreReadWhereTheyAre) {
  // Offsets past 32767 once turned negative and were read before the text.
  const std::string text = std::string(33000, 'a') + "\nend";
  // The huge width keeps all 33000 letters on one line. The line end is byte 33000, so the second
  // line starts at 33001, beyond the 16-bit range.
  XTextAnimation a(XPoint(1 << 30, 100), text.c_str(), int32_t(text.size()), style, nullptr);
  ASSERT_EQ(a.GetLineCount(), 2);
  EXPECT_EQ(a.GetLineStart(1), 33001);
  EXPECT_EQ(Lines(a)[1], "end");
  LogDrawer drawer;
  a.Draw(drawer, a.GetBounds());
  ASSERT_EQ(drawer.texts.size(), 2u);
  // A line is drawn from a buffer of 512 bytes.
  EXPECT_EQ(drawer.texts[0].text, std::string(511, 'a'));
  EXPECT_EQ(drawer.texts[1].text, "end");
}

TEST_F(TextAnimationTest, DrawsBackgroundAndVisibleLinesInTheTextRect) {
  XTextAnimation a(XPoint(8 * CharWidth() + 20, 200), "hello world again", style, nullptr);
  a.MoveTo(XPoint(5, 7));
  // The side insets take 20 off the width and leave 8 columns, room for one word a line. The text
  // starts at x 5 + 10 = 15 and y 7 + 4 = 11.
  a.SetTextRect(XRect(10, 4, 10, 0));
  a.SetBackColor(XColor(1, 2, 3));
  LogDrawer drawer;
  // Ends exactly where the third line begins, so that line only touches the visible area.
  drawer.visible = XRect(0, 0, 1000, 11 + LineHeight() * 2);
  a.Draw(drawer, a.GetBounds());
  ASSERT_EQ(drawer.fills.size(), 1u);
  // The background fills the whole bounds, insets included.
  EXPECT_EQ(drawer.fills[0].first, XRect(5, 7, 5 + 8 * CharWidth() + 20, 207));
  EXPECT_EQ(drawer.fills[0].second, XColor(1, 2, 3));
  // Three lines, the third below what is visible.
  EXPECT_EQ(a.GetLineCount(), 3);
  ASSERT_EQ(drawer.texts.size(), 2u);
  EXPECT_EQ(drawer.texts[0].text, "hello");
  EXPECT_EQ(drawer.texts[0].rect, XRect(15, 11, 5 + 8 * CharWidth() + 10, 11 + LineHeight()));
  EXPECT_EQ(drawer.texts[1].text, "world");
  EXPECT_EQ(drawer.texts[1].rect.top, 11 + LineHeight());

  // This drawer keeps its default, very large visible area, so empty logs mean that nothing was
  // drawn, not that it was out of sight.
  LogDrawer clear;
  a.SetTransparent(true);
  a.SetText(nullptr, 0);
  a.Draw(clear, a.GetBounds());
  EXPECT_TRUE(clear.fills.empty());
  EXPECT_TRUE(clear.texts.empty());
}

TEST_F(TextAnimationTest, TransparentHitsOnlyTheLines) {
  XTextAnimation a(XPoint(100, 10 * LineHeight()), "one line", style, nullptr);
  EXPECT_TRUE(a.HitTest(XPoint(50, 8 * LineHeight())));
  // The points share x = 50, so only the height decides: the text has one line, and LineHeight() +
  // 1 is already below it.
  a.SetTransparent(true);
  EXPECT_TRUE(a.HitTest(XPoint(50, 1)));
  EXPECT_FALSE(a.HitTest(XPoint(50, LineHeight() + 1)));
  EXPECT_FALSE(a.HitTest(XPoint(50, 8 * LineHeight())));
}

TEST_F(TextAnimationTest, RedrawsOnlyForRealChanges) {
  // Declared before the animation so that it outlives it; the animation still erases its area when
  // it is destroyed.
  XAnimationLayer layer{XSize(200, 200), nullptr, nullptr};
  CountedText a(XPoint(100, 50), "same", style, &layer);
  a.SetText("same");
  EXPECT_EQ(a.erases + a.draws, 0);
  a.SetText("other");
  EXPECT_EQ(a.erases, 1);

  a.SetTransparent(true);
  a.draws = a.erases = 0;
  a.SetBackColor(XColor(9, 9, 9));
  // A transparent animation does not show its back color, so the new one is stored without any
  // damage.
  EXPECT_EQ(a.erases + a.draws, 0);
  EXPECT_EQ(a.GetBackColor(), XColor(9, 9, 9));
  a.SetTransparent(false);
  a.SetBackColor(XColor(8, 8, 8));
  // One draw for becoming opaque and one for the new color.
  EXPECT_EQ(a.draws, 2);

  a.draws = a.erases = 0;
  a.SetStyle(style);
  a.SetSize(XPoint(100, 50));
  EXPECT_EQ(a.erases + a.draws, 0);
  // A real change of size erases the old area and draws the new one.
  a.SetSize(XPoint(60, 50));
  EXPECT_EQ(a.erases, 1);
  EXPECT_EQ(a.draws, 1);
  EXPECT_EQ(a.GetBounds(), XRect(0, 0, 60, 50));
}

TEST_F(TextAnimationTest, WordBoundsAndPoints) {
  XTextAnimation a(XPoint(8 * CharWidth(), 100), "hello world", style, nullptr);
  int32_t start = 0, end = 0;
  a.GetWordBounds(9, start, end);
  EXPECT_EQ(start, 6);
  // The last word has no white space after it, so its end is the text's length, 11. The word at 2
  // ends at 6, past the space at 5.
  EXPECT_EQ(end, 11);
  a.GetWordBounds(2, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  a.GetWordBounds(5, start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(a.WordStartBefore(5), 0);
  // A position beyond the 11 bytes is accepted and gives the start of the last word.
  EXPECT_EQ(a.WordStartBefore(99), 6);

  // The second line starts at byte 6, and column 2 in it is byte 8.
  EXPECT_EQ(a.CharIndexAtPoint(XPoint(2 * CharWidth(), LineHeight() + 1)), 8);
  EXPECT_EQ(a.CharIndexAtPoint(XPoint(-1, 0)), -1);
  EXPECT_EQ(a.CharIndexAtPoint(XPoint(0, 2 * LineHeight())), -1);
  a.SetText("");
  EXPECT_EQ(a.CharIndexAtPoint(XPoint(0, 0)), 0);
  EXPECT_EQ(a.GetLineCount(), 0);
}

}  // namespace

/*
 * Lays out and draws short texts, then checks the lines, the returned heights and the exact pixels
 * set. The drawing tests use a canvas that records pixels in a set, so two drawings are compared
 * as sets or by the box around their ink. The fixture takes a character's advance and the line
 * height from the font itself, and expectations are written in those units, so they do not depend
 * on pixel values of the font. Clipping is checked by drawing the same text again without it.
 */
#include "framework/graphics/XDrawText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/XFont.h"

namespace {

using Lines = std::vector<std::string>;

// Records every pixel set, wherever it lies.
class PixelCanvas : public XTextCanvas {
 public:
  void FillSpan(int32_t y, int32_t x0, int32_t x1) override {
    for (int32_t x = x0; x < x1; ++x) pixels.insert({x, y});
  }
  // The ink's bounding box; empty without ink.
  XRect Box() const {
    // A pixel counts as a one by one rectangle, so right and bottom are exclusive: a lone pixel
    // (3, 4) gives (3, 4, 4, 5).
    XRect box;
    for (const auto& [x, y] : pixels) box |= XRect(x, y, x + 1, y + 1);
    return box;
  }
  bool AllInside(const XRect& r) const {
    // Also true when nothing was drawn, so a test has to check for ink separately.
    for (const auto& [x, y] : pixels)
      if (!r.Contains(XPoint(x, y))) return false;
    return true;
  }
  std::set<std::pair<int32_t, int32_t>> pixels;
};

class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() : font("DejaVu Sans Mono", 12, 0), object(font.GetFontObject()) {
    unit = object.GetAdvance('a');
    line = object.GetMetrics().height;
  }
  std::vector<std::string> Layout(const char* text, int32_t units, uint32_t format) {
    std::vector<std::string> out;
    for (const ZTextLine& l :
         ZLayoutText(object, text, static_cast<int32_t>(std::strlen(text)), units * unit, format))
      out.emplace_back(text + l.start, l.length);
    return out;
  }

  // Declared before object, which refers to the ZFontObject this font owns. Changing the font's
  // size or style would replace that object and leave the reference dangling.
  XFont font;
  ZFontObject& object;
  int32_t unit = 0;
  int32_t line = 0;
};

// Widths count characters. "aaa bbb" is seven long, so it fits at 7 and is split at 6. Leading
// spaces are kept and take up room, which is why "  lead" at 3 splits after the l. A doubled line
// end yields an empty line, but a final one opens no further line. Even at width 0 a line takes
// one character, so the layout moves on.
TEST_F(DrawTextTest, WordBreaksLineEndsAndSingleLines) {
  struct Row {
    const char* text;
    int32_t units;
    uint32_t format;
    Lines lines;
  } rows[] = {
      {"aaa bbb ccc", 7, DT_WORDBREAK, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6, DT_WORDBREAK, {"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 11, DT_WORDBREAK, {"aaa bbb ccc"}},
      {"aaa    bbb", 5, DT_WORDBREAK, {"aaa", "bbb"}},
      {"abcdefghij", 4, DT_WORDBREAK, {"abcd", "efgh", "ij"}},
      {"ab abcdefgh", 4, DT_WORDBREAK, {"ab", "abcd", "efgh"}},
      {"  lead", 3, DT_WORDBREAK, {"  l", "ead"}},
      {"one\r\ntwo\nthree\rfour", 20, 0, {"one", "two", "three", "four"}},
      {"one\n\ntwo\n", 20, DT_WORDBREAK, {"one", "", "two"}},
      {"aaa bbb\nccc", 3, DT_WORDBREAK, {"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 3, 0, {"aaa bbb ccc"}},
      {"one\ntwo", 1, DT_SINGLELINE | DT_WORDBREAK, {"one\ntwo"}},
      {"", 5, DT_WORDBREAK, {""}},
      {"abc", 0, DT_WORDBREAK, {"a", "b", "c"}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Layout(r.text, r.units, r.format), r.lines) << r.text << " in " << r.units;
  // Tabs take the width up to the next stop when expanded.
  const int32_t tab = object.GetTabStep();
  std::vector<ZTextLine> lines = ZLayoutText(object, "a\tb", 3, 1000, DT_EXPANDTABS);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].width, tab + unit);
  // Without the flag the tab adds no width: a and b alone make two units.
  EXPECT_EQ(ZLayoutText(object, "a\tb", 3, 1000, 0)[0].width, 2 * unit);
}

TEST_F(DrawTextTest, ResultIsTheHeightOrTheBottomOfTheText) {
  PixelCanvas c;
  // Placed away from the origin, so that a result counted from the canvas's top instead of the
  // rectangle's would show.
  const XRect rect(10, 20, 10 + 20 * unit, 20 + 5 * line);
  EXPECT_EQ(XDrawTextOnCanvas(c, object, "Hi", -1, rect, 0), line);
  EXPECT_EQ(XDrawTextOnCanvas(c, object, "one\ntwo\nthree", -1, rect, 0), 3 * line);
  // Five lines of room leave four over; half of them above plus the line itself puts the bottom at
  // three lines.
  EXPECT_EQ(XDrawTextOnCanvas(c, object, "Hi", -1, rect, DT_SINGLELINE | DT_VCENTER),
            (rect.Height() - line) / 2 + line);
  EXPECT_EQ(XDrawTextOnCanvas(c, object, "Hi", -1, rect, DT_SINGLELINE | DT_BOTTOM), rect.Height());
  // Vertical alignment counts only on a single line.
  EXPECT_EQ(XDrawTextOnCanvas(c, object, "Hi", -1, rect, DT_VCENTER), line);
  EXPECT_EQ(XDrawTextOnCanvas(c, object, nullptr, -1, rect, 0), 0);
  // n bytes only.
  PixelCanvas part, whole;
  XDrawTextOnCanvas(part, object, "HiHo", 2, rect, 0);
  XDrawTextOnCanvas(whole, object, "Hi", -1, rect, 0);
  EXPECT_EQ(part.pixels, whole.pixels);
}

TEST_F(DrawTextTest, AlignmentMovesTheInk) {
  const XRect rect(0, 0, 30 * unit, 4 * line);
  PixelCanvas left, centre, right, middle, bottom;
  XDrawTextOnCanvas(left, object, "Wm", -1, rect, DT_LEFT);
  XDrawTextOnCanvas(centre, object, "Wm", -1, rect, DT_CENTER);
  XDrawTextOnCanvas(right, object, "Wm", -1, rect, DT_RIGHT);
  XDrawTextOnCanvas(middle, object, "Wm", -1, rect, DT_SINGLELINE | DT_VCENTER);
  XDrawTextOnCanvas(bottom, object, "Wm", -1, rect, DT_SINGLELINE | DT_BOTTOM);
  ASSERT_FALSE(left.pixels.empty());
  const XRect ink = left.Box();
  // A text of 2 units in 30 leaves 28 over: centred text moves by 14 units, right-aligned text by
  // all 28.
  EXPECT_EQ(centre.Box(), ink + XPoint((rect.Width() - 2 * unit) / 2, 0));
  EXPECT_EQ(right.Box(), ink + XPoint(rect.Width() - 2 * unit, 0));
  EXPECT_EQ(middle.Box(), ink + XPoint(0, (rect.Height() - line) / 2));
  EXPECT_EQ(bottom.Box(), ink + XPoint(0, rect.Height() - line));
  // The ink sits inside the line: above the baseline, below the top.
  EXPECT_GE(ink.top, 0);
  EXPECT_LE(ink.bottom, object.GetMetrics().ascent + 1);
  // Each line of a wrapped text is aligned on its own.
  PixelCanvas wrapped;
  // Six characters in a box of five break into "aaaa" and "b". Aligned on its own, b fills the
  // fifth column; moved along with the first line it would start at the second.
  XDrawTextOnCanvas(wrapped, object, "aaaa b", -1, XRect(0, 0, 5 * unit, 4 * line), DT_RIGHT | DT_WORDBREAK);
  XRect secondLine;
  for (const auto& [x, y] : wrapped.pixels)
    if (y >= line) secondLine |= XRect(x, y, x + 1, y + 1);
  EXPECT_GE(secondLine.left, 4 * unit);
}

TEST_F(DrawTextTest, TextIsClippedToTheRectangle) {
  PixelCanvas clipped, free;
  const XRect rect(5, 5, 5 + 3 * unit, 5 + line / 2);
  XDrawTextOnCanvas(clipped, object, "Wide text here", -1, rect, 0);
  XDrawTextOnCanvas(free, object, "Wide text here", -1, rect, DT_NOCLIP);
  EXPECT_FALSE(clipped.pixels.empty());
  EXPECT_TRUE(clipped.AllInside(rect));
  EXPECT_FALSE(free.AllInside(rect));
  for (const auto& p : clipped.pixels) EXPECT_TRUE(free.pixels.count(p));
}

TEST_F(DrawTextTest, GlyphsTheClipHidesAreNotRendered) {
  const char* text = "ab\ncdefgh\nijk";
  for (int32_t style : {0, XFont::kItalic | XFont::kBold}) {
    // Two separate fonts, as the unclipped drawing renders glyphs in its own font object and would
    // spoil the check on the clipped one.
    XFont fresh("DejaVu Sans", 14, style), other("DejaVu Sans", 14, style);
    ZFontObject& shown = fresh.GetFontObject();
    const int32_t height = shown.GetMetrics().height;
    // Two lines high and as wide as "cd": the line "ijk" falls below, and g and h lie past the
    // right edge. The characters e and f, nearest that edge, are left out of the check.
    const XRect rect(3, 3, 3 + shown.MeasureText("cd", 2, false), 3 + 2 * height);
    PixelCanvas clipped, free;
    XDrawTextOnCanvas(clipped, shown, text, -1, rect, 0);
    XDrawTextOnCanvas(free, other.GetFontObject(), text, -1, rect, DT_NOCLIP);
    // The same pixels inside the rectangle as an unclipped drawing.
    std::set<std::pair<int32_t, int32_t>> inside;
    for (const auto& [x, y] : free.pixels)
      if (rect.Contains(XPoint(x, y))) inside.insert({x, y});
    EXPECT_EQ(clipped.pixels, inside) << style;
    for (char ch : {'a', 'b', 'c', 'd'}) EXPECT_TRUE(shown.IsGlyphRendered(uint8_t(ch))) << ch;
    // Past the right edge, and the line below the rectangle.
    for (char ch : {'g', 'h', 'i', 'j', 'k'}) EXPECT_FALSE(shown.IsGlyphRendered(uint8_t(ch))) << ch;
  }
  // A glyph of the largest size far below a small box renders nothing.
  XFont huge("DejaVu Sans", 30000, 0);
  PixelCanvas none;
  XDrawTextOnCanvas(none, huge.GetFontObject(), "W", -1, XRect(0, 0, 100, 20), 0);
  EXPECT_TRUE(none.pixels.empty());
  EXPECT_FALSE(huge.GetFontObject().IsGlyphRendered('W'));
}

TEST_F(DrawTextTest, UnderlineRunsUnderTheWholeLine) {
  XFont underlined("DejaVu Sans Mono", 12, XFont::kUnderline);
  ZFontObject& u = underlined.GetFontObject();
  PixelCanvas plain, under;
  const XRect rect(0, 0, 40 * unit, 3 * line);
  XDrawTextOnCanvas(plain, object, "a b", -1, rect, 0);
  XDrawTextOnCanvas(under, u, "a b", -1, rect, 0);
  const int32_t y = u.GetMetrics().ascent + u.GetUnderlineOffset();
  // The three columns include the space, so the underline does not stop at gaps between glyphs.
  for (int32_t x = 0; x < 3 * unit; ++x) EXPECT_TRUE(under.pixels.count({x, y})) << x;
  EXPECT_FALSE(under.pixels.count({3 * unit, y}));
  EXPECT_LT(y, line);
  for (const auto& p : plain.pixels) EXPECT_TRUE(under.pixels.count(p));
}

}  // namespace

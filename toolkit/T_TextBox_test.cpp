/*
 * Lays out short texts in fonts built from solid glyphs and compares line breaks, tabs, positions
 * and shifts with numbers worked out by hand. The fixture registers two font sheets before a test
 * body runs. A box is then created, given its tab stops, leading or embedded objects, and
 * composed; only after that are its lines read, and vertical shifts only after a further
 * DrawLines. Boxes sit in a list of live ones: a test may delete its own, and the teardown deletes
 * the rest before the fonts go.
 */
#include "toolkit/T_TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/media/MediaTesting.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontData.h"

namespace {

// Letters are 5 wide (ascent 6, descent 1), 'W' 50, the blank 4; with a
// spacing of 1 a letter steps 6 and the blank 5. Point size 12, gap 4: the
// first baseline lies 6 below the text area's top, each next one 16 lower.
constexpr int32_t kSmall = 700;
// Ascent 10, descent 3, point size 20, gap 8.
constexpr int32_t kBig = 701;

// Changes the owner box's font when layout meets it; takes no room.
class FontChangeObj : public T_EmbedObj {
 public:
  explicit FontChangeObj(T_Font* font) : m_font(font) {}
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = XSize(); }
  bool ApplyToBox(T_Text& text, int32_t) override {
    // The box is reached through the text's owner, so the object has an effect only in a text that
    // belongs to a box; with another owner it reports false.
    auto* box = dynamic_cast<T_TextBox*>(text.GetOwner());
    if (!box) return false;
    // This runs in the middle of a layout pass, so it passes false; the setter test below passes
    // true and finds the box laid out again.
    box->SetFont(m_font, false);
    return true;
  }

 private:
  T_Font* m_font;
};

// Reports a fixed size, so that a test decides how much of the box a floating object covers.
class SizedObj : public T_EmbedObj {
 public:
  explicit SizedObj(XSize size) : m_size(size) {}
  void GetSize(XSize& size, T_Text&, T_Font*) override { size = m_size; }

 private:
  XSize m_size;
};

// The length counts a closing return and the blank at a break; the width leaves that blank out but
// keeps the spacing after the last letter.
struct LineFacts {
  int32_t start, length, width, baseline;
};

class TextBoxTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    kit::BitFontOptions options;
    std::vector<kit::BitGlyph> small{kit::SolidGlyph(' ', 4, 0, 0, 0), kit::SolidGlyph('W', 50, 6, 1)};
    std::vector<kit::BitGlyph> big{kit::SolidGlyph(' ', 4, 0, 0, 0)};
    for (char c = 'a'; c <= 'f'; ++c) {
      small.push_back(kit::SolidGlyph(c, 5, 6, 1));
      big.push_back(kit::SolidGlyph(c, 5, 10, 3));
    }
    AddFont(kSmall, kit::BuildBitFontSheet(small, options));
    // The options are reused, so the point size may change only after the small sheet has been
    // built.
    options.pointSize = 20;
    AddFont(kBig, kit::BuildBitFontSheet(big, options));
    font = std::make_unique<T_BitMapFont>(kSmall, std::nullopt, 1);
    bigFont = std::make_unique<T_BitMapFont>(kBig, std::nullopt, 1);
  }
  void TearDown() override {
    T_TextBox::DeleteAllBoxes();
    font.reset();
    bigFont.reset();
    // Checked after both boxes and fonts are freed, so that font data still held by something
    // shows up as a failure.
    EXPECT_EQ(gFontDataList.GetCount(), 0);
    MediaTest::TearDown();
  }
  void AddFont(int32_t id, const kit::BitFontSheet& sheet) {
    AddPicture(id, sheet.picture);
    fetcher->Add(kit::kTexType, id, kit::TextResource(sheet.indexText));
  }
  // A box laid out at once; owned by the live-box list.
  T_TextBox* Box(const char* text, XRect frame, uint8_t alignment = 0, const XRect* margins = nullptr) {
    // Composes straight away, so tests that need tab stops, leading or embedded objects build the
    // box themselves and call Compose after setting them.
    auto* box = new T_TextBox(frame, T_Text(text), *font, alignment, margins);
    box->Compose();
    return box;
  }
  static std::vector<LineFacts> Lines(const T_TextBox& box) {
    std::vector<LineFacts> out;
    for (int32_t i = 0; i < box.GetLineCount(); ++i) {
      const T_LayoutLine& l = box.GetLine(i);
      out.push_back({l.start, l.length, l.width, l.baseline});
    }
    return out;
  }
  // Puts a font change in place of the character at pos.
  void EmbedFontChange(T_TextBox& box, int32_t pos) {
    // The object keeps a bare pointer to the fixture's font, which therefore has to outlive every
    // layout of the box.
    T_EmbedObj* object = new FontChangeObj(bigFont.get());
    T_Text none("font");
    int32_t at = 0;
    object->Read(none, at);
    box.GetText().InsertObject(T_EmbedRef(object), pos, true);
  }
  void AddFloating(T_TextBox& box, XPoint at, XSize size) {
    // The object has to be in the list before Compose, because lines are narrowed around it during
    // layout.
    auto ref = std::make_unique<T_EmbedRef>(new SizedObj(size));
    ref->SetDrawnAt(at.x, at.y);
    box.GetFloatingObjects().push_back(std::move(ref));
  }

  std::unique_ptr<T_BitMapFont> font;
  std::unique_ptr<T_BitMapFont> bigFont;
};

// Stands in the same namespace as LineFacts so that argument-dependent lookup finds it when
// EXPECT_EQ compares two vectors of lines.
bool operator==(const LineFacts& a, const LineFacts& b) {
  return a.start == b.start && a.length == b.length && a.width == b.width && a.baseline == b.baseline;
}
// Found by gtest in the same way; without it a failed comparison would show raw bytes instead of
// the four numbers.
void PrintTo(const LineFacts& f, std::ostream* os) {
  *os << "{" << f.start << "," << f.length << "," << f.width << "," << f.baseline << "}";
}

struct BreakCase {
  const char* name;
  const char* text;
  int32_t width;
  std::vector<LineFacts> lines;
};

// A line fits when its width less the last spacing is within the box: three letters step 18 and
// fit in 17. "abc def" needs 18 + 5 + 18 - 1 = 40, too much for 38, so it breaks after the blank,
// which counts in the length 4 but not in the width 18.
TEST_F(TextBoxTest, BreaksLinesByTheRules) {
  // Without a break point the line ends before the character that overflows: " abcd" in 20 takes 5
  // + 6 + 6 = 17, and "c" would need 22. In "ab   cd" the second blank would need 21, so it ends
  // the first line unmeasured and the third opens the next one, 5 + 12 = 17 wide.
  const std::vector<BreakCase> cases = {
      {"empty text", "", 100, {}},
      {"a closing return adds an empty line one lower", "ab\r", 100, {{0, 3, 12, 6}, {3, 0, 0, 22}}},
      {"the blank goes with the first word, not its width", "abc def", 38, {{0, 4, 18, 6}, {4, 3, 18, 22}}},
      {"a long word is cut; trailing spacing does not count", "abcdef", 17, {{0, 3, 18, 6}, {3, 3, 18, 22}}},
      {"a character wider than the box stands alone",
       "aW",
       20,
       {{0, 1, 6, 6}, {1, 1, 51, 22}, {2, 0, 0, 38}}},
      {"a break inside blanks keeps the rest on the next line",
       "ab   cd",
       20,
       {{0, 4, 17, 6}, {4, 3, 17, 22}}},
      {"a leading blank is no break point", " abcd", 20, {{0, 3, 17, 6}, {3, 2, 12, 22}}},
      {"a blank that overflows at the end leaves an empty line", "abc ", 17, {{0, 4, 18, 6}, {4, 0, 0, 22}}},
      {"a tab goes to the next multiple of the interval", "a\tb", 100, {{0, 3, 26, 6}}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    T_TextBox* box = Box(c.text, XRect(0, 0, c.width, 100));
    EXPECT_EQ(Lines(*box), c.lines);
    delete box;
  }
}

TEST_F(TextBoxTest, ATabTakesTheBoxStopMeasuredInBoxCoordinates) {
  const XRect margins(10, 0, 0, 0);
  auto* box = new T_TextBox(XRect(0, 0, 100, 50), T_Text("a\tb"), *font, 0, &margins);
  box->GetTabStops().Add(T_TabStop{40});
  box->Compose();
  ASSERT_EQ(box->GetLineCount(), 1);
  EXPECT_EQ(box->GetLine(0).width, 36) << "the stop at 40 is 30 from the text area's left";
  EXPECT_EQ(box->GetLine(0).x, 10);
  ASSERT_NE(box->GetLine(0).tabEntries, nullptr);
  // The "a" ends at 6, so the tab advances 24 to reach 30, and "b" adds 6 to give the width 36.
  EXPECT_EQ((*box->GetLine(0).tabEntries)[0].advance, 24);
}

// A line takes at least one character even without room for it; otherwise the start would not
// advance and the pass would not end. As with "W" in the table above, an empty line follows when
// the last character is too wide.
TEST_F(TextBoxTest, AZeroWidthTextAreaStillEnds) {
  const XRect margins(5, 0, 5, 0);
  T_TextBox* box = Box("ab", XRect(0, 0, 10, 50), 0, &margins);
  EXPECT_EQ(box->GetTextArea().Width(), 0);
  EXPECT_EQ(Lines(*box), (std::vector<LineFacts>{{0, 1, 6, 6}, {1, 1, 6, 22}, {2, 0, 0, 38}}));
}

TEST_F(TextBoxTest, ALastLineOfZeroBytesStartsAtTheTextEnd) {
  T_Text text("ab");
  // The zero bytes are put in afterwards, since a C string would end at the first one.
  text.SetChar(0, 0);
  text.SetChar(1, 0);
  T_TextBox box(XRect(0, 0, 40, 40), text, *font, 0);
  box.Compose();
  ASSERT_EQ(box.GetLineCount(), 1);
  // Both bytes are passed over without counting in the length, so the line starts at 2.
  EXPECT_EQ(box.GetLine(0).start, 2);
  EXPECT_EQ(box.GetLine(0).length, 0);
}

// Each return opens a line and the closing one adds an empty line, hence 40001. The last baseline
// is 6 + 16 * 40000 = 640006, so neither the count nor the baselines fit in a signed 16-bit value.
TEST_F(TextBoxTest, LineCountsAndBaselinesOfATallTextGoPast16Bits) {
  std::string text;
  for (int32_t i = 0; i < 40000; ++i) text += "a\r";
  T_TextBox* box = Box(text.c_str(), XRect(0, 0, 40, 100));
  ASSERT_EQ(box->GetLineCount(), 40001);
  for (int32_t k = 0; k < box->GetLineCount(); ++k)
    ASSERT_EQ(box->GetLine(k).baseline, 6 + 16 * k) << "line " << k << " keeps its own baseline";
}

struct TabAfterAlignedCase {
  const char* name;
  uint32_t alignment;
};

TEST_F(TextBoxTest, ADefaultTabAfterAnAlignedSegmentAdvancesAndTheLineKeepsItsWidth) {
  // "ab" ends at 12; "cd" is placed against the stop at 60 and ends there
  // (right) or at 66 (centred); the next tab goes to the next multiple of
  // 20 and "e" steps 6 more.
  const std::vector<TabAfterAlignedCase> cases = {{"right", T_TabLayout::kRight},
                                                  {"centred", T_TabLayout::kCenter}};
  for (const TabAfterAlignedCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = new T_TextBox(XRect(0, 0, 200, 50), T_Text("ab\tcd\te"), *font, 0);
    box->GetTabStops().Add(T_TabStop{60, c.alignment, 255});
    box->Compose();
    ASSERT_EQ(box->GetLineCount(), 1);
    const T_LayoutLine& line = box->GetLine(0);
    ASSERT_NE(line.tabEntries, nullptr);
    ASSERT_EQ(line.tabEntries->GetCount(), 2);
    const int32_t segmentEnd = c.alignment == T_TabLayout::kRight ? 60 : 66;
    // The division moves on even from an exact multiple: 60 and 66 both lead to 80, with advances
    // of 20 and 14.
    const int32_t next = (segmentEnd / 20 + 1) * 20;
    EXPECT_EQ((*line.tabEntries)[1].advance, next - segmentEnd);
    // The line width counts the spacing after "e" and is 86; the run width below leaves it out and
    // is 85.
    EXPECT_EQ(line.width, next + 6);
    EXPECT_EQ(font->GetRunWidth(box->GetText(), 0, line.length, line.tabEntries.get()), next + 5)
        << "the font measures what the layout placed";
    delete box;
  }
}

// The alignment is what the constructor gets, stored what the box keeps of it; xs and shifts hold
// one entry for each line.
struct PlaceCase {
  uint8_t alignment;
  int32_t frameWidth;
  const char* text;
  uint8_t stored;
  std::vector<int32_t> xs;
  std::vector<int32_t> shifts;
};

// The low four bits place lines across, the high four down, and a half of 0 is stored as 1, so
// 0x80 becomes 0x81. With 30 free, 0x44 moves all three lines by 15, while 0x80 spreads the space
// as 0, 15, 30. Two lines leave 70 - 22 - 1 - 1 = 46, the shift for 0x22.
TEST_F(TextBoxTest, PlacesLinesByTheAlignmentByte) {
  // Box height 70: the last of three lines leaves 70 - 38 - 1 - 1 = 30 free.
  const std::vector<PlaceCase> cases = {
      {0x00, 40, "ab", 0x11, {0}, {0}},
      {0x22, 40, "ab\rabc", 0x22, {28, 22}, {46, 46}},
      {0x44, 40, "ab\rab\rab", 0x44, {14, 14, 14}, {15, 15, 15}},
      {0x80, 40, "a\rb\rc", 0x81, {0, 0, 0}, {0, 15, 30}},
      {0x30, 40, "a\rb", 0x31, {0, 0}, {0, 0}},
      {0x03, 40, "a", 0x13, {0}, {0}},
  };
  for (const PlaceCase& c : cases) {
    // The cast makes the trace show a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(int(c.alignment));
    T_TextBox* box = Box(c.text, XRect(0, 0, c.frameWidth, 70), c.alignment);
    // Compose already gives x, but the shift is read only after the lines have been drawn.
    box->DrawLines(false, nullptr, false);
    EXPECT_EQ(box->GetAlignment(), c.stored);
    ASSERT_EQ(box->GetLineCount(), int16_t(c.xs.size()));
    for (int32_t k = 0; k < box->GetLineCount(); ++k) {
      const T_LayoutLine& line = box->GetLine(k);
      EXPECT_EQ(line.x, c.xs[size_t(k)]) << k;
      EXPECT_EQ(line.shift, c.shifts[size_t(k)]) << k;
      EXPECT_EQ(line.shownBounds, line.bounds + XPoint(0, line.shift));
      EXPECT_EQ(line.bounds, XRect(line.x, line.baseline - line.ascent, line.x + line.width,
                                   line.baseline - line.ascent + line.height));
    }
    delete box;
  }
}

// The expected values fit halving span and width separately, each rounded down: "a" in 20 gives 10
// - 2 = 8, "abc" 10 - 7 = 3, and "W" in 21 gives 10 - 25 = -15, so text wider than the box sticks
// out on both sides. The font has no spacing, which keeps the widths at 5, 15 and 50.
TEST_F(TextBoxTest, CentringRoundsTowardTheLeft) {
  T_BitMapFont plain(kSmall, std::nullopt, 0);
  struct Case {
    const char* text;
    int32_t span;
    int32_t x;
  } cases[] = {{"a", 21, 8}, {"a", 20, 8}, {"abc", 20, 3}, {"W", 21, -15}};
  for (const Case& c : cases) {
    T_TextBox box(XRect(0, 0, c.span, 40), T_Text(c.text), plain, T_TextBox::kCentre);
    box.Compose();
    EXPECT_EQ(box.GetLine(0).x, c.x) << c.text << " in " << c.span;
  }
}

// The run measures 12 + 5 + 12 - 1 = 28, leaving 12 of the 40 columns. The single blank takes its
// own width plus all 12, so the ordinary gap and the last gap are equal.
TEST_F(TextBoxTest, JustifiedLinesGetGapWidths) {
  T_TextBox* box = Box("ab cd", XRect(0, 0, 40, 40), T_TextBox::kJustified);
  const T_LayoutLine& line = box->GetLine(0);
  const int32_t total = font->GetCharWidth(' ') + 40 - font->GetRunWidth(box->GetText(), 0, 5, nullptr);
  EXPECT_EQ(line.gapWidth, total);
  EXPECT_EQ(line.lastGapWidth, total);
  EXPECT_EQ(line.x, 0);
}

// The object comes before any letter, so the first baseline is 18 instead of the small font's 6.
// Fonts are compared by their data, since the line need not hold the same font object as the
// fixture.
TEST_F(TextBoxTest, AFontChangeAtLineStartSetsTheStartFontAndBaseline) {
  auto* box = new T_TextBox(XRect(0, 0, 100, 100), T_Text("xab"), *font, 0);
  EmbedFontChange(*box, 0);
  box->Compose();
  const T_LayoutLine& line = box->GetLine(0);
  ASSERT_NE(line.startFont, nullptr);
  EXPECT_EQ(line.startFont->GetFontData(), bigFont->GetFontData());
  EXPECT_EQ(line.baseline, -10 + 8 + 20) << "set from the new font's size and gap";
  EXPECT_EQ(line.ascent, 10);
  EXPECT_EQ(box->GetFont()->GetFontData(), font->GetFontData()) << "the pass puts the box font back";
  EXPECT_EQ(box->GetBaseFont(), nullptr);
}

// The line began in the box font, so no start font is recorded. The baseline still drops from 6 to
// 18, and ascent and descent grow to 10 and 3 to hold the taller letters.
TEST_F(TextBoxTest, AFontChangeInMidLineOnlyRaisesTheMetrics) {
  auto* box = new T_TextBox(XRect(0, 0, 100, 100), T_Text("axb"), *font, 0);
  EmbedFontChange(*box, 1);
  box->Compose();
  const T_LayoutLine& line = box->GetLine(0);
  EXPECT_EQ(line.startFont, nullptr);
  EXPECT_EQ(line.baseline, 18);
  EXPECT_EQ(line.ascent, 10);
  EXPECT_EQ(line.descent, 3);
}

// The first baseline is 6 and the second lies 20 + 8 = 28 lower in both rounds, at 34. From there
// automatic leading adds 28 again and gives 62, while a fixed 4 adds 20 + 4 = 24 and gives 58.
TEST_F(TextBoxTest, AutomaticLeadingWidensOnlyTheGapToTheFollowingLine) {
  for (int16_t leading : {T_TextBox::kAutoLeading, int16_t(4)}) {
    auto* box = new T_TextBox(XRect(0, 0, 100, 100), T_Text("a\rxb\rc"), *font, 0);
    box->SetLeading(leading);
    EmbedFontChange(*box, 2);
    box->Compose();
    ASSERT_EQ(box->GetLineCount(), 3);
    EXPECT_EQ(box->GetLine(1).baseline, 34) << leading;
    EXPECT_EQ(box->GetLine(2).baseline, leading == T_TextBox::kAutoLeading ? 62 : 58) << leading;
    delete box;
  }
}

struct SpanCase {
  const char* name;
  int32_t objectX;
  int32_t objectWidth;
  int16_t leftInset;
  int16_t rightInset;
};

// Insets count from the box's own edges. An object from 40 to 60 leaves 40 on both sides, and the
// line takes the left with a right inset of 60. One from 3 to 93 leaves 3 and 7, so the line
// starts at 93.
TEST_F(TextBoxTest, AFloatingObjectLeavesTheWiderSideToTheLine) {
  const std::vector<SpanCase> cases = {
      {"equal sides: the left", 40, 20, 0, 60},
      {"the wider right side", 30, 20, 50, 0},
      {"a side of 7 is enough", 3, 90, 93, 0},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = new T_TextBox(XRect(0, 0, 100, 100), T_Text("a"), *font, 0);
    AddFloating(*box, XPoint(c.objectX, 0), XSize(c.objectWidth, 10));
    box->Compose();
    ASSERT_EQ(box->GetLineCount(), 1);
    EXPECT_EQ(box->GetLine(0).leftInset, c.leftInset);
    EXPECT_EQ(box->GetLine(0).rightInset, c.rightInset);
    EXPECT_EQ(box->GetLine(0).x, c.leftInset);
    delete box;
  }
}

// The object covers 4 to 94 and leaves 4 and 6 columns, both too few. It is 20 high, so it blocks
// the bands starting at 0 and 16, and the letter lands in the one starting at 32, with baseline
// 38.
TEST_F(TextBoxTest, BandsWithoutSevenFreeColumnsStayEmpty) {
  auto* box = new T_TextBox(XRect(0, 0, 100, 100), T_Text("a"), *font, 0);
  AddFloating(*box, XPoint(4, 0), XSize(90, 20));
  box->Compose();
  EXPECT_EQ(Lines(*box), (std::vector<LineFacts>{{0, 0, 0, 6}, {0, 0, 0, 22}, {0, 1, 6, 38}}));
}

TEST_F(TextBoxTest, LayoutEndsWhenNoBandHasRoom) {
  // Too narrow beside a very tall object, and a band that never moves down.
  for (int16_t leading : {T_TextBox::kAutoLeading, int16_t(-16)}) {
    SCOPED_TRACE(leading);
    // The object fills the whole width of 5. With a leading of -16 the step is 12 - 16 = -4, so
    // going on through the bands would not get below it.
    auto* box = new T_TextBox(XRect(0, 0, 5, 100), T_Text("ab"), *font, 0);
    box->SetLeading(leading);
    AddFloating(*box, XPoint(0, -100), XSize(5, 30000));
    box->Compose();
    ASSERT_GT(box->GetLineCount(), 1);
    // The limit covers the empty bands plus a few lines for the text, which needs one line per
    // letter at this width.
    EXPECT_LE(box->GetLineCount(), T_TextBox::kMaxEmptyBands + 3) << "given up once for the pass";
    const T_LayoutLine& last = box->GetLine(box->GetLineCount() - 1);
    EXPECT_EQ(last.start + last.length, 2) << "all the text is laid out";
    delete box;
  }
}

// The free space is the height less the last baseline, the descent and one more: 22 here. Top
// alignment and an empty text give 0, and so does the last case, where 20 - 22 - 1 - 1 would be
// negative.
TEST_F(TextBoxTest, FreeSpaceBelowTheLastLine) {
  T_TextBox* bottom = Box("ab", XRect(0, 0, 40, 30), T_TextBox::kBottom);
  EXPECT_EQ(bottom->GetFreeSpaceBelow(), 30 - 6 - 1 - 1);
  T_TextBox* top = Box("ab", XRect(0, 0, 40, 30), T_TextBox::kTop);
  EXPECT_EQ(top->GetFreeSpaceBelow(), 0);
  T_TextBox* empty = Box("", XRect(0, 0, 40, 30), T_TextBox::kBottom);
  EXPECT_EQ(empty->GetFreeSpaceBelow(), 0);
  T_TextBox* low = Box("a\ra", XRect(0, 0, 40, 20), T_TextBox::kBottom);
  EXPECT_EQ(low->GetFreeSpaceBelow(), 0) << "the last line reaches past the bottom";
}

// Values out of range end up between 1 and the line count by the time DrawLines has run: 9 becomes
// 3 and -2 becomes 1. With the first line on top the shift is 0, although the box is
// bottom-aligned and has 30 free.
TEST_F(TextBoxTest, TopLineScrollsTheLinesUp) {
  T_TextBox* box = Box("a\rb\rc", XRect(0, 0, 40, 70), T_TextBox::kBottom);
  box->SetTopLineValue(9);
  box->DrawLines(false, nullptr, false);
  EXPECT_EQ(box->GetTopLine(), 3) << "cut to the number of lines";
  EXPECT_EQ(box->GetLine(0).shift, -(38 - 0));
  box->SetTopLineValue(-2);
  box->DrawLines(false, nullptr, false);
  EXPECT_EQ(box->GetTopLine(), 1);
  EXPECT_EQ(box->GetLine(2).shift, 0);
}

// The text area is relative to the frame: 40 by 40 less the margins 3, 4, 5 and 6 gives 3, 4, 35,
// 34. A size of zero is raised to one by one, and a frame with swapped corners is put in order.
TEST_F(TextBoxTest, TextAreaMarginsAndFrame) {
  const XRect margins(-3, 4, 5, -6);
  auto* box = new T_TextBox(XRect(10, 20, 50, 60), T_Text("a"), *font, 0, &margins);
  EXPECT_EQ(box->GetMargins(), XRect(3, 4, 5, 6)) << "stored as absolute values";
  EXPECT_EQ(box->GetTextArea(), XRect()) << "not computed before a compose";
  box->Compose();
  EXPECT_EQ(box->GetTextArea(), XRect(3, 4, 35, 34));
  box->SetMargins(XRect(1, 2, 3, 4));
  EXPECT_EQ(box->GetTextArea(), XRect(3, 4, 35, 34)) << "margins wait for the next compose";
  box->SetSize(0, 0);
  box->EnsureFrameNotEmpty();
  EXPECT_EQ(box->GetFrame(), XRect(10, 20, 11, 21));
  box->SetFrame(XRect(100, 100, 60, 70));
  EXPECT_EQ(box->GetFrame(), XRect(60, 70, 100, 100));
  EXPECT_EQ(box->GetPosition(), XPoint(60, 70));
}

// Setting 0 is no change, because it is stored as 0x11, which the box already has. A font with the
// same data is ignored even though its spacing differs, and so is null.
TEST_F(TextBoxTest, AlignmentAndFontSetters) {
  T_TextBox* box = Box("ab", XRect(0, 0, 40, 40), 0x11);
  EXPECT_FALSE(box->SetAlignment(0));
  EXPECT_TRUE(box->SetAlignment(0x22));
  EXPECT_EQ(box->GetAlignment(), 0x22);
  T_Font* before = box->GetFont();
  T_BitMapFont same(kSmall, std::nullopt, 3);
  box->SetFont(&same, true);
  box->SetFont(nullptr, true);
  EXPECT_EQ(box->GetFont(), before) << "same data: nothing";
  box->SetFont(bigFont.get(), true);
  EXPECT_EQ(box->GetFont()->GetFontData(), bigFont->GetFontData());
  EXPECT_EQ(box->GetLine(0).baseline, 10) << "laid out again: the new font's ascent below the top";
}

// The frame is 40 by 20, so a centre at 100, 100 puts its top-left at 80, 90. MoveTo leaves the
// box alone when given either its current centre or its current top-left.
TEST_F(TextBoxTest, CentredPositionMovesTheFrameCentre) {
  T_TextBox* box = Box("a", XRect(0, 0, 40, 20));
  box->SetCentredPosition(true);
  box->MoveTo(XPoint(100, 100));
  EXPECT_EQ(box->GetFrame(), XRect(80, 90, 120, 110));
  EXPECT_EQ(box->GetPosition(), XPoint(80, 90));
  box->MoveTo(XPoint(100, 100));
  EXPECT_EQ(box->GetFrame(), XRect(80, 90, 120, 110)) << "already centred there";
  box->MoveTo(XPoint(80, 90));
  EXPECT_EQ(box->GetFrame(), XRect(80, 90, 120, 110)) << "the top-left is no move either";
}

// Deleting a box also takes it off the list, so a test may delete its own without the teardown
// doing so again.
TEST_F(TextBoxTest, LiveBoxesAreDeletedTogether) {
  Box("a", XRect(0, 0, 10, 10));
  T_TextBox* two = Box("b", XRect(0, 0, 10, 10));
  EXPECT_EQ(T_TextBox::CountLiveBoxes(), 2);
  delete two;
  EXPECT_EQ(T_TextBox::CountLiveBoxes(), 1);
  T_TextBox::DeleteAllBoxes();
  EXPECT_EQ(T_TextBox::CountLiveBoxes(), 0);
}

TEST_F(TextBoxTest, TheWordBreakSetAndTheTextOwner) {
  T_TextBox* box = Box("a", XRect(0, 0, 10, 10));
  // The cast keeps a char from being passed on as a negative value.
  for (char ch : std::string(" ,.\t\r!")) EXPECT_TRUE(box->IsWordBreak(uint8_t(ch))) << int(ch);
  EXPECT_FALSE(box->IsWordBreak('a'));
  EXPECT_EQ(box->GetText().GetOwner(), box);
  EXPECT_TRUE(box->AcceptsChar('x'));
}

}  // namespace

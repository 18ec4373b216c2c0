// The one-line text animation, the text button built on it and the
// limited editable box for names.
#include "activity/RTextAnimation.h"

#include <gtest/gtest.h>

#include "activity/ActivityTesting.h"
#include "activity/RTextAnimActMsgButton.h"
#include "activity/RTextLimitedEditableBox.h"
#include "activity/TAnimationCursor.h"
#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/graphics/XFont.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_LayerPane.h"

namespace {

using activity_testing::MessageLog;

// Counts the areas it reports.
class CountedText : public RTextAnimation {
 public:
  using RTextAnimation::RTextAnimation;
  // Counts each report and then passes it on, so the text behaves as it normally would.
  void Invalidate(bool draw) override {
    ++invalidations;
    RTextAnimation::Invalidate(draw);
  }
  int invalidations = 0;
};

// Only the position is filled in, which is all that the button's hit test reads.
XEvent At(int32_t x, int32_t y) {
  XEvent e;
  e.SetWhere(XPoint(x, y));
  return e;
}

class RTextTest : public anim_testing::AnimControlTest {
 protected:
  platform::HeadlessSession session;
  XTextStyle style{0, XColor(0, 0, 0), XFont("system", 12, 0)};
};

TEST_F(RTextTest, NoRedrawForTheSameRectangleOrTheSameCorner) {
  CountedText text(layer, "abc", XPoint(10, 20), style);
  EXPECT_EQ(text.GetBounds(), XRect(10, 20, 10, 20));
  text.SetTextRect(XRect(10, 20, 60, 40));
  // The count is taken after the first real change, from the empty rectangle, so that only the
  // calls below can raise it.
  const int after = text.invalidations;
  // Four calls that must stay silent: the same rectangle, the same corner, a zero offset, and a
  // new text with redraw off.
  text.SetTextRect(XRect(10, 20, 60, 40));
  text.MoveTo(XPoint(10, 20));
  text.MoveBy(0, 0);
  text.SetText("xyz", false);
  EXPECT_EQ(text.invalidations, after);
  // The corner goes from (10, 20) to (15, 25), so MoveBy gets 5 and 5 and the size of 50 by 20 is
  // kept.
  text.MoveTo(XPoint(15, 25));
  EXPECT_EQ(text.GetBounds(), XRect(15, 25, 65, 45));
  EXPECT_GT(text.invalidations, after);
}

TEST_F(RTextTest, AnEmptyTextFitsToNoWidthAndTheFontsHeight) {
  // With no characters the font is not asked for a width, but the height still comes from its
  // ascent and descent.
  RTextAnimation empty(layer, "", XPoint(5, 5), style);
  empty.FitToText();
  const XFont& font = style.GetFont();
  EXPECT_EQ(empty.GetBounds(), XRect(5, 5, 5, 5 + font.GetAscent() + font.GetDescent()));
  RTextAnimation word(layer, "Word", XPoint(5, 5), style);
  word.FitToText();
  EXPECT_EQ(word.GetBounds().right - word.GetBounds().left, font.GetTextWidth("Word"));
}

TEST_F(RTextTest, ATextButtonsTwoStylesMeetOnOneBaseline) {
  // The highlight is larger and bold so that the two styles differ in ascent and width; with equal
  // fonts the checks on baseline and centring would prove little.
  const XTextStyle big{0, XColor(0, 0, 0), XFont("system", 20, XFont::kBold)};
  RTextAnimActMsgButton button(layer, "Go", XPoint(100, 100), new TActivityMessage(5), 1, style, big, true,
                               XColor(0, 0, 0), XPoint(0, 0));
  const XFont& n = style.GetFont();
  const XFont& h = big.GetFont();
  const XRect& normal = button.GetNormalTextRect();
  const XRect& high = button.GetHighlightTextRect();
  // Top plus ascent is the baseline, and it must be the same for both texts although their tops
  // may differ.
  EXPECT_EQ(normal.top + n.GetAscent(), high.top + h.GetAscent());
  EXPECT_EQ(high.left, 100);  // the wider text takes the whole width
  EXPECT_EQ(button.GetBounds().left, 100);
  EXPECT_EQ(button.GetBounds().right, 100 + h.GetTextWidth("Go"));
  // Uses the same whole-number division as the layout, so an odd difference in width rounds the
  // same way.
  EXPECT_EQ(normal.left, 100 + (h.GetTextWidth("Go") - n.GetTextWidth("Go")) / 2);

  // Both styles are equal here, so just the margin moves the edges: 100 - 4 is 96 and 100 - 2 is
  // 98.
  RTextAnimActMsgButton wide(layer, "Go", XPoint(100, 100), new TActivityMessage(5), 1, style, style, false,
                             XColor(0, 0, 0), XPoint(-4, -2));
  EXPECT_EQ(wide.GetBounds().left, 96);  // a negative margin enlarges the area
  EXPECT_EQ(wide.GetBounds().top, 98);
}

TEST_F(RTextTest, ATextButtonSendsOnlyWhenReleasedOverItAndNotWhenDisabled) {
  MessageLog log;
  auto* button = new RTextAnimActMsgButton(layer, "Go", XPoint(100, 100), new TActivityMessage(777), 3, style,
                                           style, false, XColor(0, 0, 0), XPoint(0, 0));
  const XRect r = button->GetBounds();
  // One pixel inside the corner, so the press surely lands on the button.
  Down(r.left + 1, r.top + 1);
  EXPECT_TRUE(button->IsHilited());
  // Leaving the button drops the highlight, but the press goes on until the mouse is released.
  Move(400, 400);
  EXPECT_FALSE(button->IsHilited());
  Up(400, 400);
  EXPECT_EQ(log.Count(777), 0);
  EXPECT_FALSE(button->IsHilited());
  // The abandoned press has not used up the message, so the same button can still send it with a
  // full click.
  Click(r.left + 1, r.top + 1);
  EXPECT_EQ(log.Count(777), 1);
  // The right and bottom edges are outside.
  button->TrackInside(At(r.right, r.top));
  EXPECT_FALSE(button->IsHilited());
  button->SetEnabled(false);
  // Called directly, because the refusal shows in the return value: a disabled button leaves the
  // press to others.
  EXPECT_FALSE(button->HandleMouseDown(At(r.left + 1, r.top + 1)));
}

constexpr int32_t kFont = 720;
constexpr int32_t kDigitsOnly = 8000100;

// Gives the boxes a pane, a layer and a small font built in memory. The font has glyphs only for
// the space, a to f and the digits, so any other character can serve as one the font lacks.
class LimitedBoxTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    pane.SetModuleLayers(nullptr, nullptr, &layer);
    gCurrentPane = &pane;
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0)};
    for (char c = 'a'; c <= 'f'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    for (char c = '0'; c <= '9'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    // The sheet's picture and its index text are registered under one id, and both must be in
    // place before the font is made from that id.
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, kit::BitFontOptions());
    AddPicture(kFont, sheet.picture);
    fetcher->Add(kit::kTexType, kFont, kit::TextResource(sheet.indexText));
    fetcher->Add(kit::kTexType, kDigitsOnly, kit::TextResource("0123456789"));
    font = std::make_unique<T_BitMapFont>(kFont, std::nullopt, 1);
  }
  void TearDown() override {
    // The boxes were built with a reference to the font, so they go first. The cursor follows and
    // posted callbacks are drained before the font is released and the current pane cleared.
    T_TextBox::DeleteAllBoxes();
    delete FindAnimationCursor();
    DrainPostedCallbacks();
    font.reset();
    gCurrentPane = nullptr;
    MediaTest::TearDown();
  }
  // An allowed id of 0 sets no limit on characters. The box is left to the caller, and TearDown
  // deletes those still there.
  RTextLimitedEditableBox* Make(int32_t allowed, const char* text) {
    auto* box = new RTextLimitedEditableBox(XRect(0, 0, 400, 100), allowed, T_Text(text), *font, 0, &layer);
    box->Compose();
    box->Activate();
    return box;
  }
  static std::string Chars(T_EditableBox& box) {
    // The length is passed along, so the copy does not depend on a terminating zero.
    return std::string(box.GetText().GetChars(), size_t(box.GetText().GetLength()));
  }

  platform::HeadlessSession session;
  T_LayerPane pane{nullptr, 900013};
  XAnimationLayer layer{XSize(500, 200), nullptr, nullptr};
  std::unique_ptr<T_BitMapFont> font;
};

TEST_F(LimitedBoxTest, TypingStopsAtThirtyOneCharacters) {
  // Starts one below the limit with the caret at the end: the 31st character goes in, while the
  // 32nd is refused although InsertChar still returns true.
  RTextLimitedEditableBox* box = Make(0, std::string(30, 'a').c_str());
  box->SetCaret(30);
  EXPECT_TRUE(box->InsertChar('b'));
  EXPECT_EQ(Chars(*box).size(), 31u);
  EXPECT_TRUE(box->InsertChar('c'));  // swallowed
  // Comparing the whole text shows that the refused character did not replace the last one either.
  EXPECT_EQ(Chars(*box), std::string(30, 'a') + "b");
}

TEST_F(LimitedBoxTest, OnlyAllowedCharactersGoIn) {
  RTextLimitedEditableBox* digits = Make(kDigitsOnly, "");
  // The font has a glyph for 'a', so it is the digit list that keeps it out. The call still
  // returns true, and only the text tells the difference.
  EXPECT_TRUE(digits->InsertChar('a'));
  EXPECT_TRUE(digits->InsertChar('5'));
  EXPECT_EQ(Chars(*digits), "5");
  // Without a list the font decides: a missing glyph gives false, unlike a character that is
  // merely not allowed.
  RTextLimitedEditableBox* any = Make(0, "");
  EXPECT_TRUE(any->InsertChar('a'));
  EXPECT_TRUE(any->InsertChar('5'));
  EXPECT_FALSE(any->InsertChar('z'));  // no glyph in the font
  EXPECT_EQ(Chars(*any), "a5");
  RTextLimitedEditableBox* missing = Make(12345, "");  // no such text: anything goes
  EXPECT_TRUE(missing->GetAllowed().length() == 0);
}

TEST_F(LimitedBoxTest, TheBoxShowsATextBeamAndHomeGoesToTheLinesStart) {
  RTextLimitedEditableBox* box = Make(0, "abc");
  TAnimationCursor* cursor = FindAnimationCursor();
  // Both pointers are used further down, so the test stops here if the cursor or the box's region
  // is missing.
  ASSERT_NE(cursor, nullptr);
  ASSERT_NE(cursor->FindRegion(box), nullptr);
  EXPECT_EQ(cursor->FindRegion(box)->cursorSprite, 999723);
  box->SetCaret(3);
  // In this single-line text the caret goes from 3 to 0.
  EXPECT_TRUE(box->ScrollToTop());
  EXPECT_EQ(box->GetCaret(), 0);
  // Deleted by hand to show that the box takes its cursor region with it; TearDown then has no box
  // left to delete.
  delete box;
  EXPECT_EQ(cursor->GetRegionCount(), 0);
}

}  // namespace

namespace {

using activity_testing::DeleteOn;

TEST_F(RTextTest, HostileTextButtonDeletedByItsListenerOrDuringThePress) {
  // Held in a variable of the base type, which becomes null when the listener below deletes the
  // button.
  XAnimation* button = new RTextAnimActMsgButton(layer, "Go", XPoint(100, 100), new TActivityMessage(778), 3,
                                                 style, style, false, XColor(0, 0, 0), XPoint(0, 0));
  DeleteOn closer(778, button);
  MessageLog after;
  const XRect r = button->GetBounds();
  Click(r.left + 1, r.top + 1);
  EXPECT_EQ(button, nullptr);
  // The message still arrived at the log, exactly once, in the broadcast during which its owner
  // was deleted.
  EXPECT_EQ(after.Count(778), 1);
  auto* again = new RTextAnimActMsgButton(layer, "Go", XPoint(100, 100), new TActivityMessage(779), 3, style,
                                          style, false, XColor(0, 0, 0), XPoint(0, 0));
  Down(r.left + 1, r.top + 1);
  // Deleted between press and release: the tracker's safe pointer turns null, so the move and the
  // release that follow do nothing.
  delete again;
  Move(r.left + 2, r.top + 2);
  Up(r.left + 2, r.top + 2);
  EXPECT_EQ(after.Count(779), 0);
}


TEST_F(RTextTest, ATextButtonDisabledDuringAPressSendsNothing) {
  MessageLog log;
  auto* button = new RTextAnimActMsgButton(layer, "Go", XPoint(100, 100), new TActivityMessage(780), 3, style,
                                           style, false, XColor(0, 0, 0), XPoint(0, 0));
  const XRect r = button->GetBounds();
  Down(r.left + 1, r.top + 1);
  button->SetEnabled(false);  // a box came up over the tool bar
  // The mouse is still over the button, so the highlight goes off only because tracking also asks
  // whether it is enabled.
  Move(r.left + 2, r.top + 2);
  EXPECT_FALSE(button->IsHilited());
  // Released over the button, yet the second test of the enabled state stops the broadcast.
  Up(r.left + 2, r.top + 2);
  EXPECT_EQ(log.Count(780), 0);
}

}  // namespace

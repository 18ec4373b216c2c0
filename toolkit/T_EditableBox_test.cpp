/*
 * Drives an editable box with made-up key and mouse events on a headless session and checks its
 * text, caret, selection, scrolling and pixels. The fixture builds a small bitmap font of known
 * widths, so caret places and click points can be worked out by hand. Keys go straight to
 * HandleKey and presses to HandleMouseDown; where a press leaves a current tracker, the test runs
 * Begin, Track and End itself and then deletes it. The clipboard and the boxes outlast a test
 * body, so the fixture clears them away afterwards.
 */
#include "toolkit/T_EditableBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XClock.h"
#include "framework/core/XLockable.h"
#include "framework/core/XMemoryManager.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_Cursor.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_SpriteData.h"
#include "toolkit/T_TextBoxTracker.h"
#include "toolkit/T_TextSelection.h"

namespace {

// Letters 'a' to 'f' are 5 wide and step 6, the blank steps 5; lines lie
// 16 apart, the first shown from the text area's top.
constexpr int32_t kFont = 720;

// The event's point carries the key: the character goes in x and the key code in y. The two are
// independent, so code 65 with 'z' is a typing key whose character is 'z', and a character of 0
// serves for keys such as the arrows.
XEvent Key(int32_t code, int32_t ch = 0, bool control = false, bool shift = false) {
  XEventMessage m;
  m.control = control;
  m.shift = shift;
  XEvent e = XEvent::Key(m);
  e.SetWhere(XPoint(ch, code));
  return e;
}

// The click count decides what a press selects: 1 places the caret, 2 takes a word, 3 a line and 4
// the whole text.
XEvent Click(XPoint p, int32_t count = 1) {
  XEventMessage m;
  m.clickCount = count;
  XEvent e = XEvent::Mouse(m);
  e.SetWhere(p);
  return e;
}

// Gives each test a current pane with one 200 by 200 layer and a font that covers the blank, a to
// f and a few escape and mark-up characters. Other characters, such as 'z', have no glyph, and the
// box refuses them.
class EditableBoxTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    pane.SetModuleLayers(nullptr, nullptr, &layer);
    // Make passes no pane to the box, so this must point at the test's pane before a box is made.
    gCurrentPane = &pane;
    kit::BitFontOptions options;
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0)};
    for (char c = 'a'; c <= 'f'; ++c) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    // Escape and mark-up characters, to show typing never parses.
    for (char c : {'\\', 'r', '{', '}', '<', '>'}) glyphs.push_back(kit::SolidGlyph(c, 5, 6, 1));
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, options);
    // Picture and index text share one number, and both are added before the font is made from
    // that number.
    AddPicture(kFont, sheet.picture);
    fetcher->Add(kit::kTexType, kFont, kit::TextResource(sheet.indexText));
    font = std::make_unique<T_BitMapFont>(kFont, std::nullopt, 1);
    T_EditableBox::GetClipboard() = T_Text();
  }
  void TearDown() override {
    // Boxes go first, while the font, pane and layer they were made with still stand. Callbacks
    // posted so far, such as one that brings a caret to the front, then run before the pane
    // pointer is cleared.
    T_TextBox::DeleteAllBoxes();
    DrainPostedCallbacks();
    T_EditableBox::GetClipboard() = T_Text();
    font.reset();
    gCurrentPane = nullptr;
    MediaTest::TearDown();
  }
  // The test need not delete the box, since TearDown deletes them all. Compose comes before
  // Activate because a new box has no lines yet. Activating it also ends the active state of a box
  // made earlier in the test.
  T_EditableBox* Make(const char* text, XRect frame = XRect(0, 0, 100, 100)) {
    auto* box = new T_EditableBox(frame, T_Text(text), *font, 0, nullptr, nullptr);
    box->Compose();
    box->Activate();
    return box;
  }
  static std::string Chars(T_EditableBox& box) {
    return std::string(box.GetText().GetChars(), size_t(box.GetText().GetLength()));
  }
  // Answers true only if the box handled each character. HandleKey stands to the left of &&, so
  // the rest of the string is still typed after a refusal.
  static bool Type(T_EditableBox& box, const std::string& s) {
    bool all = true;
    for (char c : s) all = box.HandleKey(Key(c == ' ' ? 32 : 65, c), true, false) && all;
    return all;
  }

  // Declared first, so it is destroyed last, after the font, the layer and the pane.
  platform::HeadlessSession session;
  T_LayerPane pane{nullptr, 900013};
  XAnimationLayer layer{XSize(200, 200), nullptr, nullptr};
  std::unique_ptr<T_BitMapFont> font;
};

TEST_F(EditableBoxTest, TypingInsertsAtTheCaretAsPlainText) {
  T_EditableBox* box = Make("");
  EXPECT_TRUE(Type(*box, "ab c"));
  EXPECT_EQ(Chars(*box), "ab c");
  EXPECT_EQ(box->GetCaret(), 4);
  box->SetCaret(1);
  EXPECT_TRUE(box->HandleKey(Key(65, 'f'), true, false));
  EXPECT_EQ(Chars(*box), "afb c");
  EXPECT_EQ(box->GetCaret(), 2);
  // The caret stands at 2, after the f, so the return goes in at 2 and the tab at 3, both ahead of
  // the b.
  EXPECT_TRUE(box->HandleKey(Key(13, 13), true, false));
  EXPECT_TRUE(box->HandleKey(Key(9, 9), true, false));
  EXPECT_EQ(Chars(*box), "af\r\tb c");
  EXPECT_EQ(box->GetText().CountObjects(), 0);
  T_EditableBox* marks = Make("", XRect(0, 110, 200, 150));
  // Nine characters, each with a glyph in the test font, so a refusal here could not be put down
  // to a missing glyph.
  const std::string typed = "\\r{b}<a>\\";
  for (char c : typed) EXPECT_TRUE(marks->HandleKey(Key(65, c), true, false)) << c;
  EXPECT_EQ(Chars(*marks), typed) << "escapes and mark-up stay as typed";
  EXPECT_EQ(marks->GetText().CountObjects(), 0);
}

// A key must be refused before the selection is touched. If 'z' first deleted the selected "bc d"
// and was then turned down, the text would be left as "aef".
TEST_F(EditableBoxTest, KeysWithoutAGlyphOrInsertingNothingAreNotHandledAndKeepTheSelection) {
  T_EditableBox* box = Make("abc def");
  box->GetSelection().Select(1, 5, 1);
  struct Case {
    const char* name;
    int32_t code, ch;
  };
  const std::vector<Case> cases = {{"Caps Lock", 20, 0}, {"F2", 113, 0},        {"Insert", 45, 0},
                                   {"Shift", 16, 0},     {"no glyph", 65, 'z'}, {"object mark", 65, 255},
                                   {"Escape", 27, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(box->HandleKey(Key(c.code, c.ch), true, false));
    EXPECT_EQ(Chars(*box), "abc def");
    EXPECT_EQ(box->GetSelection().GetStart(), 1);
    EXPECT_EQ(box->GetSelection().GetEnd(), 5);
  }
}

// True means that the box took the key, not that the text changed: at 0 there is nothing before
// the caret, and at 2 nothing after it.
TEST_F(EditableBoxTest, BackspaceAndDeleteAtTheEndsChangeNothingButAreHandled) {
  T_EditableBox* box = Make("ab");
  box->SetCaret(0);
  EXPECT_TRUE(box->HandleKey(Key(8), true, false));
  box->SetCaret(2);
  EXPECT_TRUE(box->HandleKey(Key(46), true, false));
  EXPECT_EQ(Chars(*box), "ab");
  EXPECT_TRUE(box->HandleKey(Key(8), true, false));
  EXPECT_EQ(Chars(*box), "a");
  box->SetCaret(0);
  EXPECT_TRUE(box->HandleKey(Key(46), true, false));
  EXPECT_EQ(Chars(*box), "");
}

// The 'e' replaces "bc" in "abcdef" and gives "aedef"; Backspace then takes out "ed" and gives
// "aef". It has to stop there, since deleting the character before the caret as well would leave
// "ef".
TEST_F(EditableBoxTest, TypingReplacesASelectionAndBackspaceOnlyDeletesIt) {
  T_EditableBox* box = Make("abcdef");
  box->GetSelection().Select(1, 3, 1);
  EXPECT_TRUE(box->HandleKey(Key(65, 'e'), true, false));
  EXPECT_EQ(Chars(*box), "aedef");
  box->GetSelection().Select(1, 3, 1);
  EXPECT_TRUE(box->HandleKey(Key(8), true, false));
  EXPECT_EQ(Chars(*box), "aef");
  EXPECT_EQ(box->GetCaret(), 1);
}

TEST_F(EditableBoxTest, ControlKeys) {
  T_EditableBox* box = Make("abc");
  EXPECT_TRUE(box->HandleKey(Key(65, 'a', true), true, false));
  EXPECT_EQ(box->GetSelection().GetStart(), 0);
  EXPECT_EQ(box->GetSelection().GetEnd(), 3);
  EXPECT_TRUE(box->HandleKey(Key(90, 'Z', true), true, false));
  EXPECT_EQ(Chars(*box), "abc");
  box->SetCaret(3);
  // Control+A selected everything. With that selection still in place, the next letter would
  // replace "abc" instead of following it.
  box->GetSelection().Collapse();
  EXPECT_TRUE(box->HandleKey(Key(66, 'b', true), true, false)) << "other letters with Control type";
  EXPECT_EQ(Chars(*box), "abcb");
}

TEST_F(EditableBoxTest, LeftAndRightMoveTheCaretOrCollapseTheSelection) {
  T_EditableBox* box = Make("abcdef");
  box->SetCaret(2);
  EXPECT_TRUE(box->HandleKey(Key(37), true, false));
  EXPECT_EQ(box->GetCaret(), 1);
  EXPECT_TRUE(box->HandleKey(Key(39), true, false));
  EXPECT_TRUE(box->HandleKey(Key(39), true, false));
  EXPECT_EQ(box->GetCaret(), 3);
  box->SetCaret(0);
  EXPECT_TRUE(box->HandleKey(Key(37), true, false));
  EXPECT_EQ(box->GetCaret(), 0);
  // With a selection, an arrow goes to one of its edges instead of stepping by a character: Right
  // lands on 4, not 5, and Up below lands on 2.
  box->GetSelection().Select(2, 4, 1);
  EXPECT_TRUE(box->HandleKey(Key(39), true, false));
  EXPECT_EQ(box->GetCaret(), 4);
  EXPECT_FALSE(box->GetSelection().HasSelection());
  box->GetSelection().Select(2, 4, 1);
  EXPECT_TRUE(box->HandleKey(Key(38), true, false)) << "Up with a selection goes left";
  EXPECT_EQ(box->GetCaret(), 2);
  EXPECT_FALSE(box->GetSelection().HasSelection());
}

// The lines start at 0, 15 and 19, counting the return that ends each of the first two. From
// column 10, Down stops at the short line's end, 18, yet the next Down reaches 29, so the column
// wanted is remembered apart from the column reached.
TEST_F(EditableBoxTest, UpAndDownKeepTheDesiredColumn) {
  T_EditableBox* box = Make("abcdefabcdefab\rabc\rabcdefabcdef", XRect(0, 0, 200, 100));
  ASSERT_EQ(box->GetLineCount(), 3);
  box->SetCaret(10);
  EXPECT_TRUE(box->HandleKey(Key(40), true, false));
  EXPECT_EQ(box->GetCaret(), 18) << "the end of the short line, before its return";
  EXPECT_TRUE(box->HandleKey(Key(40), true, false));
  EXPECT_EQ(box->GetCaret(), 19 + 10);
  // Setting the caret directly also replaces the remembered column; if 10 were still in force, the
  // Up keys would end at 10 and not at 12.
  box->SetCaret(12);
  box->HandleKey(Key(38), true, false);
  box->HandleKey(Key(38), true, false);
  EXPECT_EQ(box->GetCaret(), 12) << "Up on the first line stays there at the column";
}

TEST_F(EditableBoxTest, ACaretAtAWrapIsDrawnAtTheStartOfTheLowerLine) {
  T_EditableBox* box = Make("abc def", XRect(0, 0, 38, 100));
  ASSERT_EQ(box->GetLineCount(), 2);
  box->SetCaret(4);
  EXPECT_EQ(box->GetCursor().GetPosition(),
            XPoint(box->GetLine(1).shownBounds.left, box->GetLine(1).shownBounds.top));
  box->SetCaret(2);
  EXPECT_EQ(box->GetCursor().GetPosition(), XPoint(11, box->GetLine(0).shownBounds.top));
}

// Animate flips the caret and sets the next time to 500 ms after the clock's present value, even
// when the earlier time has not come yet. Called at start + 501, it gives start + 1001.
TEST_F(EditableBoxTest, TheCaretBlinksInHalfSecondPhasesAndShowsAfterAMove) {
  T_EditableBox* box = Make("abc");
  T_Cursor& cursor = box->GetCursor();
  EXPECT_TRUE(cursor.IsVisible());
  const int32_t start = XGetMilliseconds();
  EXPECT_EQ(cursor.GetNextFrameTime(), start + 500);
  session.Clock().Advance(501);
  cursor.Animate();
  EXPECT_FALSE(cursor.IsVisible());
  EXPECT_EQ(cursor.GetNextFrameTime(), start + 1001);
  cursor.Animate();
  EXPECT_TRUE(cursor.IsVisible());
  // This third flip hides the caret again, so the move at start + 700 has something to bring back;
  // the move also restarts the phase from that moment.
  cursor.Animate();
  session.Clock().Advance(199);
  box->SetCaret(1);
  EXPECT_TRUE(cursor.IsVisible()) << "shown at once after a move";
  EXPECT_EQ(cursor.GetNextFrameTime(), start + 700 + 500);
}

TEST_F(EditableBoxTest, AnInactiveBoxShowsNoCaretAndOnlyOneBoxIsActive) {
  auto* a = new T_EditableBox(XRect(0, 0, 50, 50), T_Text("ab"), *font, 0, nullptr, nullptr);
  a->Compose();
  EXPECT_FALSE(a->GetCursor().IsVisible());
  T_EditableBox* b = Make("cd", XRect(60, 0, 110, 50));
  a->Activate();
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
  EXPECT_FALSE(b->GetCursor().IsVisible());
  EXPECT_EQ(T_EditableBox::GetCurrent(), a);
  // XCmdTarget is the box's second base, so the cast gives the address of that part of the box,
  // which is what the focus holds.
  EXPECT_EQ(XCmdTarget::GetFocus(), static_cast<XCmdTarget*>(a));
  // Deleting the active box leaves none active; the other box does not step into its place.
  delete a;
  EXPECT_EQ(T_EditableBox::GetCurrent(), nullptr);
}

TEST_F(EditableBoxTest, CutCopyAndPasteUseTheProgramsClipboard) {
  T_EditableBox* box = Make("abcdef");
  box->GetSelection().Select(1, 3, 1);
  EXPECT_TRUE(box->HandleKey(Key(67, 'c', true), true, false));
  EXPECT_EQ(Chars(*box), "abcdef");
  // Copy leaves the selection standing, so Cut can act on the same "bc" without selecting again.
  EXPECT_TRUE(box->HandleKey(Key(88, 'x', true), true, false));
  EXPECT_EQ(Chars(*box), "adef");
  EXPECT_EQ(std::string(T_EditableBox::GetClipboard().GetChars()), "bc");
  box->SetCaret(4);
  EXPECT_TRUE(box->HandleKey(Key(86, 'v', true), true, false));
  EXPECT_EQ(Chars(*box), "adefbc");
  EXPECT_EQ(box->GetCaret(), 6);
  // The pasted "bc" takes the place of "ad", and the caret ends after it, at 0 + 2.
  box->GetSelection().Select(0, 2, 1);
  EXPECT_TRUE(box->HandleKey(Key(86, 'V', true), true, false)) << "pasting replaces the selection";
  EXPECT_EQ(Chars(*box), "bcefbc");
  EXPECT_EQ(box->GetCaret(), 2);
}

// Inserted with true, the object takes the place of the y, so the clipboard holds two characters,
// x and the object. Pasted at 1 into "ab", they give a length of 4 with the object at 2 and the
// caret at 3.
TEST_F(EditableBoxTest, PasteKeepsEmbeddedObjectsAndPutsTheCaretAfterThem) {
  T_EditableBox* box = Make("ab");
  T_Text clip("xy");
  auto* object = new T_EmbedObj;
  T_Text none("none");
  int32_t at = 0;
  object->Read(none, at);
  clip.InsertObject(T_EmbedRef(object), 1, true);
  T_EditableBox::GetClipboard() = clip;
  box->SetCaret(1);
  EXPECT_TRUE(box->Paste());
  EXPECT_EQ(box->GetText().GetLength(), 4);
  EXPECT_EQ(box->GetText().CountObjects(), 1);
  ASSERT_NE(box->GetText().FindObjectRef(2), nullptr);
  EXPECT_EQ(box->GetCaret(), 3);
}

TEST_F(EditableBoxTest, ClicksSelectCharactersWordsLinesAndEverything) {
  T_EditableBox* box = Make("abc def\rcd", XRect(0, 0, 100, 100));
  const int32_t y = box->GetLine(0).shownBounds.top + 2;
  struct Case {
    int32_t count;
    int32_t start, end;
  };
  // The c starts at 12, so x 13 falls in its left half and the press lands at 2. The word around
  // it runs from 0 to 3, the line from 0 to 8 with its return counted, and the whole text from 0
  // to 10.
  const std::vector<Case> cases = {{1, 2, 2}, {2, 0, 3}, {3, 0, 8}, {4, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const XEvent e = Click(XPoint(13, y), c.count);
    ASSERT_TRUE(box->HandleMouseDown(e));
    // A tracker that the press leaves current is finished and deleted here, before the next click
    // count is tried.
    if (XBaseTracker* tracker = XBaseTracker::GetCurrentBase()) {
      tracker->Begin(e);
      tracker->End(e);
      delete tracker;
    }
    EXPECT_EQ(box->GetSelection().GetStart(), c.start);
    EXPECT_EQ(box->GetSelection().GetEnd(), c.end);
  }
}

TEST_F(EditableBoxTest, ADragExtendsTheSelectionAndPaintsTheHighlight) {
  T_EditableBox* box = Make("abcdef");
  const int32_t y = box->GetLine(0).shownBounds.top + 2;
  const XEvent down = Click(XPoint(1, y));
  ASSERT_TRUE(box->HandleMouseDown(down));
  XBaseTracker* tracker = XBaseTracker::GetCurrentBase();
  ASSERT_NE(tracker, nullptr);
  tracker->Begin(down);
  // The press at 1 lands before the a, and 25 falls in the left half of the e, which starts at 24,
  // so the drag covers positions 0 to 4.
  tracker->Track(Click(XPoint(25, y)));
  tracker->End(Click(XPoint(25, y)));
  delete tracker;
  EXPECT_EQ(box->GetSelection().GetStart(), 0);
  EXPECT_EQ(box->GetSelection().GetEnd(), 4);
  EXPECT_FALSE(box->GetSelection().GetHighlight().IsEmpty());
  // Looks at the sprite's pixels as well, since the highlight region could be right with nothing
  // painted.
  const std::vector<uint8_t> values = box->GetSpriteData()->CollectPixelValues();
  EXPECT_NE(std::find(values.begin(), values.end(), uint8_t(249)), values.end());
  EXPECT_FALSE(box->GetCursor().IsVisible()) << "no caret over a selection";
}

// The three blanks start at 12, 17 and 22, so x 18 is nearest to position 3, which has a blank on
// either side. No word touches that point, and the double click leaves only a caret.
TEST_F(EditableBoxTest, ADoubleClickBetweenTwoBlanksOnlyPlacesTheCaret) {
  T_EditableBox* box = Make("ab   cd");
  const int32_t y = box->GetLine(0).shownBounds.top + 2;
  const XEvent e = Click(XPoint(18, y), 2);
  ASSERT_TRUE(box->HandleMouseDown(e));
  XBaseTracker* tracker = XBaseTracker::GetCurrentBase();
  ASSERT_NE(tracker, nullptr);
  tracker->Begin(e);
  tracker->End(e);
  delete tracker;
  EXPECT_FALSE(box->GetSelection().HasSelection());
  EXPECT_EQ(box->GetCaret(), 3);
}

// Answers the animation's place in the layer's stack, or -1 when the layer does not hold it. A
// lower number is nearer the front.
int32_t StackIndex(XAnimationLayer& layer, XLayerAnimation* animation) {
  for (int32_t i = 0; i < layer.GetAnimationCount(); ++i)
    if (layer.GetAnimationAt(i) == animation) return i;
  return -1;
}

TEST_F(EditableBoxTest, DraggingTheBoxBringsItsCaretToTheFrontWithIt) {
  T_EditableBox* box = Make("abc");
  DrainPostedCallbacks();
  ASSERT_GE(StackIndex(layer, &box->GetCursor()), 0);
  const XEvent e = Click(XPoint(5, 5));
  T_TextBoxTracker tracker(box, e, true, false);
  tracker.Begin(e);
  tracker.End(e);
  // The caret's move to the front is posted rather than done at once, so the order can be judged
  // only after the callbacks have run.
  DrainPostedCallbacks();
  EXPECT_LT(StackIndex(layer, &box->GetCursor()), StackIndex(layer, box)) << "the caret stays over the box";
}

// The 40-pixel frame has room for two whole lines of the eight, so the view can move both ways.
// The caret may scroll out of sight, but its position in the text must not change.
TEST_F(EditableBoxTest, PageAndHomeEndKeysScrollWithoutMovingTheCaret) {
  T_EditableBox* box = Make("a\rb\rc\rd\re\rf\ra\rb", XRect(0, 0, 100, 40));
  ASSERT_EQ(box->GetLineCount(), 8);
  box->SetCaret(2);
  const XPoint caretAt = box->GetCursor().GetPosition();
  struct Step {
    const char* name;
    int32_t code;
    int32_t direction;  // of the top line
  };
  const std::vector<Step> steps = {
      {"Page Down", 34, 1}, {"Page Up", 33, -1}, {"End", 35, 1}, {"Home", 36, -1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int32_t top = box->GetTopLine();
    EXPECT_TRUE(box->HandleKey(Key(s.code), true, false));
    // The difference of the two comparisons is the sign of the move: 1 when the top line went down
    // the text, -1 when it went up, 0 when it stayed.
    EXPECT_EQ((box->GetTopLine() > top) - (box->GetTopLine() < top), s.direction);
    EXPECT_EQ(box->GetCaret(), 2);
    EXPECT_EQ(Chars(*box), "a\rb\rc\rd\re\rf\ra\rb");
    if (s.code == 35) {
      EXPECT_EQ(box->LastVisibleLine(), -1) << "End shows the last line";
    }
  }
  EXPECT_EQ(box->GetTopLine(), 0);
  EXPECT_EQ(box->GetCursor().GetPosition(), caretAt) << "the caret comes back with its line";
}

TEST_F(EditableBoxTest, TheCaretsLineIsFoundPast16BitsOfLines) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "ab\r";
  T_EditableBox* box = Make(text.c_str(), XRect(0, 0, 100, 40));
  ASSERT_EQ(box->GetLineCount(), 40001);
  box->SetCaret(3 * 39990 + 1);
  int32_t column = 0;
  EXPECT_EQ(box->GetCaretLine(column), 39990);
  EXPECT_EQ(column, 1);
  EXPECT_TRUE(box->HandleKey(Key(38), true, false));
  EXPECT_EQ(box->GetCaret(), 3 * 39989 + 1) << "Up goes to the line above";
  EXPECT_GT(box->GetTopLine(), 39900) << "and scrolls toward it";
  // Works from the top line as it now stands, so the click point lies inside the frame wherever
  // the scroll ended.
  const int32_t shown = box->GetTopLine();
  const T_LayoutLine& line = box->GetLine(shown);
  const XEvent click = Click(XPoint(3, line.shownBounds.top + 2), 3);
  ASSERT_TRUE(box->HandleMouseDown(click));
  if (XBaseTracker* tracker = XBaseTracker::GetCurrentBase()) {
    tracker->Begin(click);
    tracker->End(click);
    delete tracker;
  }
  EXPECT_EQ(box->GetSelection().GetStart(), 3 * shown);
  EXPECT_EQ(box->GetSelection().GetEnd(), 3 * shown + 3) << "a triple click selects the line";
  box->GetSelection().Collapse();
  box->SetCaret(3 * shown + 1);
  EXPECT_EQ(box->GetCursor().GetPosition().y, line.shownBounds.top) << "the caret is drawn on its line";
}

TEST_F(EditableBoxTest, TypingAtTheEndOfATallTextShowsTheCaretsLineInOneScroll) {
  // 3000 lines reach 48000 pixels down; the caret starts off screen.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "abc\r";
  T_EditableBox* box = Make(text.c_str(), XRect(0, 0, 100, 40));
  box->SetCaret(box->GetText().GetLength());
  ASSERT_FALSE(box->IsLineVisible(3000));
  ASSERT_TRUE(Type(*box, "ab"));
  // The letters fill the empty line after the last return, so the count stays at 3000 + 1.
  ASSERT_EQ(box->GetLineCount(), 3001);
  EXPECT_TRUE(box->IsLineVisible(3000));
  EXPECT_FALSE(box->IsLineVisibleAt(3000, box->GetTopLine() - 1)) << "scrolled no further than needed";
  EXPECT_EQ(box->GetLine(3000).baseline, box->GetLine(2999).baseline + 16) << "typed text gets its own line";
  EXPECT_EQ(box->GetCursor().GetPosition(),
            XPoint(11, box->GetLine(3000).shownBounds.top)) << "the caret is after the typed text";
  ASSERT_TRUE(box->HandleKey(Key(13), true, false));
  EXPECT_TRUE(box->IsLineVisible(3001)) << "a new line scrolls into view too";
}

TEST_F(EditableBoxTest, AnEditThatMovesTheCaretUpScrollsBackToIt) {
  T_EditableBox* box = Make("a\rb\rc\rd\re\rf\ra\rb", XRect(0, 0, 100, 40));
  box->SetCaret(2);
  ASSERT_TRUE(box->ScrollToEnd());
  ASSERT_FALSE(box->IsLineVisible(1));
  EXPECT_TRUE(box->HandleKey(Key(8), true, false));
  EXPECT_TRUE(box->IsLineVisible(0)) << "the caret's line after the backspace";
  EXPECT_FALSE(box->IsLineVisibleAt(0, box->GetTopLine() + 1)) << "scrolled back no further than needed";
}

// Assigning to GetText goes past the box and leaves a selection that reaches outside the new text.
// The repair drops it and puts the caret at 0 instead of trimming it: in the second half, a range
// trimmed to 1 to 2 would let 'c' replace the b and give "ac", not "cab".
TEST_F(EditableBoxTest, ASelectionBeyondAReplacedTextIsRepairedWhenNextUsed) {
  T_EditableBox* box = Make("abcdef");
  box->GetSelection().Select(2, 5, 1);
  box->GetText() = "ab";
  EXPECT_TRUE(box->Copy());
  EXPECT_TRUE(box->Cut());
  EXPECT_EQ(T_EditableBox::GetClipboard().GetLength(), 0) << "nothing beyond the text is taken";
  EXPECT_EQ(Chars(*box), "ab");
  EXPECT_EQ(box->GetCaret(), 0);
  box->GetSelection().Select(1, 6, 1);
  box->GetText() = "ab";
  EXPECT_TRUE(box->HandleKey(Key(65, 'c'), true, false));
  EXPECT_EQ(Chars(*box), "cab");
  EXPECT_EQ(box->GetCaret(), 1);
}

// Position 6 does not exist in "ab", and the caret goes to 0, not to the new end at 2. The caret
// answered and the caret drawn have to agree, hence the point taken beforehand at 0.
TEST_F(EditableBoxTest, ACaretBeyondAReplacedTextIsDrawnWhereItIsRepaired) {
  T_EditableBox* box = Make("abcdef");
  box->SetCaret(0);
  const XPoint atStart = box->GetCursor().GetPosition();
  box->SetCaret(6);
  box->GetText() = "ab";
  box->Recompose(0, false);
  EXPECT_EQ(box->GetCaret(), 0);
  EXPECT_EQ(box->GetCursor().GetPosition(), atStart);
  EXPECT_TRUE(box->GetCursor().IsVisible());
}

}  // namespace

TEST_F(EditableBoxTest, APurgedPictureComesBackWithItsScrollSelectionAndHighlight) {
  XInstallMemoryManager(0);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "ab cd\r";
  T_EditableBox* box = Make(text.c_str(), XRect(0, 0, 100, 40));
  ASSERT_TRUE(box->SetTopLine(10, true));
  // Draws the box onto a fresh map and answers the pixels, read while the map is locked. Drawing
  // also rebuilds a purged picture, so the call after the purge both triggers the rebuild and
  // shows its result.
  auto drawn = [&] {
    XPixelMap target(XSize(100, 40));
    XPixelMapDrawer drawer(target);
    box->Draw(drawer, XRect(0, 0, 100, 40));
    XLockGuard lock(target);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 100; ++x) pixels.push_back(*target.GetPixelAddress(x, y));
    return pixels;
  };
  // A word selection from a point inside "cd" of line 10, and none.
  for (const int32_t extent : {6 * 10 + 4, 0}) {
    box->GetSelection().Select(6 * 10 + 1, extent ? extent : 6 * 10 + 1, extent ? 2 : 1);
    const int32_t start = box->GetSelection().GetStart(), end = box->GetSelection().GetEnd();
    const std::vector<uint8_t> before = drawn();
    XPurgeAll();
    // Makes sure the purge did drop the pixels; otherwise the comparison below would prove
    // nothing.
    ASSERT_EQ(box->GetSpriteData()->GetPixelMap(), nullptr);
    EXPECT_EQ(drawn(), before) << extent;
    EXPECT_EQ(box->GetTopLine(), 10);
    EXPECT_EQ(box->GetSelection().GetStart(), start) << "the selection stays";
    EXPECT_EQ(box->GetSelection().GetEnd(), end);
    // The extent stays the very point that was given, 64, even though it lies inside a word.
    EXPECT_EQ(box->GetSelection().GetExtent(), extent ? extent : 6 * 10 + 1);
  }
}

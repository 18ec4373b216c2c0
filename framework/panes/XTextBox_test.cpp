/*
 * Drives an XTextBox through its public calls, as a window would, and checks its text, selection,
 * undo steps, clipboard, beeps and drawing. Keys go in through DispatchKeyDown and commands
 * through DispatchCommand; a command such as Cut is only posted, so DrainPostedCallbacks has to
 * run before its effect can be checked. Text changes and keys the box does not handle travel on to
 * a root that counts them. The command history, text clipboard, focus, beep count and current
 * tracker outlive a test, so the TextBoxTest fixture puts them back to a known state around each
 * one.
 */
#include "framework/panes/XTextBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/appbase/XMenu.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XClock.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XScreenMetrics.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/ZTextBoxCommand.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"

using namespace panes_testing;

namespace {

XEvent Click(int32_t x, int32_t y, int32_t clicks = 1, bool shift = false) {
  return MouseEvent(XPoint(x, y), shift ? kShift : 0, clicks);
}

// A window's root that counts the 'TXTC' commands reaching it.
class CommandRoot : public HostedRoot {
 public:
  explicit CommandRoot(XPaneHost* host) : HostedRoot(host, XRect(0, 0, 400, 100)) {}
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    if (id == XTextBox::kTextChanged) ++changes;
    return true;
  }
  bool HandleKeyDown(XEvent* event) override {
    ++keysReachingRoot;
    return true;
  }
  int changes = 0;
  int keysReachingRoot = 0;
};

// Logs the fills, frames and text runs drawn, with their colours.
class LogDrawer : public NullDrawer {
 public:
  void FrameRect(const XRect& r, const XColor& c, XPoint, int32_t) override { Note("frame", r, c); }
  void FillRect(const XRect& r, const XColor& c, int32_t) override { Note("fill", r, c); }
  void DrawText(const char* text, const XRect&, const XTextStyle& style) override {
    log.push_back(std::string("text ") + text + " " + ColorText(style.GetColor()));
  }

  Log log;

 private:
  static std::string ColorText(const XColor& c) {
    return std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," +
           std::to_string(c.GetBlue());
  }
  void Note(const char* what, const XRect& r, const XColor& c) {
    log.push_back(std::string(what) + " " + Text(r) + " " + ColorText(c));
  }
};

const XColor kHighlight(0, 0, 128);
const XColor kWhite(255, 255, 255);
const XColor kBlack(0, 0, 0);

// Member order matters: headless is in place before the other members and the constructor body and
// goes away after them, and host precedes root, which is built from its address.
class TextBoxTest : public ::testing::Test {
 protected:
  // Beeps and the system clipboard stay in memory, whatever the environment.
  ScopedHeadlessBackend headless;

  TextBoxTest() {
    // Must come before MakeBox: building a box imports the system clipboard once, and that import
    // must find nothing left over from an earlier test.
    XTextBox::ResetTextClipboard();
    platform::SetHeadlessClipboardText(std::nullopt);
    XCommandHistory::Get().Clear();
    XCommandHistory::Get().SetLimit(10);
    platform::ResetBeepCount();
    XMenu::ResetCommandStates();
    box = MakeBox(20);
    XCmdTarget::SetFocus(box);
  }
  ~TextBoxTest() override {
    // A test may end in mid drag, so the tracker goes first. This pointer and box may both be
    // null, which delete accepts.
    delete XBaseTracker::GetCurrentBase();
    delete box;
    // Runs what is still posted after the box is gone, so that nothing is left for the next test.
    DrainPostedCallbacks();
    XCommandHistory::Get().Clear();
    XCommandHistory::Get().SetLimit(1);
    XCmdTarget::SetFocus(nullptr);
  }

  XTextBox* MakeBox(int32_t maxLength, XRect frame = XRect(10, 10, 210, 40)) {
    return new XTextBox(XMakeCode("TxBx"), &root, frame, kHighlight, kWhite, maxLength, XFont(), kBlack,
                        kWhite);
  }
  // Keys as the window sends them, then the posted commands run.
  void Press(const XEvent& e) {
    box->DispatchKeyDown(const_cast<XEvent*>(&e));
    DrainPostedCallbacks();
  }
  void Type(const std::string& text) {
    // Key code 0 leaves only the character to act on; otherwise a '%', whose code is 37, could be
    // taken for Left.
    for (char c : text) Press(KeyEvent(0, c));
  }
  void Command(uint32_t id) {
    box->DispatchCommand(id, box);
    DrainPostedCallbacks();
  }
  std::string TextOf() const { return box->GetText().c_str(); }
  std::pair<int32_t, int32_t> Selection() const { return {box->GetSelectionStart(), box->GetSelectionEnd()}; }
  int32_t UndoSteps() const { return XCommandHistory::Get().GetUndoList().GetCount(); }

  platform::ManualClock clock{1000};
  platform::ScopedClock clockScope{clock};
  FakeHost host;
  CommandRoot root{&host};
  XTextBox* box = nullptr;
};

TEST_F(TextBoxTest, TypingIsOneUndoStepThatUndoesAndRedoes) {
  Type("abc");
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(root.changes, 3);
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "");
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  XCommandHistory::Get().Redo();
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  EXPECT_EQ(root.changes, 3);  // restoring sends nothing
}

TEST_F(TextBoxTest, AMoveOfTheCaretEndsTheTypingGroupButScrollingDoesNot) {
  Type("ab");
  // The caret goes from 2 to 1, so the c lands between the letters and opens a second group.
  Press(KeyEvent(37));  // Left
  Type("c");
  EXPECT_EQ(TextOf(), "acb");
  EXPECT_EQ(UndoSteps(), 2);

  XCommandHistory::Get().Clear();
  box->SetText("", false);
  Type("ab");
  // End scrolls without moving the caret, so c joins the group of "ab" and the count stays at 1.
  Press(KeyEvent(35));  // End
  Type("c");
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(UndoSteps(), 1);
}

// A group that ends where it began (a Backspace and a retyped character)
// leaves the box's selection as its after snapshot had it, once undone.
TEST_F(TextBoxTest, TypingAfterAnUndoIsANewStepOfItsOwn) {
  box->SetText("abc", false);
  // SetText leaves the caret at 3. Backspace takes the c and z fills its place, so the group
  // starts and ends with the caret at 3.
  Press(KeyEvent(8));
  Type("z");
  ASSERT_EQ(TextOf(), "abz");
  XCommandHistory::Get().Undo();
  ASSERT_EQ(TextOf(), "abc");
  Type("q");
  EXPECT_EQ(TextOf(), "abcq");
  // The undone group has left the undo list, so the one step counted is the new group of q.
  ASSERT_EQ(UndoSteps(), 1);
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "abc");
}

TEST_F(TextBoxTest, BackspaceAndDeleteEditAndJoinTheTypingGroup) {
  Type("abcd");
  Press(KeyEvent(8));  // Backspace
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  box->SetSelection(1, 1, true);
  Press(KeyEvent(46));  // Delete
  EXPECT_EQ(TextOf(), "ac");
  EXPECT_EQ(Selection(), std::make_pair(1, 1));
  box->SetSelection(0, 2, true);
  Press(KeyEvent(8));
  EXPECT_EQ(TextOf(), "");
}

TEST_F(TextBoxTest, BackspaceAtTheStartAndDeleteAtTheEndKeepThePreviousUndoStep) {
  // With room for one step, an empty step pushed by either key would evict the typing, and the
  // undo below could no longer clear the text.
  XCommandHistory::Get().SetLimit(1);
  Type("ab");
  box->SetSelection(0, 0, true);
  Press(KeyEvent(8));
  box->SetSelection(2, 2, true);
  Press(KeyEvent(46));
  EXPECT_EQ(TextOf(), "ab");
  EXPECT_EQ(root.changes, 2);
  ASSERT_EQ(UndoSteps(), 1);
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "");  // the typing is still what undo undoes
}

TEST_F(TextBoxTest, WordMovesAndWordSelection) {
  box->SetText("abc def", false);
  box->SetSelection(0, 0, false);
  Press(KeyEvent(39, 0, kControl));
  EXPECT_EQ(box->GetSelectionStart(), 4);
  Press(KeyEvent(39, 0, kControl));
  EXPECT_EQ(box->GetSelectionStart(), 7);
  Press(KeyEvent(37, 0, kControl));
  EXPECT_EQ(box->GetSelectionStart(), 4);
  Press(KeyEvent(37, 0, kControl));
  EXPECT_EQ(box->GetSelectionStart(), 0);

  // A word takes its trailing blank along, so "abc " is 0 to 4, while "def" stops at the end of
  // the text, 7. Asked for the blank itself, the box selects nothing and puts the caret at 3.
  box->SelectWordAt(1);
  EXPECT_EQ(Selection(), std::make_pair(0, 4));
  box->SelectWordAt(5);
  EXPECT_EQ(Selection(), std::make_pair(4, 7));
  box->SelectWordAt(3);  // the blank
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

TEST_F(TextBoxTest, ShiftArrowsMoveTheFreeEndAroundTheAnchor) {
  box->SetText("abcdefghij", false);
  box->SetSelection(5, 5, false);
  // The anchor stays at 5. The free end goes to 4, 3 and 4, then to 0 with Up and to 10 with Down,
  // where the range flips to the other side of the anchor.
  const struct {
    int32_t key;
    std::pair<int32_t, int32_t> expected;
  } steps[] = {{37, {4, 5}}, {37, {3, 5}}, {39, {4, 5}}, {38, {0, 5}}, {40, {5, 10}}};
  for (const auto& step : steps) {
    Press(KeyEvent(step.key, 0, kShift));
    EXPECT_EQ(Selection(), step.expected) << "key " << step.key;
  }
}

TEST_F(TextBoxTest, ArrowsFromASelectionLandOneBeyondItsEnds) {
  // With 2 to 6 selected, Left lands on 2 - 1 = 1 and Right on 6 + 1 = 7. In the six-letter text 7
  // lies past the end and is held at 6. Up and Down go to the start and the end.
  const struct {
    const char* text;
    int32_t key;
    int32_t caret;
  } cases[] = {
      {"abcdefghij", 37, 1}, {"abcdefghij", 39, 7}, {"abcdef", 39, 6}, {"abcdef", 38, 0}, {"abcdef", 40, 6}};
  for (const auto& c : cases) {
    box->SetText(c.text, false);
    box->SetSelection(2, 6, false);
    Press(KeyEvent(c.key));
    EXPECT_EQ(Selection(), std::make_pair(c.caret, c.caret)) << c.text << " key " << c.key;
  }
}

TEST_F(TextBoxTest, ACaretMoveShowsTheCaretForAPauseOnTheClock) {
  box->SetText("abc", false);
  // Nothing in the test advances the manual clock, so the 75 ms come from the pause inside the key
  // handling; the caret is hidden again afterwards.
  const int32_t before = XGetMilliseconds();
  Press(KeyEvent(37));
  EXPECT_EQ(XElapsed(XGetMilliseconds(), before), 75);
  EXPECT_FALSE(box->IsCaretShown());
}

TEST_F(TextBoxTest, TypingOverASelectionReplacesItAndReportsOnce) {
  box->SetText("abc", false);
  // The count starts again here, so that only the typing is measured: one report for the
  // replacement, not one for the removal and another for the x.
  root.changes = 0;
  box->SetSelection(1, 2, true);
  Type("x");
  EXPECT_EQ(TextOf(), "axc");
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  EXPECT_EQ(root.changes, 1);
}

TEST_F(TextBoxTest, TheMaximumLengthCutsPastedTextAndRefusesTypingWithABeep) {
  // Five less the four characters present leaves room for the x alone: y and z are dropped with
  // one beep, and the text is then full when q comes.
  box->SetMaxLength(5, false);
  box->SetText("abcd", false);
  XTextBox::SetTextClipboard("xyz");
  Command(XTextBox::kPasteCommand);
  EXPECT_EQ(TextOf(), "abcdx");
  EXPECT_EQ(platform::BeepCount(), 1);
  const int32_t steps = UndoSteps();
  Type("q");
  EXPECT_EQ(TextOf(), "abcdx");
  EXPECT_EQ(platform::BeepCount(), 2);
  EXPECT_EQ(UndoSteps(), steps);  // a refused key leaves no empty step
}

TEST_F(TextBoxTest, SetTextAndSetMaxLengthCutTheText) {
  // The limit cuts both text set later and text already there, and the caret follows the cut end
  // from 3 to 2. The three calls give two reports, as the first finds an empty text with nothing
  // to cut.
  box->SetMaxLength(3, false);
  box->SetText("abcdef", false);
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  box->SetMaxLength(2, false);
  EXPECT_EQ(TextOf(), "ab");
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  EXPECT_EQ(root.changes, 2);
}

TEST_F(TextBoxTest, CutCopyPasteClearAndSelectAllRunAsUndoableSteps) {
  box->SetText("hello world", false);
  Command(XTextBox::kSelectAllCommand);
  EXPECT_EQ(Selection(), std::make_pair(0, 11));
  // Cutting 0 to 6 leaves "world", pasting at 5 gives "worldhello " and clearing 0 to 5 leaves
  // "hello ". Three undos walk that back, and the single redo repeats the cut alone.
  box->SetSelection(0, 6, false);
  box->DispatchCommand(XTextBox::kCutCommand, box);
  EXPECT_EQ(TextOf(), "hello world");  // runs later, from the posted callbacks
  DrainPostedCallbacks();
  EXPECT_EQ(TextOf(), "world");
  EXPECT_EQ(XTextBox::GetTextClipboard(), "hello ");
  box->SetSelection(5, 5, false);
  Command(XTextBox::kPasteCommand);
  EXPECT_EQ(TextOf(), "worldhello ");
  box->SetSelection(0, 5, false);
  Command(XTextBox::kClearCommand);
  EXPECT_EQ(TextOf(), "hello ");
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "worldhello ");
  XCommandHistory::Get().Undo();
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "hello world");
  XCommandHistory::Get().Redo();
  EXPECT_EQ(TextOf(), "world");
}

TEST_F(TextBoxTest, CopyWithoutASelectionIsStillAStepAndUndoingACopyRestoresTheClipboard) {
  box->SetText("abc", false);
  XTextBox::SetTextClipboard("old");
  Command(XTextBox::kCopyCommand);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(XTextBox::GetTextClipboard(), "old");
  box->SetSelection(0, 2, false);
  Command(XTextBox::kCopyCommand);
  EXPECT_EQ(XTextBox::GetTextClipboard(), "ab");
  // The second copy replaced "old", so its undo has to put back the clipboard text, although the
  // box's own text never changed.
  XCommandHistory::Get().Undo();
  EXPECT_EQ(XTextBox::GetTextClipboard(), "old");
}

TEST_F(TextBoxTest, TheClearKeySendsTheClearCommandOnlyWithASelection) {
  box->SetText("abc", false);
  Press(KeyEvent(12));
  EXPECT_EQ(UndoSteps(), 0);
  box->SetSelection(0, 1, false);
  Press(KeyEvent(12));
  EXPECT_EQ(TextOf(), "bc");
}

TEST_F(TextBoxTest, PastedOutsideTextIsCutToItsFirstLineOfAcceptableCharacters) {
  // The literal is split after \xE9 because a hex escape takes in every hex digit that follows and
  // would swallow the c. The tab and the 0xE9 byte are dropped and the text ends at the carriage
  // return, leaving "abc". This is no cut for length, so nothing beeps.
  XTextBox::SetTextClipboard(
      "a\tb\xE9"
      "c\r\nnext line");
  Command(XTextBox::kPasteCommand);
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_EQ(platform::BeepCount(), 0);
}

// The import happens once per process: each test starts and ends with a
// text clipboard that the next box imports again, on the in-memory clipboard.
class TextBoxClipboard : public ::testing::Test {
 protected:
  TextBoxClipboard() { Reset(std::nullopt); }
  ~TextBoxClipboard() override { Reset(std::nullopt); }
  // The two calls belong together: the first makes the next box import again, the second decides
  // what that import finds.
  static void Reset(std::optional<std::string> system) {
    XTextBox::ResetTextClipboard();
    platform::SetHeadlessClipboardText(std::move(system));
  }
  ScopedHeadlessBackend headless;
};

TEST_F(TextBoxClipboard, TheSystemClipboardIsReadOnceAndAtMost1024BytesUpToANul) {
  FakeHost host;
  HostedRoot root(&host, XRect(0, 0, 100, 100));
  // 2000 bytes are cut to 1024. The second text needs its length of 5 spelled out, since a plain
  // literal would already end at the NUL; the import has to stop there itself and keep 2.
  const struct {
    std::string system;
    size_t expected;
  } cases[] = {{std::string(2000, 'q'), 1024}, {std::string("ab\0cd", 5), 2}, {"", 0}};
  for (const auto& c : cases) {
    Reset(c.system);
    XTextBox first(1, &root, XRect(0, 0, 50, 20), 10, XFont(), XColor(), XColor(255, 255, 255));
    EXPECT_EQ(XTextBox::GetTextClipboard().length(), c.expected);
    // No case expects the 5 characters of "later", so a second import by the next box would show
    // up as a wrong length.
    platform::SetHeadlessClipboardText(std::string("later"));
    XTextBox second(2, &root, XRect(0, 20, 50, 40), 10, XFont(), XColor(), XColor(255, 255, 255));
    EXPECT_EQ(XTextBox::GetTextClipboard().length(), c.expected);
  }
  Reset(std::nullopt);
  XTextBox none(3, &root, XRect(0, 0, 50, 20), 10, XFont(), XColor(), XColor(255, 255, 255));
  EXPECT_EQ(XTextBox::GetTextClipboard().length(), 0u);
}

TEST_F(TextBoxTest, TheFirstClickOnlyFocusesAndTheNextPlacesTheCaret) {
  box->SetText("abcdef", false);
  box->SetSelection(0, 0, false);
  XCmdTarget::SetFocus(nullptr);
  // The unfocused box takes the focus and nothing else: no tracker is made and the caret stays at
  // 0. The second press lies right of the text and puts the caret after the last character, at 6.
  box->DoMouseDown(Click(200, 5));
  EXPECT_EQ(XCmdTarget::GetFocus(), box);
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  box->DoMouseDown(Click(200, 5));
  box->DoMouseUp(Click(200, 5));
  EXPECT_EQ(Selection(), std::make_pair(6, 6));
  EXPECT_EQ(box->GetAnchor(), 6);
}

TEST_F(TextBoxTest, ADoubleClickDragInsideAWordSelectsTheWord) {
  box->SetText("abc def", false);
  // The x of the border between a and b: the left edge of the text, less the scroll offset, plus
  // the width of the first character.
  const int32_t inFirst = box->GetTextRect().left - box->GetScrollOffset() + box->TextWidth(0, 1);
  box->DoMouseDown(Click(inFirst, 5, 2));
  EXPECT_EQ(Selection(), std::make_pair(0, 4));
  // One pixel of movement keeps the event from being dropped as unmoved and still stays inside the
  // word.
  box->DoMouseMove(MouseAt(inFirst + 1, 5));
  EXPECT_EQ(Selection(), std::make_pair(0, 4));
  box->DoMouseUp(MouseAt(inFirst + 1, 5));
  EXPECT_EQ(Selection(), std::make_pair(0, 4));
  EXPECT_EQ(box->GetAnchor(), -1);
}

TEST_F(TextBoxTest, ShiftClickExtendsTheSelection) {
  box->SetText("abcdef", false);
  box->SetSelection(1, 1, false);
  box->DoMouseDown(Click(200, 5, 1, true));
  box->DoMouseUp(Click(200, 5, 1, true));
  EXPECT_EQ(Selection(), std::make_pair(1, 6));
}

TEST_F(TextBoxTest, DraggingOutsideTheBoxScrollsAtMostEvery200Milliseconds) {
  box->SetMaxLength(100, false);
  box->SetText("the quick brown fox jumps over the lazy dog again", false);
  box->SetSelection(0, 0, false);
  box->DoMouseDown(Click(5, 5));
  const int updatesBefore = host.updates;
  box->DoMouseMove(MouseAt(100, 5));  // inside: at once
  EXPECT_EQ(host.updates, updatesBefore + 1);
  const int32_t inside = box->GetSelectionEnd();
  clock.Advance(10);
  box->DoMouseMove(MouseAt(400, 5));  // outside within 200 ms: nothing
  EXPECT_EQ(host.updates, updatesBefore + 1);
  EXPECT_EQ(box->GetSelectionEnd(), inside);
  // 210 ms have now passed since the move that took effect, more than the 200 needed. The x is 401
  // because a tracker may drop a move to the same point as the last one.
  clock.Advance(200);
  box->DoMouseMove(MouseAt(401, 5));
  EXPECT_EQ(host.updates, updatesBefore + 2);
  EXPECT_GT(box->GetSelectionEnd(), inside);
  EXPECT_GT(box->GetScrollOffset(), 0);
  box->DoMouseUp(MouseAt(401, 5));
}

TEST_F(TextBoxTest, HomeAndEndScrollButLeaveTheSelection) {
  box->SetMaxLength(100, false);
  box->SetText(std::string(60, 'w').c_str(), false);
  box->SetSelection(3, 3, false);
  // End brings the last of the 60 characters, index 59, into view while the caret stays at 3. Home
  // goes back to -1, the offset of a text that is not scrolled.
  Press(KeyEvent(35));
  EXPECT_GT(box->GetScrollOffset(), 0);
  EXPECT_TRUE(box->IsCharVisible(59));
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  Press(KeyEvent(36));
  EXPECT_EQ(box->GetScrollOffset(), -1);
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  box->SetText("", false);
  Press(KeyEvent(35));  // an empty text shows its start
  EXPECT_EQ(box->GetScrollOffset(), -1);
}

TEST_F(TextBoxTest, TheFocusedBoxFillsTheSelectionAndDrawsThreeRuns) {
  box->SetText("abcd", false);
  box->SetSelection(1, 2, false);
  LogDrawer d;
  // ElementsAre fixes the order as well: background, selection, text, frame. Were the selection
  // filled after the text, it would cover the b.
  box->DrawContent(d, nullptr);
  EXPECT_THAT(d.log, ::testing::ElementsAre(
                         "fill (1,1,199,29) 255,255,255",
                         "fill " + Text(box->GetSelectionRect() + XPoint(1, 0)) + " 0,0,128", "text a 0,0,0",
                         "text b 255,255,255", "text cd 0,0,0", "frame (0,0,200,30) 0,0,0"));
}

TEST_F(TextBoxTest, ADisabledBoxDrawsGreyWithoutSelectionAndPassesKeysOn) {
  box->SetText("abcd", false);
  box->SetSelection(1, 2, false);
  // The selection still splits the text into three runs, but it is not filled and all three are
  // grey. Both keys below go on to the root and leave the text alone.
  box->SetEnabled(false, false);
  LogDrawer d;
  box->DrawContent(d, nullptr);
  EXPECT_THAT(
      d.log, ::testing::ElementsAre("fill (1,1,199,29) 255,255,255", "text a 197,197,197",
                                    "text b 197,197,197", "text cd 197,197,197", "frame (0,0,200,30) 0,0,0"));
  Press(KeyEvent(0, 'x'));
  Press(KeyEvent(8));
  EXPECT_EQ(TextOf(), "abcd");
  EXPECT_EQ(root.keysReachingRoot, 2);
  EXPECT_FALSE(box->CanTakeFocus());
}

TEST_F(TextBoxTest, PassThroughKeysAndCommandChordsAreNotTyped) {
  for (int32_t key : {9, 13, 27}) Press(KeyEvent(key, key));
  Press(KeyEvent('C', 'c', kControl));
  Press(KeyEvent('C', 'c', kAlt));
  EXPECT_EQ(TextOf(), "");
  EXPECT_EQ(root.keysReachingRoot, 5);
}

TEST_F(TextBoxTest, TheCaretBlinksOnlyWhileFocusedWithoutASelection) {
  EXPECT_FALSE(box->IsStopped());
  // Each OnTime flips the caret: shown, then hidden. With 0 to 1 selected the next call leaves it
  // hidden, and losing the focus stops the box.
  box->OnTime();
  EXPECT_TRUE(box->IsCaretShown());
  box->OnTime();
  EXPECT_FALSE(box->IsCaretShown());
  box->SetText("ab", false);
  box->SetSelection(0, 1, false);
  box->OnTime();
  EXPECT_FALSE(box->IsCaretShown());
  XCmdTarget::SetFocus(nullptr);
  EXPECT_TRUE(box->IsStopped());
}

TEST_F(TextBoxTest, TheCommandStatusPassRecordsStatesWithoutAMenu) {
  box->SetText("abc", false);
  // Without a selection Cut is off, and with an empty clipboard so is Paste. The second pass has a
  // selection and a clipboard text, which turn on Copy, Clear and Paste.
  box->OnBroadcast();
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kCutCommand), false);
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kPasteCommand), false);
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kSelectAllCommand), true);
  box->SetSelection(0, 1, false);
  XTextBox::SetTextClipboard("x");
  box->OnBroadcast();
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kCopyCommand), true);
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kClearCommand), true);
  EXPECT_EQ(XMenu::GetCommandState(XTextBox::kPasteCommand), true);
  // Forgets the true recorded by the earlier pass, which would otherwise hide what the disabled
  // box does.
  XMenu::ResetCommandStates();
  box->SetEnabled(false, false);
  box->OnBroadcast();
  EXPECT_FALSE(XMenu::GetCommandState(XTextBox::kSelectAllCommand));
}

TEST_F(TextBoxTest, SelectionEndsAreCutToTheTextAndPutInOrder) {
  box->SetText("abcdef", false);
  // The ends 5 and 2 are swapped, so Delete removes cde and leaves "abf"; -3 and 99 are then cut
  // to 0 and the length, 3.
  box->SetSelection(5, 2, true);
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  Press(KeyEvent(46));
  EXPECT_EQ(TextOf(), "abf");
  box->SetSelection(-3, 99, false);
  EXPECT_EQ(Selection(), std::make_pair(0, 3));
}

TEST_F(TextBoxTest, NumbersReadAndWriteAndATextThatIsNoNumberRaises) {
  box->SetNumber(-42, false);
  EXPECT_EQ(TextOf(), "-42");
  box->SetText("  17 ", false);
  EXPECT_EQ(box->GetValue(), 17);
  box->SetText("12a", false);
  EXPECT_THROW(box->GetValue(), XStrToIntException);
}

TEST_F(TextBoxTest, CommandsOfADestroyedBoxUndoAndRedoNothing) {
  Type("ab");
  box->SetSelection(0, 2, false);
  Command(XTextBox::kCopyCommand);
  ASSERT_EQ(UndoSteps(), 2);
  delete box;
  // Keeps the fixture's destructor from deleting the box twice. The history still holds the typing
  // and the copy; getting through the calls below without touching the destroyed box is the whole
  // check.
  box = nullptr;
  XCommandHistory::Get().Undo();
  XCommandHistory::Get().Undo();
  XCommandHistory::Get().Redo();
  XCommandHistory::Get().Clear();
  SUCCEED();
}

TEST_F(TextBoxTest, APostedCommandWhoseBoxIsGoneDoesNothing) {
  box->SetText("abc", false);
  box->SetSelection(0, 1, false);
  // Posts the cut without running it, so the box is deleted in between. Had it run, "a" would be
  // on the clipboard.
  box->DispatchCommand(XTextBox::kCutCommand, box);
  delete box;
  box = nullptr;
  DrainPostedCallbacks();
  XCommandHistory::Get().Undo();
  EXPECT_EQ(XTextBox::GetTextClipboard(), "");
}

TEST_F(TextBoxTest, ATypingGroupDeletedByTheHistoryIsDroppedByItsBox) {
  XCommandHistory::Get().SetLimit(1);
  Type("ab");
  ASSERT_NE(box->GetTypingCommand(), nullptr);
  XTextBox* other = MakeBox(20, XRect(10, 50, 210, 80));
  other->SetText("x", false);
  other->SetSelection(0, 1, false);
  other->DispatchCommand(XTextBox::kCopyCommand, other);
  DrainPostedCallbacks();  // the copy pushes the typing group out
  EXPECT_EQ(box->GetTypingCommand(), nullptr);
  // The dropped group must not be continued: c opens a new one, so its undo stops at "ab" instead
  // of an empty text.
  Type("c");
  EXPECT_EQ(TextOf(), "abc");
  XCommandHistory::Get().Undo();
  EXPECT_EQ(TextOf(), "ab");
  delete other;
}

TEST_F(TextBoxTest, TheRecordReadsBack) {
  delete box;
  // The colours all differ, so two swapped in the record would show. The limit starts at 3 and
  // goes up to 10 before the text is set, or "abcdef" would be cut to "abc".
  box = new XTextBox(7, &root, XRect(1, 2, 101, 22), XColor(1, 2, 3), XColor(4, 5, 6), 3,
                     XFont("system", 14, XFont::kBold), XColor(7, 8, 9), XColor(10, 11, 12));
  box->SetBorder(false);
  box->SetMaxLength(10, false);
  box->SetText("abcdef", false);
  XOutHandleStream out;
  box->Write(out);
  XInHandleStream in(out.GetHandle());
  XTextBox copy(in);
  EXPECT_EQ(copy.GetClassTag(), XTextBox::kClassTag);
  EXPECT_EQ(copy.GetID(), 7u);
  EXPECT_EQ(copy.GetFrame(), XRect(1, 2, 101, 22));
  EXPECT_EQ(copy.GetFont().GetSize(), 14);
  EXPECT_EQ(copy.GetFont().GetStyle(), XFont::kBold);
  EXPECT_EQ(copy.GetHighlightColor(), XColor(1, 2, 3));
  EXPECT_EQ(copy.GetSelectedTextColor(), XColor(4, 5, 6));
  EXPECT_EQ(copy.GetTextColor(), XColor(7, 8, 9));
  EXPECT_EQ(copy.GetBackgroundColor(), XColor(10, 11, 12));
  EXPECT_FALSE(copy.HasBorder());
  EXPECT_EQ(copy.GetMaxLength(), 10);
  EXPECT_EQ(copy.GetMargin(), XPoint(1, 1));
  EXPECT_EQ(copy.GetScrollOffset(), -1);
  EXPECT_EQ(std::string(copy.GetText().c_str()), "abcdef");
}

TEST_F(TextBoxTest, ARecordOfABoxLargerThanAnyWindowIsRefused) {
  // 0x10000 is 65536, tried as a width and as a height. The last frame has its right edge far left
  // of its left one, a width of -2147483050. Writing such a box works; reading the record back
  // raises.
  for (const XRect& frame :
       {XRect(0, 0, 0x10000, 20), XRect(0, 0, 20, 0x10000), XRect(50, 0, -2147483000, 20)}) {
    XTextBox wild(7, &root, frame, kHighlight, kWhite, 10, XFont(), kBlack, kWhite);
    XOutHandleStream out;
    wild.Write(out);
    XInHandleStream in(out.GetHandle());
    EXPECT_THROW(XTextBox copy(in), CFileException) << Text(frame);
  }
}

TEST(TextBoxColours, TheSystemColourConstructorFillsTheSelectionWithTheHighlightColour) {
  FakeHost host;
  HostedRoot root(&host, XRect(0, 0, 100, 100));
  XTextBox box(1, &root, XRect(0, 0, 50, 20), 10, XFont(), XColor(1, 1, 1), XColor(255, 255, 255));
  EXPECT_EQ(box.GetHighlightColor(), GetHighlightColor());
  // White stands out on the dark highlight.
  EXPECT_EQ(box.GetSelectedTextColor(), XColor(255, 255, 255));
}

}  // namespace

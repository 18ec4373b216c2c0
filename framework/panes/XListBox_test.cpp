/*
 * Drives a list box through simulated clicks, drags, keys and direct calls, then checks what is
 * selected, which row is at the top and how many notices went out. The fixture builds a list with
 * numbered rows, moves its clock by hand and records commands in a log that Commands counts by
 * code. Selection gives the selected rows as a comma-separated string. Most expected numbers
 * follow from 16-pixel rows inside a 5-pixel inset, so a 110-pixel frame shows six rows. Setup
 * steps send notices too, so tests that count them clear the log first.
 */
#include "framework/panes/XListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/core/XCursor.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/panes/ListBoxTesting.h"
#include "framework/panes/XWinScrollBar.h"
#include "platform/headless/HeadlessSession.h"

using namespace panes_testing;

namespace {

// These match the Windows virtual-key codes; 37 and 39, left out here, are the left and right
// arrows.
constexpr int32_t kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;

// Geometry

TEST_F(ListBoxTest, TheVisibleCountIsTheWholeRowsInsideTheInset) {
  RowList* list = MakeList(0);
  EXPECT_EQ(list->GetVisibleCount(), 6);  // (110 - 10) / 16
  // A height of 8 is less than the two insets together, so the inner height is -2 and must count
  // as no rows, not as a negative number.
  list->SetFrame(XRect(0, 0, 100, 8), false);
  EXPECT_EQ(list->GetVisibleCount(), 0);
  list->SetFrame(XRect(0, 0, 100, 110), false);
  // An item height of zero would be the divisor for both the visible count and the hit test, so
  // each needs an answer without dividing: 0 rows and row -1.
  list->SetItemHeight(0);
  EXPECT_EQ(list->GetVisibleCount(), 0);
  EXPECT_EQ(list->ItemAt(XPoint(20, 20)), -1);
}

// A streamed frame can be anything; its height wraps rather than overflows.
TEST_F(ListBoxTest, AFrameOfAnyHeightGivesNoRowsOrWholeRows) {
  RowList* list = MakeList(3);
  // Taking the insets off a very negative height wraps to a large positive one: INT32_MIN + 9 less
  // 10 is INT32_MAX. The answer must still be 0. In the third case the height itself wraps, as
  // INT32_MAX + 5 becomes INT32_MIN + 4. The last case is a true huge height with 134217727 whole
  // rows.
  const struct {
    XRect frame;
    int32_t visible;
  } cases[] = {{XRect(0, 0, 100, INT32_MIN), 0},
               {XRect(0, 0, 100, INT32_MIN + 9), 0},
               {XRect(0, -5, 100, INT32_MAX), 0},
               {XRect(0, 0, 100, INT32_MAX), (INT32_MAX - 10) / RowList::kRowHeight}};
  for (const auto& c : cases) {
    list->SetFrame(c.frame, false);
    EXPECT_EQ(list->GetVisibleCount(), c.visible) << c.frame.bottom;
    // Scrolling and selecting with no visible rows must not push the top below zero; a position
    // worked out as row - visible + 1 has to stand up to both extremes.
    list->ScrollTo(2);
    list->SelectOnly(2, false);
    EXPECT_GE(list->GetTop(), 0);
  }
}

// 100 pixels of inner height hold six 16-pixel bands and a 4-pixel strip:
// the row is the band under the point.
TEST_F(ListBoxTest, ThePointFindsTheRowDrawnUnderIt) {
  RowList* list = MakeList(20);
  struct Case {
    int32_t y;
    // The row is (y - 5) / 16, so 84 gives 79 / 16 = 4 and 85 gives 5. At 104 the division gives
    // 6, but that row isn't drawn, so the strip under the sixth band belongs to row 5. The inner
    // area ends before 105.
    int32_t row;
  } cases[] = {{5, 0}, {20, 0}, {21, 1}, {84, 4}, {85, 5}, {100, 5}, {104, 5}, {4, -1}, {105, -1}};
  for (const Case& c : cases) EXPECT_EQ(list->ItemAt(XPoint(20, c.y)), c.row) << "y " << c.y;
  // The sides are cut off in the same way: 4 lies left of the inset, and 95 is the first pixel
  // past the inner right edge.
  EXPECT_EQ(list->ItemAt(XPoint(4, 21)), -1);
  EXPECT_EQ(list->ItemAt(XPoint(95, 21)), -1);
  // Scrolling down goes just far enough to make row 9 the last visible one, so the top is 9 - 6 +
  // 1 = 4. The second band, at y 21, then holds row 5.
  list->ScrollTo(9);
  EXPECT_EQ(list->GetTop(), 4);
  EXPECT_EQ(list->ItemAt(XPoint(20, 21)), 5);
}

TEST_F(ListBoxTest, AClickSelectsTheRowDrawnUnderThePointer) {
  RowList* list = MakeList(20);
  // The two points are the first pixels of bands 1 and 5, where an error of one in the inset would
  // select the row above.
  Click(*list, XPoint(20, 21));
  EXPECT_EQ(Selection(*list), "1");
  Click(*list, XPoint(20, 85));
  EXPECT_EQ(Selection(*list), "5");
}

// Mouse

TEST_F(ListBoxTest, TheFirstClickOnlyFocusesTheSecondSelects) {
  RowList* list = MakeList(5);
  // MakeList leaves the list focused, so the focus has to be taken away for the first click to be
  // the one that restores it.
  XCmdTarget::SetFocus(nullptr);
  Click(*list, RowPoint(2));
  EXPECT_EQ(XCmdTarget::GetFocus(), list);
  EXPECT_EQ(Selection(*list), "");
  Click(*list, RowPoint(2));
  EXPECT_EQ(Selection(*list), "2");
  // One notice for two clicks shows that the focusing click sent none.
  EXPECT_EQ(Commands("LSTS"), 1);
}

TEST_F(ListBoxTest, ADoubleClickOnASelectedRowSendsDoubleClickedElseSelects) {
  RowList* list = MakeList(5);
  Click(*list, RowPoint(1));
  // The last two arguments are the modifiers and the click count. Row 1 is already selected, so
  // this counts as a double-click on it.
  Click(*list, RowPoint(1), 0, 2);
  EXPECT_EQ(Commands("LSTD"), 1);
  // Row 3 isn't selected yet, so the same click count selects it instead and the number of
  // double-click notices stays at 1.
  Click(*list, RowPoint(3), 0, 2);
  EXPECT_EQ(Commands("LSTD"), 1);
  EXPECT_EQ(Selection(*list), "3");
}

TEST_F(ListBoxTest, AClickBelowTheLastRowClearsTheSelectionWithOneNotice) {
  RowList* list = MakeList(3, XRect(0, 0, 100, 110), true);
  list->SelectAll(true, false);
  log.clear();
  // Band 4 is inside the view but past the three rows. Clearing three selected rows must give one
  // notice, not three, and the second click has nothing left to clear, so it gives none.
  Click(*list, RowPoint(4));
  EXPECT_EQ(Selection(*list), "");
  EXPECT_EQ(Commands("LSTS"), 1);
  Click(*list, RowPoint(4));
  EXPECT_EQ(Commands("LSTS"), 1);
}

TEST_F(ListBoxTest, ControlClicksToggleAndShiftClicksAddOnlyWithMultipleSelection) {
  RowList* multi = MakeList(6, XRect(0, 0, 100, 110), true);
  Click(*multi, RowPoint(1));
  Click(*multi, RowPoint(3), kControl);
  EXPECT_EQ(Selection(*multi), "1,3");
  Click(*multi, RowPoint(5), kControl);
  EXPECT_EQ(Selection(*multi), "1,3,5");
  Click(*multi, RowPoint(1), kControl);
  EXPECT_EQ(Selection(*multi), "3,5");
  Click(*multi, RowPoint(5), kControl);
  EXPECT_EQ(Selection(*multi), "3");
  // A Shift-click without a drag adds the clicked row and leaves the gap: from 3, a click on 5
  // gives 3 and 5 without 4.
  Click(*multi, RowPoint(5), kShift);
  EXPECT_EQ(Selection(*multi), "3,5");

  RowList* single = MakeList(6, XRect(0, 120, 100, 230), false);
  Click(*single, RowPoint(1));
  // In a single-selection list the modifiers don't add anything, so each click replaces the row
  // before it.
  Click(*single, RowPoint(3), kControl);
  Click(*single, RowPoint(4), kShift);
  EXPECT_EQ(Selection(*single), "4");
}

// With a row selected already, a Shift-click adds the clicked row in a
// list of multiple selection and selects it alone in a single one.
TEST_F(ListBoxTest, AShiftClickWithARowSelectedSelectsTheClickedRow) {
  struct Case {
    bool multiple;
    int32_t selected;
    int32_t clicked;
    const char* after;
  } cases[] = {{true, 2, 5, "2,5"}, {true, 5, 2, "2,5"}, {true, 2, 2, "2"},
               {false, 2, 5, "5"},  {false, 5, 2, "2"},  {false, 2, 2, "2"}};
  for (const Case& c : cases) {
    RowList* list = MakeList(8, XRect(0, 0, 100, 170), c.multiple);
    Click(*list, RowPoint(c.selected));
    Click(*list, RowPoint(c.clicked), kShift);
    EXPECT_EQ(Selection(*list), c.after) << c.multiple << " " << c.selected << " " << c.clicked;
    // Each case starts from a new list, so neither its selection nor its focus carries over to the
    // next.
    delete list;
  }
}

// A Shift-drag pressed on a row of the selected run, or beside it, selects
// from the run's end farther from the press (the first on a tie) to the row
// under the mouse.
TEST_F(ListBoxTest, AShiftDragFromASelectedRunExtendsItFromTheAnchor) {
  // Rows 2 to 4 are selected before each press. Pressing 3 is one row from both ends, so the tie
  // gives anchor 2. Pressing 2 gives anchor 4, and a drag to 7 leaves 4 to 7, dropping 2 and 3.
  // Pressing 1, just outside, also has 4 as the farther end.
  struct Case {
    int32_t press;
    int32_t drag;
    int32_t anchor;
    const char* after;
  } cases[] = {{3, 7, 2, "2,3,4,5,6,7"}, {4, 7, 2, "2,3,4,5,6,7"},   {2, 7, 4, "4,5,6,7"},
               {4, 0, 2, "0,1,2"},       {5, 8, 2, "2,3,4,5,6,7,8"}, {1, 0, 4, "0,1,2,3,4"}};
  for (const Case& c : cases) {
    // 170 pixels show (170 - 10) / 16 = 10 rows, so the whole list is in view and no drag here has
    // to scroll.
    RowList* list = MakeList(10, XRect(0, 0, 100, 170), true);
    for (int32_t i = 2; i <= 4; ++i) list->SetSelected(i, true, false);
    Down(*list, RowPoint(c.press), kShift);
    // The press installs the tracker as the current one, and its anchor is fixed before any
    // movement.
    auto* tracker = dynamic_cast<ZListBoxTracker*>(XTracker::GetCurrent());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetAnchor(), c.anchor) << c.press;
    Drag(*list, RowPoint(c.drag), kShift);
    Up(*list, RowPoint(c.drag), kShift);
    EXPECT_EQ(Selection(*list), c.after) << c.press << " to " << c.drag;
    delete list;
  }
}

TEST_F(ListBoxTest, DraggingMovesTheSingleSelectionAndTheReleaseRowWins) {
  RowList* list = MakeList(6);
  Down(*list, RowPoint(1));
  Drag(*list, RowPoint(2));
  EXPECT_EQ(Selection(*list), "2");
  Drag(*list, RowPoint(4));
  EXPECT_EQ(Selection(*list), "4");
  // The release comes over row 3 with no drag there first, so the button-up must itself update the
  // selection before the tracker ends.
  Up(*list, RowPoint(3));
  EXPECT_EQ(Selection(*list), "3");
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(ListBoxTest, AShiftDragFromARunSelectsFromItsFarEndAndDropsWhatItPassed) {
  RowList* list = MakeList(10, XRect(0, 0, 100, 170), true);
  for (int32_t i = 2; i <= 4; ++i) list->SetSelected(i, true, false);
  Down(*list, RowPoint(6), kShift);
  auto* tracker = dynamic_cast<ZListBoxTracker*>(XTracker::GetCurrent());
  ASSERT_NE(tracker, nullptr);
  // The press at 6 is four rows from 2 and two from 4, so the anchor is 2 although row 5 lies
  // between the run and the press.
  EXPECT_EQ(tracker->GetAnchor(), 2);
  Drag(*list, RowPoint(8), kShift);
  EXPECT_EQ(Selection(*list), "2,3,4,5,6,7,8");
  // Moving back from 8 to 5 must deselect 6, 7 and 8; the selection is the range from the anchor
  // to the mouse, not everything the mouse has passed.
  Drag(*list, RowPoint(5), kShift);
  EXPECT_EQ(Selection(*list), "2,3,4,5");
  Up(*list, RowPoint(5), kShift);
  EXPECT_EQ(Selection(*list), "2,3,4,5");
}

TEST_F(ListBoxTest, APressOnASelectionWithGapsStartsAfresh) {
  RowList* list = MakeList(8, XRect(0, 0, 100, 170), true);
  list->SetSelected(1, true, false);
  list->SetSelected(5, true, false);
  // Rows 1 and 5 form no single run, so there is no end to extend from: the pressed row becomes
  // the anchor and the other rows are dropped, even with Shift held.
  Down(*list, RowPoint(3), kShift);
  EXPECT_EQ(dynamic_cast<ZListBoxTracker*>(XTracker::GetCurrent())->GetAnchor(), 3);
  EXPECT_EQ(Selection(*list), "3");
  Up(*list, RowPoint(3), kShift);
}

// Rows 10 at the top of 6 visible; the drag goes above the inner top (5).
TEST_F(ListBoxTest, DraggingAboveScrollsOneRowPerStepFasterFurtherOut) {
  // The wait between steps is 300 - 5 * distance, with a floor of 100: 1 pixel out gives 295, 30
  // gives 150, 40 gives 100, and 90 stays at 100.
  struct Case {
    int32_t above;
    int32_t delay;
  } cases[] = {{1, 295}, {30, 150}, {40, 100}, {90, 100}};
  for (const Case& c : cases) {
    RowList* list = MakeList(30);
    // Going to the end first matters. From the top, ScrollTo(10) would stop with row 10 last in
    // view and the top at 5; coming from below, it puts row 10 at the top.
    list->ScrollTo(29);
    list->ScrollTo(10);
    ASSERT_EQ(list->GetTop(), 10);
    clock.Set(1000);
    Down(*list, RowPoint(0));
    const XPoint out(20, XListBox::kInset - c.above);
    // The first step comes 300 after the press at 1000, whatever the distance: nothing moves at
    // 1299, one row does at 1300.
    clock.Set(1299);
    Drag(*list, out);
    EXPECT_EQ(list->GetTop(), 10) << c.above;
    clock.Set(1300);
    Drag(*list, out);
    EXPECT_EQ(list->GetTop(), 9) << c.above;
    // The selection follows the view, taking the row that has just scrolled in at the top.
    EXPECT_EQ(Selection(*list), "9");
    // Later waits run from the previous step and depend on the distance, so one unit short of the
    // delay must leave the top at 9.
    clock.Set(1300 + c.delay - 1);
    Drag(*list, out);
    EXPECT_EQ(list->GetTop(), 9) << c.above;
    clock.Set(1300 + c.delay);
    Drag(*list, out);
    EXPECT_EQ(list->GetTop(), 8) << c.above;
    Up(*list, out);
    delete list;
  }
}

TEST_F(ListBoxTest, DraggingBelowScrollsDownToTheLastRowAndStops) {
  RowList* list = MakeList(8);
  Down(*list, RowPoint(5));
  // The inner area ends at 105, so this point is 30 out and the second step is due 150 after the
  // first, at 450.
  const XPoint below(20, 105 + 30);
  clock.Set(300);
  Drag(*list, below);
  EXPECT_EQ(list->GetTop(), 1);
  EXPECT_EQ(Selection(*list), "6");
  clock.Set(450);
  Drag(*list, below);
  EXPECT_EQ(list->GetTop(), 2);
  EXPECT_EQ(Selection(*list), "7");
  // With 8 rows and 6 visible the top can't pass 2. Even a long wait must neither scroll further
  // nor move the selection off row 7.
  clock.Set(2000);
  Drag(*list, below);
  EXPECT_EQ(list->GetTop(), 2);
  Up(*list, below);
  EXPECT_EQ(Selection(*list), "7");
}

TEST_F(ListBoxTest, TheDefaultCursorShowsOnlyWhileFocused) {
  platform::HeadlessSession session;
  RowList* list = MakeList(1);
  // A cursor other than the default is set first, so the test can tell a list that leaves it alone
  // from one that sets the default.
  XSetCursor(32513);
  XCmdTarget::SetFocus(nullptr);
  EXPECT_FALSE(list->WantsMouseMoves());
  XBasicPane::SetMouseOverPane(list);
  EXPECT_EQ(GetCurrentCursorID(), 32513u);
  // Leaving the list before the focus changes makes the next call a change of pane, so the cursor
  // is chosen again with the list focused.
  XBasicPane::SetMouseOverPane(nullptr);
  XCmdTarget::SetFocus(list);
  EXPECT_TRUE(list->WantsMouseMoves());
  XBasicPane::SetMouseOverPane(list);
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
  XBasicPane::SetMouseOverPane(nullptr);
}

// An owner that deletes its list at the first selection notice.
class DeletingOwner : public XPane {
 public:
  explicit DeletingOwner(XPane* parent) : XPane(XMakeCode("Own "), parent, XRect(0, 0, 200, 200)) {}
  // The deletion happens inside the list's own notice, so the list's methods are still on the
  // stack when this returns and must not touch their members afterwards.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    if (id != XListBox::kSelectionChanged || !armed) return true;
    delete list;
    list = nullptr;
    return true;
  }
  RowList* list = nullptr;
  // Stays false during setup, where selecting rows would otherwise delete the list too early.
  bool armed = false;
};

TEST_F(ListBoxTest, AnOwnerMayDeleteTheListWhenTheSelectionChanges) {
  auto* owner = new DeletingOwner(&root);
  owner->list = new RowList(owner, XRect(0, 0, 100, 110), true);
  for (int32_t i = 0; i < 4; ++i) owner->list->AppendItem("row", false);
  XCmdTarget::SetFocus(owner->list);
  owner->armed = true;
  // Up with nothing selected takes the last row, which sends the notice and deletes the list
  // within its key handler. The key must still count as handled.
  EXPECT_TRUE(Key(38));
  EXPECT_EQ(owner->GetChildCount(), 0);

  owner->list = new RowList(owner, XRect(0, 0, 100, 110), true);
  for (int32_t i = 0; i < 4; ++i) owner->list->AppendItem("row", false);
  owner->armed = false;
  // A selection with a gap makes the plain press on row 1 deselect other rows first, so the list
  // goes away in the middle of the press. No tracker may be left pointing at it.
  owner->list->SetSelected(0, true, false);
  owner->list->SetSelected(2, true, false);
  XCmdTarget::SetFocus(owner->list);
  owner->armed = true;
  Down(*owner->list, RowPoint(1));
  EXPECT_EQ(owner->GetChildCount(), 0);
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(ListBoxTest, AnOwnerMayDeleteTheListWhenARemovalDeselects) {
  for (bool all : {false, true}) {
    auto* owner = new DeletingOwner(&root);
    owner->list = new RowList(owner, XRect(0, 0, 100, 110), true);
    for (int32_t i = 0; i < 10; ++i) owner->list->AppendItem("row", false);
    // Row 9 in view puts the top at 4, so a removal above it would normally go on to adjust the
    // view. After the notice has deleted the list, that step must not run.
    owner->list->ScrollTo(9);
    owner->list->SetSelected(1, true, false);
    owner->list->SetSelected(3, true, false);
    owner->armed = true;
    if (all) {
      owner->list->RemoveSelectedItems(true);
    } else {
      owner->list->RemoveItem(3, true);
    }
    EXPECT_EQ(owner->GetChildCount(), 0) << all;
    delete owner;
  }
}

// Keys

TEST_F(ListBoxTest, UpAndDownWithoutASelectionTakeTheLastAndTheFirstRow) {
  RowList* list = MakeList(10);
  EXPECT_TRUE(Key(kUp));
  EXPECT_EQ(Selection(*list), "9");
  // The newly selected row is also brought into view: row 9 as the last of six gives a top of 4.
  EXPECT_EQ(list->GetTop(), 4);
  list->SelectAll(false, false);
  EXPECT_TRUE(Key(kDown));
  EXPECT_EQ(Selection(*list), "0");
  EXPECT_EQ(list->GetTop(), 0);
}

TEST_F(ListBoxTest, ArrowKeysMoveExtendAndJumpTheSelection) {
  // Up starts from the first selected row and Down from the last, so 3,4 goes to 2 or 5. Shift
  // keeps the old rows in a multiple-selection list, Control goes to the end of the list, and both
  // together select everything on the way: Down from 5 gives 5,6,7. At either end the row stays
  // selected.
  struct Case {
    int32_t key;
    int32_t modifiers;
    bool multiple;
    const char* before;
    const char* after;
  } cases[] = {
      {kUp, 0, true, "3,4", "2"},
      {kUp, 0, true, "0", "0"},
      {kUp, kShift, true, "3,4", "2,3,4"},
      {kUp, kShift, false, "3", "2"},
      {kUp, kControl, true, "3", "0"},
      {kUp, kControl | kShift, true, "3", "0,1,2,3"},
      {kDown, 0, true, "3,4", "5"},
      {kDown, 0, true, "7", "7"},
      {kDown, kShift, true, "3,4", "3,4,5"},
      {kDown, kControl, false, "3", "7"},
      {kDown, kControl | kShift, true, "5", "5,6,7"},
  };
  for (const Case& c : cases) {
    RowList* list = MakeList(8, XRect(0, 0, 100, 110), c.multiple);
    // Each digit is taken as one row index, which works because the list has just 8 rows.
    for (const char* p = c.before; *p; ++p)
      if (*p != ',') list->SetSelected(*p - '0', true, false);
    EXPECT_TRUE(Key(c.key, c.modifiers));
    EXPECT_EQ(Selection(*list), c.after) << c.key << " " << c.modifiers << " from " << c.before;
    delete list;
  }
}

TEST_F(ListBoxTest, PageKeysMoveTheViewAndAreHandledAtTheEndsToo) {
  RowList* list = MakeList(20);
  EXPECT_TRUE(Key(kPageUp));
  EXPECT_EQ(list->GetTop(), 0);
  EXPECT_TRUE(Key(kPageDown));
  // A page is one row less than the view, 6 - 1 = 5, so one row stays in sight. The tops go 0, 5,
  // 10 and then 14, not 15, because 20 - 6 is the last full view.
  EXPECT_EQ(list->GetTop(), 5);
  EXPECT_TRUE(Key(kPageDown));
  EXPECT_TRUE(Key(kPageDown));
  EXPECT_EQ(list->GetTop(), 14);
  log.clear();
  host.invalidated.clear();
  // A page key with nowhere to go still counts as handled but must not redraw.
  EXPECT_TRUE(Key(kPageDown));
  EXPECT_EQ(list->GetTop(), 14);
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_TRUE(Key(kPageUp));
  EXPECT_EQ(list->GetTop(), 9);
  EXPECT_TRUE(Key(kHome));
  EXPECT_EQ(list->GetTop(), 0);
  EXPECT_TRUE(Key(kEnd));
  EXPECT_EQ(list->GetTop(), 14);
  // Page keys, Home and End move the view without selecting anything.
  EXPECT_EQ(Selection(*list), "");
  XEvent letter = KeyEvent(65, 'A');
  EXPECT_FALSE(list->HandleKeyDown(&letter));
}

TEST_F(ListBoxTest, KeysOnAnEmptyListChangeNothing) {
  RowList* list = MakeList(0);
  // Up and Down look for a last or first row to select; with none, the keys are still handled and
  // no notice goes out.
  for (int32_t key : {kPageUp, kPageDown, kEnd, kHome, kUp, kDown}) EXPECT_TRUE(Key(key));
  EXPECT_EQ(list->GetTop(), 0);
  EXPECT_EQ(Commands("LSTS"), 0);
}

// Items and the view

TEST_F(ListBoxTest, RemovingNearTheEndKeepsTheViewFull) {
  RowList* list = MakeList(20, XRect(0, 0, 100, 90));
  ASSERT_EQ(list->GetVisibleCount(), 5);
  list->ScrollTo(19);
  // Five of 20 rows are visible, so the last full view starts at 15. Each removal lowers that
  // limit by one, to 14 and then 13, whether the row was in view or above it. With the top at 0
  // there is nothing to move.
  ASSERT_EQ(list->GetTop(), 15);
  list->RemoveItem(19, true);
  EXPECT_EQ(list->GetTop(), 14);
  list->RemoveItem(2, true);
  EXPECT_EQ(list->GetTop(), 13);
  list->ScrollTo(0);
  list->RemoveItem(0, true);
  EXPECT_EQ(list->GetTop(), 0);
}

TEST_F(ListBoxTest, InsertingAtOrAboveTheTopOfALongListKeepsTheRowsInView) {
  RowList* list = MakeList(10);
  list->ScrollTo(9);
  ASSERT_EQ(list->GetTop(), 4);
  // Inserting exactly at the top index counts as above it: the top goes from 4 to 5 and the old
  // row "4" stays first in view. An insertion at 9, below the top, leaves it alone.
  list->InsertItem(4, "new", true);
  EXPECT_EQ(list->GetTop(), 5);
  EXPECT_EQ(list->GetItem(5).text, XString("4"));
  list->InsertItem(9, "later", true);
  EXPECT_EQ(list->GetTop(), 5);
  // An insertion index outside the list is brought to the nearer end, so -3 puts the row first and
  // 99 puts it last.
  list->InsertItem(-3, "first", true);
  EXPECT_EQ(list->GetItem(0).text, XString("first"));
  list->InsertItem(99, "last", true);
  EXPECT_EQ(list->GetItem(list->GetCount() - 1).text, XString("last"));
}

TEST_F(ListBoxTest, IndexesOutsideTheListChangeNothingButSelectOnlyClears) {
  RowList* list = MakeList(3);
  list->SelectOnly(1, true);
  log.clear();
  // Index 3 equals the count and is the first one out of range; -1 tests the other side.
  list->SetItem(3, "x", true);
  list->SetItem(-1, "x", true);
  list->RemoveItem(3, true);
  list->RemoveItem(-1, true);
  list->SetSelected(7, true, true);
  list->ScrollTo(-1);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(Selection(*list), "1");
  EXPECT_EQ(Commands("LSTS"), 0);
  // An index outside the list matches no row, so selecting it alone deselects row 1 and sends one
  // notice.
  list->SelectOnly(5, true);
  EXPECT_EQ(Selection(*list), "");
  EXPECT_EQ(Commands("LSTS"), 1);
}

TEST_F(ListBoxTest, RemovingSelectedRowsDeselectsAndKeepsTheOthers) {
  RowList* list = MakeList(6, XRect(0, 0, 100, 110), true);
  list->SetSelected(1, true, false);
  list->SetSelected(4, true, false);
  list->RemoveSelectedItems(true);
  ASSERT_EQ(list->GetCount(), 4);
  // Without rows 1 and 4, the texts left are 0, 2, 3 and 5; the texts show that the right rows
  // went.
  EXPECT_EQ(list->GetItem(1).text, XString("2"));
  EXPECT_EQ(list->GetItem(3).text, XString("5"));
  EXPECT_FALSE(list->HasSelection());
}

// A subclass that keeps some rows: the one-pass removal must leave what
// removing the rows one by one from the last would leave.
class KeepingList : public RowList {
 public:
  using RowList::RowList;
  // The text decides, not the index, because indexes shift while rows are being removed.
  bool CanRemoveItem(int32_t index) override { return GetItem(index).text != XString("keep"); }
};

TEST_F(ListBoxTest, RemovingTheSelectedRowsAtOnceEndsAsRemovingThemOneByOne) {
  // The table gives no expected results: a second list, with its rows removed one by one, supplies
  // them. The selected rows lie above, around and across the top of the view, since each removed
  // row above it can change where the view ends up.
  struct Case {
    const char* name;
    int32_t count;
    int32_t scrollTo;
    std::vector<int32_t> selected;
    std::vector<int32_t> kept;  // selected rows that refuse removal
  } cases[] = {
      {"none selected", 10, 9, {}, {}},
      {"above the top", 20, 19, {0, 2, 3}, {}},
      {"around the top", 20, 12, {5, 7, 8, 12, 19}, {}},
      {"the whole view", 20, 19, {14, 15, 16, 17, 18, 19}, {}},
      {"every row", 12, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
      {"some refuse", 20, 19, {1, 4, 15, 18}, {4, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto make = [&](XRect frame) {
      auto* list = new KeepingList(&root, frame, true, true);
      list->Initialize();
      for (int32_t i = 0; i < c.count; ++i) {
        const bool keep = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
        list->AppendItem(keep ? XString("keep") : XString(std::to_string(i).c_str()), false);
      }
      list->ScrollTo(c.scrollTo);
      for (int32_t i : c.selected) list->SetSelected(i, true, false);
      return list;
    };
    KeepingList* once = make(XRect(0, 0, 100, 110));
    KeepingList* each = make(XRect(0, 120, 100, 230));
    log.clear();
    once->RemoveSelectedItems(true);
    // Both lists write to the same log, so this count is saved before the log is cleared for the
    // second list.
    const int onceNotices = Commands("LSTS");
    log.clear();
    // Going from the last row to the first keeps the indexes still to be visited valid, since a
    // removal shifts just the rows after it.
    for (int32_t i = each->GetCount() - 1; i >= 0; --i)
      if (each->IsSelected(i)) each->RemoveItem(i, false);
    EXPECT_EQ(onceNotices, Commands("LSTS"));
    ASSERT_EQ(once->GetCount(), each->GetCount());
    for (int32_t i = 0; i < once->GetCount(); ++i) {
      EXPECT_EQ(once->GetItem(i).text, each->GetItem(i).text) << i;
      EXPECT_EQ(once->IsSelected(i), each->IsSelected(i)) << i;
    }
    EXPECT_EQ(once->GetTop(), each->GetTop());
    ASSERT_NE(once->GetScrollBar(), nullptr);
    // The scroll bar must agree too, or it would show a position the list no longer has.
    EXPECT_EQ(once->GetScrollBar()->GetValue(), each->GetScrollBar()->GetValue());
    EXPECT_EQ(once->GetScrollBar()->GetMaximum(), each->GetScrollBar()->GetMaximum());
    delete once;
    delete each;
  }
}

// Removing one row at a time moved the rows after it each time.
TEST_F(ListBoxTest, RemovingEveryOtherOfManyRowsGivesOneNoticePerRow) {
  auto* list = new RowList(&root, XRect(0, 0, 100, 110), true);
  list->Initialize();
  // Removing the 10000 even rows singly from the end would shift 1 + 2 + ... + 10000 rows, about
  // 50 million moves. The odd rows remain, from "1" to "19999".
  constexpr int32_t kRows = 20000;
  for (int32_t i = 0; i < kRows; ++i) list->AppendItem(XString(std::to_string(i).c_str()), false);
  for (int32_t i = 0; i < kRows; i += 2) list->SetSelected(i, true, false);
  log.clear();
  list->RemoveSelectedItems(true);
  ASSERT_EQ(list->GetCount(), kRows / 2);
  EXPECT_EQ(list->GetItem(0).text, XString("1"));
  EXPECT_EQ(list->GetItem(kRows / 2 - 1).text, XString(std::to_string(kRows - 1).c_str()));
  EXPECT_EQ(Commands("LSTS"), kRows / 2);
  delete list;
}

TEST_F(ListBoxTest, SelectionQueries) {
  RowList* list = MakeList(6, XRect(0, 0, 100, 110), true);
  EXPECT_EQ(list->GetFirstSelected(), -1);
  EXPECT_EQ(list->GetLastSelected(), -1);
  list->SetSelected(2, true, false);
  EXPECT_TRUE(list->HasSingleSelection());
  list->SetSelected(4, true, false);
  EXPECT_FALSE(list->HasSingleSelection());
  // GetNextSelected searches after the index passed in and writes the row it finds back to it, so
  // -1 starts the walk and the same variable continues it: 2, then 4, then false.
  int32_t i = -1;
  ASSERT_TRUE(list->GetNextSelected(i));
  EXPECT_EQ(i, 2);
  ASSERT_TRUE(list->GetNextSelected(i));
  EXPECT_EQ(i, 4);
  EXPECT_FALSE(list->GetNextSelected(i));
  // Starts at 0 so that the -1 afterwards shows that a failed search writes its result.
  int32_t found = 0;
  EXPECT_FALSE(list->FindItem("9", found));
  EXPECT_EQ(found, -1);
  list->SelectItem("5", true);
  EXPECT_EQ(Selection(*list), "5");
}

// The scroll bar

TEST_F(ListBoxTest, TheScrollBarIsMadeAtTheRightAndFollowsTheList) {
  auto* list = new RowList(&root, XRect(0, 0, 100, 110), false, true);
  list->Initialize();
  XScrollBar* bar = list->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetID(), XListBox::kScrollBarId);
  // The bar is 18 wide and lies 3 pixels inside the frame at the top, right and bottom. The rows
  // end 2 pixels before it, at 77.
  EXPECT_EQ(bar->GetFrame(), XRect(79, 3, 97, 107));
  EXPECT_EQ(list->GetInnerRect(), XRect(5, 5, 77, 105));
  for (int32_t i = 0; i < 10; ++i) list->AppendItem("row", false);
  // The maximum is the highest top row, 10 - 6 = 4, while the slider gets the full count and the
  // visible count.
  EXPECT_EQ(bar->GetMaximum(), 4);
  EXPECT_EQ(bar->GetSlider()->GetTotalSize(), 10);
  EXPECT_EQ(bar->GetSlider()->GetVisibleSize(), 6);
  list->ScrollTo(9);
  EXPECT_EQ(bar->GetValue(), 4);
  // The bar's up command stands in for a press on its arrow and must move the list as well as the
  // bar.
  bar->HandleCommand(XScrollBar::kUpId, bar);
  EXPECT_EQ(list->GetTop(), 3);
  // At 60 pixels, 50 / 16 gives 3 visible rows, and the slider has to learn of it without any
  // scrolling.
  list->SetFrame(XRect(0, 0, 100, 60), false);
  EXPECT_EQ(bar->GetSlider()->GetVisibleSize(), 3);
}

// A streamed bar's frame can be anything too; the inner area wraps.
TEST_F(ListBoxTest, AScrollBarOfAnyWidthLeavesAnInnerAreaThatWraps) {
  auto* list = new RowList(&root, XRect(0, 0, 100, 110), false, true);
  list->Initialize();
  for (int32_t i = 0; i < 10; ++i) list->AppendItem("row", false);
  for (int32_t right : {INT32_MIN, INT32_MIN + 50, INT32_MAX}) {
    list->GetScrollBar()->SetFrame(XRect(0, 0, right, 10), false);
    const XRect inner = list->GetInnerRect();
    // The inner right edge is 95 less the bar's width. INT32_MIN wraps to INT32_MIN + 95 and
    // INT32_MAX gives -2147483552, so the area is empty and no point hits a row.
    EXPECT_EQ(inner.right, XWrapSub(95, right)) << right;
    EXPECT_EQ(list->ItemAt(XPoint(20, 21)), inner.Contains(XPoint(20, 21)) ? 1 : -1) << right;
    NullDrawer d;
    list->Draw(d, nullptr);
  }
}

TEST_F(ListBoxTest, WithoutRowsTheScrollBarRangeIsTheItemCount) {
  auto* list = new RowList(&root, XRect(0, 0, 100, 110), false, true);
  // Set before Initialize, so the bar is made while no row fits. The maximum is then 3 - 0 = 3.
  list->SetItemHeight(0);
  list->Initialize();
  for (int32_t i = 0; i < 3; ++i) list->AppendItem("row", false);
  EXPECT_EQ(list->GetScrollBar()->GetMaximum(), 3);
}

// Focus and drawing

TEST_F(ListBoxTest, AFocusChangeRedrawsTheListWithOrWithoutAFocusFrame) {
  RowList* list = MakeList(2);
  // With the frame switched off the redraw is still needed, because the selection is drawn
  // differently with and without the focus.
  list->SetFocusFrame(false, false);
  host.invalidated.clear();
  XCmdTarget::SetFocus(nullptr);
  EXPECT_FALSE(host.invalidated.empty());
  host.invalidated.clear();
  XCmdTarget::SetFocus(list);
  EXPECT_FALSE(host.invalidated.empty());
}

class ListDrawTest : public ListBoxTest {
 protected:
  static uint8_t IndexOf(const XColor& color) { return XPixelMap::ColorToPixel(color); }
  uint8_t At(RowList& list, int32_t x, int32_t y) {
    XPixelMap map(list.GetSize());
    {
      XPixelMapDrawer d(map);
      d.FillRect(XRect(0, 0, map.GetSize().width, map.GetSize().height), XColor(50, 50, 50));
      list.Draw(d, nullptr);
    }
    return layer_testing::PixelAt(map, x, y);
  }
};

TEST_F(ListDrawTest, TheFocusedListHasAFocusFrameAndFilledSelection) {
  RowList* list = MakeList(3);
  list->SelectOnly(1, false);
  const uint8_t black = IndexOf(XColor::kBlack), white = IndexOf(XColor::kWhite);
  EXPECT_EQ(At(*list, 0, 50), black);  // the focus frame
  EXPECT_EQ(At(*list, 1, 50), black);
  EXPECT_EQ(At(*list, 2, 50), white);    // its background band
  EXPECT_EQ(At(*list, 3, 50), black);    // the border's left line
  EXPECT_EQ(At(*list, 20, 3), black);    // its top line
  EXPECT_EQ(At(*list, 20, 106), black);  // its bottom line
  EXPECT_EQ(At(*list, 20, 10), white);   // row 0
  // Row 1 covers y 21 to 36, and at x 20 the fill shows. At y 60 the band would be row 3, which a
  // list of three rows doesn't have.
  EXPECT_EQ(At(*list, 20, 28), IndexOf(RowList::kSelection));
  EXPECT_EQ(At(*list, 20, 60), white);  // no row
}

TEST_F(ListDrawTest, WithoutTheFocusTheFrameIsGoneAndTheSelectionIsOutlined) {
  RowList* list = MakeList(3);
  list->SelectOnly(1, false);
  XCmdTarget::SetFocus(nullptr);
  const uint8_t white = IndexOf(XColor::kWhite);
  EXPECT_EQ(At(*list, 0, 50), white);
  EXPECT_EQ(At(*list, 1, 50), white);
  EXPECT_EQ(At(*list, 97, 50), IndexOf(XColor::kBlack));  // the frame widened to the right
  // The outline is checked at the row's left edge, x 5; inside it, at x 20, the background must
  // show through.
  EXPECT_EQ(At(*list, 5, 28), IndexOf(RowList::kSelection));
  EXPECT_EQ(At(*list, 20, 28), white);
  list->SetBorder(false, false);
  EXPECT_EQ(At(*list, 3, 50), white);
}

}  // namespace

/*
 * Drives a window on a headless session with made-up messages and compares what the panes log with
 * the expected lines. The fixture shows the window in a test view; most tests then add a top pane
 * at (10,20) with panes A and B, so expected points are the client point less (10,20) and less the
 * pane's corner. Focus, the beep count and the scanning manager are shared between tests and have
 * to be put back.
 */
#include "framework/app/XWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppTesting.h"
#include "framework/app/XPaneDialog.h"
#include "framework/app/XScanMgr.h"
#include "framework/app/XTopPane.h"
#include "framework/core/XCursor.h"
#include "framework/graphics/XDrawer.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XTracker.h"
#include "platform/Beep.h"
#include "platform/Window.h"

namespace {

using apptest::Log;

std::string Text(XPoint p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

std::string Text(const XRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Logs "name.what point [xN]" and what it draws.
class Pane : public XPane {
 public:
  // The parent takes the new pane as a child and deletes it, which is why tests create panes with
  // a bare new.
  Pane(const char* name, XPane* parent, const XRect& frame, Log& log, bool opaque = false)
      : XPane(panes_testing::CodeOf(name), parent, frame), m_name(name), m_log(log) {
    SetOpaque(opaque);
  }
  bool OnMouseDown(const XEvent& e) override {
    Note("down", e);
    // The tracker is reached through XTracker::GetCurrent from here on and is gone after the
    // release, so nothing is kept here.
    if (tracks) new XTracker(this, false);
    return true;
  }
  // The comma operator logs first and then answers that the event was handled.
  bool OnMouseUp(const XEvent& e) override { return Note("up", e), true; }
  bool OnMouseMove(const XEvent& e) override { return Note("move", e), true; }
  bool OnMouseEnter() override { return m_log.push_back(m_name + ".enter"), true; }
  bool OnMouseLeave() override { return m_log.push_back(m_name + ".leave"), true; }
  bool WantsMouseMoves() override { return true; }
  void DrawContent(XDrawer& d, const XRect* update) override {
    m_log.push_back(m_name + ".draw" + (update ? " " + Text(*update) : ""));
  }
  void OnTrackEnd(XTracker&, const XEvent& e) override { Note("end", e); }

  bool tracks = false;

 private:
  void Note(const char* what, const XEvent& e) {
    std::string line = m_name + "." + what + " " + Text(e.GetWhere());
    // The count is written only when it is not 1, so an expected line without "x2" also proves a
    // single click.
    if (e.GetClickCount() != 1) line += " x" + std::to_string(e.GetClickCount());
    m_log.push_back(line);
  }
  std::string m_name;
  Log& m_log;
};

// A pane dialog of plain panes.
class PlainDialog : public XPaneDialog {
 public:
  using XPaneDialog::XPaneDialog;
  // Draws nothing of its own, so the dialog needs no artwork.
  void DrawContent(XDrawer&, const XRect*) override {}
};

// Packs the point into lParam as a mouse message carries it, in client coordinates.
XEventMessage Mouse(uint32_t message, int32_t x, int32_t y, int32_t clicks = 1) {
  XEventMessage part;
  part.message = message;
  part.lParam = platform::MakeLParam(x, y);
  part.clickCount = clicks;
  return part;
}

XEventMessage Key(uint32_t message, uint32_t vk, int32_t character = 0) {
  XEventMessage part;
  part.message = message;
  part.wParam = vk;
  part.lParam = 1;
  part.character = character;
  return part;
}

// Holds the session, the view and the window for each test. Members are built in this order and
// destroyed in reverse, so the session outlives everything that uses the platform.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : window(view.handle) {
    view.Show(&window);
    platform::ResetBeepCount();
  }
  ~WindowTest() override {
    // The panes refer to the log, which is declared after the top pane and so would be destroyed
    // before it; they have to go while it still exists.
    top.reset();
    // A test's focus target is a local that is already gone by now.
    XCmdTarget::SetFocus(nullptr);
  }
  // A top pane at (10, 20) with two panes side by side.
  void MakePanes() {
    top = std::make_unique<XTopPane>(XTopPane::kTag, &window, XRect(10, 20, 410, 320));
    // A covers client x from 10 to 110, B from 110 to 210, both y from 20 to 120.
    a = new Pane("A", top.get(), XRect(0, 0, 100, 100), log);
    b = new Pane("B", top.get(), XRect(100, 0, 200, 100), log);
  }

  platform::HeadlessSession session;
  apptest::TestView view;
  XWindow window;
  std::unique_ptr<XTopPane> top;
  Pane* a = nullptr;
  Pane* b = nullptr;
  Log log;
};

TEST_F(WindowTest, APressAndReleaseWithoutATopPaneStillCaptureAndReleaseTheMouse) {
  EXPECT_FALSE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 5, 5)));
  EXPECT_EQ(platform::GetCapture(), view.handle);
  EXPECT_FALSE(window.OnMouseUpEvent(Mouse(platform::WM_LBUTTONUP, 5, 5)));
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
  // The release above gave the capture back, so this one stops at the capture check.
  EXPECT_FALSE(window.OnMouseUpEvent(Mouse(platform::WM_LBUTTONUP, 5, 5))) << "no capture: nothing";
}

TEST_F(WindowTest, PressesAndReleasesReachThePaneUnderThePointInItsCoordinates) {
  MakePanes();
  // (125,30) less (10,20) is (115,10), and less B's corner (100,0) is (15,10). The release lands
  // in A although B was pressed, as no drag is running.
  EXPECT_TRUE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 125, 30)));
  EXPECT_TRUE(window.OnMouseUpEvent(Mouse(platform::WM_LBUTTONUP, 15, 30)));
  EXPECT_EQ(log, (Log{"B.down (15,10)", "A.up (5,10)"}));
  log.clear();
  EXPECT_FALSE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 5, 5))) << "outside the top pane";
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, AReleaseDuringADragGoesToTheTrackedPaneWhereverItIs) {
  MakePanes();
  // Makes the press start a tracker, which turns the following events into a drag.
  a->tracks = true;
  window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30));
  window.OnMouseMoveEvent(Mouse(platform::WM_MOUSEMOVE, 700, 700));
  EXPECT_TRUE(window.OnMouseUpEvent(Mouse(platform::WM_LBUTTONUP, 700, 700)));
  // The point lies far outside A and still comes in its coordinates: 700 - 10 and 700 - 20. The
  // move goes to the tracker, so A logs no "move", and the release shows as the end of the track.
  EXPECT_EQ(log, (Log{"A.down (10,10)", "A.end (690,680)"}));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(WindowTest, WithAPaneDialogOpenOnlyItsPanesGetClicksAndOutsideBeeps) {
  MakePanes();
  auto* dialog = new PlainDialog(panes_testing::CodeOf("Dlg"), top.get(), XRect(200, 100, 300, 200));
  new Pane("In", dialog, XRect(10, 10, 50, 50), log);
  dialog->ShowModeless();
  // The point is over A, which would take it without the dialog.
  EXPECT_FALSE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30)));
  EXPECT_EQ(platform::BeepCount(), 1);
  // (225,135) less the corners (10,20), (200,100) and (10,10) leaves (5,5).
  EXPECT_TRUE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 225, 135)));
  EXPECT_EQ(log, (Log{"In.down (5,5)"}));
  // Hidden but not yet deleted: FindTarget goes back to the whole tree once the dialog is not
  // shown.
  dialog->Hide(false);
  EXPECT_TRUE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30)))
      << "a hidden dialog holds nothing";
  delete dialog;
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 0);
}

TEST_F(WindowTest, ADoubleClickCountsOnlyWhenBothPressesReachOnePane) {
  MakePanes();
  window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30));
  // The system reports a double click, but the press before it reached A, so B gets a single one.
  // B is now the last target and the next press counts as double.
  window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDBLCLK, 120, 30, 2));
  window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDBLCLK, 120, 30, 2));
  EXPECT_EQ(log, (Log{"A.down (10,10)", "B.down (10,10)", "B.down (10,10) x2"}));
  EXPECT_EQ(XWindow::GetLastMouseDownTarget(), b);
  delete b;
  EXPECT_EQ(XWindow::GetLastMouseDownTarget(), nullptr) << "a deleted pane is never the last target";
}

TEST_F(WindowTest, MovesEnterAndLeavePanesAndTheBareScreenShowsTheArrow) {
  MakePanes();
  // Starts from another cursor, so the arrow at the end must have been set by entering the top
  // pane.
  XSetCursor(platform::IDC_WAIT);
  EXPECT_TRUE(window.OnMouseMoveEvent(Mouse(platform::WM_MOUSEMOVE, 20, 30)));
  // (290,180) in the top pane: inside it, but beside both A and B, so the top pane itself is the
  // target.
  window.OnMouseMoveEvent(Mouse(platform::WM_MOUSEMOVE, 300, 200));
  EXPECT_EQ(log, (Log{"A.move (10,10)", "A.enter", "A.leave"}));
  EXPECT_EQ(XBasicPane::GetMouseOverPane(), top.get());
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
  // Misses the top pane altogether, so no pane is under the pointer any more.
  window.OnMouseMoveEvent(Mouse(platform::WM_MOUSEMOVE, 1, 1));
  EXPECT_EQ(XBasicPane::GetMouseOverPane(), nullptr);
}

// A manager that takes everything while it scans.
class GreedyScan : public XScanMgr {
 public:
  bool HandleMouseDown(XEvent&) override { return ++presses, true; }
  // Counts each key but takes only the space, so other keys still show whether they go on to the
  // focus.
  bool HandleKeyDown(XEvent& e) override { return ++keys, e.GetKeyCode() == ' '; }
  void DrawPointer(XDrawer&, const XRect*) override { ++draws; }
  int presses = 0, keys = 0, draws = 0;
};

// A bare command target that takes the focus and logs the keys reaching it.
class Focus : public XCmdTarget {
 public:
  explicit Focus(Log& log) : m_log(log) {}
  bool CanTakeFocus() override { return true; }
  bool HandleKeyDown(XEvent* e) override {
    m_log.push_back("key down " + std::to_string(e->GetKeyCode()) + "/" + std::to_string(e->GetCharacter()));
    return true;
  }
  bool HandleKeyUp(XEvent* e) override { return m_log.push_back("key up"), true; }

 private:
  Log& m_log;
};

TEST_F(WindowTest, TheScanningManagerIsAskedFirstAndKeysGoToTheFocusChain) {
  MakePanes();
  Focus focus(log);
  // The manager is not set yet either, so the key finds no receiver at all.
  EXPECT_FALSE(window.OnKeyDownEvent(Key(platform::WM_KEYDOWN, 'A', 'a'))) << "no focus target";
  XCmdTarget::SetFocus(&focus);
  {
    GreedyScan scan;
    XScanMgr::Set(&scan);
    EXPECT_TRUE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30)));
    EXPECT_EQ(platform::GetCapture(), view.handle) << "captured before the manager is asked";
    EXPECT_TRUE(window.OnKeyDownEvent(Key(platform::WM_KEYDOWN, ' ')));
    // The manager sees this key and declines it, so it goes on to the focus target; the space
    // before it did not.
    EXPECT_TRUE(window.OnKeyDownEvent(Key(platform::WM_KEYDOWN, 'A', 'a')));
    EXPECT_EQ(scan.presses, 1);
    EXPECT_EQ(scan.keys, 2);
    // The manager is a local; the global pointer has to be cleared before it goes.
    XScanMgr::Set(nullptr);
  }
  // Releases are not offered to the manager, so this one would reach the focus even while
  // scanning.
  EXPECT_TRUE(window.OnKeyUpEvent(Key(platform::WM_KEYUP, 'A')));
  EXPECT_EQ(log, (Log{"key down 65/97", "key up"})) << "no pane saw the press";
}

TEST_F(WindowTest, TheOffScanningManagerTakesNothing) {
  MakePanes();
  // The base class itself, not a fake: its own handlers let the press through to A.
  XScanMgr scan;
  XScanMgr::Set(&scan);
  EXPECT_TRUE(scan.IsStopped());
  EXPECT_EQ(scan.GetPeriod(), 1000);
  EXPECT_FALSE(XScanMgr::IsScanningOn());
  EXPECT_TRUE(window.OnMouseDownEvent(Mouse(platform::WM_LBUTTONDOWN, 20, 30)));
  scan.SetPointer(&window);
  EXPECT_EQ(scan.GetPointerWindow(), &window);
  XScanMgr::Set(nullptr);
  EXPECT_EQ(log, (Log{"A.down (10,10)"}));
}

TEST_F(WindowTest, DrawingStartsAtTheDeepestOpaquePaneHoldingTheRectangle) {
  // At (0,0), so window and top pane coordinates are the same in the numbers below.
  top = std::make_unique<XTopPane>(XTopPane::kTag, &window, XRect(0, 0, 400, 300));
  auto* left = new Pane("L", top.get(), XRect(0, 0, 200, 300), log, true);
  new Pane("L1", left, XRect(10, 10, 60, 60), log, true);
  new Pane("L2", left, XRect(10, 10, 100, 100), log, true);  // over L1: the last one wins
  new Pane("R", top.get(), XRect(200, 0, 400, 300), log, false);
  GreedyScan scan;
  XScanMgr::Set(&scan);

  const XRect inside(20, 20, 30, 30);
  // Returns before the panes and the scanning pointer, which is why the draw count below is 1 and
  // not 2.
  window.DrawPanes(nullptr, &inside);
  EXPECT_TRUE(log.empty()) << "no context, nothing drawn";
  platform::ScopedDC dc(view.handle);
  window.DrawPanes(dc.get(), &inside);
  // L, L1 and L2 all hold the rectangle. L2 is the deepest and the later of the two siblings, so
  // it alone draws, with its corner (10,10) taken off.
  EXPECT_EQ(log, (Log{"L2.draw (10,10,20,20)"}));
  EXPECT_EQ(scan.draws, 1);
  log.clear();
  // L ends at x = 200 and the rectangle at 250, while R is not opaque, so the search finds nothing
  // and the whole tree is drawn. Each pane gets the rectangle in its own coordinates, unclipped:
  // 150 - 200 gives R its -50.
  const XRect across(150, 20, 250, 30);  // over L and R: no opaque pane holds it
  window.DrawPanes(dc.get(), &across);
  EXPECT_EQ(log, (Log{"L.draw (150,20,250,30)", "L1.draw (140,10,240,20)", "L2.draw (140,10,240,20)",
                      "R.draw (-50,20,50,30)"}));
  log.clear();
  // Beyond L1 and L2, which end at 60 and 100, so L is the deepest holder. Its children are still
  // called, with rectangles outside their bounds.
  const XRect inLeft(150, 150, 160, 160);
  window.DrawPanes(dc.get(), &inLeft);
  EXPECT_EQ(log, (Log{"L.draw (150,150,160,160)", "L1.draw (140,140,150,150)", "L2.draw (140,140,150,150)"}));
  XScanMgr::Set(nullptr);
}

TEST_F(WindowTest, InvalidationReachesTheSystemWindowUntilItIsDestroyed) {
  MakePanes();
  EXPECT_TRUE(window.IsValid());
  // Clears what showing the window and creating the panes had marked, so only A's damage remains
  // below.
  window.Validate(XRect(0, 0, 640, 480));
  a->InvalidateAll(false);
  platform::Rect update;
  ASSERT_TRUE(platform::GetUpdateRect(view.handle, &update));
  // A's frame (0,0,100,100) moved by the top pane's corner (10,20).
  EXPECT_EQ(update, (platform::Rect{10, 20, 110, 120}));
  window.Validate(XRect(0, 0, 640, 480));
  EXPECT_FALSE(platform::GetUpdateRect(view.handle, &update));
  // The window object keeps its handle; from here on each call has to notice that the system
  // window is gone.
  platform::DestroyWindow(view.handle);
  EXPECT_FALSE(window.IsValid());
  EXPECT_FALSE(window.Invalidate(XRect(0, 0, 10, 10)));
  EXPECT_EQ(window.GetDC(), nullptr);
}

TEST_F(WindowTest, UpdatePaintsThroughTheViewAtOnce) {
  // Empties the update area before the panes exist, so the paint below comes from their creation
  // alone.
  window.Validate(XRect(0, 0, 640, 480));
  MakePanes();
  window.Update();  // what creating the panes invalidated
  // The frames of A and B join to (10,20,210,120) in the window, which is (0,0,200,100) for A and
  // starts at -100 for B.
  EXPECT_EQ(view.paints, 1);
  // The update area is one rectangle: both panes.
  EXPECT_EQ(log, (Log{"A.draw (0,0,200,100)", "B.draw (-100,0,100,100)"}));
}

TEST_F(WindowTest, TheTopPaneOwnsItsFiltersAndLeavesTheWindowWhenItGoes) {
  MakePanes();
  EXPECT_EQ(window.GetTopPane(), top.get());
  EXPECT_EQ(top->GetSupervisor(), &window);
  EXPECT_EQ(top->GetPaneHost(), window.GetPaneHost());
  // A local that the top pane owns for a while. It has to be taken out with deleteOld false before
  // the top pane goes, or the top pane would delete an object on the stack.
  XMouseClickFilter kept;
  top->SetMouseClickFilter(&kept, true);  // the first one is deleted (the sanitizer sees a leak otherwise)
  EXPECT_EQ(top->GetMouseClickFilter(), &kept);
  top->SetMouseClickFilter(new XMouseClickFilter, false);  // kept stays its owner's
  EXPECT_NE(top->GetMouseClickFilter(), &kept);
  // Leaves the update area empty, so the rectangle found at the end can only come from the
  // deletion.
  window.Validate(XRect(0, 0, 640, 480));
  top.reset();
  EXPECT_EQ(window.GetTopPane(), nullptr);
  platform::Rect update;
  ASSERT_TRUE(platform::GetUpdateRect(view.handle, &update)) << "the children were invalidated on the window";
  // The frames of A and B together, moved by (10,20): the children were deleted while the window
  // could still be reached through the top pane.
  EXPECT_EQ(update, (platform::Rect{10, 20, 210, 120}));
}

}  // namespace

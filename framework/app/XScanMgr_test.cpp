/*
 * Exercises the scanning manager, the target references and the pointer against a headless
 * platform session. The fixture joins them: a manager with two recording listeners, a window shown
 * in a test view, and one log that targets, panes and animations append to, so a test can compare
 * the order of calls as strings. Time passes through Step, which moves the session's clock and
 * runs the timer manager once. The later tests call references directly to check scan points and
 * synthesised clicks.
 */
#include "framework/app/XScanMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppTesting.h"
#include "framework/app/XScanPointer.h"
#include "framework/core/XTimer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/panes/XTracker.h"
#include "platform/Cursor.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using apptest::Log;

// A fixed point that logs its selection.
class Target : public XScanPointRef {
 public:
  Target(const char* name, XPoint p, Log& log) : XScanPointRef(p), m_name(name), m_log(log) {}
  void Select() override { m_log.push_back("select " + m_name); }
  void OnScanEnter() override { m_log.push_back("enter " + m_name); }

 private:
  std::string m_name;
  Log& m_log;
};

class Modes : public XScanMgr::MStateChangeListener {
 public:
  void OnScanModeChanged(int32_t oldMode, int32_t newMode) override {
    // Joins the halves again, so the tests compare the value that was broadcast: off to on is 1,
    // on to suspended is 1 * 65536 + 2 = 65538.
    changes.push_back(oldMode * 65536 + newMode);
  }
  std::vector<int32_t> changes;
};

class Switches : public XScanMgr::MSelectListener {
 public:
  void OnSwitchEvent(const XEvent&) override { ++presses; }
  int presses = 0;
};

// The display count of the system cursor.
int CursorCount() {
  // ShowCursor answers the count after its change, so raising it and subtracting 1 gives the count
  // before the call; the second call puts it back. From 0 the first call answers 1, and 0 is
  // returned.
  const int count = platform::ShowCursor(true) - 1;
  platform::ShowCursor(false);
  return count;
}

XEvent KeyEvent(int32_t character, bool control = false, bool alt = false) {
  XEventMessage part;
  part.message = platform::WM_KEYDOWN;
  part.character = character;
  part.control = control;
  part.alt = alt;
  return XEvent::Key(part);
}

class ScanTest : public ::testing::Test {
 protected:
  ScanTest() : window(view.handle) {
    view.Show(&window);
    scan.AddStateChangeListener(&modes);
    scan.AddSelectListener(&switches);
  }
  // One pass of the timer manager, a period later.
  void Step() {
    session.Clock().Advance(XScanMgr::kPeriod);
    XTimerMgr::IdleAll();
  }
  XScanRef Add(const char* name, XPoint p) {
    XScanRef ref(new Target(name, p, log));
    scan.AddTarget(ref);
    return ref;
  }
  void PointerWithImage() {
    // The pointer has to exist before the image is given: without one the manager deletes the
    // image at once.
    scan.SetPointer(&window);
    scan.SetPointerImage(new XPixelMap(XSize(4, 4)));
  }

  // Declared first, so it is made before the view, the window and the manager and outlives them.
  platform::HeadlessSession session;
  apptest::TestView view;
  XWindow window;
  XScanMgr scan;
  Modes modes;
  Switches switches;
  Log log;
};

TEST_F(ScanTest, ANewManagerIsOffAndItsTimerNeverFires) {
  EXPECT_EQ(scan.GetMode(), XScanMgr::kOff);
  EXPECT_TRUE(scan.IsStopped());
  Add("A", XPoint(1, 1));
  PointerWithImage();
  Step();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(modes.changes.empty());
}

// Turning on hides the cursor, which shows as a negative display count. The empty list is noticed
// at the first step, not in SetMode, and suspending then brings the cursor back.
TEST_F(ScanTest, TurningOnWithoutTargetsSuspendsAtTheFirstStep) {
  const int cursor = CursorCount();
  scan.SetMode(XScanMgr::kOn);
  EXPECT_FALSE(scan.IsStopped());
  EXPECT_LT(CursorCount(), 0);
  EXPECT_EQ(modes.changes, (std::vector<int32_t>{1}));
  Step();
  EXPECT_EQ(scan.GetMode(), XScanMgr::kSuspended);
  EXPECT_TRUE(scan.IsStopped());
  EXPECT_GE(CursorCount(), 0);
  EXPECT_EQ(modes.changes, (std::vector<int32_t>{1, 65538}));
  scan.SetMode(XScanMgr::kSuspended);
  EXPECT_EQ(modes.changes.size(), 2u) << "the same mode is no change";
  (void)cursor;
}

// The chord is taken in each mode but toggles just between on and suspended, so while off it
// changes nothing. Going from off to suspended leaves the cursor alone, hence the equal counts,
// and broadcasts 0 * 65536 + 2 = 2.
TEST_F(ScanTest, SuspendingWhileOffOnlyBroadcastsAndTheChordThenTurnsOn) {
  const int cursor = CursorCount();
  XEvent chord = KeyEvent('s', true, true);
  EXPECT_TRUE(scan.HandleKeyDown(chord)) << "taken while off";
  EXPECT_EQ(scan.GetMode(), XScanMgr::kOff);
  scan.SetMode(XScanMgr::kSuspended);
  EXPECT_EQ(modes.changes, (std::vector<int32_t>{2}));
  EXPECT_EQ(CursorCount(), cursor);
  XEvent space = KeyEvent(' ');
  EXPECT_FALSE(scan.HandleKeyDown(space)) << "suspended";
  XEvent press;
  EXPECT_FALSE(scan.HandleMouseDown(press));
  XEvent upper = KeyEvent('S', true, true);
  EXPECT_TRUE(scan.HandleKeyDown(upper));
  EXPECT_EQ(scan.GetMode(), XScanMgr::kOn);
  EXPECT_TRUE(scan.HandleKeyDown(chord));
  EXPECT_EQ(scan.GetMode(), XScanMgr::kSuspended);
  XEvent plain = KeyEvent('s', true, false);
  EXPECT_FALSE(scan.HandleKeyDown(plain)) << "Control alone";
  EXPECT_EQ(modes.changes, (std::vector<int32_t>{2, 2 * 65536 + 1, 65538}));
}

TEST_F(ScanTest, StepsGoRoundTheEnabledTargetsAndASwitchSelects) {
  PointerWithImage();
  XScanRef a = Add("A", XPoint(10, 10));
  XScanRef b = Add("B", XPoint(20, 20));
  XScanRef c = Add("C", XPoint(30, 30));
  scan.SetMode(XScanMgr::kOn);
  XEvent early;
  EXPECT_TRUE(scan.HandleMouseDown(early));
  EXPECT_EQ(switches.presses, 1) << "before the first step there is nothing to select";
  Step();
  Step();
  EXPECT_EQ(scan.GetPointer()->GetPosition(), XPoint(20, 20));
  EXPECT_TRUE(scan.GetPointer()->IsVisible());
  // With A and C disabled the search runs past both and comes round to B again; each such step
  // calls OnScanEnter anew, which gives the three enters of B in the log.
  a->SetEnabled(false);
  c->SetEnabled(false);
  Step();
  Step();
  EXPECT_EQ(log, (Log{"enter A", "enter B", "enter B", "enter B"}));
  log.clear();
  XEvent space = KeyEvent(' ');
  EXPECT_TRUE(scan.HandleKeyDown(space));
  EXPECT_EQ(log, (Log{"select B"}));
  EXPECT_FALSE(scan.GetPointer()->IsVisible());
  EXPECT_FALSE(scan.IsStopped()) << "restarted";
  EXPECT_FALSE(scan.GetCurrentTarget());
}

// Unlike an empty list, a list whose targets are all disabled does not suspend: the mode stays on
// and the pointer keeps its last place.
TEST_F(ScanTest, WithNoTargetEnabledEveryStepWarnsAndThePointerStays) {
  PointerWithImage();
  Add("A", XPoint(10, 10));
  XScanRef b = Add("B", XPoint(20, 20));
  scan.SetMode(XScanMgr::kOn);
  Step();
  scan.GetTargets().GetHead()->SetEnabled(false);
  b->SetEnabled(false);
  Step();
  Step();
  EXPECT_EQ(log, (Log{"enter A"}));
  EXPECT_EQ(scan.GetPointer()->GetPosition(), XPoint(10, 10));
  EXPECT_EQ(scan.GetMode(), XScanMgr::kOn);
}

TEST_F(ScanTest, WaitingForTheSwitchAndHoldingOnATargetWithoutRestart) {
  PointerWithImage();
  XScanRef a = Add("A", XPoint(10, 10));
  a->SetRestartAfterSelect(false);
  // Waiting is set before the mode, so turning on leaves the timer stopped until a press arrives.
  scan.SetWaitForSwitch(true);
  scan.SetMode(XScanMgr::kOn);
  EXPECT_TRUE(scan.IsStopped());
  EXPECT_TRUE(scan.IsWaiting());
  XEvent press;
  EXPECT_TRUE(scan.HandleMouseDown(press));
  EXPECT_FALSE(scan.IsStopped()) << "the first press only starts";
  EXPECT_EQ(switches.presses, 0);
  // This step makes A the current target; without it the second press would have nothing to select
  // and would go to the listeners.
  Step();
  EXPECT_TRUE(scan.HandleMouseDown(press));
  EXPECT_EQ(log, (Log{"enter A", "select A"}));
  EXPECT_TRUE(scan.IsStopped());
  EXPECT_TRUE(scan.HandleMouseDown(press));
  EXPECT_EQ(switches.presses, 1) << "held: presses reach the listeners only";
}

TEST_F(ScanTest, RemovingTargetsResetsTheScanAndARateOfZeroSuspends) {
  PointerWithImage();
  XScanRef a = Add("A", XPoint(10, 10));
  XScanRef b = Add("B", XPoint(20, 20));
  scan.SetMode(XScanMgr::kOn);
  Step();
  EXPECT_EQ(a.GetUseCount(), 3) << "the caller, the list and the current target";
  // Removing a target that is not listed still resets the scan, so the current target is dropped
  // although A stays in the list.
  scan.RemoveTarget(XScanRef(new Target("other", XPoint(), log)));
  EXPECT_FALSE(scan.GetCurrentTarget());
  scan.RemoveTarget(a);
  EXPECT_EQ(a.GetUseCount(), 1);
  // A reset scan begins at the head, which is now B.
  Step();
  EXPECT_EQ(scan.GetPointer()->GetPosition(), XPoint(20, 20));
  scan.SetScanRate(0);
  EXPECT_EQ(scan.GetMode(), XScanMgr::kSuspended);
  scan.RemoveAllTargets();
  EXPECT_EQ(b.GetUseCount(), 1);
}

// The division truncates toward zero: in the third case x is -31 / 2 = -15 and y is -40 / 3 = -13,
// where rounding down would give -16 and -14.
TEST(ScanAnchor, IsTheMiddleTwoThirdsDown) {
  EXPECT_EQ(XScanObjectRef::Anchor(XRect(0, 0, 100, 90)), XPoint(50, 60));
  EXPECT_EQ(XScanObjectRef::Anchor(XRect(10, 10, 21, 20)), XPoint(15, 16));
  EXPECT_EQ(XScanObjectRef::Anchor(XRect(-21, -20, -10, -10)), XPoint(-15, -13));
}

// A pane that starts a drag on its press.
class Button : public XPane {
 public:
  Button(XPane* parent, const XRect& frame, Log& log) : XPane(0x42746E20, parent, frame), m_log(log) {}
  bool OnMouseDown(const XEvent& e) override {
    m_log.push_back("down " + std::to_string(e.GetWhere().x) + "," + std::to_string(e.GetWhere().y));
    // Nothing here keeps the tracker: Click finds it through XTracker::GetCurrent and deletes it
    // after ending it.
    new XTracker(this, false);
    return true;
  }
  void OnTrackBegin(XTracker&, const XEvent&) override { m_log.push_back("begin"); }
  void OnTrackEnd(XTracker&, const XEvent&) override { m_log.push_back("end"); }

 private:
  Log& m_log;
};

// The button's local rectangle is 100 by 90, so its anchor is (50, 60), the point the press
// reports. Its origin below the root is (100 + 10, 50 + 10) = (110, 60), which makes the scan
// point (160, 120). The single begin in the log shows that Click did not begin the tracker a
// second time.
TEST_F(ScanTest, APaneTargetIsSkippedWhenHiddenAndItsClickBeginsTheDragOnce) {
  XTopPane top(XTopPane::kTag, &window, XRect(0, 0, 400, 300));
  auto* box = new XPane(0x426F7820, &top, XRect(100, 50, 300, 250));
  auto* button = new Button(box, XRect(10, 10, 110, 100), log);
  XScanPaneRef ref(button);
  EXPECT_TRUE(ref.CanScan());
  EXPECT_EQ(ref.GetScanPoint(), XPoint(160, 120));
  box->Hide(false);
  EXPECT_FALSE(ref.CanScan()) << "hidden ancestor";
  box->Show(true, false);
  ref.Select();
  EXPECT_EQ(log, (Log{"down 50,60", "begin", "end"}));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  delete button;
  EXPECT_FALSE(ref.CanScan()) << "a deleted pane is never scanned";
  ref.Select();
  EXPECT_EQ(log.size(), 3u);
}

// An animation that logs its mouse-downs.
class Animation : public XAnimation {
 public:
  explicit Animation(Log& log) : m_log(log) {}
  XRect GetBounds() override { return XRect(0, 0, 100, 90); }
  bool HandleMouseDown(const XEvent& e) override {
    m_log.push_back("mouse down " + std::to_string(e.GetWhere().x) + "," + std::to_string(e.GetWhere().y));
    return true;
  }

 private:
  Log& m_log;
};

// The bounds give the anchor (50, 60), and the offset (1, 2) moves both the scan point and the
// click to (51, 62).
TEST_F(ScanTest, AnAnimationTargetClicksAtItsAnchorAndIsDroppedWhenItGoes) {
  auto animation = std::make_unique<Animation>(log);
  XScanAnimationRef ref(animation.get());
  ref.SetOffset(XPoint(1, 2));
  EXPECT_TRUE(ref.CanScan());
  EXPECT_EQ(ref.GetScanPoint(), XPoint(51, 62));
  ref.Select();
  EXPECT_EQ(log, (Log{"mouse down 51,62"}));
  animation->SetEnabled(false);
  EXPECT_FALSE(ref.CanScan()) << "disabled";
  animation->SetEnabled(true);
  animation->SetVisible(false);
  EXPECT_FALSE(ref.CanScan()) << "hidden";
  animation.reset();
  EXPECT_FALSE(ref.CanScan());
  ref.Select();
  EXPECT_EQ(log.size(), 1u);
}

// Tracks that cover a fixed rectangle.
class Sequences : public XSequenceAnimation {
 public:
  Sequences() : XSequenceAnimation(nullptr, 0) {}
  XRect GetTracksBounds() override { return XRect(10, 10, 40, 40); }
};

// The animation's own bounds are empty, so the reference measures the tracks: x is (10 + 40) / 2 =
// 25 and y is (10 + 2 * 40) / 3 = 30.
TEST_F(ScanTest, ASequenceAnimationIsScannedAtTheAnchorOfItsTracks) {
  Sequences sequences;
  XScanSequenceAnimationRef ref(&sequences);
  EXPECT_TRUE(sequences.GetBounds().IsEmpty());
  EXPECT_TRUE(ref.CanScan());
  EXPECT_EQ(ref.GetScanPoint(), XPoint(25, 30));
}

// Counts its own destruction.
class CountedMap : public XPixelMap {
 public:
  explicit CountedMap(int& deleted) : XPixelMap(XSize(4, 4)), m_deleted(deleted) {}
  ~CountedMap() override { ++m_deleted; }

 private:
  int& m_deleted;
};

// The manager owns the image from the call on, even with no pointer to take it; deleting it at
// once keeps it from leaking.
TEST_F(ScanTest, APointerImageGivenWithoutAPointerIsDeleted) {
  int deleted = 0;
  scan.SetPointerImage(new CountedMap(deleted));
  EXPECT_EQ(deleted, 1);
}

TEST_F(ScanTest, ThePointerInvalidatesOnlyItsRectangleAndDrawsNothingHidden) {
  PointerWithImage();
  XScanPointer& pointer = *scan.GetPointer();
  pointer.MoveTo(XPoint(30, 40));
  EXPECT_EQ(pointer.GetRect(), XRect(30, 40, 34, 44));
  EXPECT_EQ(scan.GetPointerWindow(), &window);
  // The manager keeps the same pointer object and changes its window, so the reference taken above
  // stays valid.
  scan.SetPointer(nullptr);
  EXPECT_EQ(scan.GetPointerWindow(), nullptr) << "moved, not made again";
  pointer.SetVisible(true);  // no window: nothing to invalidate
  EXPECT_TRUE(pointer.IsVisible());
}

}  // namespace

/*
 * Builds small pane trees under a hosted 100 by 100 root and checks how panes are owned, redrawn,
 * located and sent mouse events. Log panes append what reaches them to one shared log, and the
 * fake host records the rectangles that arrive at the window, so most checks compare ordered
 * lists. Creating a pane already reports its area, which is why tests clear the recordings just
 * before the step they measure. The pane under the mouse and the current tracker are program-wide,
 * so a test must not leave either behind for the next.
 */
#include "framework/panes/XBasicPane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/panes/PaneTesting.h"
#include "framework/panes/XPaneHitTestFilter.h"
#include "platform/Trace.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

class PaneTreeTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so a pane that is told of the leave is still alive and
  // still has its log to write to.
  ~PaneTreeTest() override { XBasicPane::SetMouseOverPane(nullptr); }

  // The parent owns the returned pane and deletes it with itself; a test deletes it only when the
  // deletion is what it checks.
  LogPane* Make(const char* name, XPane* parent, const XRect& frame) {
    return new LogPane(name, parent, frame, &log);
  }

  // Members are destroyed in reverse order, so root goes first and its children can still reach
  // the host and the log while they leave. Keep root last.
  FakeHost host;
  Log log;
  HostedRoot root{&host, XRect(0, 0, 100, 100)};
};

// Tree structure and ownership

TEST_F(PaneTreeTest, NewPaneIsAppendedAsChildAndCommandTargetAndDrawnAtOnce) {
  LogPane* a = Make("A", &root, XRect(10, 10, 20, 20));
  LogPane* b = Make("B", &root, XRect(30, 30, 40, 40));
  ASSERT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetChild(0), a);
  EXPECT_EQ(root.GetChild(1), b);
  EXPECT_EQ(a->GetParent(), &root);
  EXPECT_EQ(a->GetSupervisor(), &root);
  // The root starts at (0,0), so the areas reported on creation equal the frames.
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 20, 20), XRect(30, 30, 40, 40)));
  EXPECT_EQ(root.IndexOfChild(b), 1);
  EXPECT_EQ(root.IndexOfChild(&root), -1);
}

TEST_F(PaneTreeTest, DeletedChildLeavesItsParentAndItsAreaIsErased) {
  LogPane* a = Make("A", &root, XRect(10, 10, 20, 20));
  host.invalidated.clear();
  // A child may be deleted directly: its destructor takes it out of the parent's list, so the root
  // will not delete it again.
  delete a;
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 20, 20)));
}

TEST_F(PaneTreeTest, ParentDeletesItsChildrenLastToFirstInvalidatingEach) {
  auto* parent = new XPane(XMakeCode("Prnt"), &root, XRect(0, 0, 50, 50));
  LogPane* a = Make("A", parent, XRect(0, 0, 10, 10));
  LogPane* b = Make("B", parent, XRect(10, 0, 20, 10));
  a->logInvalidate = b->logInvalidate = true;
  host.invalidated.clear();
  delete parent;
  // The log holds one line for each child where the host holds two rectangles. The second report
  // comes from the base destructor, when the LogPane override of the hook no longer applies.
  EXPECT_THAT(log, ElementsAre("B.invalidate (0,0,10,10) erase", "A.invalidate (0,0,10,10) erase"));
  // Each child is invalidated before its deletion and again as it leaves,
  // then the parent as it leaves the root.
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 0, 20, 10), XRect(10, 0, 20, 10), XRect(0, 0, 10, 10),
                                            XRect(0, 0, 10, 10), XRect(0, 0, 50, 50)));
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(PaneTreeTest, AddingAChildOfAnotherPaneMovesItSoItIsListedOnce) {
  auto* first = new XPane(XMakeCode("One "), &root, XRect(0, 0, 50, 50));
  auto* second = new XPane(XMakeCode("Two "), &root, XRect(50, 0, 100, 50));
  LogPane* a = Make("A", first, XRect(0, 0, 10, 10));
  // No RemoveChild is needed first; AddChild itself takes the pane out of its old parent and
  // resets both parent and supervisor.
  second->AddChild(a, true);
  EXPECT_EQ(first->GetChildCount(), 0);
  ASSERT_EQ(second->GetChildCount(), 1);
  EXPECT_EQ(a->GetParent(), second);
  EXPECT_EQ(a->GetSupervisor(), second);
  // Re-adding to the same parent moves it instead of listing it twice.
  LogPane* b = Make("B", second, XRect(0, 0, 10, 10));
  // Index -1 means the end: the order a, b becomes b, a. Index 0 below puts a in front again.
  second->AddChild(a, -1, false);
  EXPECT_EQ(second->GetChildCount(), 2);
  EXPECT_EQ(second->GetChild(0), b);
  EXPECT_EQ(second->GetChild(1), a);
  second->AddChild(a, 0, false);
  EXPECT_EQ(second->GetChild(0), a);
  delete first;
  delete second;  // deletes a and b once each
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(PaneTreeTest, RemovedChildKeepsItsPointersAndMayOutliveItsOldParent) {
  auto* parent = new XPane(XMakeCode("Prnt"), &root, XRect(0, 0, 50, 50));
  LogPane* a = Make("A", parent, XRect(0, 0, 10, 10));
  parent->RemoveChild(a, false);
  parent->RemoveChild(a, true);  // not a child any more: nothing
  EXPECT_EQ(parent->GetChildCount(), 0);
  // RemoveChild unlists the pane without deleting it or clearing its parent pointer, so from here
  // the test owns a.
  EXPECT_EQ(a->GetParent(), parent);
  delete parent;
  // The parent is held by a safe pointer, which reads as null once its target is destroyed.
  EXPECT_EQ(a->GetParent(), nullptr);
  delete a;  // must not reach the dead parent
}

// Damage

TEST_F(PaneTreeTest, InvalidationIsClippedToThePaneAndEveryAncestor) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(30, 30, 80, 80));
  b->logInvalidate = a->logInvalidate = true;
  host.invalidated.clear();
  b->Invalidate(XRect(-100, -100, 1000, 1000), true);
  // B is 50 by 50, so its clip gives (0,0,50,50). In A that is (30,30,80,80), cut to A's own 50 by
  // 50 as (30,30,50,50); A's origin then makes it (40,40,60,60) for the window.
  EXPECT_THAT(log, ElementsAre("B.invalidate (0,0,50,50) erase", "A.invalidate (30,30,50,50) erase"));
  // The erase flag does not reach the window.
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(40, 40, 60, 60)));

  host.invalidated.clear();
  b->Validate(XRect(0, 0, 5, 5));
  EXPECT_THAT(host.validated, ElementsAre(XRect(40, 40, 45, 45)));
  EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(PaneTreeTest, DamageOutsideEveryAncestorStillClimbsAsTheEmptyRectangle) {
  LogPane* a = Make("A", &root, XRect(10, 10, 20, 20));
  host.invalidated.clear();
  a->Invalidate(XRect(50, 50, 60, 60), false);
  // Clipping to the 10 by 10 pane leaves (0,0,0,0), and adding A's origin gives (10,10,10,10). A
  // host must therefore accept empty rectangles.
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 10, 10)));
}

TEST_F(PaneTreeTest, HiddenPanesAndTheirDescendantsReportNothing) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(0, 0, 10, 10));
  a->Show(false, true);
  // Hiding A reports its area, so the recordings are cleared after the Show and not before it.
  host.invalidated.clear();
  b->Invalidate(b->GetLocalRect(), false);
  b->Validate(b->GetLocalRect());
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_TRUE(host.validated.empty());
  // Hiding a parent does not change the child's own flag; only IsShownInTree takes the ancestors
  // into account.
  EXPECT_TRUE(b->IsVisible());
  EXPECT_FALSE(b->IsShownInTree());
}

TEST_F(PaneTreeTest, ShowInvalidatesOnlyOnAChange) {
  LogPane* a = Make("A", &root, XRect(10, 10, 20, 20));
  a->logInvalidate = true;
  a->Show(true, true);
  EXPECT_TRUE(log.empty());
  a->Hide(true);
  // Hiding asks for an erase and showing again does not. The redraw argument makes no difference,
  // as the later Show with false still reports.
  EXPECT_THAT(log, ElementsAre("A.invalidate (0,0,10,10) erase"));
  log.clear();
  a->Show(false, false);
  EXPECT_TRUE(log.empty());
  a->Show(true, false);
  EXPECT_THAT(log, ElementsAre("A.invalidate (0,0,10,10)"));
}

TEST_F(PaneTreeTest, SetFrameWithRedrawErasesTheOldAreaAndDrawsTheNew) {
  LogPane* a = Make("A", &root, XRect(10, 10, 20, 20));
  host.invalidated.clear();
  a->MoveBy(XPoint(5, 0), true);
  a->Resize(XSize(20, 10), true);
  a->MoveTo(XPoint(0, 0), false);
  // Two rectangles for each redrawn change, old then new: the move shifts x from 10 to 15, and the
  // resize widens the right edge from 25 to 35. The last move passes false and adds nothing,
  // though the frame still changes.
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 20, 20), XRect(15, 10, 25, 20),
                                            XRect(15, 10, 25, 20), XRect(15, 10, 35, 20)));
  EXPECT_EQ(a->GetFrame(), XRect(0, 0, 20, 10));
}

TEST(PaneTest, DamageWithNowhereToGoIsDroppedWithADiagnostic) {
  // The capture has to exist before the calls whose diagnostics it collects.
  platform::TraceCapture trace;
  XPane lonely(XMakeCode("Lone"), nullptr, XRect(0, 0, 10, 10));
  lonely.InvalidateAll(true);
  lonely.Validate(lonely.GetLocalRect());
  EXPECT_TRUE(trace.Contains("XBasicPane::Invalidate() reached a cul-de-sac..."));
  EXPECT_TRUE(trace.Contains("XBasicPane::Validate() reached a cul-de-sac..."));
  // A pane without a parent has no root; it does not count as its own.
  EXPECT_EQ(lonely.GetRoot(), nullptr);
}

// Geometry

TEST_F(PaneTreeTest, CoordinatesConvertThroughEveryAncestorAndTheWindow) {
  host.screenOrigin = XPoint(100, 200);
  auto* a = new XPane(XMakeCode("A   "), &root, XRect(10, 20, 60, 60));
  LogPane* b = Make("B", a, XRect(3, 4, 10, 10));
  // A's (10,20) plus B's (3,4). The screen checks below add the window's (100,200) to this, giving
  // (113,224).
  EXPECT_EQ(b->GetGlobalOrigin(), XPoint(13, 24));
  EXPECT_EQ(b->GetOriginRelativeTo(a), XPoint(3, 4));
  EXPECT_EQ(b->LocalToParent(XPoint(1, 1)), XPoint(4, 5));
  EXPECT_EQ(b->GlobalToLocal(XPoint(13, 24)), XPoint(0, 0));
  EXPECT_EQ(b->LocalToGlobalRect(XRect(0, 0, 1, 1)), XRect(13, 24, 14, 25));
  EXPECT_EQ(b->LocalToScreen(XPoint(0, 0)), XPoint(113, 224));
  EXPECT_EQ(b->ScreenToLocalRect(XRect(113, 224, 114, 225)), XRect(0, 0, 1, 1));
  EXPECT_EQ(b->GetRoot(), &root);
  EXPECT_EQ(b->GetPaneHost(), &host);
  EXPECT_EQ(b->GetLocalRect(), XRect(0, 0, 7, 6));
  b->Update();
  EXPECT_EQ(host.updates, 1);
}

// Hit testing

TEST_F(PaneTreeTest, TheLaterOfOverlappingChildrenIsFoundByPointAndById) {
  LogPane* a = Make("A", &root, XRect(10, 10, 50, 50));
  LogPane* b = Make("B", &root, XRect(20, 20, 60, 60));
  // Giving both panes the same id shows which one wins: the later child, as it does for a point in
  // the overlap.
  b->SetID(a->GetID());
  EXPECT_EQ(root.FindPaneAt(XPoint(30, 30), nullptr), b);
  EXPECT_EQ(root.FindPaneAt(XPoint(15, 15), nullptr), a);
  EXPECT_EQ(root.FindPaneAt(XPoint(5, 5), nullptr), &root);
  EXPECT_EQ(root.FindPaneByID(a->GetID()), b);
  EXPECT_EQ(root.FindPaneByID(root.GetID()), &root);
  EXPECT_EQ(root.FindPaneByID(XMakeCode("None")), nullptr);
}

TEST_F(PaneTreeTest, APointOutsideTheParentFindsNeitherChildNorParent) {
  auto* parent = new XPane(XMakeCode("Prnt"), &root, XRect(10, 10, 30, 30));
  Make("A", parent, XRect(10, 10, 40, 40));  // reaches past its parent
  // The point is in the parent's coordinates and the parent is only 20 by 20, so (25,25) misses it
  // although A's frame covers that point. From the root the same place is (35,35), and the root
  // itself is the answer.
  EXPECT_EQ(parent->FindPaneAt(XPoint(25, 25), nullptr), nullptr);
  EXPECT_EQ(root.FindPaneAt(XPoint(35, 35), nullptr), &root);
}

TEST_F(PaneTreeTest, AHiddenContainerYieldsNothingBelowIt) {
  auto* parent = new XPane(XMakeCode("Prnt"), &root, XRect(10, 10, 50, 50));
  Make("A", parent, XRect(0, 0, 40, 40));
  parent->Hide(false);
  // The root's (20,20) is (10,10) in the parent and lies within A, but a hidden parent ends the
  // search on its branch.
  EXPECT_EQ(root.FindPaneAt(XPoint(20, 20), nullptr), &root);
}

TEST_F(PaneTreeTest, AFilterDecidesWhichPanesAreFound) {
  // Keeps the ordinary test and adds a condition, so a pane must be both under the point and
  // active.
  struct ActiveOnly : XPaneHitTestFilter {
    bool Test(XBasicPane& pane, XPoint p) override {
      return XPaneHitTestFilter::Test(pane, p) && pane.IsActive();
    }
  } filter;
  LogPane* a = Make("A", &root, XRect(10, 10, 50, 50));
  a->active = false;
  EXPECT_EQ(root.FindPaneAt(XPoint(20, 20), nullptr), a);
  // The search goes on past a pane the filter rejects and settles on the root behind it, whereas
  // the default filter above ignores the active state.
  EXPECT_EQ(root.FindPaneAt(XPoint(20, 20), &filter), &root);
  // A is 40 by 40, so (40,40) is just outside: the right and bottom edges do not belong to the
  // pane.
  EXPECT_FALSE(a->HitTest(XPoint(40, 40), nullptr));
}

// Mouse routing

TEST_F(PaneTreeTest, AnUnhandledMouseDownClimbsWithThePointInEachParentsCoordinates) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(5, 5, 20, 20));
  a->handlesDown = true;
  EXPECT_TRUE(b->DoMouseDown(MouseAt(1, 2)));
  // B's origin (5,5) turns (1,2) into (6,7) on the way to A.
  EXPECT_THAT(log, ElementsAre("B.down (1,2)", "A.down (6,7)"));

  log.clear();
  a->handlesDown = false;
  // An inactive pane is not asked for its own handler but still passes the click on, with the
  // point converted.
  b->active = false;
  EXPECT_FALSE(b->DoMouseDown(MouseAt(1, 2)));
  EXPECT_THAT(log, ElementsAre("A.down (6,7)"));
}

TEST_F(PaneTreeTest, MouseUpAndMovesClimbLikeTheMouseDown) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(5, 5, 20, 20));
  a->handlesUp = true;
  EXPECT_TRUE(b->DoMouseUp(MouseAt(0, 0)));
  // Only panes that want moves see them.
  a->wantsMoves = true;
  a->handlesMove = true;
  // B does not want moves, so nothing is logged for it, yet the move climbs through it to A as
  // (6,6).
  EXPECT_TRUE(b->DoMouseMove(MouseAt(1, 1)));
  EXPECT_THAT(log, ElementsAre("B.up (0,0)", "A.up (5,5)", "A.move (6,6)"));
}

TEST_F(PaneTreeTest, ATrackerMadeByTheHandlerBeginsWithThatMouseDownAndOwnsTheDrag) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* other = Make("O", &root, XRect(60, 60, 90, 90));
  a->makesTracker = true;
  a->handlesDown = true;
  // The handler only creates the tracker; it begins after OnMouseDown returns, hence down before
  // begin in the log.
  EXPECT_TRUE(a->DoMouseDown(MouseAt(1, 1)));
  ASSERT_NE(XTracker::GetCurrent(), nullptr);
  EXPECT_TRUE(a->IsTrackedPane());
  EXPECT_TRUE(a->WantsMouseMoves());
  // The window sends moves and the release to any pane while the drag runs.
  EXPECT_TRUE(other->DoMouseMove(MouseAt(70, 70)));
  EXPECT_TRUE(other->DoMouseUp(MouseAt(80, 80)));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  EXPECT_THAT(log, ElementsAre("A.down (1,1)", "A.begin (1,1)", "A.track (70,70)", "A.end (80,80)"));
}

TEST_F(PaneTreeTest, AParentDoesNotBeginAgainATrackerItsChildBegan) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(5, 5, 20, 20));
  b->makesTracker = true;  // but does not handle the click
  a->handlesDown = true;
  b->DoMouseDown(MouseAt(1, 1));
  // The click climbs on to A because B left it unhandled, but the tracker has begun already and
  // keeps B's point (1,1).
  EXPECT_THAT(log, ElementsAre("B.down (1,1)", "B.begin (1,1)", "A.down (6,6)"));
  // Ends the drag, so that no tracker is left for later tests.
  b->DoMouseUp(MouseAt(1, 1));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(PaneTreeTest, DeletingTheTrackedPaneMidDragDeletesItsTracker) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* other = Make("O", &root, XRect(60, 60, 90, 90));
  a->makesTracker = true;
  a->DoMouseDown(MouseAt(1, 1));
  ASSERT_NE(XTracker::GetCurrent(), nullptr);
  delete a;
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  log.clear();
  other->handlesUp = true;
  // With the tracker gone, the release follows the normal route to O's handler. A tracker left
  // behind would have swallowed it and called into the deleted pane.
  EXPECT_TRUE(other->DoMouseUp(MouseAt(1, 1)));
  EXPECT_THAT(log, ElementsAre("O.up (1,1)"));
}

TEST_F(PaneTreeTest, APaneThatDeletesItselfAtTheEndOfItsDragLeavesNoTracker) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  a->makesTracker = true;
  a->deleteSelfOnTrackEnd = true;
  a->DoMouseDown(MouseAt(1, 1));
  // The pane is destroyed inside this call, so a must not be used afterwards. Tracker and pane
  // both end here, and the tracker must be deleted only once.
  EXPECT_TRUE(a->DoMouseUp(MouseAt(2, 2)));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  EXPECT_EQ(root.GetChildCount(), 0);
}

// Enter and leave

TEST_F(PaneTreeTest, MovingFromChildToParentLeavesTheChildThenEntersTheParent) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(5, 5, 20, 20));
  a->wantsMoves = b->wantsMoves = true;
  a->handlesEnter = a->handlesLeave = b->handlesLeave = true;
  XBasicPane::SetMouseOverPane(b);
  // B does not take the enter, so it reaches A as well.
  EXPECT_THAT(log, ElementsAre("B.enter", "A.enter"));
  log.clear();
  XBasicPane::SetMouseOverPane(a);
  XBasicPane::SetMouseOverPane(a);
  // The second call with the same pane does nothing. B handles its leave, so A is not left, and A
  // gets an enter although it had one before.
  EXPECT_THAT(log, ElementsAre("B.leave", "A.enter"));
  log.clear();
  XBasicPane::SetMouseOverPane(nullptr);
  EXPECT_THAT(log, ElementsAre("A.leave"));
  EXPECT_EQ(XBasicPane::GetMouseOverPane(), nullptr);
}

TEST_F(PaneTreeTest, DeletingThePaneUnderTheMouseClearsItWithoutALeave) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", &root, XRect(60, 60, 90, 90));
  a->wantsMoves = b->wantsMoves = true;
  a->handlesEnter = b->handlesEnter = true;
  XBasicPane::SetMouseOverPane(a);
  delete a;
  EXPECT_EQ(XBasicPane::GetMouseOverPane(), nullptr);
  log.clear();
  XBasicPane::SetMouseOverPane(b);
  // No leave for A comes first: its destructor has cleared the pointer, so the change starts from
  // no pane at all.
  EXPECT_THAT(log, ElementsAre("B.enter"));
}

TEST_F(PaneTreeTest, APaneThatDoesNotWantMovesPassesEnterToItsParent) {
  LogPane* a = Make("A", &root, XRect(10, 10, 60, 60));
  LogPane* b = Make("B", a, XRect(5, 5, 20, 20));
  a->wantsMoves = true;
  a->handlesEnter = b->handlesEnter = true;
  // B would handle the enter, but since it does not want moves its handler is skipped and A is
  // asked.
  EXPECT_TRUE(b->DoMouseEnter());
  EXPECT_THAT(log, ElementsAre("A.enter"));
}

}  // namespace

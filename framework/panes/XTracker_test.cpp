/*
 * Feeds trackers mouse events directly and compares the hooks a LogPane receives with the expected
 * log. The first tests settle which event each hook sees and what counts as a move; the later ones
 * settle which tracker is current and who deletes it. A tracker becomes current on construction,
 * so each test must leave none behind.
 */
#include "framework/panes/XTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/panes/PaneTesting.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

class TrackerTest : public ::testing::Test {
 protected:
  Log log;
  LogPane pane{"P", nullptr, XRect(0, 0, 100, 100), &log};
};

TEST_F(TrackerTest, APressAndReleaseInPlaceBeginsRawEndsMappedAndNeverTracks) {
  pane.freezeBeyondX = 50;
  XTracker t(&pane, false);
  t.Begin(MouseAt(60, 1));  // mapped, it would stay where it was
  EXPECT_TRUE(t.IsTracking());
  t.End(MouseAt(60, 1));
  EXPECT_FALSE(t.IsTracking());
  // The begin hook sees the event as it came, the end hook the mapped one
  // (the empty previous event, as nothing moved it).
  EXPECT_THAT(log, ElementsAre("P.begin (60,1)", "P.end (0,0)"));
  EXPECT_EQ(t.GetBeginEvent().GetWhere(), XPoint(60, 1));
}

TEST_F(TrackerTest, AMoveToTheSamePointIsDroppedUnlessUnmovedMovesAreReported) {
  {
    XTracker t(&pane, false);
    t.Begin(MouseAt(1, 1));
    t.Track(MouseAt(5, 5));
    t.Track(MouseAt(5, 5));
    t.End(MouseAt(5, 5));
  }
  EXPECT_THAT(log, ElementsAre("P.begin (1,1)", "P.track (5,5)", "P.end (5,5)"));
  log.clear();
  XTracker t(&pane, true);
  t.Begin(MouseAt(1, 1));
  t.Track(MouseAt(5, 5));
  t.Track(MouseAt(5, 5));
  EXPECT_THAT(log, ElementsAre("P.begin (1,1)", "P.track (5,5)", "P.track (5,5)"));
  // The second move, though to the same point, still pushed the first one into the previous event.
  EXPECT_EQ(t.GetPreviousEvent().GetWhere(), XPoint(5, 5));
}

TEST_F(TrackerTest, AMapThatKeepsThePreviousEventMeansNoMovement) {
  pane.freezeBeyondX = 50;
  XTracker t(&pane, false);
  t.Begin(MouseAt(10, 10));
  // With the limit at 50, x = 80 maps back to (10,10) and gives no track, while x = 20 passes
  // through.
  t.Track(MouseAt(80, 10));
  t.Track(MouseAt(20, 10));
  EXPECT_THAT(log, ElementsAre("P.begin (10,10)", "P.track (20,10)"));
}

TEST_F(TrackerTest, ANewTrackerReplacesTheCurrentOneAndAnyDeletionLeavesNone) {
  auto* first = new XTracker(&pane, false);
  EXPECT_EQ(XTracker::GetCurrent(), first);
  auto* second = new XTracker(&pane, false);
  EXPECT_EQ(XTracker::GetCurrent(), second);
  EXPECT_FALSE(first->IsTracking());
  // Deleting the replaced tracker leaves none current even though second is still alive.
  delete first;
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  delete second;
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

TEST_F(TrackerTest, OnlyAnXTrackerCountsAsTheCurrentTrackerOfThePaneTree) {
  XBaseTracker plain(false);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), &plain);
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  EXPECT_FALSE(pane.IsTrackedPane());
}

TEST_F(TrackerTest, APaneDeletedInsideATrackerCallLeavesTheTrackerToItsCaller) {
  auto* other = new LogPane("O", nullptr, XRect(0, 0, 10, 10), &log);
  // The pane deletes itself during the track call, so it lives on the heap and the test must not
  // delete it. The later End finds no pane and logs nothing.
  other->deleteSelfOnTrack = true;
  auto* t = new XTracker(other, false);
  t->Begin(MouseAt(1, 1));
  t->Track(MouseAt(2, 2));
  ASSERT_EQ(XTracker::GetCurrent(), t);
  EXPECT_EQ(t->GetPane(), nullptr);
  t->End(MouseAt(3, 3));
  EXPECT_THAT(log, ElementsAre("O.begin (1,1)", "O.track (2,2)"));
  delete t;
}

TEST_F(TrackerTest, ThePaneTreeDeletesATrackerWhosePaneWentAwayDuringAMove) {
  auto* other = new LogPane("O", nullptr, XRect(0, 0, 10, 10), &log);
  other->deleteSelfOnTrack = true;
  other->makesTracker = true;
  other->DoMouseDown(MouseAt(1, 1));
  // The move enters through a pane that did not make the tracker, yet reaches it as the current
  // one; the pane tree then deletes it.
  EXPECT_TRUE(pane.DoMouseMove(MouseAt(2, 2)));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

}  // namespace

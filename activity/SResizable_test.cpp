/*
 * Drives resizable boxes through their corner handles the way the mouse would. Box supplies the
 * rectangle and applies each resize step; the fixture's Drag presses a handle, takes the tracker
 * this starts and feeds it motions. A test then compares the rectangle, the handles' places and
 * the pointer moves the headless host recorded. A drag left open hands its tracker to the test,
 * which must delete it before it drags again.
 */
#include "activity/SResizable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "activity/ActivityTesting.h"
#include "framework/app/AnimControlTesting.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using activity_testing::MessageLog;

// A rectangle whose corners the handles move.
class Box : public XAnimation, public SResizable {
 public:
  // The corners count 0 top left, 1 top right, 2 bottom left, 3 bottom right. Resize relies on it:
  // even corners move the left edge, and corners below 2 move the top one.
  explicit Box(XRect r) : rect(r) {}
  XRect GetBounds() override { return rect; }
  void Resize(int32_t corner, int32_t dx, int32_t dy) override {
    ++resizes;
    (corner == 0 || corner == 2 ? rect.left : rect.right) += dx;
    (corner == 0 || corner == 1 ? rect.top : rect.bottom) += dy;
  }
  bool IsProportional() override { return proportional; }
  XRect rect;
  int resizes = 0;
  bool proportional = false;
};

class SResizableTest : public anim_testing::AnimControlTest {
 protected:
  // The strips make each handle 8 by 8, so its centre lies 4 from its position. The expected
  // places in the tests are built on these sizes.
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(SResizerPoint::kEnabledSprite, 8, 8, 1);
    AddStrip(SResizerPoint::kDisabledSprite, 8, 8, 1);
  }
  // A drag of the handle from its centre by the steps, each relative to the start.
  void Drag(Box& box, int32_t corner, std::initializer_list<XPoint> offsets, bool end = true) {
    // An ASSERT in here leaves only Drag, not the calling test. The offsets all count from the
    // handle's centre at the press, so {10, 0} then {0, 0} is a move out and back.
    SResizerPoint* handle = box.GetHandle(corner);
    ASSERT_TRUE(handle);
    const XPoint start = handle->GetCenter();
    ASSERT_TRUE(handle->HandleMouseDown(panes_testing::MouseAt(start.x, start.y)));
    tracker = SResizerTracker::GetRunning();
    ASSERT_TRUE(tracker);
    tracker->Begin(panes_testing::MouseAt(start.x, start.y));
    for (XPoint o : offsets) tracker->Track(panes_testing::MouseAt(start.x + o.x, start.y + o.y));
    // With end false the tracker stays running in the member, for the test to track on, end and
    // delete.
    if (!end) return;
    tracker->End(tracker->GetCurrentEvent());
    delete tracker;
    tracker = nullptr;
  }
  // New with each test's fixture, so the list of pointer warps starts empty.
  platform::HeadlessSession session;
  SResizerTracker* tracker = nullptr;
};

TEST_F(SResizableTest, HandlesSitJustOutsideTheirCornersOverlappingByTheInset) {
  Box box(XRect(100, 100, 140, 160));
  box.CreateHandles(&box, false, true, true, true, true);
  // Inset by 2 first: (102, 102, 138, 158).
  EXPECT_EQ(box.GetHandle(0)->GetPosition(), XPoint(102 - 8 + 2, 102 - 8 + 2));
  // The last four flags of CreateHandles choose corners 0 to 3. At the right the handle starts 2
  // inside the inset edge, 138 - 2 = 136; at the top it reaches 8 - 2 above it, 102 - 6 = 96.
  EXPECT_EQ(box.GetHandle(1)->GetPosition(), XPoint(136, 96));
  EXPECT_EQ(box.GetHandle(2)->GetPosition(), XPoint(96, 156));
  EXPECT_EQ(box.GetHandle(3)->GetPosition(), XPoint(136, 156));
  Box small(XRect(10, 10, 16, 14));  // not inset
  small.CreateHandles(&small, false, false, false, false, true);
  EXPECT_EQ(small.GetHandle(0), nullptr);
  // Without the inset the overlap is taken from the true corner: 16 - 2 = 14 and 14 - 2 = 12.
  EXPECT_EQ(small.GetHandle(3)->GetPosition(), XPoint(14, 12));
  EXPECT_THROW(small.CreateHandles(nullptr, false, true, true, true, true), CNotSupportedException);
}

TEST_F(SResizableTest, StepsToOrBelowTheMinimumAreHeldBackAndDroppedWhenTheMotionTurns) {
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, false, true, true, true, true);
  // The width would be 40 - 30 = 10, under the minimum of 16, so the box stays and the whole step
  // is kept as residue.
  Drag(box, 3, {{-30, 0}}, false);
  EXPECT_EQ(box.rect, XRect(100, 100, 140, 140));
  EXPECT_EQ(tracker->GetResidue(), XPoint(-30, 0));
  // The box has not changed, so the handle's centre is still the start of the drag. The pointer
  // goes from 30 to 25 left of it, a motion of +5, and 140 + 5 gives 145.
  tracker->Track(panes_testing::MouseAt(box.GetHandle(3)->GetCenter().x - 25, 0 + box.GetHandle(3)->GetCenter().y));
  EXPECT_EQ(box.rect.right, 145);  // the residue went the other way: dropped
  delete tracker;

  Box narrow(XRect(100, 100, 140, 140));
  narrow.CreateHandles(&narrow, false, true, true, true, true);
  // The first motion leaves 40 - 23 = 17 and is taken. The second would leave exactly 16 and is
  // held back, so a step has to stay above the minimum.
  Drag(narrow, 3, {{-23, 0}, {-24, 0}});
  EXPECT_EQ(narrow.rect.right - narrow.rect.left, 17);  // 16 is the minimum, held back
}

TEST_F(SResizableTest, ADragBackToWhereItBeganPutsTheSizeBack) {
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, false, true, true, true, true);
  Drag(box, 3, {{10, 0}, {0, 0}});
  EXPECT_EQ(box.rect, XRect(100, 100, 140, 140));
  // A release away from the last motion still takes the handle there.
  const XPoint from = box.GetHandle(3)->GetCenter();
  // Motion stops at 10 right, but the release comes at 20 right and 5 down. The end has to apply
  // the remaining (10, 5) itself to reach (160, 145).
  Drag(box, 3, {{10, 0}}, false);
  tracker->End(panes_testing::MouseAt(from.x + 20, from.y + 5));
  delete tracker;
  EXPECT_EQ(box.rect, XRect(100, 100, 160, 145));
}

TEST_F(SResizableTest, HandlesOfAnObjectOnTheTopmostLayerDoNotWrapBelowIt) {
  Box box(XRect(100, 100, 140, 140));
  // No layer lies above INT32_MAX, so the handles share the owner's layer here. One more would
  // overflow, and a wrapped value would sort them at the very back.
  box.SetLayer(INT32_MAX);
  box.CreateHandles(&box, false, true, true, true, true);
  EXPECT_EQ(box.GetHandle(0)->GetLayer(), INT32_MAX);
}

TEST_F(SResizableTest, DraggingPastTheOppositeEdgeTurnsTheObjectOverAndSwapsTheHandles) {
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, false, true, true, true, true);
  // Kept from before the drag, because turning over changes which handle GetHandle gives for a
  // corner.
  SResizerPoint* h0 = box.GetHandle(0);
  SResizerPoint* h1 = box.GetHandle(1);
  SResizerPoint* dragged = box.GetHandle(3);
  // The right edge would land at 90, ten past the left edge at 100. The box turns over about x =
  // 100 and is widened from 10 to the minimum of 16, which puts its left edge at 84.
  Drag(box, 3, {{-50, 0}}, false);
  EXPECT_EQ(box.GetHandle(2), dragged);
  EXPECT_EQ(dragged->GetCorner(), 2);
  EXPECT_EQ(box.GetHandle(0), h1);
  EXPECT_EQ(box.GetHandle(1), h0);
  // The fixed corner is the one diagonally opposite the dragged handle: 0 while that is corner 3,
  // and 1 once it has become corner 2.
  EXPECT_EQ(box.GetFixedCorner(), 1);
  EXPECT_EQ(box.rect, XRect(84, 100, 100, 140));  // at least the minimum wide
  const XPoint at = tracker->GetCurrentEvent().GetWhere();
  tracker->Track(panes_testing::MouseAt(at.x - 10, at.y));
  EXPECT_EQ(box.rect, XRect(74, 100, 100, 140));  // goes on growing to the left
  tracker->End(tracker->GetCurrentEvent());
  delete tracker;
}

TEST_F(SResizableTest, WithADiagonalMinimumALineShortensToItAndAlwaysLengthens) {
  Box line(XRect(100, 100, 120, 100));
  // A flat line has no height, so a minimum per side could not suit it. Setting the diagonal
  // minimum clears the minimum size, and setting a size clears the diagonal again.
  line.SetDiagonalMinimum(8);
  EXPECT_EQ(line.GetMinimumSize(), XSize(0, 0));
  line.CreateHandles(&line, false, true, true, true, true);
  // From a length of 20, the step to 10 is taken; 13 and 14 back would leave 7 and 6, so both are
  // held.
  Drag(line, 3, {{-10, 0}, {-13, 0}, {-14, 0}});
  EXPECT_EQ(line.rect.right, 110);  // 7 long would be under 8: held back
  Drag(line, 3, {{5, 0}});
  EXPECT_EQ(line.rect.right, 115);
  line.SetMinimumSize(16, 16);
  EXPECT_EQ(line.GetDiagonalMinimum(), 0);
}

TEST_F(SResizableTest, AChangeOfConstraintMovesThePointerOntoTheHandle) {
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, false, true, true, true, true);
  Drag(box, 3, {{10, 0}}, false);
  EXPECT_TRUE(session.Host().Warps().empty());
  // Switched in mid-drag: up to here the handle followed the pointer and no warp was needed. The
  // next motion must keep the proportions, so handle and pointer part and the pointer is moved.
  box.proportional = true;
  tracker->Track(panes_testing::MouseAt(160, 150));
  ASSERT_EQ(session.Host().Warps().size(), 1u);
  // Onto the handle at its place for the new bounds.
  const XPoint centre = box.GetHandle(3)->GetCenter();
  // Inset 2, overlap 2 and half a handle 4 cancel out, so the centre lies on the box's own corner.
  EXPECT_EQ(centre, XPoint(box.rect.right - 2 - 2 + 4, box.rect.bottom - 2 - 2 + 4));
  EXPECT_EQ(session.Host().Warps()[0], (platform::Point{centre.x, centre.y}));
  // A zero grab means the pointer now counts as being on the handle's centre, whatever offset it
  // had before.
  EXPECT_EQ(tracker->GetGrab(), XPoint());
  delete tracker;
}

TEST_F(SResizableTest, TheEndShowsThePlacedHandlesMovesThePointerAndTellsTheWorkChanged) {
  MessageLog log(SResizable::kModifiedMask);
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, false, true, true, true, true);
  Drag(box, 3, {{20, 10}}, false);
  // While the drag runs the handle is hidden and the corner opposite it, the top left one, is the
  // fixed point.
  EXPECT_TRUE(box.IsResizing());
  EXPECT_FALSE(box.GetHandle(3)->IsVisible());
  EXPECT_EQ(box.GetFixedPoint(), XPoint(100, 100));
  tracker->End(tracker->GetCurrentEvent());
  delete tracker;
  EXPECT_FALSE(box.IsResizing());
  EXPECT_TRUE(box.GetHandle(3)->IsVisible());
  EXPECT_EQ(box.rect, XRect(100, 100, 160, 150));
  EXPECT_EQ(box.GetHandle(3)->GetPosition(), XPoint(156, 146));
  ASSERT_EQ(session.Host().Warps().size(), 1u);
  // The handle's position (156, 146) plus half its size of 8. The change is told once for the
  // whole drag.
  EXPECT_EQ(session.Host().Warps()[0], (platform::Point{160, 150}));
  EXPECT_EQ(log.Count(SResizable::kModifiedMessage), 1);
}

TEST_F(SResizableTest, ADisabledHandleLetsTheClickGoByAndGetsNoCursorRegion) {
  Box box(XRect(100, 100, 140, 140));
  box.CreateHandles(&box, true, true, true, true, true);
  EXPECT_EQ(box.GetHandle(0)->GetSpriteID(), SResizerPoint::kDisabledSprite);
  // The refused press must also leave no tracker behind, or a later drag would find one running.
  EXPECT_FALSE(box.GetHandle(0)->HandleMouseDown(panes_testing::MouseAt(0, 0)));
  EXPECT_EQ(SResizerTracker::GetRunning(), nullptr);
}

TEST_F(SResizableTest, AnOwnerGoneDuringTheDragEndsItQuietly) {
  // On the heap, so that it can be deleted while the tracker still runs. The tracker must then
  // drop its handle and take further motions and the end without reaching for the box.
  auto* box = new Box(XRect(100, 100, 140, 140));
  box->CreateHandles(box, false, true, true, true, true);
  Drag(*box, 3, {{5, 0}}, false);
  delete box;  // its handles go with it
  EXPECT_EQ(tracker->GetHandle(), nullptr);
  tracker->Track(panes_testing::MouseAt(300, 300));
  tracker->End(tracker->GetCurrentEvent());
  delete tracker;
}

}  // namespace

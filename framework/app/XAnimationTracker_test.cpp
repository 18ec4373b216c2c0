/*
 * Runs both kinds of tracker through simulated mouse events on a layer. The small sprite classes
 * create a tracker in HandleMouseDown, and the tests then follow position, stacking, cursor or
 * sprite id through moves and the mouse-up. Several tests delete the animation or its pane in
 * mid-drag and expect no tracker to remain current.
 */
#include "framework/app/XAnimationTracker.h"

#include "framework/app/XAnimButton.h"

#include <gtest/gtest.h>

#include "framework/app/AnimControlTesting.h"
#include "framework/core/XClock.h"
#include "framework/core/XCursor.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Cursor.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using anim_testing::AnimControlTest;

// A sprite that starts a drag inside (0, 0, 640, 480) when clicked.
class DragSprite : public XSpriteAnimation {
 public:
  using XSpriteAnimation::XSpriteAnimation;
  bool HandleMouseDown(const XEvent& e) override {
    // Not deleted here: the tracker outlives this call and receives the moves and the mouse-up
    // that follow.
    auto* t = new XAnimationTracker(this, e, hideCursor);
    t->SetDragLimits(XRect(0, 0, 640, 480));
    return true;
  }
  bool hideCursor = false;
};

// The cursor's display count (shown at 0 or more).
int CursorCount() {
  // ShowCursor returns the count after its change, so one is taken off to get the count before;
  // the second call then undoes the first.
  const int count = platform::ShowCursor(true) - 1;
  platform::ShowCursor(false);
  return count;
}

// A sprite that presses like a button (or a check box) by swapping ids.
template <class Tracker>
class PressSprite : public XSpriteAnimation {
 public:
  using XSpriteAnimation::XSpriteAnimation;
  bool HandleMouseDown(const XEvent&) override {
    // The null is the argument the tracker ignores; 1 is the normal picture and 2 the pressed one.
    new Tracker(nullptr, this, 1, 2);
    return true;
  }
};

class XAnimationTrackerTest : public AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddPicture(1, media_testing::Solid(40, 30));
    AddPicture(2, media_testing::Solid(60, 30));  // the pressed picture is wider
  }
};

TEST_F(XAnimationTrackerTest, ADragStaysInsideItsLimits) {
  DragSprite d(layer);
  d.SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  Down(110, 110);
  EXPECT_EQ(d.GetPosition(), XPoint(100, 100));
  Move(5, 5);
  // The grab offset is (10, 10), so the mouse at (5, 5) asks for (-5, -5), which is clamped to (0,
  // 0).
  EXPECT_EQ(d.GetPosition(), XPoint(0, 0));
  Move(700, 700);
  // The mouse asks for (690, 690); the limits are 640 - 40 = 600 and 480 - 30 = 450.
  EXPECT_EQ(d.GetPosition(), XPoint(600, 450));
  Move(310, 220);
  Up(0, 0);  // the mouse-up point does not move it
  EXPECT_EQ(d.GetPosition(), XPoint(300, 210));
}

TEST_F(XAnimationTrackerTest, AnAnimationDeletedDuringItsDragEndsTheDragQuietly) {
  auto* d = new DragSprite(layer);
  d->SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  Down(110, 110);
  delete d;
  Move(200, 200);
  Up(200, 200);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

TEST_F(XAnimationTrackerTest, ACursorHiddenForTheDragComesBackWhenTheDragEndsOrIsCutShort) {
  platform::HeadlessSession session;
  XShowCursor();
  auto* d = new DragSprite(layer);
  d->hideCursor = true;
  d->SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  // A whole drag, in which OnEnd shows the cursor again. The second drag never reaches OnEnd, so
  // there the tracker's destructor has to do it.
  Click(110, 110);
  EXPECT_GE(CursorCount(), 0);
  Down(110, 110);
  EXPECT_LT(CursorCount(), 0);
  root.DeleteChildren(false);  // the screen goes in the middle of the drag, and its tracker with it
  pane = nullptr;
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  EXPECT_GE(CursorCount(), 0);
}

TEST_F(XAnimationTrackerTest, TheDraggedAnimationIsInFrontMeanwhileAndBackInItsPlaceAfter) {
  XSpriteAnimation front(layer), back(layer);
  DragSprite d(layer);
  front.SetLayer(5);
  d.SetLayer(5);
  back.SetLayer(3);
  // The first two sprites share layer 5, so the layer value alone cannot restore their order. The
  // saved place must also bring the dragged one back behind its equal.
  layer->MoveBehind(&d, &front);
  d.SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  ASSERT_EQ(layer->GetAnimationAt(1), &d);
  Down(110, 110);
  EXPECT_EQ(d.GetLayer(), XAnimationTracker::kDragLayer);
  EXPECT_EQ(layer->GetAnimationAt(0), &d);
  Up(120, 120);
  EXPECT_EQ(d.GetLayer(), 5);
  EXPECT_EQ(layer->GetAnimationAt(0), &front);
  EXPECT_EQ(layer->GetAnimationAt(1), &d);
  EXPECT_EQ(layer->GetAnimationAt(2), &back);
}

TEST_F(XAnimationTrackerTest, TheButtonTrackerShowsThePressedPictureWhileOverEitherPicture) {
  PressSprite<XAnimationButtonTracker> s(layer);
  s.SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  const int32_t before = XGetMilliseconds();
  Down(110, 110);
  EXPECT_EQ(s.GetSpriteID(), 2);
  EXPECT_EQ(XGetMilliseconds() - before, XAnimButton::kPressPause);
  // The sprite starts at x = 100, so the normal picture ends at 140 and the pressed one at 160; x
  // = 150 hits only the wider one.
  Move(150, 110);  // over the pressed picture only
  EXPECT_EQ(s.GetSpriteID(), 2);
  Move(300, 300);
  EXPECT_EQ(s.GetSpriteID(), 1);
  // The same point as before gives the other answer, because only the picture now showing is
  // tested while the mouse counts as outside.
  Move(150, 110);  // over neither now that the normal one shows
  EXPECT_EQ(s.GetSpriteID(), 1);
  Move(110, 110);
  Up(110, 110);
  EXPECT_EQ(s.GetSpriteID(), 1);
}

// This tracker does nothing at the mouse-up, so sprite 2 stays until other code changes it.
TEST_F(XAnimationTrackerTest, TheCheckboxTrackerLeavesThePressedPictureAtTheMouseUp) {
  PressSprite<XAnimationCheckboxTracker> s(layer);
  s.SetSpriteIDAndMoveTo(1, XPoint(100, 100));
  Down(110, 110);
  Up(110, 110);
  EXPECT_EQ(s.GetSpriteID(), 2);
}

}  // namespace

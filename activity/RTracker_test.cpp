/*
 * Checks drags by feeding trackers hand-made events, and checks buttons and pressed sprites
 * through simulated clicks. The fixture supplies the animation layer and a headless session.
 * Draggable joins an animation to the trackable interface and counts its steps, which shows
 * whether a mouse event led to a TrackTo. The closing test deletes animations and a command target
 * in the middle of presses and drags.
 */
#include "activity/RTracker.h"

#include <gtest/gtest.h>

#include "activity/RAnimButton.h"
#include "activity/ActivityTesting.h"
#include "framework/app/AnimControlTesting.h"
#include "platform/Cursor.h"
#include "framework/core/XCursor.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using activity_testing::MessageLog;

// An animation the mouse can drag.
class Draggable : public XAnimation, public RAnimTrackable {
 public:
  explicit Draggable(XAnimationLayer* layer) : XAnimation(layer) {}
  XPoint GetPosition() const override { return XAnimation::GetPosition(); }
  XRect GetBounds() override {
    const XPoint p = GetPosition();
    return XRect(p.x, p.y, p.x + 20, p.y + 10);
  }
  void MoveBy(int32_t dx, int32_t dy) override { XAnimation::MoveBy(dx, dy); }
  void MoveTo(XPoint p) override { XAnimation::MoveTo(p); }
  XPoint LocalToScreen(XPoint p) override { return p; }
  void TrackTo(XPoint start, XPoint last, XPoint current, bool moved) override {
    ++tracks;
    RAnimTrackable::TrackTo(start, last, current, moved);
  }
  int tracks = 0;
};

XEvent At(int32_t x, int32_t y) {
  XEvent e;
  e.SetWhere(XPoint(x, y));
  return e;
}

int CursorCount() {
  // Raising and then lowering the display count leaves it unchanged and returns its value; below
  // zero the cursor is hidden.
  platform::ShowCursor(true);
  return platform::ShowCursor(false);
}

class RTrackerTest : public anim_testing::AnimControlTest {
 protected:
  platform::HeadlessSession session;
};

TEST_F(RTrackerTest, ADragMovesByTheGrabAndIsPinnedIntoItsLimit) {
  auto* sticker = new Draggable(layer);
  sticker->SetClamp(true, XRect(0, 0, 100, 100));
  RTracker tracker(sticker, false);
  tracker.Begin(At(10, 10));
  EXPECT_EQ(sticker->GetGrab(), XPoint(10, 10));
  // The limit pins (150, 40) to (100, 40); less the grab of (10, 10) the object lands on (90, 30).
  tracker.Track(At(150, 40));
  EXPECT_EQ(tracker.GetCurrentPoint(), XPoint(100, 40));
  EXPECT_EQ(sticker->GetPosition(), XPoint(90, 30));
  tracker.Track(At(100, 40));  // on the right edge: pinned where it is
  EXPECT_EQ(tracker.GetCurrentPoint(), XPoint(100, 40));
  EXPECT_EQ(sticker->tracks, 1);  // and so unmoved: no step
  tracker.Track(At(50, 50));
  EXPECT_EQ(sticker->tracks, 2);
  tracker.End(At(50, 50));
  EXPECT_EQ(tracker.GetStart(), XPoint(10, 10));
}

TEST_F(RTrackerTest, AnUnmovedEventStepsOnlyWhenUnmovedEventsAreReported) {
  auto* sticker = new Draggable(layer);
  for (bool report : {false, true}) {
    sticker->tracks = 0;
    RTracker tracker(sticker, report);
    tracker.Begin(At(5, 5));
    // The same point as at the begin, so m_last equals m_current and only the report flag lets the
    // step through.
    tracker.Track(At(5, 5));
    EXPECT_EQ(sticker->tracks, report ? 1 : 0);
    tracker.End(At(5, 5));
  }
}

TEST_F(RTrackerTest, ARaisedDragGoesBackToItsLayerAndTheCursorComesBack) {
  auto* sticker = new Draggable(layer);
  sticker->SetLayer(40);
  {
    RAnimTracker tracker(sticker, true, true);
    tracker.Begin(At(1, 1));
    EXPECT_EQ(sticker->GetLayer(), RAnimTracker::kRaisedLayer);
    EXPECT_LT(CursorCount(), 0);
    // End shows the cursor once through XShowCursor, and the count must still reach 0 after two
    // hides.
    XHideCursor();  // hidden twice
    tracker.Track(At(30, 30));
    tracker.End(At(30, 30));
    EXPECT_EQ(sticker->GetLayer(), 40);
    EXPECT_GE(CursorCount(), 0);
  }
  {
    // A drag whose animation goes before the mouse-up, and a tracker that
    // goes before its end.
    RAnimTracker* tracker = new RAnimTracker(sticker, true, true);
    tracker->Begin(At(1, 1));
    // Track finds the animation gone and drops the trackable; the destructor then has only the
    // cursor to put back.
    delete sticker;
    tracker->Track(At(9, 9));
    delete tracker;
    EXPECT_GE(CursorCount(), 0);
  }
}

TEST_F(RTrackerTest, TheCentreIsCutTo16Bits) {
  Draggable sticker(nullptr);
  sticker.XAnimation::MoveTo(XPoint(100, 200));
  EXPECT_EQ(sticker.GetCenter(), XPoint(110, 205));
  sticker.XAnimation::MoveTo(XPoint(40000, 0));
  // 40000 plus half the width of 20 is 40010, past the signed 16-bit range, so the expected value
  // is -25526.
  EXPECT_EQ(sticker.GetCenter().x, int16_t(40010));
}

class Target : public XCmdTarget {
 public:
  Target() : XCmdTarget(nullptr) {}
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

TEST_F(RTrackerTest, AButtonPostsItsCommandOnceFromTheIdleLoop) {
  AddStrip(100, 20, 20, 3);
  Target target;
  new RAnimButton(layer, 100, 3, XPoint(10, 10), &target, 77);
  Click(15, 15);
  // The click only posts the command; it arrives when the posted callbacks run.
  EXPECT_TRUE(target.commands.empty());
  DrainPostedCallbacks();
  EXPECT_EQ(target.commands, std::vector<uint32_t>{77});
  Down(15, 15);
  // Pressed on the button but released off it: the count stays at 1.
  Up(300, 300);
  DrainPostedCallbacks();
  EXPECT_EQ(target.commands.size(), 1u);
}

TEST_F(RTrackerTest, ASpriteTellsEveryoneTheMomentItIsPressed) {
  AddStrip(101, 20, 20, 1);
  MessageLog log;
  new RMouseDownActMsgSpriteAnim(layer, new TActivityMessage(4242), 0x8u, 101, 10, 10);
  Down(15, 15);
  EXPECT_EQ(log.Count(4242), 1);
  Up(15, 15);
  EXPECT_EQ(log.Count(4242), 1);
}

}  // namespace

namespace {

using activity_testing::DeleteOn;

// Drops itself in the trash at the end of the drag.
class Dropped : public Draggable {
 public:
  using Draggable::Draggable;
  // Possible because NotifyEnd has restored the layer by then and afterwards touches only the
  // tracker's own members.
  void EndTrack(XPoint, XPoint, XPoint, bool) override { delete this; }
};

TEST_F(RTrackerTest, HostileDeletionsDuringPressesAndDrags) {
  AddStrip(101, 20, 20, 1);
  XAnimation* sprite = new RMouseDownActMsgSpriteAnim(layer, new TActivityMessage(4243), 0x8u, 101, 10, 10);
  // Deletes the sprite while its own message is being sent; the log, set up after it, must still
  // get the message.
  DeleteOn closer(4243, sprite);
  MessageLog after;
  Down(15, 15);
  Up(15, 15);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(after.Count(4243), 1);

  AddStrip(100, 20, 20, 3);
  auto target = std::make_unique<Target>();
  auto* button = new RAnimButton(layer, 100, 3, XPoint(10, 10), target.get(), 78);
  Down(15, 15);
  // Deleted between press and release, so the release and the next click must reach no button.
  delete button;
  Up(15, 15);
  Click(15, 15);
  target.reset();  // gone before the idle loop
  DrainPostedCallbacks();

  auto* sticker = new Dropped(layer);
  sticker->SetLayer(40);
  {
    RAnimTracker tracker(sticker, true, true);
    tracker.Begin(At(1, 1));
    tracker.Track(At(30, 30));
    tracker.End(At(30, 30));
  }
  EXPECT_GE(CursorCount(), 0);
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

}  // namespace

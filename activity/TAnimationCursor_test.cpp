/*
 * Drives the cursor by calling TrackTo with chosen points instead of moving a mouse, then checks
 * sprite, position and the system cursor's display count. Regions belong to plain rectangles, two
 * of which cover the same area so that list order decides between them. A count below 0 means that
 * the system cursor is hidden, and 0 is the resting value that the cursor must restore.
 */
#include "activity/TAnimationCursor.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/app/AnimControlTesting.h"
#include "platform/Cursor.h"
#include "framework/core/XCursor.h"
#include "platform/headless/HeadlessSession.h"

namespace {

// An owner whose region is a rectangle.
class Owner : public XAnimation {
 public:
  Owner(std::string name, XRect bounds) : name(std::move(name)), m_bounds(bounds) {}
  XRect GetBounds() override { return m_bounds; }
  std::string name;

 private:
  XRect m_bounds;
};

// Reads the count without changing it: one step up, one step down, and the second result is the
// value it had before.
int CursorCount() {
  platform::ShowCursor(true);
  return platform::ShowCursor(false);
}

class TAnimationCursorTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(999722, 8, 8, 1);
    AddStrip(999723, 8, 8, 1);
    // Built directly and not through GetAnimationCursor, so this one is not the shared cursor.
    cursor = std::make_unique<TAnimationCursor>();
  }
  void TearDown() override {
    // The cursor goes while the base fixture is still set up, and before the owners its regions
    // point to.
    cursor.reset();
    AnimControlTest::TearDown();
  }
  std::string Order() const {
    std::string order;
    // The cast holds because these tests register only Owner objects.
    for (const auto& region : *cursor) order += static_cast<Owner*>(region.owner)->name;
    return order;
  }
  platform::HeadlessSession session;
  std::unique_ptr<TAnimationCursor> cursor;
  Owner a{"A", XRect(0, 0, 50, 50)}, b{"B", XRect(0, 0, 50, 50)}, c{"C", XRect(100, 0, 150, 50)},
      d{"D", XRect(200, 0, 250, 50)};
};

// B goes in behind A, then C directly behind the priority entries and so ahead of B. The second
// removal of A finds no region and passes null, which changes nothing.
TEST_F(TAnimationCursorTest, PriorityRegionsComeFirstThenTheLatestOfTheOthers) {
  cursor->AddRegion(&a, 999722, 0, 0, true);
  cursor->AddRegion(&b, 999722, 0, 0);
  cursor->AddRegion(&c, 999722, 0, 0);
  EXPECT_EQ(Order(), "ACB");
  cursor->AddFrontRegion(&d, 999722, 0, 0);
  EXPECT_EQ(Order(), "DACB");
  cursor->AddRegion(nullptr, 999722, 0, 0);
  EXPECT_EQ(cursor->GetRegionCount(), 4);
  cursor->RemoveRegion(cursor->FindRegion(&a));
  cursor->RemoveRegion(cursor->FindRegion(&a));
  EXPECT_EQ(Order(), "DCB");
}

TEST_F(TAnimationCursorTest, TheShapeComesFromTheRegionNearestTheHead) {
  cursor->AddRegion(&b, 999722, -8, -9);
  cursor->AddRegion(&a, 999723, -3, -4);  // the later one is asked first
  cursor->TrackTo(XPoint(10, 10));
  EXPECT_EQ(cursor->GetSpriteID(), 999723);
  EXPECT_TRUE(cursor->IsVisible());
  // The mouse point plus the hot spot: (10 - 3, 10 - 4).
  EXPECT_EQ(cursor->GetPosition(), XPoint(7, 6));
  EXPECT_LT(CursorCount(), 0);  // the system cursor is hidden
  a.SetVisible(false);  // a hidden owner lets the one behind it decide
  cursor->TrackTo(XPoint(11, 11));
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  cursor->TrackTo(XPoint(400, 400));  // outside every region
  EXPECT_EQ(cursor->GetSpriteID(), 0);
  EXPECT_FALSE(cursor->IsVisible());
  EXPECT_EQ(CursorCount(), 0);
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
  cursor->TrackTo(XPoint(12, 12));
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  EXPECT_LT(CursorCount(), 0);
}

// Sprite 0 still counts as a hit and ends the search, so B under the same point is not reached.
TEST_F(TAnimationCursorTest, ARegionWithoutASpriteShowsTheSystemCursorAndHidesThoseBehind) {
  cursor->AddRegion(&b, 999722, 0, 0);
  cursor->TrackTo(XPoint(10, 10));
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  cursor->AddRegion(&a, 0, 0, 0);
  cursor->TrackTo(XPoint(11, 11));
  EXPECT_EQ(cursor->GetSpriteID(), 0);
  EXPECT_FALSE(cursor->IsVisible());
  EXPECT_EQ(CursorCount(), 0);
}

// The missing picture leaves the sprite id at 0, which must count as the system cursor's state.
// Leaving the region then has nothing to undo, and the count stays at 0.
TEST_F(TAnimationCursorTest, ACursorPictureThatIsMissingLeavesTheSystemCursorShowing) {
  cursor->AddRegion(&c, 999799, 0, 0);  // no such picture
  cursor->AddRegion(&a, 999722, 0, 0);
  cursor->TrackTo(XPoint(110, 10));
  EXPECT_EQ(cursor->GetSpriteID(), 0);
  EXPECT_FALSE(cursor->IsVisible());
  EXPECT_EQ(CursorCount(), 0);
  cursor->TrackTo(XPoint(400, 400));  // and out again
  EXPECT_EQ(CursorCount(), 0);
  cursor->TrackTo(XPoint(10, 10));  // a region whose picture is there
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  EXPECT_LT(CursorCount(), 0);
  // Coming from a sprite that did show, the system cursor is hidden and has to be brought back.
  cursor->TrackTo(XPoint(111, 10));
  EXPECT_EQ(CursorCount(), 0);
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
}

// No region lies at (300, 300), yet the locked sprite stays and keeps its hot spot: 300 - 2 = 298.
// Once unlocked, the next point is looked up again and clears it.
TEST_F(TAnimationCursorTest, ALockedShapeOnlyFollowsTheMouse) {
  cursor->AddRegion(&a, 999722, -2, -2);
  cursor->TrackTo(XPoint(10, 10));
  cursor->LockShape();
  cursor->TrackTo(XPoint(300, 300));
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  EXPECT_EQ(cursor->GetPosition(), XPoint(298, 298));
  cursor->UnlockShape();
  cursor->TrackTo(XPoint(301, 301));
  EXPECT_EQ(cursor->GetSpriteID(), 0);
}

// One Resume undoes two Suspend calls. TrackTo does nothing in between, even over a region.
TEST_F(TAnimationCursorTest, SuspendingIsNotCountedAndASuspendedCursorStaysPut) {
  cursor->AddRegion(&a, 999722, 0, 0);
  cursor->Suspend(false);
  cursor->Suspend(false);
  EXPECT_TRUE(cursor->IsStopped());
  cursor->TrackTo(XPoint(10, 10));
  EXPECT_EQ(cursor->GetSpriteID(), 0);
  cursor->Resume();
  EXPECT_TRUE(cursor->IsActive());
  EXPECT_FALSE(cursor->IsStopped());
  cursor->Resume();
  EXPECT_TRUE(cursor->IsActive());
  cursor->TrackTo(XPoint(10, 10));
  EXPECT_EQ(cursor->GetSpriteID(), 999722);
  cursor->SuspendAndHide();
  EXPECT_EQ(cursor->GetSpriteID(), 0);
  EXPECT_LT(CursorCount(), 0);
  EXPECT_FALSE(cursor->HitTest(XPoint(0, 0)));
  cursor->ResumeAndShow();
  // Destroyed without waiting for a move, the cursor must still bring the count from below 0 back
  // to 0.
  cursor.reset();
  EXPECT_EQ(CursorCount(), 0);  // the system cursor is back, whatever happened
}

TEST_F(TAnimationCursorTest, TheSharedCursorIsMadeOnceAndForgottenWhenItGoes) {
  // The fixture's cursor goes first, which leaves the shared one as the only cursor in this test.
  cursor.reset();
  TAnimationCursor* shared = GetAnimationCursor();
  EXPECT_EQ(GetAnimationCursor(), shared);
  SetTextCursorRegion(&a);
  SetTextCursorRegion(&a);  // one region per animation
  EXPECT_EQ(shared->GetRegionCount(), 1);
  EXPECT_EQ(shared->FindRegion(&a)->cursorSprite, 999723);
  EXPECT_EQ(shared->FindRegion(&a)->hotSpot, XPoint(-3, -4));
  RemoveCursorRegion(&a);
  EXPECT_EQ(shared->GetRegionCount(), 0);
  // The destructor clears the shared pointer, so a later lookup gives null and not a dead cursor.
  delete shared;
  EXPECT_EQ(FindAnimationCursor(), nullptr);
  RemoveCursorRegion(&a);  // without a cursor: nothing
}

}  // namespace

/*
 * Checks how a slider turns points into values and back, what it redraws, and how a mouse drag
 * moves its thumb and reports the result. The fixture builds one horizontal slider with 18 pixels
 * a unit; mouse points are local to the slider, while the invalidated rectangles are in the
 * window's coordinates, 10 further right and down. Commands from the slider reach the root, which
 * writes them to the shared log. The tracker of a drag is found through static calls, so the
 * fixture deletes one that a test leaves behind.
 */
#include "framework/panes/XSlider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/graphics/XPixelMap.h"
#include "framework/panes/PaneTesting.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

// A window's root that logs the commands reaching it.
class CommandRoot : public HostedRoot {
 public:
  CommandRoot(XPaneHost* host, Log* log) : HostedRoot(host, XRect(0, 0, 400, 400)), m_log(log) {}
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    m_log->push_back(std::string("command ") + XCodeToString(id));
    return true;
  }

 private:
  Log* m_log;
};

// The tests look at rectangles, not pixels, so only the size of the picture counts.
XPixelMap* Picture(int32_t width, int32_t height) {
  return new XPixelMap(XSize(width, height));
}

class SliderTest : public ::testing::Test {
 protected:
  // 200 by 20, a 20 by 20 thumb, no offset, over [0, 10].
  SliderTest() {
    slider = new XSlider(XMakeCode("Sldr"), &root, XPoint(10, 10), XSize(200, 20), Picture(20, 20), XPoint(),
                         true);
    slider->SetRange(0, 10, false);
    // Drops what building the slider invalidated, so that a test sees its own redraws alone.
    host.invalidated.clear();
  }
  // A test can end in the middle of a drag, for instance at a failed ASSERT. This body runs before
  // the members are destroyed, so the tracker goes while root and host still exist; with no drag
  // the pointer is null and delete does nothing.
  ~SliderTest() override { delete XBaseTracker::GetCurrentBase(); }

  // A press, moves and a release, routed as the window routes them.
  void Drag(std::initializer_list<XPoint> points) {
    // Needs at least two points: the first is pressed, the last released, and those between are
    // moves.
    auto it = points.begin();
    slider->DoMouseDown(MouseAt(it->x, it->y));
    for (++it; it + 1 != points.end(); ++it) slider->DoMouseMove(MouseAt(it->x, it->y));
    slider->DoMouseUp(MouseAt(it->x, it->y));
  }

  FakeHost host;
  Log log;
  // Holds the addresses of host and log, so it is declared after them and destroyed before them.
  CommandRoot root{&host, &log};
  XSlider* slider = nullptr;
};

TEST_F(SliderTest, TheTrackLeavesRoomForTheThumbAndMapsValuesBothWays) {
  // The thumb's left edge runs along the track, which is therefore 200 - 20 = 180 pixels long; 180
  // / 10 gives 18 pixels a unit.
  EXPECT_EQ(slider->GetTrackStart(), 0);
  EXPECT_EQ(slider->GetTrackEnd(), 180);
  EXPECT_FLOAT_EQ(slider->GetPixelsPerUnit(), 18.0f);
  slider->SetValue(5, false);
  EXPECT_EQ(slider->GetThumbRect(), XRect(90, 0, 110, 20));
  // The value changes halfway between two places: (9 + 98) / 18 = 5.9 is cut to 5, and (9 + 99) /
  // 18 is 6. Points beyond the track are held to the ends of the range.
  EXPECT_EQ(slider->PointToValue(XPoint(98, 0)), 5);
  EXPECT_EQ(slider->PointToValue(XPoint(99, 0)), 6);
  EXPECT_EQ(slider->PointToValue(XPoint(-50, 0)), 0);
  EXPECT_EQ(slider->PointToValue(XPoint(5000, 0)), 10);
}

TEST_F(SliderTest, TheMaximumSitsExactlyAtTheTrackEnd) {
  slider->SetRange(0, 3, false);          // 60 pixels a unit
  slider->Resize(XSize(120, 20), false);  // 100 pixels of track: 33.3 a unit
  slider->SetValue(3, false);
  // The end has to be hit exactly although a unit is not a whole number of pixels. The value 2
  // lies at 66.7, which is cut to 66.
  EXPECT_EQ(slider->GetThumbRect().left, 100);
  slider->SetValue(2, false);
  EXPECT_EQ(slider->GetThumbRect().left, 66);
}

TEST_F(SliderTest, AnEmptyRangeKeepsTheThumbAtTheStartAndMapsEveryPointToIt) {
  slider->SetRange(4, 4, false);
  // The value was 0 and is pulled into the new range, which holds only 4. The scale is 0 then, so
  // a point cannot be divided by it.
  EXPECT_EQ(slider->GetValue(), 4);
  EXPECT_EQ(slider->GetThumbRect().left, 0);
  EXPECT_EQ(slider->GetPixelsPerUnit(), 0.0f);
  EXPECT_EQ(slider->PointToValue(XPoint(150, 0)), 4);
}

TEST_F(SliderTest, ATrackWithoutLengthMapsEveryPointInsideTheRange) {
  // The thumb fills the slider, so the track is 20 - 20 = 0 pixels long while the range is still
  // [0, 10].
  slider->Resize(XSize(20, 20), false);
  EXPECT_EQ(slider->GetTrackEnd(), slider->GetTrackStart());
  EXPECT_EQ(slider->PointToValue(XPoint(1000, 0)), 0);
  EXPECT_EQ(slider->PointToValue(XPoint(-1000, 0)), 0);
}

TEST_F(SliderTest, AVerticalSliderRunsAlongYWithItsOffsetOnBothAxes) {
  auto* v = new XSlider(XMakeCode("Vert"), &root, XPoint(0, 0), XSize(30, 120), Picture(10, 20), XPoint(4, 5),
                        false);
  v->SetRange(0, 90, false);
  EXPECT_EQ(v->GetTrackStart(), 5);
  // The offset counts at both ends and the thumb's height once, which leaves 90 pixels for 90
  // units. At 1 pixel a unit the value 90 puts the thumb's top at 5 + 90 = 95.
  EXPECT_EQ(v->GetTrackEnd(), 120 - 5 - 20);
  EXPECT_EQ(v->GetThumbRect(), XRect(4, 5, 14, 25));
  v->SetValue(90, false);
  EXPECT_EQ(v->GetThumbRect(), XRect(4, 95, 14, 115));
}

TEST_F(SliderTest, ATrackPictureGivesTheSizeAndTheAxis) {
  auto* tall =
      new XSlider(XMakeCode("Tall"), &root, XPoint(5, 5), Picture(10, 50), Picture(10, 10), XPoint());
  EXPECT_EQ(tall->GetFrame(), XRect(5, 5, 15, 55));
  EXPECT_FALSE(tall->IsHorizontal());
  // A square picture counts as horizontal; only one taller than wide runs along y.
  auto* wide =
      new XSlider(XMakeCode("Wide"), &root, XPoint(5, 5), Picture(50, 50), Picture(10, 10), XPoint());
  EXPECT_TRUE(wide->IsHorizontal());
}

TEST_F(SliderTest, SetValueRedrawsOnlyTheThumbsOldAndNewPlace) {
  // The value is 0 already, so nothing may be invalidated.
  slider->SetValue(0, true);
  EXPECT_TRUE(host.invalidated.empty());
  slider->SetValue(5, true);
  ASSERT_FALSE(host.invalidated.empty());
  // The thumb goes from 0 to 90, which is 10 to 100 in the window. One rectangle spanning both
  // places would fail here.
  for (const XRect& r : host.invalidated)
    EXPECT_TRUE(r == XRect(10, 10, 30, 30) || r == XRect(100, 10, 120, 30)) << Text(r);
}

TEST_F(SliderTest, AClickOnTheTrackJumpsThereAndNotifiesOnceAtTheRelease) {
  Drag({XPoint(150, 5), XPoint(150, 5)});
  // k = 18 / 2, so the point 141 is looked up: (9 + 141) / 18 = 8.3.
  EXPECT_EQ(slider->GetValue(), 8);
  // The thumb ends at the place of its value, 8 * 18 = 144, not at the 141 under the mouse.
  EXPECT_EQ(slider->GetThumbRect().left, 144);
  EXPECT_THAT(log, ElementsAre("command Sldr"));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(SliderTest, TheThumbFollowsTheMouseAndSnapsToTheValueAtTheEnd) {
  slider->SetValue(5, false);  // thumb at 90
  slider->DoMouseDown(MouseAt(95, 5));
  slider->DoMouseMove(MouseAt(115, 5));
  // The mouse went 20 to the right, so the thumb goes from 90 to 110, between two values: (9 +
  // 110) / 18 = 6.6 gives 6. Only the release moves it to 6 * 18 = 108.
  EXPECT_EQ(slider->GetThumbRect().left, 110);
  EXPECT_EQ(slider->GetValue(), 6);
  slider->DoMouseUp(MouseAt(115, 5));
  EXPECT_EQ(slider->GetThumbRect().left, 108);
  EXPECT_THAT(log, ElementsAre("command Sldr"));
}

TEST_F(SliderTest, DraggingPastAnEndStopsAtTheEndOfTheTrack) {
  slider->SetValue(5, false);
  // Going 120 to the right asks for 210, which is held at 180. The mouse is 15 pixels past the
  // slider's edge, still near enough to be followed.
  Drag({XPoint(95, 5), XPoint(215, 5), XPoint(215, 5)});
  EXPECT_EQ(slider->GetValue(), 10);
  EXPECT_EQ(slider->GetThumbRect().left, 180);
  // The thumb now starts at 180, and 200 to the left asks for -20, which is held at 0.
  Drag({XPoint(185, 5), XPoint(-15, 5), XPoint(-15, 5)});
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(slider->GetThumbRect().left, 0);
}

TEST_F(SliderTest, FarOutsideTheSliderTheThumbFreezesAndResumesFromTheDragStart) {
  slider->SetValue(5, false);
  slider->DoMouseDown(MouseAt(95, 5));
  slider->DoMouseMove(MouseAt(120, 5));
  EXPECT_EQ(slider->GetThumbRect().left, 115);
  slider->DoMouseMove(MouseAt(130, 41));  // 21 pixels below the slider
  EXPECT_EQ(slider->GetThumbRect().left, 115);
  // At 19 pixels below, the mouse counts as near again. The thumb is placed from the press and not
  // from where it froze: 90 + (60 - 95) = 55.
  slider->DoMouseMove(MouseAt(60, 39));
  EXPECT_EQ(slider->GetThumbRect().left, 55);
  slider->DoMouseUp(MouseAt(60, 60));  // released far away: the last place holds
  // The thumb was last at 55: (9 + 55) / 18 = 3.6 gives 3, whose place is 3 * 18 = 54.
  EXPECT_EQ(slider->GetValue(), 3);
  EXPECT_EQ(slider->GetThumbRect().left, 54);
}

TEST_F(SliderTest, ADisabledSliderTakesTheClickAndChangesNothing) {
  slider->SetEnabled(false, false);
  // The press is reported as taken, yet no tracker starts, so no drag can follow.
  EXPECT_TRUE(slider->DoMouseDown(MouseAt(150, 5)));
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

TEST_F(SliderTest, NotifyingWhileDraggingSendsEachChangeAndOnceMoreAtTheEnd) {
  slider->SetNotifyWhileDragging(true);
  Drag({XPoint(5, 5), XPoint(25, 5), XPoint(30, 5), XPoint(50, 5), XPoint(50, 5)});
  // 0 -> 1 at 20 pixels ((9 + 20) / 18), none at 25, 3 at 45 ((9 + 45) / 18).
  EXPECT_THAT(log, ElementsAre("command Sldr", "command Sldr", "command Sldr"));
  // The third command came from the release, although the value was 3 already.
  EXPECT_EQ(slider->GetValue(), 3);
}

TEST_F(SliderTest, DeletingTheSliderMidDragDeletesItsTracker) {
  slider->DoMouseDown(MouseAt(5, 5));
  ASSERT_NE(dynamic_cast<ZThumbTracker*>(XTracker::GetCurrent()), nullptr);
  delete slider;
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

TEST_F(SliderTest, AnotherSlidersDragDoesNotStopThisThumbFollowingItsValue) {
  auto* other =
      new XSlider(XMakeCode("Othr"), &root, XPoint(0, 300), XSize(200, 20), Picture(20, 20), XPoint(), true);
  other->DoMouseDown(MouseAt(5, 5));
  // A slider being dragged keeps its thumb under the mouse rather than at its value. The current
  // tracker belongs to the other slider here, so this thumb must still move to 5 * 18 = 90.
  slider->SetValue(5, false);
  EXPECT_EQ(slider->GetThumbRect().left, 90);
  other->DoMouseUp(MouseAt(5, 5));
}

}  // namespace

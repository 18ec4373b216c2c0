/*
 * Drives the animated buttons with simulated mouse events on a layer and checks their state,
 * picture cell, value and number of activations. The fixture registers strips whose id equals
 * their cell count, so a control built with (3, 3, ...) has three cells. Counted wraps a control
 * to count its activations. Timing is compared exactly, which relies on the test clock moving by
 * the pauses alone. Later tests cover the program-wide radio list, the scanning path and the
 * replacing of strips.
 */
#include "framework/app/XAnimButton.h"

#include <gtest/gtest.h>

#include "framework/app/AnimControlTesting.h"
#include "framework/core/XClock.h"
#include "framework/graphics/XImageGroup.h"

namespace {

using anim_testing::AnimControlTest;
using anim_testing::Counted;

// Strips of 20 x 10 cells: 2, 3, 4, 5 and 6 cells under their counts.
class XAnimButtonTest : public AnimControlTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the strips are added on top of what it sets up.
    AnimControlTest::SetUp();
    for (int32_t n = 2; n <= 6; ++n) AddStrip(n, 20, 10, n);
  }
};

TEST_F(XAnimButtonTest, APressReleasedOutsideShowsItsHighlightOnlyInsideAndNeverActivates) {
  Counted<XAnimButton> b(3, 3, XPoint(100, 100), layer);
  const int32_t before = XGetMilliseconds();
  const int updatesBefore = host.updates;
  Down(105, 105);
  EXPECT_TRUE(b.IsPressed());
  EXPECT_TRUE(b.IsHighlighted());
  EXPECT_EQ(XGetMilliseconds() - before, XAnimButton::kPressPause);  // after the press was shown
  EXPECT_GT(host.updates, updatesBefore);
  // (300, 300) lies far outside the button's 20 x 10 area; moving back in must restore the
  // highlight, as the press is still being followed.
  Move(300, 300);
  EXPECT_FALSE(b.IsHighlighted());
  Move(106, 106);
  EXPECT_TRUE(b.IsHighlighted());
  Up(300, 300);
  EXPECT_FALSE(b.IsHighlighted());
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(b.activations, 0);
  // The release must also end the tracker, or it would go on taking events.
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

TEST_F(XAnimButtonTest, AReleaseInsideActivatesOnce) {
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  Down(105, 105);
  Move(300, 300);
  // Only the point of the release counts: (110, 105) is pixel (10, 5) of the cell, although the
  // mouse had left in between.
  Up(110, 105);
  EXPECT_EQ(b.activations, 1);
  EXPECT_FALSE(b.IsHighlighted());
}

TEST_F(XAnimButtonTest, TransparentPixelsInsideTheBoundsAreNotTheButton) {
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  EXPECT_EQ(b.GetBounds(), XRect(100, 100, 120, 110));
  EXPECT_FALSE(b.HitTest(XPoint(100, 100)));  // the ring
  EXPECT_TRUE(b.HitTest(XPoint(101, 101)));
  // The outermost pixel is transparent, so this click must not even begin a press.
  Click(100, 100);
  EXPECT_EQ(b.activations, 0);
  EXPECT_FALSE(b.IsPressed());
}

TEST_F(XAnimButtonTest, AtOrBelowTheMouseDownFloorAReleaseIsNotInside) {
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  b.SetLayer(4);
  Down(105, 105);
  // Raised only after the press has begun. The control's layer 4 is not above the floor of 4, so
  // the release counts as outside even though the point is on the button.
  layer->SetHitFloor(4);
  Up(105, 105);
  EXPECT_EQ(b.activations, 0);
  layer->SetHitFloor(XAnimationLayer::kNoLimit);
  Click(105, 105);
  EXPECT_EQ(b.activations, 1);
}

TEST_F(XAnimButtonTest, ADisabledControlTakesNoPressAndAReleaseAfterDisablingIsNotInside) {
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  b.SetEnabled(false);
  Click(105, 105);
  EXPECT_FALSE(b.IsPressed());
  b.SetEnabled(true);
  Down(105, 105);
  // The press goes on, but the layer's hit-test filter refuses a disabled control, so the release
  // at the same point does not activate.
  b.SetEnabled(false);
  Up(105, 105);
  EXPECT_EQ(b.activations, 0);
}

TEST_F(XAnimButtonTest, TheCellFollowsTheStateAndTheCellCount) {
  struct Case {
    bool box;
    int32_t cells;
    bool enabled;
    bool highlighted;
    int32_t value;
    int32_t cell;
  };
  // Columns are box, cells, enabled, highlighted, value and expected cell. A five-cell box that is
  // disabled, highlighted and checked has no disabled cells to use and gives 2 + 1 = 3; with six
  // cells the same state gives 4 + 1 = 5. A value of 5 is simply checked.
  const Case cases[] = {
      {false, 2, false, false, 0, 0}, {false, 2, true, true, 0, 1}, {false, 3, false, true, 0, 2},
      {false, 3, true, true, 0, 1},   {true, 2, true, true, 1, 1},  {true, 3, false, false, 1, 2},
      {true, 3, true, true, 0, 0},    {true, 4, true, true, 0, 2},  {true, 4, true, true, 5, 3},
      {true, 4, false, false, 1, 1},  {true, 5, false, true, 1, 3}, {true, 6, false, false, 0, 4},
      {true, 6, false, true, 1, 5},   {true, 6, true, true, 0, 2},  {true, 6, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<XAnimButton> b;
    if (c.box)
      b = std::make_unique<XAnimCheckbox>(c.cells, c.cells, XPoint(), layer);
    else
      b = std::make_unique<XAnimButton>(c.cells, c.cells, XPoint(), layer);
    b->SetEnabled(c.enabled);
    b->SetHilited(c.highlighted);
    // Set directly, without a press, so the index is tested as a function of the state alone.
    b->SetValue(c.value);
    EXPECT_EQ(b->GetPictureIndex(), c.cell)
        << c.box << " " << c.cells << " " << c.enabled << c.highlighted << c.value;
  }
}

TEST_F(XAnimButtonTest, AThreeCellBoxShowsTheValueAReleaseWouldGive) {
  Counted<XAnimCheckbox> box(3, 3, XPoint(100, 100), layer);
  Down(105, 105);
  // Three cells leave no room for a highlight, so the press itself shows 0 ^ 1 = 1; moving out
  // gives 0 ^ 0 = 0 again.
  EXPECT_EQ(box.GetValue(), 1);
  Move(300, 300);
  EXPECT_EQ(box.GetValue(), 0);
  Up(300, 300);
  EXPECT_EQ(box.GetValue(), 0);
  EXPECT_EQ(box.activations, 0);
  Click(105, 105);
  EXPECT_EQ(box.GetValue(), 1);
  // The second click starts from 1, so the release gives 1 ^ 1 = 0. Both clicks activate,
  // whichever way the value goes.
  Click(105, 105);
  EXPECT_EQ(box.GetValue(), 0);
  EXPECT_EQ(box.activations, 2);
}

TEST_F(XAnimButtonTest, ASixCellBoxHighlightsWhilePressedInside) {
  Counted<XAnimCheckbox> box(6, 6, XPoint(100, 100), layer);
  Down(105, 105);
  // Unchecked and highlighted is 2 + 0; only the look changes until the release.
  EXPECT_EQ(box.GetPictureIndex(), 2);
  EXPECT_EQ(box.GetValue(), 0);  // the value waits for the release
  Move(300, 300);
  EXPECT_EQ(box.GetPictureIndex(), 0);
  Move(105, 105);
  Up(105, 105);
  EXPECT_EQ(box.GetValue(), 1);
  EXPECT_EQ(box.GetPictureIndex(), 1);
  box.SetEnabled(false);
  // Checked and disabled with six cells is 4 + 1.
  EXPECT_EQ(box.GetPictureIndex(), 5);
}

TEST_F(XAnimButtonTest, CheckingARadioButtonClearsOnlyTheOthersOfItsGroup) {
  Counted<XAnimRadioButton> a(2, 2, XPoint(100, 100), 7, layer);
  XAnimRadioButton b(2, 2, XPoint(200, 100), 7, layer);
  XAnimRadioButton c(2, 2, XPoint(300, 100), 8, layer);
  // The qualified call goes past the radio button's own SetValue, which would clear the group;
  // this way all three start checked.
  for (XAnimRadioButton* r : {static_cast<XAnimRadioButton*>(&a), &b, &c}) r->XAnimControl::SetValue(1);
  Down(105, 105);
  EXPECT_EQ(b.GetValue(), 1);  // left alone during the press
  Up(105, 105);
  EXPECT_EQ(a.GetValue(), 1);
  EXPECT_EQ(b.GetValue(), 0);
  // Button c is in group 8, so clearing group 7 passes it by.
  EXPECT_EQ(c.GetValue(), 1);
  EXPECT_EQ(a.activations, 1);
  Click(105, 105);  // a radio button stays on
  EXPECT_EQ(a.GetValue(), 1);
}

TEST_F(XAnimButtonTest, RadioButtonsLeaveTheProgramWideListWhenDestroyed) {
  XAnimRadioButton a(2, 2, XPoint(), 1, layer);
  {
    // The inner scope destroys b first, while it heads the list, so the head must go back to a.
    XAnimRadioButton b(2, 2, XPoint(), 1, layer);
    EXPECT_EQ(XAnimRadioButton::GetFirst(), &b);
    EXPECT_EQ(b.GetNext(), &a);
  }
  EXPECT_EQ(XAnimRadioButton::GetFirst(), &a);
  EXPECT_EQ(a.GetNext(), nullptr);
}

TEST_F(XAnimButtonTest, WithScanningOnAMouseDownActivatesAtOnceWithOnePause) {
  // The probe answers in place of the scanning manager, so HandleMouseDown runs begin and end
  // directly and makes no tracker.
  XAnimControl::SetScanningProbe([] { return true; });
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  const int32_t before = XGetMilliseconds();
  Down(105, 105);
  EXPECT_EQ(b.activations, 1);
  // One pause, from OnPressBegin; the end of the press adds none.
  EXPECT_EQ(XGetMilliseconds() - before, XAnimButton::kPressPause);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  EXPECT_FALSE(b.IsPressed());
  EXPECT_FALSE(b.IsHighlighted());
}

TEST_F(XAnimButtonTest, ClickFlashesThenActivates) {
  Counted<XAnimButton> b(2, 2, XPoint(100, 100), layer);
  const int32_t before = XGetMilliseconds();
  b.Click();
  // Click goes through Flash rather than a press, so the 66 ms press pause is not added to the 133
  // ms.
  EXPECT_EQ(XGetMilliseconds() - before, XAnimButton::kClickFlash);
  EXPECT_EQ(b.activations, 1);
  EXPECT_FALSE(b.IsHighlighted());
}

TEST_F(XAnimButtonTest, ANewStripKeepsTheCellCountAndNoneIsIgnored) {
  XAnimButton b(2, 2, XPoint(100, 100), layer);
  XImageGroup* first = b.GetImageGroup();
  b.SetImageGroup(nullptr);
  EXPECT_EQ(b.GetImageGroup(), first);
  // The new strip really has three cells, yet the count given at construction still decides which
  // cell is picked.
  b.SetPictures(3, 3);
  EXPECT_EQ(b.GetImageGroup()->GetCellCount(), 3);
  EXPECT_EQ(b.GetPictureCount(), 2);
  b.SetEnabled(false);
  EXPECT_EQ(b.GetPictureIndex(), 0);  // still counted as two cells
}

TEST_F(XAnimButtonTest, AMissingStripIsAResourceError) {
  // No strip is registered under 404 in this fixture's SetUp, which adds ids 2 to 6.
  EXPECT_THROW(XAnimButton(404, 2, XPoint(), layer), CResourceException);
}

}  // namespace

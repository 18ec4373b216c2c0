/*
 * Presses each kind of button with simulated mouse events, then compares the values shown and the
 * commands logged with what that kind should give. The fixture registers one three-cell picture
 * that the tests share; a test typically hangs a button in the fixture's root, drives it and reads
 * its value and the log. The repeater tests also move a manual clock between events, so their
 * times are exact. The last tests read buttons back from records, either written by a live button
 * or put together by hand.
 */
#include "framework/panes/XButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/panes/ControlTesting.h"
#include "platform/Exceptions.h"

using namespace panes_testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int32_t kStrip = 300;

class ButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Three cells of 10 by 8. A button at the origin therefore has (5, 5) inside it and (50, 5)
    // well outside, the two points the presses below use.
    AddPicture(kStrip, Strip(3, 10, 8));
  }
  // The value after each step of a press at (5, 5).
  template <class B>
  std::vector<int32_t> PressOutInRelease(B& b, XPoint release) {
    // Four readings: held inside, dragged out, dragged back in, released. A button that starts at
    // 0 and turns on reads 1, 0, 1 and then the value its kind keeps, so the last number tells the
    // kinds apart.
    std::vector<int32_t> shown;
    Press(b, XPoint(5, 5));
    shown.push_back(b.GetValue());
    Move(b, XPoint(50, 5));
    shown.push_back(b.GetValue());
    Move(b, XPoint(5, 5));
    shown.push_back(b.GetValue());
    Release(b, release);
    shown.push_back(b.GetValue());
    return shown;
  }
  // A log entry holds the clock reading in milliseconds at which the command arrived. The default
  // of 0 serves the tests that never advance the clock.
  std::string Command(const char* code, int at = 0) {
    return std::string("command ") + code + " at " + std::to_string(at);
  }
};

TEST_F(ButtonTest, TakesTheSizeOfOneCellAndItsIdAsCommand) {
  XButton b(XMakeCode("Btn1"), &root, XPoint(20, 30), kStrip, 3, false);
  EXPECT_EQ(b.GetFrame(), XRect(20, 30, 30, 38));
  EXPECT_EQ(b.GetCommand(), XMakeCode("Btn1"));
  // Without the transparency test the button counts as opaque; a push button, which has the test
  // on, does not.
  EXPECT_TRUE(b.IsOpaque());
  EXPECT_FALSE(b.IsPressed());
  EXPECT_FALSE(b.IsTracking());
}

TEST_F(ButtonTest, AMissingStripRaises) {
  // Picture 999 does not exist, and a strip of 0 cells has no cell to take a size from. Both raise
  // from the constructor, and the count below shows that no half-made child stays behind in the
  // root.
  EXPECT_THROW(XButton(XMakeCode("Btn1"), &root, XPoint(), 999, 3, false), CResourceException);
  EXPECT_THROW(XButton(XMakeCode("Btn1"), &root, XPoint(), kStrip, 0, false), CResourceException);
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(ButtonTest, APlainButtonStaysOnAfterAReleaseInside) {
  XButton b(XMakeCode("Btn1"), &root, XPoint(), kStrip, 3, false);
  EXPECT_THAT(PressOutInRelease(b, XPoint(5, 5)), ElementsAre(1, 0, 1, 1));
  EXPECT_THAT(log, ElementsAre(Command("Btn1")));
  EXPECT_TRUE(b.IsPressed());
  EXPECT_GT(host.updates, 0);  // each change shown at once
}

TEST_F(ButtonTest, ACheckBoxShowsTheOppositeWhileHeldAndTogglesOnceAtARelease) {
  XCheckbox c(XMakeCode("Chk "), &root, XPoint(), kStrip, 3);
  EXPECT_THAT(PressOutInRelease(c, XPoint(5, 5)), ElementsAre(1, 0, 1, 1));
  EXPECT_THAT(log, ElementsAre(Command("Chk ")));
  log.clear();
  // The second press starts from 1, so every reading is the opposite of the first round: 0 while
  // held inside, 1 again while outside, and 0 kept after the release.
  EXPECT_THAT(PressOutInRelease(c, XPoint(5, 5)), ElementsAre(0, 1, 0, 0));
  EXPECT_THAT(log, ElementsAre(Command("Chk ")));
}

TEST_F(ButtonTest, AReleaseOutsideRestoresTheValueAndSendsNothing) {
  XCheckbox c(XMakeCode("Chk "), &root, XPoint(), kStrip, 3);
  // The last reading is the value from before the press, 0, although the pointer had come back in
  // once. What counts is where the release falls.
  EXPECT_THAT(PressOutInRelease(c, XPoint(50, 5)), ElementsAre(1, 0, 1, 0));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
}

TEST_F(ButtonTest, APushButtonSpringsBackAndSendsOnce) {
  XPushButton p(XMakeCode("Push"), &root, XPoint(), kStrip, 3);
  EXPECT_THAT(PressOutInRelease(p, XPoint(5, 5)), ElementsAre(1, 0, 1, 0));
  EXPECT_THAT(log, ElementsAre(Command("Push")));
}

TEST_F(ButtonTest, AFlashShowsThePressedCellForItsTimeThenTheNormalOne) {
  XPushButton p(XMakeCode("Push"), &root, XPoint(), kStrip, 3);
  p.Flash(133);
  EXPECT_EQ(XGetMilliseconds(), 133);  // the manual clock was moved on, not slept on
  EXPECT_EQ(p.GetValue(), 0);
  // One update for the pressed cell and one for the normal cell. Without the first, the pressed
  // cell would not reach the screen during the wait.
  EXPECT_EQ(host.updates, 2);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(ButtonTest, ATransparentPixelIsNotPartOfTheButton) {
  XPushButton p(XMakeCode("Push"), &root, XPoint(), kStrip, 3);
  XCheckbox opaque(XMakeCode("Opaq"), &root, XPoint(100, 0), kStrip, 3);
  opaque.SetTransparentHitTest(false);
  // The corner pixel of the cell is transparent and its neighbour at (1, 0) is not. The check box
  // with the test switched off accepts the same corner.
  EXPECT_FALSE(p.HitTest(XPoint(0, 0), nullptr));
  EXPECT_TRUE(p.HitTest(XPoint(1, 0), nullptr));
  EXPECT_TRUE(opaque.HitTest(XPoint(0, 0), nullptr));
  EXPECT_FALSE(p.IsOpaque());
  Press(p, XPoint(0, 0));
  Release(p, XPoint(0, 0));
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(ButtonTest, ADisabledButtonTakesThePressShowsItsDisabledCellAndSendsNothing) {
  XButton b(XMakeCode("Btn1"), &root, XPoint(), kStrip, 3, false);
  b.SetEnabled(false, true);
  EXPECT_EQ(b.GetImageIndex(), 2);
  // The press is reported as taken even though nothing is tracked, so a disabled button does not
  // let it through to whatever lies behind.
  EXPECT_TRUE(b.DoMouseDown(MouseAt(5, 5)));
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  EXPECT_EQ(b.GetValue(), 0);
  b.SetEnabled(true, true);
  EXPECT_EQ(b.GetImageIndex(), 0);
}

TEST_F(ButtonTest, ClickPressesAndActivatesWithoutTheMouse) {
  XCheckbox c(XMakeCode("Chk "), &root, XPoint(), kStrip, 3);
  c.Click();
  EXPECT_EQ(c.GetValue(), 1);
  EXPECT_THAT(log, ElementsAre(Command("Chk ")));
}

TEST_F(ButtonTest, ARadioButtonClearsOnlyItsOwnGroup) {
  XRadioButton a(XMakeCode("A5  "), &root, XPoint(0, 0), kStrip, 3, 5);
  XRadioButton b(XMakeCode("B5  "), &root, XPoint(20, 0), kStrip, 3, 5);
  XRadioButton c(XMakeCode("C6  "), &root, XPoint(40, 0), kStrip, 3, 6);
  // Groups 5 and 6 each have a button on from here, so the release on b can show that it clears a
  // and leaves c alone.
  a.SetValue(1, true);
  c.SetValue(1, true);
  EXPECT_EQ(a.GetValue(), 1);
  // A press clears the group only at the release.
  Press(b, XPoint(5, 5));
  EXPECT_EQ(b.GetValue(), 1);
  EXPECT_EQ(a.GetValue(), 1);
  Release(b, XPoint(5, 5));
  EXPECT_EQ(a.GetValue(), 0);
  EXPECT_EQ(b.GetValue(), 1);
  EXPECT_EQ(c.GetValue(), 1);
  // One entry in all: neither a value set in code nor being cleared by the group sends a command.
  EXPECT_THAT(log, ElementsAre(Command("B5  ")));
  // Set in code, it clears the group too.
  a.SetValue(1, true);
  EXPECT_EQ(b.GetValue(), 0);
  EXPECT_EQ(c.GetValue(), 1);
}

TEST_F(ButtonTest, ARadioButtonThatIsOnStaysOn) {
  XRadioButton a(XMakeCode("A5  "), &root, XPoint(0, 0), kStrip, 3, 5);
  a.SetValue(1, false);
  // Held, dragged out or released outside, the value is 1 at each step: a press on a radio button
  // that is on has nothing to change.
  EXPECT_THAT(PressOutInRelease(a, XPoint(50, 5)), ElementsAre(1, 1, 1, 1));
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(ButtonTest, RadioButtonsLeaveTheListWhenDestroyed) {
  // The list is program-wide and may already hold buttons, or not exist yet, so the counts are
  // compared with this starting figure.
  const int32_t before = XRadioButton::GetList() ? XRadioButton::GetList()->GetCount() : 0;
  {
    XRadioButton a(XMakeCode("A5  "), &root, XPoint(0, 0), kStrip, 3, 5);
    EXPECT_EQ(XRadioButton::GetList()->GetCount(), before + 1);
  }
  // The list itself outlives its buttons: it can still be asked after the last one has gone.
  EXPECT_EQ(XRadioButton::GetList()->GetCount(), before);
}

TEST_F(ButtonTest, ARepeaterHeldStillRepeatsAfterTheDelayThenEveryInterval) {
  XRepeaterButton r(XMakeCode("Rpt "), &root, XPoint(), kStrip, 3, false, 100, 300);
  Press(r, XPoint(5, 5));
  // The first repeat waits for delay plus interval, 300 + 100 = 400 ms, so the events at 50 to 350
  // send nothing. From then on every second 50 ms step completes an interval, which gives seven
  // repeats up to 1000.
  for (int t = 50; t <= 1000; t += 50) {
    clock.Advance(50);
    Move(r, XPoint(5, 5));  // unmoved: still a tracking event
  }
  EXPECT_THAT(log, ElementsAre(Command("Rpt ", 0), Command("Rpt ", 400), Command("Rpt ", 500),
                               Command("Rpt ", 600), Command("Rpt ", 700), Command("Rpt ", 800),
                               Command("Rpt ", 900), Command("Rpt ", 1000)));
  log.clear();
  Release(r, XPoint(5, 5));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(r.GetValue(), 0);
  EXPECT_FALSE(r.IsTracking());
}

TEST_F(ButtonTest, ARepeaterRepeatsOnlyWhileThePointerIsOnIt) {
  XRepeaterButton r(XMakeCode("Rpt "), &root, XPoint(), kStrip, 3, false, 100, 300);
  Press(r, XPoint(5, 5));
  // The first repeat would be due at 400, but the events at 500 and 550 find the pointer outside.
  // Back inside at 600 it sends one command, and the missed repeats are not made up.
  clock.Advance(500);
  Move(r, XPoint(50, 5));
  clock.Advance(50);
  Move(r, XPoint(50, 5));
  clock.Advance(50);
  Move(r, XPoint(5, 5));
  EXPECT_THAT(log, ElementsAre(Command("Rpt ", 0), Command("Rpt ", 600)));
  Release(r, XPoint(5, 5));
}

TEST_F(ButtonTest, ARepeaterWithoutIntervalRepeatsOnceAnEventAndDoesNotSpin) {
  kit::ButtonFields f;
  f.imageId = kStrip;
  f.command = XMakeCode("Rpt ");
  // With both at 0 a repeat is due at any moment, so one tracking event must send one command and
  // return: one from the press and one from the move make two.
  f.tail = {0, 0};  // interval, delay
  auto r =
      ReadRecord<XRepeaterButton>(kit::ButtonRecord(XRepeaterButton::kClassTag, XMakeCode("Rpt "), {}, f));
  ASSERT_TRUE(r);
  root.AddChild(r.get(), false);
  Press(*r, XPoint(5, 5));
  Move(*r, XPoint(5, 5));
  EXPECT_EQ(log.size(), 2u);
  Release(*r, XPoint(5, 5));
  // The button belongs to r, so it leaves the root before r goes out of scope.
  root.RemoveChild(r.get(), false);
}

TEST_F(ButtonTest, EveryKindComesBackFromItsRecord) {
  XButton plain(XMakeCode("Btn "), &root, XPoint(1, 2), kStrip, 3, true);
  // A command different from the id shows that the record carries the two separately.
  plain.SetCommand(XMakeCode("Cmd "));
  plain.SetValue(1, false);
  auto b = RoundTrip<XButton>(plain);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetClassTag(), XButton::kClassTag);
  EXPECT_EQ(b->GetFrame(), XRect(1, 2, 11, 10));
  EXPECT_EQ(b->GetCommand(), XMakeCode("Cmd "));
  EXPECT_EQ(b->GetValue(), 1);
  EXPECT_TRUE(b->HasTransparentHitTest());
  EXPECT_EQ(b->GetPictures().GetCellCount(), 3);

  XRadioButton radio(XMakeCode("Rad "), &root, XPoint(), kStrip, 3, 7);
  auto r = RoundTrip<XRadioButton>(radio);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetGroup(), 7);

  XRepeaterButton repeater(XMakeCode("Rpt "), &root, XPoint(), kStrip, 3, true, 100, 300);
  auto rp = RoundTrip<XRepeaterButton>(repeater);
  ASSERT_TRUE(rp);
  EXPECT_EQ(rp->GetRepeatInterval(), 100);
  EXPECT_EQ(rp->GetInitialDelay(), 300);
  EXPECT_FALSE(rp->HasTransparentHitTest());  // cleared after reading

  XPushButton push(XMakeCode("Push"), &root, XPoint(), kStrip, 3);
  // Read as an XButton, the object still has the push button's tag: the record's tag picks the
  // class, not the type asked for.
  EXPECT_EQ(RoundTrip<XButton>(push)->GetClassTag(), XPushButton::kClassTag);
  XCheckbox check(XMakeCode("Chk "), &root, XPoint(), kStrip, 3);
  EXPECT_EQ(RoundTrip<XButton>(check)->GetClassTag(), XCheckbox::kClassTag);
}

TEST_F(ButtonTest, ARecordSizesTheButtonToOneCellAndStartsNoPress) {
  kit::ButtonFields f;
  f.imageId = kStrip;
  // A record may say that a press was under way, but no tracker goes with it, so the flag must not
  // survive the reading.
  f.tracking = true;
  f.tail = {42};  // the check box's extra value
  auto c = ReadRecord<XCheckbox>(kit::ButtonRecord(XCheckbox::kClassTag, XMakeCode("Chk "), XPoint(4, 4), f));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetFrame(), XRect(4, 4, 14, 12));
  EXPECT_FALSE(c->IsTracking());
}

TEST_F(ButtonTest, ARecordWithAMissingStripRaises) {
  kit::ButtonFields f;
  f.imageId = 999;
  // The same two failures as in the constructor, this time met while the strip is rebuilt from the
  // record.
  EXPECT_THROW(ReadRecord<XButton>(kit::ButtonRecord(XButton::kClassTag, XMakeCode("Btn "), {}, f)),
               CResourceException);
  f.imageId = kStrip;
  f.cellCount = 0;
  EXPECT_THROW(ReadRecord<XButton>(kit::ButtonRecord(XButton::kClassTag, XMakeCode("Btn "), {}, f)),
               CResourceException);
}

}  // namespace

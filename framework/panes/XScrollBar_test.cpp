/*
 * Drives scroll bars and their sliders through commands, simulated mouse presses and round trips
 * of their records, then checks frames, values, drawn pixels and messages. The fixture supplies
 * the button pictures, a root pane and a listener that notes each message with the clock's
 * reading. Time moves when a test advances the clock, so repeat delays can be checked to the
 * millisecond. Tracking needs a press, then moves, then a release, and a held part acts again on a
 * move event, not on the clock's advance alone.
 */
#include "framework/panes/XScrollBar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/panes/ControlTesting.h"
#include "framework/panes/XMacScrollBar.h"
#include "framework/panes/XWinScrollBar.h"

using namespace panes_testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One message as the listener received it: the SScrollBarMesg part number, the new value and the
// clock's milliseconds on arrival. A page up to 18 at the press reads {2, 18, 0}.
struct Heard {
  int32_t part;
  int32_t value;
  int32_t at;
  bool operator==(const Heard& o) const { return part == o.part && value == o.value && at == o.at; }
};

class Listener : public XMsgListener<SScrollBarMesg> {
 public:
  void OnMessage(const SScrollBarMesg& m) override { heard.push_back({m.part, m.value, XGetMilliseconds()}); }
  std::vector<Heard> heard;
};

// The palette index a drawer gives the colour.
uint8_t IndexOf(const XColor& color) {
  // The colour goes through the same kind of drawer as the pane under test, so expectations
  // compare palette indexes without writing any index down.
  XPixelMap map(XSize(1, 1));
  XPixelMapDrawer d(map);
  d.FillRect(XRect(0, 0, 1, 1), color);
  return layer_testing::PixelAt(map, 0, 0);
}

class ScrollBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Three cells of 16 by 16 match the three cells of an arrow button. The frames expected below
    // rest on that size: 16 plus a pixel on either side makes a bar 18 thick.
    for (int32_t id = 200; id <= 203; ++id) AddPicture(id, Strip(3, 16, 16));
  }
  // A vertical bar 18 by 120 at (100, 0), parts made.
  XWinScrollBar* MakeBar(int32_t minimum, int32_t maximum, int32_t value) {
    auto* bar = new XWinScrollBar(XMakeCode("Bar "), &root, XRect(100, 0, 118, 120), true);
    bar->CreateParts();
    bar->SetRange(minimum, maximum, false);
    bar->SetValue(value, false);
    // Joined last, so nothing that the setup sets off reaches the listener.
    bar->AddListener(&listener);
    return bar;
  }

  Listener listener;
};

// Along the 120 pixels, the up button takes 1 to 17 and the down button 103 to 119, which leaves
// the slider 17 to 103, a length of 86.
TEST_F(ScrollBarTest, TheButtonsSitAtTheEndsAndTheSliderBetweenThem) {
  XWinScrollBar* bar = MakeBar(0, 10, 0);
  ASSERT_TRUE(bar->GetUpButton() && bar->GetDownButton() && bar->GetSlider());
  EXPECT_EQ(bar->GetChildCount(), 3);
  EXPECT_EQ(bar->GetUpButton()->GetFrame(), XRect(1, 1, 17, 17));
  EXPECT_EQ(bar->GetDownButton()->GetFrame(), XRect(1, 103, 17, 119));
  EXPECT_EQ(bar->GetSlider()->GetFrame(), XRect(1, 17, 17, 103));
  EXPECT_FALSE(bar->GetSlider()->IsHorizontal());
}

// Fitting keeps the right edge of a vertical bar and the bottom edge of a horizontal one: 40 - 18
// gives left 22, and 60 - 18 gives top 42. The length is left alone.
TEST_F(ScrollBarTest, ABarBuiltInCodeIsFittedToItsButtonsThickness) {
  auto* v = new XWinScrollBar(XMakeCode("V   "), &root, XRect(0, 0, 40, 120), true);
  v->CreateParts();
  EXPECT_EQ(v->GetFrame(), XRect(22, 0, 40, 120));
  auto* h = new XWinScrollBar(XMakeCode("H   "), &root, XRect(0, 0, 200, 60), false);
  h->CreateParts();
  EXPECT_EQ(h->GetFrame(), XRect(0, 42, 200, 60));
  EXPECT_EQ(h->GetDownButton()->GetFrame(), XRect(183, 1, 199, 17));
  EXPECT_EQ(h->GetSlider()->GetFrame(), XRect(17, 1, 183, 17));
  EXPECT_TRUE(h->GetSlider()->IsHorizontal());
}

TEST_F(ScrollBarTest, ABarTooShortForItsButtonsGetsAnEmptySlider) {
  XWinScrollBar* bar = MakeBar(0, 10, 0);
  // At a length of 20 the up button ends at 17 and the down button would start at 3, so no room
  // lies between them and the slider's frame is the empty rectangle, not an inverted one.
  bar->SetFrame(XRect(100, 0, 118, 20), false);
  EXPECT_EQ(bar->GetSlider()->GetFrame(), XRect());
}

TEST_F(ScrollBarTest, LineCommandsMoveByOneInsideTheRangeAndTellTheListeners) {
  XWinScrollBar* bar = MakeBar(0, 10, 0);
  // A line up at the minimum is still handled, hence true, but the value stays 0 and so no message
  // goes out.
  EXPECT_TRUE(bar->HandleCommand(XScrollBar::kUpId, nullptr));
  EXPECT_THAT(listener.heard, IsEmpty());
  EXPECT_TRUE(bar->HandleCommand(XScrollBar::kDownId, nullptr));
  EXPECT_EQ(bar->GetValue(), 1);
  EXPECT_EQ(bar->GetSlider()->GetValue(), 1);
  EXPECT_THAT(listener.heard, ElementsAre(Heard{1, 1, 0}));
  EXPECT_FALSE(bar->HandleCommand(XMakeCode("Othr"), nullptr));
}

struct PageCase {
  int32_t visible;
  int32_t value;
  uint32_t command;
  int32_t expected;
  int32_t part;  // -1: no message
};

// A page is the visible size less one, clamped to the range: with 5 visible, 2 goes to 6 or to 0,
// and 19 stops at 20. With 1 visible the step is 0. With 0 or less it would turn negative and
// reverse the direction, so the value must stay put.
TEST_F(ScrollBarTest, PagingMovesByTheVisibleSizeLessOneAndNeverTheWrongWay) {
  const PageCase cases[] = {
      {5, 2, XScrollBar::kPageDownId, 6, 3},   {5, 2, XScrollBar::kPageUpId, 0, 2},
      {5, 19, XScrollBar::kPageDownId, 20, 3}, {1, 5, XScrollBar::kPageDownId, 5, -1},
      {1, 5, XScrollBar::kPageUpId, 5, -1},    {0, 5, XScrollBar::kPageUpId, 5, -1},  // not a line down
      {0, 5, XScrollBar::kPageDownId, 5, -1},  {-7, 5, XScrollBar::kPageDownId, 5, -1},
  };
  for (const PageCase& c : cases) {
    XWinScrollBar* bar = MakeBar(0, 20, c.value);
    bar->SetVisibleSize(c.visible);
    // The listener outlives each case's bar, so what earlier cases and the setup left must go
    // first.
    listener.heard.clear();
    bar->HandleCommand(c.command, nullptr);
    EXPECT_EQ(bar->GetValue(), c.expected) << c.visible << " " << c.value;
    if (c.part < 0) {
      EXPECT_THAT(listener.heard, IsEmpty());
    } else {
      EXPECT_THAT(listener.heard, ElementsAre(Heard{c.part, c.expected, 0}));
    }
    delete bar;
  }
}

// The thumb's length is the track's times visible over total: 200 * 10 / 100 is 20, while 200 * 10
// / 1000 is 2 and is raised to 8. A total of 0 must not be divided by; it yields the whole track.
TEST_F(ScrollBarTest, TheThumbShowsTheVisibleShareButNeverShorterThanEight) {
  XWinScrollBarSlider s(XMakeCode("ScTb"), &root, XPoint(), XSize(16, 200), 0, false);
  EXPECT_EQ(s.GetThumbRect().Size(), XSize(16, 200));  // nothing to scroll: the whole track
  s.SetVisibleSize(10);
  s.SetTotalSize(100);
  EXPECT_EQ(s.GetThumbRect().Size(), XSize(16, 20));
  s.SetTotalSize(1000);
  EXPECT_EQ(s.GetThumbRect().Size(), XSize(16, 8));
  s.SetVisibleSize(-5);
  s.SetTotalSize(0);
  EXPECT_EQ(s.GetThumbRect().Size(), XSize(16, 200));
  // The base and the picture look keep the thumb's own size.
  XScrollBarSlider plain(XMakeCode("Pln "), &root, XPoint(), XSize(16, 200), 0, false);
  plain.SetTotalSize(100);
  plain.SetVisibleSize(10);
  EXPECT_EQ(plain.GetThumbRect().Size(), XSize(0, 0));
}

TEST_F(ScrollBarTest, AnEmptyRangeDisablesThePartsAndTheSliderIsGrey) {
  XWinScrollBar* bar = MakeBar(0, 0, 0);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_FALSE(bar->GetUpButton()->IsEnabled());
  EXPECT_FALSE(bar->GetDownButton()->IsEnabled());
  EXPECT_FALSE(bar->GetSlider()->IsEnabled());
  XPixelMap map(XSize(18, 120));
  {
    XPixelMapDrawer d(map);
    bar->GetSlider()->Draw(d, nullptr);
  }
  // The slider draws in its own coordinates, so (8, 40) is the middle of its 16 by 86 area.
  EXPECT_EQ(layer_testing::PixelAt(map, 8, 40), IndexOf(XColor(192, 192, 192)));
  // Growing the range is enough to enable the parts again; no call to SetEnabled is needed.
  bar->SetRange(0, 5, false);
  EXPECT_TRUE(bar->GetSlider()->IsEnabled());
  EXPECT_TRUE(bar->GetUpButton()->IsEnabled());
}

// The bar's own flag, not the empty range's answer, decides whether a
// change is one: a bar disabled while empty stays disabled once it fills.
TEST_F(ScrollBarTest, ABarDisabledWhileItsRangeIsEmptyStaysDisabledWhenTheRangeGrows) {
  XWinScrollBar* bar = MakeBar(0, 0, 0);
  bar->SetEnabled(false, false);
  bar->SetRange(0, 5, false);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_FALSE(bar->GetSlider()->IsEnabled());
  EXPECT_FALSE(bar->GetUpButton()->IsEnabled());
  bar->SetEnabled(true, false);
  EXPECT_TRUE(bar->IsEnabled());
  EXPECT_TRUE(bar->GetDownButton()->IsEnabled());
}

TEST_F(ScrollBarTest, TheWindowsSliderDrawsTheTrackLightAndTheHeldSideDark) {
  // At the maximum the thumb lies at the track's far end, so the point (8, 2) sampled below is
  // bare track, on the side that a press there pages toward.
  XWinScrollBar* bar = MakeBar(0, 20, 20);
  bar->SetVisibleSize(3);
  bar->SetTotalSize(23);
  XScrollBarSlider& s = *bar->GetSlider();
  auto trackPixel = [&] {
    XPixelMap map(s.GetSize());
    XPixelMapDrawer d(map);
    s.Draw(d, nullptr);
    return layer_testing::PixelAt(map, 8, 2);
  };
  EXPECT_EQ(trackPixel(), IndexOf(XColor(210, 210, 210)));
  // If the palette gave both greys one index, the dark and light checks could not tell the two
  // states apart.
  EXPECT_NE(IndexOf(XColor(210, 210, 210)), IndexOf(XColor(128, 128, 128)));
  Press(s, XPoint(8, 2));
  EXPECT_TRUE(s.IsPaging());
  EXPECT_EQ(trackPixel(), IndexOf(XColor(128, 128, 128)));
  Release(s, XPoint(8, 2));
  EXPECT_EQ(trackPixel(), IndexOf(XColor(210, 210, 210)));
}

// The thumb travels 86 - 11 = 75 pixels for 20 units, 3.75 each. At value 2 its top is at 7, still
// past the pointer at 5, so a tenth page follows; at 0 it covers the pointer and paging stops. The
// second page comes at 300 + 150 = 450.
TEST_F(ScrollBarTest, HoldingTheTrackPagesAtThePressAfter450msThenEvery150UntilTheThumbPassesThePointer) {
  XWinScrollBar* bar = MakeBar(0, 20, 20);
  bar->SetVisibleSize(3);  // pages of 2
  bar->SetTotalSize(23);   // a thumb 11 long on a track of 86
  XScrollBarSlider& s = *bar->GetSlider();
  Press(s, XPoint(8, 5));
  // Steps of 50 land exactly on each due time, and running on to 2500 would expose a page sent
  // after the one at 1650.
  for (int t = 50; t <= 2500; t += 50) {
    clock.Advance(50);
    Move(s, XPoint(8, 5));
  }
  Release(s, XPoint(8, 5));
  std::vector<Heard> expected;
  int32_t value = 20;
  for (int32_t at : {0, 450, 600, 750, 900, 1050, 1200, 1350, 1500, 1650}) {
    value -= 2;
    expected.push_back({2, value, at});
  }
  EXPECT_EQ(listener.heard, expected);
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_FALSE(s.IsPaging());
}

TEST_F(ScrollBarTest, PagingKeepsTheDirectionOfThePress) {
  XWinScrollBar* bar = MakeBar(0, 20, 10);
  bar->SetVisibleSize(3);
  bar->SetTotalSize(23);
  XScrollBarSlider& s = *bar->GetSlider();
  // At value 10 the thumb spans 37 to 48, so 80 is below it and the press itself pages down by 2
  // to 12.
  Press(s, XPoint(8, 80));  // below the thumb
  EXPECT_FALSE(s.IsPagingUp());
  clock.Advance(450);
  Move(s, XPoint(8, 1));  // now above it: no page up
  Release(s, XPoint(8, 1));
  EXPECT_THAT(listener.heard, ElementsAre(Heard{3, 12, 0}));
}

TEST_F(ScrollBarTest, TheArrowsRepeatAndTheThumbReportsWhileDragged) {
  XWinScrollBar* bar = MakeBar(0, 20, 5);
  Press(*bar->GetDownButton(), XPoint(8, 8));
  clock.Advance(400);
  // One move at 400 ms, past the arrow's initial 300, yields a single repeat.
  Move(*bar->GetDownButton(), XPoint(8, 8));
  Release(*bar->GetDownButton(), XPoint(8, 8));
  EXPECT_THAT(listener.heard, ElementsAre(Heard{1, 6, 0}, Heard{1, 7, 400}));
  listener.heard.clear();
  bar->SetVisibleSize(3);
  bar->SetTotalSize(23);
  XScrollBarSlider& s = *bar->GetSlider();
  // Two pixels inside the thumb, so that the press grips it; a press on bare track would page
  // instead.
  const XPoint grip = s.GetThumbRect().TopLeft() + XPoint(2, 2);
  Press(s, grip);
  Move(s, grip + XPoint(0, 30));
  Release(s, grip + XPoint(0, 30));
  ASSERT_FALSE(listener.heard.empty());
  EXPECT_EQ(listener.heard.front().part, 4);
  EXPECT_EQ(listener.heard.back().value, bar->GetValue());
  EXPECT_GT(bar->GetValue(), 7);
}

// Three children after reading show that the parts in the record were found and used, with no
// second set made beside them.
TEST_F(ScrollBarTest, ABarComesBackFromItsRecordWithItsOwnParts) {
  XWinScrollBar* bar = MakeBar(0, 9, 4);
  auto copy = RoundTrip<XWinScrollBar>(*bar);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetChildCount(), 3);
  EXPECT_EQ(copy->GetUpButton(), copy->FindPaneByID(XScrollBar::kUpId));
  EXPECT_EQ(copy->GetDownButton(), copy->FindPaneByID(XScrollBar::kDownId));
  EXPECT_EQ(copy->GetSlider(), copy->FindPaneByID(XScrollBar::kThumbId));
  EXPECT_EQ(copy->GetSlider()->GetClassTag(), XWinScrollBarSlider::kClassTag);
  EXPECT_EQ(copy->GetSlider()->GetInitialDelay(), 300);
  EXPECT_EQ(copy->GetSlider()->GetValue(), 4);
  EXPECT_FALSE(copy->IsHorizontal());
}

// A matching id alone is not enough: the plain pane is no repeater button, so a real one is made.
// The stray pane stays a child, which gives 1 + 3 = 4.
TEST_F(ScrollBarTest, ARecordWithoutPartsGetsThemMadeAndAWrongPartIsNotTaken) {
  kit::RangedFields f;
  f.maximum = 10;
  kit::PaneRecord notAButton;
  notAButton.id = XScrollBar::kUpId;  // a plain pane under the up button's id
  auto bar = ReadRecord<XScrollBar>(kit::ScrollBarRecord(XWinScrollBar::kClassTag, XMakeCode("Bar "),
                                                         XRect(0, 0, 100, 18), f, true, {notAButton}));
  ASSERT_TRUE(bar);
  ASSERT_NE(bar->GetUpButton(), nullptr);
  EXPECT_NE(bar->GetUpButton()->GetClassTag(), XPane::kClassTag);
  EXPECT_EQ(bar->GetChildCount(), 4);
  EXPECT_TRUE(bar->IsHorizontal());
}

// The bar shares its id with its own up button, so a search that began at the bar itself would
// meet the bar first. The parts must be sought among its children.
TEST_F(ScrollBarTest, ABarThatBearsAPartsIdFindsItsPartsAgainAfterARoundTrip) {
  auto* bar = new XWinScrollBar(XScrollBar::kUpId, &root, XRect(100, 0, 118, 120), true);
  bar->CreateParts();
  ASSERT_EQ(bar->GetChildCount(), 3);
  auto copy = RoundTrip<XWinScrollBar>(*bar);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetChildCount(), 3);
  EXPECT_EQ(copy->GetUpButton(), copy->GetChild(0));
}

TEST_F(ScrollBarTest, TheSliderRecordCarriesItsTimes) {
  kit::SliderFields f;
  f.horizontal = false;
  // Two different times, so that reading the interval and the delay in the wrong order would show.
  auto s = ReadRecord<XScrollBarSlider>(kit::ScrollBarSliderRecord(
      XMacScrollBarSlider::kClassTag, XMakeCode("ScTb"), XRect(0, 0, 16, 80), f, 77, 5));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetRepeatInterval(), 77);
  EXPECT_EQ(s->GetInitialDelay(), 5);
  EXPECT_TRUE(s->GetNotifyWhileDragging() == false);
}

// The page step comes from the slider's visible size, so without a slider a page command is
// handled but moves nothing. A line step needs no slider and still goes from 0 to 1.
TEST_F(ScrollBarTest, WithoutASliderTheSizesAndLiveTrackingDoNothing) {
  auto* bar = new XWinScrollBar(XMakeCode("Bar "), &root, XRect(0, 0, 18, 100), true);
  bar->SetTotalSize(5);
  bar->SetVisibleSize(2);
  bar->SetLiveTracking(false);
  bar->SetRange(0, 5, false);
  EXPECT_TRUE(bar->HandleCommand(XScrollBar::kPageDownId, nullptr));
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_TRUE(bar->HandleCommand(XScrollBar::kDownId, nullptr));
  EXPECT_EQ(bar->GetValue(), 1);
}

}  // namespace

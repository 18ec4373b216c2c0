/*
 * Presses, drags and releases picture controls on a test layer and counts the messages that come
 * out. Plain controls broadcast during the release, while the sound kinds only post a command, so
 * their tests run DrainPostedCallbacks before they expect a message. The fixture's log records the
 * broadcasts, and further logs are made inside a test where one control or one mask has to be
 * watched alone.
 */
#include "activity/TActMsgControls.h"

#include <gtest/gtest.h>

#include "activity/ActivityTesting.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

using activity_testing::MessageLog;

constexpr uint32_t kClicked = 123456;

class TActMsgControlsTest : public anim_testing::AnimControlTest {
 protected:
  // The controls below are built with these image ids and the same cell counts: 100 with 3 for
  // buttons, 101 with 4 for checkboxes and radio buttons.
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(100, 20, 20, 3);
    AddStrip(101, 20, 20, 4);
  }
  MessageLog log;
};

TEST_F(TActMsgControlsTest, AButtonTellsEveryoneOnlyWhenReleasedInside) {
  auto* button = new TActMsgAnimButton(layer, 100, 3, XPoint(10, 10), kClicked, 0x1000u);
  EXPECT_EQ(button->GetMessage().GetId(), kClicked);
  Down(15, 15);
  Move(300, 300);
  Up(300, 300);
  EXPECT_EQ(log.Count(kClicked), 0);
  Click(15, 15);
  ASSERT_EQ(log.Count(kClicked), 1);
  EXPECT_EQ(log.masks.back(), 0x1000u);
}


// A listener deletes the control while its message is being broadcast. The later log must still
// read that message, so the message has to outlive its control until the broadcast ends.
TEST_F(TActMsgControlsTest, EachKindSurvivesAListenerThatDeletesIt) {
  using Make = XAnimation* (*)(XAnimationLayer*);
  const Make makers[] = {
      [](XAnimationLayer* l) -> XAnimation* { return new TActMsgAnimButton(l, 100, 3, XPoint(10, 10), kClicked, 1); },
      [](XAnimationLayer* l) -> XAnimation* {
        return new TActMsgAnimCheckbox(l, 101, 4, XPoint(10, 10), new TActivityMessage(kClicked), 1);
      },
      [](XAnimationLayer* l) -> XAnimation* {
        return new TActMsgAnimRadioButton(l, 101, 4, XPoint(10, 10), 5, new TActivityMessage(kClicked), 1);
      },
      [](XAnimationLayer* l) -> XAnimation* {
        return new TAnimSFXActMsgInteruptBtn(l, 100, 3, 9, XPoint(10, 10), new TActivityMessage(kClicked), 1, 2);
      },
      [](XAnimationLayer* l) -> XAnimation* {
        return new TAnimSFXActMsgCheckbox(l, 101, 4, 9, XPoint(10, 10), new TActivityMessage(kClicked), 1, 2);
      },
      [](XAnimationLayer* l) -> XAnimation* {
        return new TAnimSFXActMsgRadioButton(l, 101, 4, 9, XPoint(10, 10), 6, new TActivityMessage(kClicked), 1, 2);
      },
  };
  for (Make make : makers) {
    XAnimation* control = make(layer);
    activity_testing::DeleteOn closer(kClicked, control);
    MessageLog after;  // still reads the message once its control is gone
    // The plain kinds are gone after the click itself; the sound kinds send, and so go, only while
    // the posted callbacks are drained. The loop runs until nothing is left, so one check fits
    // both.
    Click(15, 15);
    while (DrainPostedCallbacks()) {
    }
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(after.Count(kClicked), 1);
    EXPECT_EQ(layer->GetAnimationCount(), 0);
  }
}

TEST_F(TActMsgControlsTest, ASoundButtonsMessageComesFromTheIdleLoop) {
  new TAnimSFXActMsgInteruptBtn(layer, 100, 3, 9, XPoint(10, 10), new TActivityMessage(kClicked), 0x10u, 0x20u);
  auto* box = new TAnimSFXActMsgCheckbox(layer, 101, 4, 9, XPoint(100, 10), new TActivityMessage(kClicked + 1),
                                         0x10u, 0x20u);
  Click(15, 15);
  Click(105, 15);
  EXPECT_EQ(log.Count(kClicked), 0);
  // The box changes its value during the release, although its message still waits for the idle
  // loop.
  EXPECT_EQ(box->GetValue(), 1);
  DrainPostedCallbacks();
  EXPECT_EQ(log.Count(kClicked), 1);
  EXPECT_EQ(log.Count(kClicked + 1), 1);
  // Out again before the release: no message at all.
  Down(15, 15);
  Up(300, 300);
  DrainPostedCallbacks();
  EXPECT_EQ(log.Count(kClicked), 1);
}

TEST_F(TActMsgControlsTest, ComingBackInRestartsTheSoundAfterAStopByTheMask) {
  new TAnimSFXActMsgInteruptBtn(layer, 100, 3, 9, XPoint(10, 10), new TActivityMessage(kClicked), 0x10u, 0x20u);
  // Listens on the stop mask alone, so it counts the stop sent by RestartSound and not the click
  // message on 0x10. The first press only starts the sound, which is why the count is still 0
  // after the pointer leaves.
  MessageLog stops(0x20u);
  Down(15, 15);
  Move(300, 300);
  EXPECT_EQ(stops.Count(TMediaSeqStopMessage::kID), 0);
  Move(16, 16);
  EXPECT_EQ(stops.Count(TMediaSeqStopMessage::kID), 1);
  Up(16, 16);
}

TEST_F(TActMsgControlsTest, ACheckedRadioButtonComesInFrontOfItsEquals) {
  auto* first = new TActMsgAnimRadioButton(layer, 101, 4, XPoint(10, 10), 3, new TActivityMessage(1), 1);
  auto* second = new TActMsgAnimRadioButton(layer, 101, 4, XPoint(10, 10), 3, new TActivityMessage(2), 1);
  // Both lie at the same place, and the one added last is at index 0, in front. Unchecking must
  // leave that order alone; only a nonzero value moves a button forward.
  EXPECT_EQ(layer->GetAnimationAt(0), second);
  first->SetValue(0);
  EXPECT_EQ(layer->GetAnimationAt(0), second);
  first->SetValue(1);
  EXPECT_EQ(layer->GetAnimationAt(0), first);
}

}  // namespace

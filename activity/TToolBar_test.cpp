/*
 * Checks the tool bar mostly from outside, by broadcasting operations and looking at the buttons
 * afterwards. The fixture puts three buttons with ids 1 to 3 on a layer and into a listening bar,
 * and keeps plain pointers to them so that their states can be read as strings of 0 and 1. The bar
 * deletes what it still holds, so a test that takes a button out must delete it, and a pointer to
 * a deleted button must not be read again.
 */
#include "activity/TToolBar.h"

#include <gtest/gtest.h>

#include "activity/ActivityTesting.h"
#include "activity/TActMsgControls.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/app/XAnimButton.h"

namespace {

using M = TToolBarMessage;

class TToolBarTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(100, 10, 10, 3);
    for (uint32_t id : {1u, 2u, 3u}) {
      // The button of an id sits at index id - 1 in the vector, with its left edge at 20, 40 or
      // 60.
      auto* button = new XAnimButton(100, 3, XPoint(int32_t(id) * 20, 0), layer);
      buttons.push_back(button);
      bar->AddButton(id, button);
    }
  }
  void TearDown() override {
    // The bar deletes its buttons here, while the base fixture they were built on is still set up.
    bar.reset();
    AnimControlTest::TearDown();
  }
  void Send(uint32_t operation, uint32_t id = 0) { BroadcastToolBarMessage(operation, id); }
  std::string Enabled() const {
    std::string s;
    for (XAnimButton* b : buttons) s += b->IsEnabled() ? '1' : '0';
    return s;
  }
  std::string Visible() const {
    std::string s;
    for (XAnimButton* b : buttons) s += b->IsVisible() ? '1' : '0';
    return s;
  }
  std::unique_ptr<TActMsgToolBar> bar = std::make_unique<TActMsgToolBar>();
  std::vector<XAnimButton*> buttons;
};

TEST_F(TToolBarTest, TemporaryChangesGiveWayToTheStoredStates) {
  Send(M::kDisableAll);  // a box over the screen
  EXPECT_EQ(Enabled(), "000");
  // Button 2 is already disabled, so only its stored flag changes; the restore then gives 1, 0, 1.
  Send(M::kDisableStored, 2);  // a tool's own change meanwhile
  Send(M::kRestoreEnabled);
  EXPECT_EQ(Enabled(), "101");
  Send(M::kDisable, 1);
  Send(M::kRestoreEnabled);
  EXPECT_EQ(Enabled(), "101");
  Send(M::kHideAllStored);
  Send(M::kShowStored, 3);
  // Not stored, so the flags stay 0, 0, 1 from the two stored steps before, and the restore brings
  // back only button 3.
  Send(M::kHideAll);
  Send(M::kRestoreVisibility);
  EXPECT_EQ(Visible(), "001");
  Send(M::kShowAllStored);
  Send(M::kHide, 2);
  EXPECT_EQ(Visible(), "101");
  EXPECT_TRUE(bar->GetInfo(2)->visible);
}

TEST_F(TToolBarTest, ATakenButtonIsNoLongerTheBarsToDelete) {
  Send(M::kTake, 2);
  EXPECT_EQ(bar->GetButton(2), nullptr);
  // Deletes buttons 1 and 3; button 2 left the map before and stays on the layer.
  Send(M::kDeleteAll);
  EXPECT_EQ(bar->GetButtonCount(), 0);
  EXPECT_EQ(layer->GetAnimationCount(), 1);  // the taken one lives
  delete buttons[1];
}

TEST_F(TToolBarTest, UnknownIdsAndOperationsChangeNothing) {
  Send(M::kDisableStored, 99);
  Send(M::kDelete, 99);
  // 0 and 23 lie just outside the range of operations, 1 to 22.
  Send(0, 1);
  Send(23, 1);
  EXPECT_EQ(Enabled(), "111");
  EXPECT_EQ(bar->GetButtonCount(), 3);
  TActivityMessage other(400002);
  // All mask bits are set, so it is the message's id, not the mask, that makes the bar ignore it.
  TActivityMsgDispatcher::Instance().Broadcast(other, 0xFFFFFFFFu);
  EXPECT_EQ(bar->GetButtonCount(), 3);
}

TEST_F(TToolBarTest, DeletingAButtonTheBarDoesNotHoldStillDeletesIt) {
  auto* stray = new XAnimButton(100, 3, XPoint(200, 0), layer);
  EXPECT_EQ(layer->GetAnimationCount(), 4);
  // The answer is false because the bar never held it, yet the layer's count falls from 4 to 3.
  EXPECT_FALSE(bar->DeleteButton(stray));
  EXPECT_EQ(layer->GetAnimationCount(), 3);
  EXPECT_TRUE(bar->DeleteButton(uint32_t(1)));
  EXPECT_FALSE(bar->DeleteButton(uint32_t(1)));
  EXPECT_EQ(bar->RemoveButton(buttons[1]), buttons[1]);
  EXPECT_EQ(bar->RemoveButton(buttons[1]), nullptr);
  // RemoveButton left it alive and off the bar, so the test has to delete it.
  delete buttons[1];
}

TEST_F(TToolBarTest, ValuesAndHighlightsReachControlsOnly) {
  auto* checkbox = new XAnimCheckbox(100, 3, XPoint(300, 0), layer);
  bar->AddButton(7, checkbox);
  Send(M::kValueOn, 7);
  EXPECT_EQ(checkbox->GetValue(), 1);
  Send(M::kValueOff, 7);
  EXPECT_EQ(checkbox->GetValue(), 0);
  Send(M::kHilite, 7);
  EXPECT_TRUE(checkbox->IsHighlighted());
  Send(M::kUnhilite, 7);
  EXPECT_FALSE(checkbox->IsHighlighted());
}

TEST_F(TToolBarTest, AMessageOfSeveralPairsIsAppliedInOrder) {
  TToolBarMessage message(M::kDisableAllStored, 0);
  message.Add(M::kEnableStored, 3);
  // From here buttons[0] dangles; the checks below read only the other two.
  message.Add(M::kDelete, 1);
  TActivityMsgDispatcher::Instance().Broadcast(message, 0xFFFFFFFFu);
  EXPECT_EQ(bar->GetButtonCount(), 2);
  EXPECT_FALSE(buttons[1]->IsEnabled());
  EXPECT_TRUE(buttons[2]->IsEnabled());
}


TEST_F(TToolBarTest, AButtonWhoseOwnMessageTakesItOffTheBarGoesQuietly) {
  // The second round's kDeleteAll also takes the fixture's three buttons, which is why the count
  // ends at 0 and the vector is cleared.
  for (uint32_t operation : {uint32_t(M::kDelete), uint32_t(M::kDeleteAll)}) {
    bar->AddButton(9, new TActMsgAnimButton(layer, 100, 3, XPoint(300, 100), new TToolBarMessage(operation, 9),
                                            M::kToolBarMask));
    bar->AddButton(10, new TAnimSFXActMsgInteruptBtn(layer, 100, 3, 0, XPoint(400, 100),
                                                     new TToolBarMessage(M::kDelete, 10), M::kToolBarMask, 0));
    Click(405, 105);
    // Runs until nothing is left, so work posted by the click is done before the check.
    while (DrainPostedCallbacks()) {
    }
    EXPECT_EQ(bar->GetButton(10), nullptr);
    Click(305, 105);
    EXPECT_EQ(bar->GetButton(9), nullptr);
  }
  EXPECT_EQ(bar->GetButtonCount(), 0);
  buttons.clear();
}

}  // namespace

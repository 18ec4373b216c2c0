#include "framework/app/TAnimSFXActMsgButton.h"

#include <gtest/gtest.h>

#include "activity/TActivityMsgDispatcher.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/media/TMediaCenter.h"

namespace {

constexpr uint32_t kMessageMask = 0x100;
constexpr uint32_t kSoundMask = 0x200;
constexpr uint32_t kOwnMask = 0x40000400;

class Heard : public TActivityMsgListener {
 public:
  Heard() : TActivityMsgListener(kMessageMask, kMessageMask) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& m, uint32_t) override {
    if (m.GetId() == 5) ++count;
  }
  int count = 0;
};

class SFXButtonTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddStrip(50, 40, 20, 3);
    // Sound 77 is unknown: it ends at once.
    button = new TAnimSFXActMsgButton(layer, 50, 3, 77, XPoint(10, 10), new TActivityMessage(5), kMessageMask,
                                      kSoundMask, kOwnMask);
  }
  void TearDown() override {
    delete button;
    DrainPostedCallbacks();
    TMediaCenter::Instance().StopAll(false, false, true, 0);
    DrainPostedCallbacks();
    TMediaCenter::DeleteInstance();
    AnimControlTest::TearDown();
    DeleteActivityMsgDispatcher();
  }
  bool Pending() {
    TAnimSFXActMsgButtonVisitor visitor;
    visitor.VisitAll();
    return visitor.AnyPending();
  }

  Heard heard;
  TAnimSFXActMsgButton* button = nullptr;
};

TEST_F(SFXButtonTest, TheMessageFollowsTheSoundsEndAfterAReleaseInside) {
  Down(20, 20);
  EXPECT_TRUE(button->IsSoundPlaying());
  Up(20, 20);
  EXPECT_TRUE(Pending());
  EXPECT_EQ(heard.count, 0);
  while (DrainPostedCallbacks()) {
  }
  EXPECT_FALSE(button->IsSoundPlaying());
  EXPECT_EQ(heard.count, 1);
  EXPECT_FALSE(Pending());
}

TEST_F(SFXButtonTest, AReleaseOutsideSendsNothing) {
  Down(20, 20);
  Move(300, 300);
  Up(300, 300);
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(heard.count, 0);
  EXPECT_FALSE(Pending());
}

}  // namespace

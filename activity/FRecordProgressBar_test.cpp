/*
 * Drives the bar with a clock moved by hand and checks its rectangles and the commands its target
 * receives. RunFor advances one millisecond at a time, animates the bar when it is due and then
 * drains the posted callbacks, without which the target's count would stay at 0. It uses the
 * fixture's bar pointer, so a test must make the bar first.
 */
#include "activity/FRecordProgressBar.h"

#include <gtest/gtest.h>

#include "framework/app/AnimControlTesting.h"
#include "framework/appbase/XPostedCallback.h"

namespace {

constexpr uint32_t kFull = 4242;

class Target : public XCmdTarget {
 public:
  Target() : XCmdTarget(nullptr) {}
  // Takes every command but counts only kFull.
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    if (id == kFull) ++full;
    return true;
  }
  int full = 0;
};

class FRecordProgressBarTest : public anim_testing::AnimControlTest {
 protected:
  // Steps the bar as its layer would: whenever it is due.
  void RunFor(int32_t ms) {
    for (int32_t t = 0; t < ms; ++t) {
      clock.Advance(1);
      if (bar->IsDue()) bar->Animate();
    }
    DrainPostedCallbacks();
  }
  Target target;
  FRecordProgressBar* bar = nullptr;
};

TEST_F(FRecordProgressBarTest, FillsOverItsDurationAndTellsItsTargetOnce) {
  // A 202-pixel frame: 200 pixels inside it.
  bar = new FRecordProgressBar(layer, 100, 50, 302, 62, 5000, &target, kFull, 0);
  EXPECT_EQ(bar->GetBounds(), XRect(100, 50, 302, 62));
  EXPECT_EQ(bar->GetInner(), XRect(101, 51, 301, 61));
  bar->Start();
  RunFor(2500);
  // Half of 5000 ms is half of 200 pixels; a 35 ms step is worth 1.4 pixels, so the width may
  // trail a little.
  EXPECT_NEAR(bar->GetBarWidth(), 100, 1);
  EXPECT_EQ(bar->GetBar().left, 101);
  EXPECT_EQ(bar->GetBar().Width(), bar->GetBarWidth());
  EXPECT_EQ(target.full, 0);
  // 5100 ms in all, past the end by more than one step.
  RunFor(2600);
  EXPECT_EQ(bar->GetBar(), bar->GetInner());
  EXPECT_EQ(bar->GetNextFrameTime(), XAnimation::kUnscheduled);
  EXPECT_EQ(target.full, 1);
  RunFor(1000);
  EXPECT_EQ(target.full, 1);
}

TEST_F(FRecordProgressBarTest, AValueShowsAtOnceAndTheDurationOrMoreFillsIt) {
  bar = new FRecordProgressBar(layer, 0, 0, 102, 10, 4000, &target, kFull, 1000);
  // 1000 of 4000 is a quarter of the 100 pixels inside the frame.
  EXPECT_EQ(bar->GetBarWidth(), 25);
  for (int32_t value : {4000, 9000}) {
    bar->SetProgress(value);
    EXPECT_EQ(bar->GetBar(), bar->GetInner());
  }
  bar->SetProgress(0);
  EXPECT_TRUE(bar->GetBar().IsEmpty());
  DrainPostedCallbacks();
  EXPECT_EQ(target.full, 0);  // only a run that ends tells the target
}

TEST_F(FRecordProgressBarTest, ADurationOfNothingIsFullAtOnceInsteadOfDividingByIt) {
  bar = new FRecordProgressBar(layer, 0, 0, 102, 10, 0, &target, kFull, 0);
  EXPECT_EQ(bar->GetBar(), bar->GetInner());
  bar->Start();
  RunFor(10);
  EXPECT_EQ(target.full, 1);
  EXPECT_EQ(bar->GetBar(), bar->GetInner());
}

TEST_F(FRecordProgressBarTest, ATargetThatWentIsToldNothing) {
  auto* gone = new Target;
  bar = new FRecordProgressBar(layer, 0, 0, 102, 10, 100, gone, kFull, 0);
  // The bar does not own its target; its watch has to notice the deletion before the run ends.
  delete gone;
  bar->Start();
  RunFor(200);
  EXPECT_EQ(bar->GetBar(), bar->GetInner());
}

}  // namespace

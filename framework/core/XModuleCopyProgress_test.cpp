/*
 * Checks the progress pane's drawing and its life on a window. A fake window records pane events
 * and drawing calls as text, so whole sequences are compared, order and coordinates included. The
 * first tests feed figures directly to a pane; the later ones go through XModuleCopyProgress, with
 * a manual clock where timing matters.
 */
#include "framework/core/XModuleCopyProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/CopyProgressTesting.h"
#include "framework/core/XFileListCopier.h"
#include "platform/Clock.h"
#include "platform/TempFolder.h"

namespace {

using progresstest::FakeWindow;
using progresstest::RecordingDrawer;
using Log = std::vector<std::string>;

// The pane's own drawing of a set of figures, in a pane of 320 x 80.
Log DrawnFigures(int32_t total, int32_t done, float rate) {
  FakeWindow window;
  ZModuleCopyProgressPane pane(window, XModuleCopyProgress::kPaneId, XRect(0, 0, 320, 80));
  pane.SetProgress(total, done, rate, "Shared.vrk");
  return window.drawn;
}

// Insetting 320 x 80 by 8 leaves a bar from 8 to 312, 304 wide. 250 of 400 is 0.625 of that, 190,
// so the two grays meet at 198.
TEST(ZModuleCopyProgressPane, DrawsTheNameTheTimeLeftAndTheBar) {
  EXPECT_EQ(DrawnFigures(400, 250, 100.0f), (Log{
                                                "fill 8,8,312,24 255/255/255",
                                                "text 8,8,312,24 Copying: Shared.vrk",
                                                "fill 8,28,312,44 255/255/255",
                                                "text 8,28,312,44 Time remaining: 2 seconds",
                                                "frame 8,56,312,72 0/0/0",
                                                "fill 198,56,312,72 197/197/197",
                                                "fill 8,56,198,72 128/128/128",
                                            }));
  // No rate yet: no time line. No total: the whole bar is light gray.
  EXPECT_EQ(DrawnFigures(0, 0, 0.0f), (Log{
                                          "fill 8,8,312,24 255/255/255",
                                          "text 8,8,312,24 Copying: Shared.vrk",
                                          "frame 8,56,312,72 0/0/0",
                                          "fill 8,56,312,72 197/197/197",
                                          "fill 8,56,8,72 128/128/128",
                                      }));
}

// The rate less one is added before the division: 101 left gives 200 / 100 = 2, 100 left gives 199
// / 100 = 1, and 0 left gives 99 / 100, which is cut to 0.
TEST(ZModuleCopyProgressPane, TheTimeLeftRoundsUpToWholeSeconds) {
  struct Case {
    int32_t total, done;
    float rate;
    const char* text;
  };
  const Case cases[] = {
      {150, 0, 100.0f, "Time remaining: 2 seconds"},
      {250, 150, 100.0f, "Time remaining: 1 second"},
      {150, 150, 100.0f, "Time remaining: 0 seconds"},
      {101, 0, 100.0f, "Time remaining: 2 seconds"},
      {10, 0, 0.0f, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ZModuleCopyProgressPane::TimeRemainingText(c.total, c.done, c.rate).c_str(), c.text)
        << c.total;
}

TEST(XModuleCopyProgress, MakesAndRemovesItsOwnTopPaneAndCentresThePane) {
  platform::TempFolder temp;
  XFileListCopier copier(XDirPath(temp.Path().c_str()));
  FakeWindow window;
  {
    XModuleCopyProgress progress(copier, window);
    progress.Open();
    EXPECT_TRUE(progress.MadeTopPane());
    ASSERT_NE(window.pane, nullptr);
    EXPECT_EQ(window.pane->GetId(), 0x50726772u);
    // Shown at once: frame, white inside, then the figures.
    ASSERT_GE(window.drawn.size(), 2u);
    EXPECT_EQ(window.drawn[0], "frame 0,0,320,80 0/0/0");
    EXPECT_EQ(window.drawn[1], "fill 1,1,319,79 255/255/255");
  }
  // The order matters: the pane must be gone before the top pane under it is deleted. The frame
  // 160,200,480,280 is 320 x 80 around the point 320,240.
  EXPECT_EQ(window.events, (Log{"make top " + std::to_string(0x546F7050), "add 160,200,480,280", "update",
                                "remove", "delete top"}));
  EXPECT_FALSE(window.hasTopPane);

  // A window that already has a top pane keeps it: no make or delete event may appear.
  FakeWindow own;
  own.hasTopPane = true;
  {
    XModuleCopyProgress progress(copier, own);
    progress.Open();
    EXPECT_FALSE(progress.MadeTopPane());
  }
  EXPECT_TRUE(own.hasTopPane);
  EXPECT_EQ(own.events, (Log{"add 160,200,480,280", "update", "remove"}));
}

// The first tick, at 1000, allows the next update only after 1100. The tick at exactly 1100 is
// still ignored and the one at 1101 gets through.
TEST(XModuleCopyProgress, TicksUpdateAtMostOncePerHundredMilliseconds) {
  platform::TempFolder temp;
  platform::ManualClock clock(1000);
  platform::ScopedClock useClock(clock);
  XFileListCopier copier(XDirPath(temp.Path().c_str()));
  FakeWindow window;
  XModuleCopyProgress progress(copier, window);
  progress.Open();
  const auto updates = [&] { return std::count(window.events.begin(), window.events.end(), "update"); };
  // This one comes from Open, which shows the pane at once.
  ASSERT_EQ(updates(), 1);
  progress.Tick();  // the first tick always updates
  EXPECT_EQ(updates(), 2);
  clock.Advance(50);
  progress.Tick();
  clock.Advance(50);  // exactly at the next time: not yet
  progress.Tick();
  EXPECT_EQ(updates(), 2);
  clock.Advance(1);
  progress.Tick();
  EXPECT_EQ(updates(), 3);
  // Calling Update directly bypasses the time limit, which applies to Tick alone.
  progress.Update();
  EXPECT_EQ(updates(), 4);
}

}  // namespace

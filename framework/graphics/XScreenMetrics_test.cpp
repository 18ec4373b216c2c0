/*
 * Checks the text colour rule, the screen queries and the walk over a window tree. The tree tests
 * clear every update region, call InvalidateWindowTree, and then ask each window whether it has
 * something to paint. A headless session stands in for the display there.
 */
#include "framework/graphics/XScreenMetrics.h"

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

TEST(ScreenMetrics, ContrastingTextColourByBrightness) {
  EXPECT_EQ(ContrastingTextColor(XColor(255, 255, 255)), XColor(0, 0, 0));
  EXPECT_EQ(ContrastingTextColor(XColor(0, 0, 0)), XColor(255, 255, 255));
  // (30 x 100 + 59 x 20 + 11 x 20) / 100 = 44.
  EXPECT_EQ(ContrastingTextColor(XColor(100, 20, 20)), XColor(255, 255, 255));
  // 50 exactly is bright.
  EXPECT_EQ(ContrastingTextColor(XColor(0, 85, 0)), XColor(0, 0, 0));
  EXPECT_EQ(GetHighlightColor(), XColor(0, 0, 128));
  EXPECT_EQ(GetSystemHighlightTextColor(), XColor(255, 255, 255));
  EXPECT_EQ(GetHighlightTextColor(), XColor(0, 0, 0));
}

TEST(ScreenMetrics, ScreenSizeAndDepth) {
  // The desktop size is chosen here, so the size query must report the session's values and not
  // those of the machine.
  platform::HeadlessSession session({.desktop = {800, 600}});
  EXPECT_EQ(GetScreenSize(), XSize(800, 600));
  EXPECT_EQ(GetDisplayBitDepth(), 8);
}

// Three windows nested as main, view and inner, one for each depth level. The session is declared
// first so that it exists before the windows and outlives them.
class WindowTreeTest : public ::testing::Test {
 protected:
  // A window may start out with an update region; validating first means that one found later
  // comes from the call under test.
  void SetUp() override { ValidateAll(); }
  void ValidateAll() {
    for (platform::WindowHandle h : {main.Handle(), view.Handle(), inner.Handle()})
      platform::ValidateRect(h, nullptr);
  }
  bool Invalid(platform::WindowHandle h) {
    platform::Rect r;
    return platform::GetUpdateRect(h, &r);
  }

  platform::HeadlessSession session;
  platform::TestWindow main{platform::TestWindow::Main()};
  // The id must equal the one InvalidateWindowTree looks up under the main window, or the start at
  // the view would find nothing.
  platform::TestWindow view{platform::TestWindow::Child(main, {0, 0, 100, 100}, 0xE900)};
  platform::TestWindow inner{platform::TestWindow::Child(view, {0, 0, 10, 10})};
};

TEST_F(WindowTreeTest, DepthLimitsTheWalk) {
  InvalidateWindowTree(platform::kNoWindow, kInvalidateErase, 1);
  EXPECT_TRUE(Invalid(main));
  EXPECT_FALSE(Invalid(view));
  ValidateAll();
  // Depth 2 covers main and view, leaving inner, on the third level, untouched.
  InvalidateWindowTree(main, kInvalidateErase, 2);
  EXPECT_TRUE(Invalid(view));
  EXPECT_FALSE(Invalid(inner));
  ValidateAll();
  InvalidateWindowTree(main, kInvalidateErase, -1);
  EXPECT_TRUE(Invalid(inner));
}

TEST_F(WindowTreeTest, StartsAtTheViewOrSkipsTheFirstWindow) {
  InvalidateWindowTree(platform::kNoWindow, kInvalidateFromView | kInvalidateErase, -1);
  EXPECT_FALSE(Invalid(main));
  EXPECT_TRUE(Invalid(view));
  EXPECT_TRUE(Invalid(inner));
  ValidateAll();
  InvalidateWindowTree(main, kInvalidateSkipFirst | kInvalidateErase, 2);
  EXPECT_FALSE(Invalid(main));
  EXPECT_TRUE(Invalid(view));
  // Updating paints at once: nothing is left to paint afterwards.
  InvalidateWindowTree(view, kInvalidateUpdate, 1);
  EXPECT_FALSE(Invalid(view));
  // Erasing only marked the view; its single paint message comes from the update call.
  EXPECT_EQ(view.Numbers(platform::WM_PAINT, platform::WM_PAINT).size(), 1u);
}

}  // namespace

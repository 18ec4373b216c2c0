/*
 * Checks the mode switch and the system colours against a headless session. The two mode tests
 * each build a session first, because the display functions go through Session::Get; the colour
 * test needs none, as GetSysColor answers from constants.
 */
#include <gtest/gtest.h>

#include "platform/Display.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

TEST(Display, SwitchingShowsALogicalScreenFullScreen) {
  HeadlessSession session(HeadlessHost::Options{{1920, 1080}});
  WindowSpec spec = TestWindow::Main({100, 100, 740, 580});
  spec.style = WS_OVERLAPPED | WS_VISIBLE;
  TestWindow main(spec);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_FALSE(session.Host().WindowState().fullScreen);

  // The 0 is a depth that counts as unset, since its bit is not in the fields.
  DisplayMode mode{DM_PELSWIDTH | DM_PELSHEIGHT, 0, 640, 480};
  EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(IsDisplayModeSwitched());
  EXPECT_EQ(GetScreenSize(), (Size{640, 480}));
  EXPECT_TRUE(session.Host().WindowState().fullScreen);
  EXPECT_EQ(session.Host().WindowState().screen, (Size{640, 480}));

  // A null mode undoes the switch, so the desktop's 1080 lines return.
  EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(IsDisplayModeSwitched());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_FALSE(session.Host().WindowState().fullScreen);
}

TEST(Display, ModesOutsideTheRangeAreRefused) {
  HeadlessSession session;
  DisplayMode tooSmall{DM_PELSWIDTH | DM_PELSHEIGHT, 0, 100, 100};
  // The size is acceptable here; the 12 bits alone get the mode refused.
  DisplayMode oddBits{DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL, 12, 640, 480};
  EXPECT_EQ(ChangeDisplaySettings(&tooSmall, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplaySettings(&oddBits, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_FALSE(IsDisplayModeSwitched());
  // Without a width or height the current one stays.
  DisplayMode bitsOnly{DM_BITSPERPEL, 8, 0, 0};
  EXPECT_EQ(ChangeDisplaySettings(&bitsOnly, 0), DISP_CHANGE_SUCCESSFUL);
  // The refused modes left the size untouched, and the last one took it over for both missing
  // values.
  EXPECT_EQ(GetScreenSize(), (Size{640, 480}));
}

TEST(Display, TheProfilesSystemColours) {
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x00800000u);  // (0, 0, 128)
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), 0x00FFFFFFu);
  // This index has no case of its own and gets the default black, as the unknown 999 does.
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
  EXPECT_EQ(GetSysColor(999), 0u);
}

}  // namespace
}  // namespace platform

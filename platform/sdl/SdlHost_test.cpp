/*
 * Runs a whole session on SDL's off-screen driver. Drawing made through the ordinary device
 * contexts is checked by reading the window surface back, and input is pushed into SDL's own queue
 * and checked as the messages that DrainMessages returns. The fixture gives the host to a session
 * and keeps a bare pointer for the surface queries; its tests open their main window themselves,
 * and that window is destroyed before the session. Where the driver cannot start, the tests skip
 * rather than fail.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/Display.h"
#include "platform/Exceptions.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Palette.h"
#include "platform/Session.h"
#include "platform/Window.h"
#include "platform/headless/TestWindow.h"
#include "platform/sdl/SdlHost.h"

namespace platform {
namespace {

// A session on the SDL back-end with SDL's off-screen video driver, which
// needs no display.
class SdlOffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the host is made, because SDL picks its video driver when video starts, which
    // happens in the constructor.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
      auto sdl = std::make_unique<SdlHost>();
      // Taken before the move, as the session owns the host from then on; the pointer is good only
      // while the session lives.
      host = sdl.get();
      session = std::make_unique<Session>(std::move(sdl));
    } catch (const CNotSupportedException&) {
      // A skip here keeps the test body from running, but TearDown still runs and must cope with
      // main and session being null.
      GTEST_SKIP() << "SDL's off-screen video driver is not available";
    }
  }
  void TearDown() override {
    main.reset();
    session.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  // Packs the pixel as 0xRRGGBB, so 12, 34, 56 reads as 0x0C2238.
  uint32_t SurfaceRgb(int x, int y) {
    SdlHost::SurfaceColor c = host->ReadSurfacePixel(x, y);
    EXPECT_TRUE(c.valid) << x << "," << y;
    return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

  SdlHost* host = nullptr;
  std::unique_ptr<Session> session;
  std::unique_ptr<TestWindow> main;
};

TEST(SdlHostTest, TheEnvironmentCannotPutARendererBehindTheSurface) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
  try {
    Session session(std::make_unique<SdlHost>());
    // SDL lets an environment variable beat a hint of normal priority, and the default given here
    // is true, so this holds only if the host forces the hint off.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE));
  } catch (const CNotSupportedException&) {
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << "SDL's off-screen video driver is not available";
  }
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  unsetenv("SDL_VIDEODRIVER");
}

TEST_F(SdlOffscreenTest, TheSurfaceShowsThePixelsThroughThePalette) {
  WindowSpec spec = TestWindow::Main({0, 0, 64, 48});
  spec.style = WS_OVERLAPPED | WS_VISIBLE;
  main = std::make_unique<TestWindow>(spec);
  ASSERT_EQ(host->SurfaceSize(), (Size{64, 48}));
  std::vector<PaletteEntry> entries(kPaletteSize);
  // In the Windows palette model only entries marked PC_RESERVED can be animated, which the end of
  // the test relies on.
  entries[100] = {12, 34, 56, PC_RESERVED};
  LogicalPalette palette(entries);
  {
    ScopedDC dc(*main);
    dc->SelectPalette(&palette, false);
    dc->RealizePalette();
    dc->FillRect({0, 0, 16, 48}, 249);
    dc->FillRect({16, 0, 32, 48}, 100);
    dc->FillRect({32, 0, 48, 48}, 255);
  }
  // 249 and 255 are fixed system colours, red and white, while 100 comes from the realized
  // palette. Right edges are exclusive, so x = 47 is the last white column and x = 50 lies where
  // this test fills nothing.
  EXPECT_EQ(SurfaceRgb(0, 0), 0xFF0000u);
  EXPECT_EQ(SurfaceRgb(20, 40), 0x0C2238u);
  EXPECT_EQ(SurfaceRgb(47, 47), 0xFFFFFFu);
  EXPECT_EQ(SurfaceRgb(50, 10), 0x000000u);
  // Animating the palette shows at once, without drawing.
  PaletteEntry green{0, 255, 0, 0};
  palette.Animate(100, 1, &green);
  EXPECT_EQ(SurfaceRgb(20, 40), 0x00FF00u);
}

TEST_F(SdlOffscreenTest, SdlInputBecomesWindowMessages) {
  WindowSpec spec = TestWindow::Main({0, 0, 64, 48});
  spec.style = WS_OVERLAPPED | WS_VISIBLE;
  main = std::make_unique<TestWindow>(spec);
  // Throws away what creating the window queued, so that the counts below see only the pushed
  // input.
  DrainMessages();

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  e.key.keysym.mod = KMOD_LSHIFT | KMOD_LALT;
  Push(e);
  DrainMessages(WM_KEYFIRST, WM_KEYLAST);
  // No event for Shift or Alt was pushed, so both states can only come from the modifier field of
  // the A key. A key that is down sets the sign bit, hence less than zero.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  Push(e);
  e = {};
  e.type = SDL_TEXTINPUT;
  // The two UTF-8 bytes of U+00E9, which must arrive as one WM_CHAR with 0xE9.
  std::strcpy(e.text.text, "\xc3\xa9");
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 12;
  Push(e);

  std::vector<Message> got = DrainMessages(WM_KEYFIRST, WM_MOUSELAST);
  // Exactly three: the key press must not add a WM_CHAR of its own, since text comes from
  // SDL_TEXTINPUT.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);  // Alt held, still a plain key message
  EXPECT_EQ(got[0].wParam, 'A');
  EXPECT_EQ(got[1].message, WM_CHAR);
  EXPECT_EQ(got[1].wParam, 0xE9u);
  EXPECT_EQ(got[2].message, WM_LBUTTONDOWN);
  EXPECT_EQ(PointFromLParam(got[2].lParam), (Point{10, 12}));

  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  e.type = SDL_QUIT;
  Push(e);
  got = DrainMessages(WM_ACTIVATEAPP, WM_SYSCOMMAND);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(got[0].wParam, 0u);
  // SDL's quit arrives as the system command to close.
  EXPECT_EQ(got[1].message, WM_SYSCOMMAND);
  EXPECT_EQ(got[1].wParam, SC_CLOSE);
}

TEST_F(SdlOffscreenTest, ASwitchedModeIsScaledToTheDisplayAndTheMouseMappedBack) {
  Size desktop = host->DesktopSize();
  main = std::make_unique<TestWindow>(TestWindow::Main({0, 0, 320, 240}));
  DisplayMode mode{DM_PELSWIDTH | DM_PELSHEIGHT, 0, 320, 240};
  ASSERT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  Size surface = host->SurfaceSize();
  if (surface != desktop) GTEST_SKIP() << "this video driver does not size full-screen windows";
  {
    ScopedDC dc(*main);
    dc->FillRect({0, 0, 320, 240}, 252);
    dc->SetPixel({319, 239}, 249);
  }
  // The logical screen fills the display's height or width, centred.
  int64_t scaledW = desktop.width, scaledH = desktop.height;
  // Compares the two shapes by cross-multiplying, without rounding. For 1920 x 1080, 460800
  // exceeds 345600, so the height is filled, scaledW is 320 * 1080 / 240 = 1440 and left is 240.
  if (int64_t(desktop.width) * 240 <= int64_t(desktop.height) * 320)
    scaledH = 240 * scaledW / 320;
  else
    scaledW = 320 * scaledH / 240;
  int left = static_cast<int>((desktop.width - scaledW) / 2),
      top = static_cast<int>((desktop.height - scaledH) / 2);
  EXPECT_EQ(SurfaceRgb(left + 1, top + 1), 0x0000FFu);
  // The one red pixel, (319, 239), must reach the last corner of the scaled picture.
  EXPECT_EQ(SurfaceRgb(left + scaledW - 1, top + scaledH - 1), 0xFF0000u);
  if (left > 0) {
    EXPECT_EQ(SurfaceRgb(left - 1, top), 0x000000u);
  }

  DrainMessages();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = left + static_cast<int>(scaledW / 2);
  e.motion.y = top + static_cast<int>(scaledH / 4);
  Push(e);
  std::vector<Message> got = DrainMessages(WM_MOUSEMOVE, WM_MOUSEMOVE);
  ASSERT_EQ(got.size(), 1u);
  // Half of 320 and a quarter of 240. On 1920 x 1080 the event is at (960, 270), and taking off
  // the band of 240 gives 720 of 1440 across.
  EXPECT_EQ(PointFromLParam(got[0].lParam), (Point{160, 60}));
  EXPECT_EQ(GetCursorPos(), (Point{160, 60}));
}

}  // namespace
}  // namespace platform

/*
 * Runs the frame against the test host and checks window rectangles, styles, pixels, the display
 * mode and the log. Make builds the frame, its view and the link to the application; tests that
 * need other settings before creation build the frame by hand. Sent messages take effect at once,
 * while posted ones and changes of activation need Pump. The numbers rest on an 800 x 600 screen
 * and the two-pixel border of a covering frame on Windows 95.
 */
#include "framework/windows/CWXMainFrame.h"

#include <gtest/gtest.h>

#include <map>

#include "content/kit/PaletteWriter.h"
#include "framework/graphics/CDibG.h"
#include "framework/panes/XTracker.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/WindowsTesting.h"
#include "platform/Capture.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"

namespace {

using namespace windows_testing;

// A frame with a backdrop and one display mode, as the shell's has.
class TestFrame : public CWXMainFrame {
 public:
  int32_t GetBackdropPictureId() override { return backdrop; }
  bool GetDisplayMode(int candidate, int32_t& width, int32_t& height, int32_t& bits) override {
    asked.push_back(candidate);
    // Only modeCandidate gets an answer, and bits is not touched, so the frame keeps the colour
    // depth.
    if (candidate != modeCandidate) return false;
    width = 640;
    height = 480;
    return true;
  }
  // Logged, then passed on to the application.
  bool OnCommand(uint32_t id) override {
    commands.push_back(id);
    return false;
  }
  int32_t backdrop = 0;
  int modeCandidate = 1;
  std::vector<int> asked;
  std::vector<uint32_t> commands;
};

// Serves one bitmap, id 1016, as the program's bitmap resources while it lives and puts the
// previous source back afterwards. Empty bytes count as no bitmap.
class OneBitmap : public XBitmapResources {
 public:
  OneBitmap() : m_previous(XSetBitmapResources(this)) {}
  ~OneBitmap() override { XSetBitmapResources(m_previous); }
  bool Find(int32_t id, const XString&, std::vector<uint8_t>& out) override {
    if (id != 1016 || bytes.empty()) return false;
    out = bytes;
    return true;
  }
  std::vector<uint8_t> bytes;

 private:
  XBitmapResources* m_previous;
};

class CWXMainFrameTest : public ::testing::Test, public ShellFixture {
 protected:
  CWXMainFrameTest() : app(&framework) {}
  ~CWXMainFrameTest() override {
    DrainPostedCallbacks();
    // A test that stopped before ExitInstance leaves the framework open; it is closed while the
    // frame still exists.
    if (XApplication::GetApplication()) framework.HandleClose();
    frame.reset();
  }
  void Make(bool switching = false) {
    frame = std::make_unique<TestFrame>();
    // Set before LoadFrame, so that activation messages from the creation already find it. Off by
    // default, which keeps the screen at 800 x 600.
    frame->SetDisplaySwitching(switching);
    ASSERT_TRUE(frame->LoadFrame("Vindrel Pelmora", [] { return std::make_unique<CWXView>(); }));
    app.SetMainFrame(frame.get());
  }
  void Pump() {
    platform::Message m;
    while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      // The quit message is taken off the queue and ends the pump, and anything behind it stays
      // queued.
      if (m.message == platform::WM_QUIT) break;
      platform::DispatchMessage(m);
    }
  }
  platform::WindowHandle Main() const { return frame->GetSafeHwnd(); }
  platform::WindowHandle View() const { return frame->GetActiveView()->GetSafeHwnd(); }

  LoggingApp framework{log};
  TestCWXApp app;
  std::unique_ptr<TestFrame> frame;
};

TEST_F(CWXMainFrameTest, CoversTheScreenWithTheViewCentred) {
  Make();
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{-2, -2, 802, 602}));
  EXPECT_EQ(platform::GetWindowStyle(Main()) & platform::WS_POPUP, platform::WS_POPUP);
  // (0 + 804 - 640) / 2 = 82 in the client, 80 on the screen.
  EXPECT_EQ(platform::GetWindowRect(View()), (platform::Rect{80, 60, 720, 540}));
  EXPECT_EQ(platform::GetFocus(), View());
  frame->SetViewSize(101, 51);
  // (804 - 101) / 2 = 351 and (604 - 51) / 2 = 276 in the client, rounded down, less the border of
  // 2.
  EXPECT_EQ(platform::GetWindowRect(View()), (platform::Rect{349, 274, 450, 325}));
  // The size is kept for the whole process, so the next test needs the old one back.
  frame->SetViewSize(640, 480);
  // "Sound Idle Interval" was read and written back at creation.
  EXPECT_EQ(CWXMainFrame::GetSoundIdleInterval(), 50u);
  XPrefs::DeleteSingletons();
  EXPECT_NE(PrefsText().find("Sound Idle Interval = 50"), std::string::npos);
}

TEST_F(CWXMainFrameTest, SwitchesTheDisplayWhileActive) {
  Make(true);
  frame->modeCandidate = 2;
  ASSERT_TRUE(frame->ApplyDisplayMode(true));
  EXPECT_EQ(frame->asked, (std::vector<int>{1, 2}));
  EXPECT_TRUE(platform::IsDisplayModeSwitched());
  EXPECT_EQ(platform::GetScreenSize(), (platform::Size{640, 480}));
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{-2, -2, 642, 482}));
  // The client is now 644 x 484, so the view sits at (2, 2) in it, which is the corner of the
  // screen.
  EXPECT_EQ(platform::GetWindowRect(View()), (platform::Rect{0, 0, 640, 480}));
  ASSERT_TRUE(frame->ApplyDisplayMode(false));
  EXPECT_FALSE(platform::IsDisplayModeSwitched());
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{-2, -2, 802, 602}));
  // Switching off: nothing happens.
  frame->SetDisplaySwitching(false);
  EXPECT_FALSE(frame->ApplyDisplayMode(true));
  EXPECT_FALSE(platform::IsDisplayModeSwitched());
}

TEST_F(CWXMainFrameTest, NeverSwitchesOnNT) {
  machine.version = 0x00000A03;  // NT 3.10
  // CSysInfo must take up the new version before the frame is made, since the frame's rectangle
  // depends on it.
  CSysInfo::ReloadVersionData();
  Make(true);
  EXPECT_FALSE(frame->ApplyDisplayMode(true));
  EXPECT_FALSE(platform::IsDisplayModeSwitched());
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{0, 0, 800, 600}));  // no border on NT
}

TEST_F(CWXMainFrameTest, TheScreenSaverSkipsOneActivationChange) {
  Make(true);
  ASSERT_TRUE(frame->ApplyDisplayMode(true));
  platform::SendMessage(Main(), platform::WM_SYSCOMMAND, platform::SC_SCREENSAVE, 0);
  EXPECT_FALSE(platform::IsDisplayModeSwitched());
  EXPECT_TRUE(frame->IsSkipOnce());
  // The next change (the return from the screen saver) is left alone.
  frame->ApplyDisplayMode(true);
  // Asked to switch, the frame only cleared the flag; the next call switches again.
  EXPECT_FALSE(platform::IsDisplayModeSwitched());
  EXPECT_FALSE(frame->IsSkipOnce());
  frame->ApplyDisplayMode(true);
  EXPECT_TRUE(platform::IsDisplayModeSwitched());
}

TEST_F(CWXMainFrameTest, SystemCommandsThatMoveOrSizeAreRefused) {
  Make();
  EXPECT_FALSE(frame->IsResizingAllowed());
  // Refused commands go nowhere; a move begun by the caption (low bits set)
  // and closing go on.
  platform::SendMessage(Main(), platform::WM_SYSCOMMAND, platform::SC_MOVE, 0);
  platform::SendMessage(Main(), platform::WM_SYSCOMMAND, platform::SC_KEYMENU, 0);
  platform::SendMessage(Main(), platform::WM_SYSCOMMAND, platform::SC_MOVE | 2, 0);
  EXPECT_TRUE(platform::IsWindow(Main()));
  // Default turns this into WM_CLOSE, whose handler destroys the window.
  platform::SendMessage(Main(), platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0);
  EXPECT_FALSE(platform::IsWindow(Main()));
}

TEST_F(CWXMainFrameTest, CoveringChangesOnlyWhenAllowedUnlessForced) {
  Make();
  frame->SetCoverDesktop(false, false);
  EXPECT_TRUE(frame->IsCoverDesktop());
  frame->SetResizingAllowed(true);
  frame->SetCoverDesktop(false, false);
  EXPECT_FALSE(frame->IsCoverDesktop());
  // Kept inside the screen, an ordinary window.
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{0, 0, 800, 600}));
  EXPECT_EQ(platform::GetWindowStyle(Main()) & platform::WS_POPUP, 0u);
  frame->SetResizingAllowed(false);
  frame->SetCoverDesktop(true, true);
  EXPECT_EQ(platform::GetWindowRect(Main()), (platform::Rect{-2, -2, 802, 602}));
}

TEST_F(CWXMainFrameTest, CloseAsksTheFramework) {
  Make();
  ASSERT_TRUE(app.InitInstance());
  framework.canQuit = false;
  platform::SendMessage(Main(), platform::WM_CLOSE, 0, 0);
  EXPECT_TRUE(platform::IsWindow(Main()));
  framework.canQuit = true;
  platform::SendMessage(Main(), platform::WM_CLOSE, 0, 0);
  EXPECT_FALSE(platform::IsWindow(Main()));
  app.ExitInstance();
}

TEST_F(CWXMainFrameTest, ARefusedExitLeavesTheApplicationAsItWas) {
  Make();
  ASSERT_TRUE(app.InitInstance());
  // Each round switches to its own module, so the second cannot pass merely because the first
  // switch is still in effect.
  framework.modules[700] = {};
  framework.modules[701] = {};
  // The product's quit check says no (a drag, a sound playing) when the
  // exit reaches the main window, posted or sent.
  for (bool now : {false, true}) {
    SCOPED_TRACE(now ? "QuitNow" : "Quit");
    framework.canQuit = false;
    if (now)
      framework.QuitNow();
    else
      framework.Quit();
    Pump();
    ASSERT_TRUE(platform::IsWindow(Main()));
    // A leftover quitting state would make PostModuleSwitch refuse, as the next test shows.
    EXPECT_FALSE(framework.IsQuitting());
    const uint32_t id = now ? 701 : 700;
    EXPECT_TRUE(framework.PostModuleSwitch(id));
    // The switch is posted work and takes place only in this drain.
    DrainPostedCallbacks();
    ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
    EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), id);
  }
  app.ExitInstance();
}

TEST_F(CWXMainFrameTest, WhileAnExitIsUnderWayASwitchIsRefused) {
  Make();
  ASSERT_TRUE(app.InitInstance());
  framework.modules[700] = {};
  // Quit only queues the exit, so up to Pump the window still exists but switches are already
  // turned down.
  framework.Quit();
  EXPECT_TRUE(framework.IsQuitting());
  EXPECT_FALSE(framework.PostModuleSwitch(700));
  EXPECT_FALSE(DrainPostedCallbacks());
  Pump();
  EXPECT_FALSE(platform::IsWindow(Main()));
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  app.ExitInstance();
}

TEST_F(CWXMainFrameTest, TheTimerServicesSoundByTheIntervalAndRunsTimersWhileActive) {
  Make();
  auto* device = new FakeSoundDevice;
  app.GiveSoundDevice(device);
  device->OnIdle();  // at 1000
  XPrefs::DeleteSingletons();
  Clock().Set(1050);
  // 50 ms is not more than the interval of 50, so there is no sound turn, but the framework's
  // timers run.
  platform::SendMessage(Main(), platform::WM_TIMER, 0, 0);
  EXPECT_EQ(device->turns, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "RunTimers"), 1);
  Clock().Set(1051);
  platform::SendMessage(Main(), platform::WM_TIMER, 0, 0);
  EXPECT_EQ(device->turns, 2);
  Host().Activate(false);
  Pump();
  Clock().Set(2000);
  platform::SendMessage(Main(), platform::WM_TIMER, 0, 0);
  // 2000 - 1051 = 949 ms, so sound is serviced even though the window is inactive.
  EXPECT_EQ(device->turns, 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "RunTimers"), 2);  // not while inactive
}

TEST_F(CWXMainFrameTest, TheBackdropTilesAroundTheViewAnchoredToTheScreen) {
  OneBitmap bitmap;
  kit::Bitmap tile;
  tile.width = 16;
  tile.height = 16;
  // Only the top left pixel is 1, so a 1 on the screen marks where a tile begins.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tile.pixels.push_back(x == 0 && y == 0 ? 1 : 2);
  for (int i = 0; i < 256; ++i) {
    // The first ten colours are the system's static ones, so pixel values 1 and 2 stand for the
    // same colours on the display.
    const platform::PaletteEntry e = platform::StaticColor(i < 10 ? i : 0);
    tile.colors.push_back({e.red, e.green, e.blue});
  }
  bitmap.bytes = kit::WriteBitmapResource(tile);
  // Built by hand because the backdrop must be known before the window is first painted.
  frame = std::make_unique<TestFrame>();
  frame->SetDisplaySwitching(false);
  frame->backdrop = 1016;
  ASSERT_TRUE(frame->LoadFrame("Vindrel Pelmora", [] { return std::make_unique<CWXView>(); }));
  Pump();
  const std::vector<uint8_t> pixels = platform::ReadWindowPixels(Main());
  // Screen (0, 0) is pixel (2, 2) of the window, whose rows are 804 wide, so it lies at index 2 *
  // 804 + 2 = 1610.
  auto at = [&](int screenX, int screenY) { return pixels[size_t(screenY + 2) * 804 + size_t(screenX + 2)]; };
  // Tile corners on multiples of 16 of the screen, whatever the frame's place.
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(16, 32), 1);
  EXPECT_EQ(at(1, 1), 2);
  EXPECT_EQ(at(17, 32), 2);
  // 784 = 49 * 16 and 592 = 37 * 16.
  EXPECT_EQ(at(784, 592), 1);
  // The view is erased black, not tiled.
  EXPECT_EQ(at(80, 60), 0);
  EXPECT_EQ(at(719, 539), 0);
  // Just past the view's corner; 540 is not a multiple of 16, so this is no tile corner.
  EXPECT_EQ(at(720, 540), 2);
}

TEST_F(CWXMainFrameTest, WithoutTheBackdropPictureTheFrameIsBlack) {
  frame = std::make_unique<TestFrame>();
  frame->backdrop = 1016;  // but there is no such bitmap
  ASSERT_TRUE(frame->LoadFrame("Vindrel Pelmora", [] { return std::make_unique<CWXView>(); }));
  Pump();
  // Tiling fails for want of the bitmap, and the frame fills the area with 0 instead.
  const std::vector<uint8_t> pixels = platform::ReadWindowPixels(Main());
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(CWXMainFrameTest, AcceleratorsBecomeCommands) {
  Make();
  platform::Message key;
  key.hwnd = View();
  key.message = platform::WM_KEYDOWN;
  key.wParam = 'F';
  EXPECT_FALSE(frame->PreTranslateMessage(key));
  Host().KeyDown(platform::VK_CONTROL);
  Host().KeyDown(platform::VK_SHIFT);
  Host().KeyDown(platform::VK_MENU);
  // The key state follows the messages taken from the queue, so they are pumped before it is
  // asked.
  Pump();
  EXPECT_TRUE(frame->PreTranslateMessage(key));
  // One entry only: the view declined the command, and the frame logged it and passed it on.
  EXPECT_EQ(frame->commands, (std::vector<uint32_t>{cw_commands::kCoverDesktop}));
}

TEST_F(CWXMainFrameTest, DeactivationEndsADragAndDropsTheCapture) {
  Make();
  ASSERT_TRUE(app.InitInstance());
  framework.modules[700] = apptest::ModuleScript();
  ASSERT_TRUE(framework.PostModuleSwitch(700));
  DrainPostedCallbacks();
  XModule* module = XApplication::GetCurrentModule();
  ASSERT_NE(module, nullptr);

  // A pane that counts the releases it receives.
  struct UpPane : XPane {
    using XPane::XPane;
    bool DoMouseUp(const XEvent& e) override {
      ++ups;
      where = e.GetWhere();
      return XPane::DoMouseUp(e);  // ends and deletes the tracker
    }
    int ups = 0;
    XPoint where;
  };
  auto* root = static_cast<apptest::TestModule*>(module)->rootPane;
  // The pane starts at (10, 10), so a release at (20, 20) in the view is (10, 10) for it.
  auto* pane = new UpPane(0x55702020, root, XRect(10, 10, 50, 50));
  Pump();
  // Becomes the current tracker, which is how the frame knows that a drag is under way.
  new XTracker(pane, false);
  platform::SetCapture(View());
  Host().MoveMouse({100, 80});  // (20, 20) in the view
  Host().Activate(false);
  Pump();
  EXPECT_EQ(pane->ups, 1);
  EXPECT_EQ(pane->where, XPoint(10, 10));  // (20, 20) in the view, in the pane's coordinates
  EXPECT_EQ(XTracker::GetCurrent(), nullptr);
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
  app.ExitInstance();
}

}  // namespace

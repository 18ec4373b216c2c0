/*
 * Drives the application object through its loop, idle, palette, printer, exit and start-up calls
 * and checks what reaches the platform and the framework. The fixture gives each test a settable
 * clock, a host whose activation can be changed, and a log in which the framework object notes
 * calls it gets. Tests that need a main window call MakeWindow first, which also empties the queue
 * so that messages from the creation do not disturb later checks.
 */
#include "framework/windows/CWXApp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/core/XMemoryManager.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XScreenBuffer.h"
#include "framework/windows/WindowsTesting.h"
#include "platform/MessageLoop.h"
#include "platform/Session.h"
#include "platform/Trace.h"

namespace {

using namespace windows_testing;

// Joins the test framework object, the application built on it and, after MakeWindow, the main
// frame. Teardown runs what is still posted while the frame is alive, then removes the frame
// before the other members and the shell fixture go.
class CWXAppTest : public ::testing::Test, public ShellFixture {
 protected:
  CWXAppTest() : app(&framework) {}
  ~CWXAppTest() override {
    DrainPostedCallbacks();
    frame.reset();
  }

  // The main frame with its view, as the shell makes them.
  void MakeWindow() {
    frame = std::make_unique<CWXMainFrame>();
    ASSERT_TRUE(frame->LoadFrame("Vindrel Pelmora", [] { return std::make_unique<CWXView>(); }));
    app.SetMainFrame(frame.get());
    DrainPaint();
  }
  // Takes what the window's creation queued (activation, painting).
  void DrainPaint() {
    platform::Message m;
    while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE))
      platform::DispatchMessage(m);
  }
  FakeSoundDevice* AddSoundDevice() {
    auto* device = new FakeSoundDevice;
    app.GiveSoundDevice(device);
    return device;
  }
  size_t Count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }
  platform::Message Msg(uint32_t message) {
    platform::Message m;
    m.hwnd = platform::GetMainWindow();
    m.message = message;
    return m;
  }

  // Declared before app, which is built with its address and so must be destroyed first.
  LoggingApp framework{log};
  TestCWXApp app;
  std::unique_ptr<CWXMainFrame> frame;
};

TEST_F(CWXAppTest, SoundIsServicedOnlyAfterMoreThanFiftyMilliseconds) {
  FakeSoundDevice* device = AddSoundDevice();
  device->OnIdle();  // last service at 1000
  ASSERT_EQ(device->turns, 1);
  // 1050 - 1000 = 50 is not more than 50, so neither the idle call nor the pre-translated message
  // gives a turn.
  Clock().Set(1050);
  app.OnIdle(0);
  platform::Message m = Msg(platform::WM_TIMER);
  app.PreTranslateMessage(m);
  EXPECT_EQ(device->turns, 1);
  Clock().Set(1051);
  app.OnIdle(0);
  EXPECT_EQ(device->turns, 2);
  // Each place stamps the time: the next turn is due 50 ms later again.
  app.PreTranslateMessage(m);
  EXPECT_EQ(device->turns, 2);
  Clock().Set(1102);
  app.PreTranslateMessage(m);
  EXPECT_EQ(device->turns, 3);
  // The tick count wraps: the difference is taken unsigned.
  Clock().Set(0x100000000ull + 10);
  // As a 32-bit count the clock now reads 10, and 10 - 1102 taken unsigned is 4294966204, far more
  // than 50.
  app.OnIdle(0);
  EXPECT_EQ(device->turns, 4);
}

TEST_F(CWXAppTest, EachPumpedMessageDrainsPostedWorkThenServicesSound) {
  MakeWindow();
  FakeSoundDevice* device = AddSoundDevice();
  device->OnIdle();
  int turnsWhenRun = -1;
  // Copies the turn count at the moment the callback runs, which fixes the order between the drain
  // and the sound service.
  struct Probe : XPostedCallback {
    Probe(FakeSoundDevice& d, int& seen) : device(d), turns(seen) {}
    void OnCallback() override { turns = device.turns; }
    FakeSoundDevice& device;
    int& turns;
  };
  (new Probe(*device, turnsWhenRun))->Post();
  Clock().Advance(51);
  platform::PostMessage(platform::GetMainWindow(), platform::WM_NULL, 0, 0);
  EXPECT_TRUE(app.PumpMessage());
  EXPECT_EQ(turnsWhenRun, 2);  // the message's pre-translation gave the turn before the drain
  // The clock has not moved since that turn, so a service after the drain gives no third one.
  EXPECT_EQ(device->turns, 2);
  Clock().Advance(51);
  platform::PostQuitMessage(3);
  // The quit message ends the loop, yet the sound that was due still gets its turn.
  EXPECT_FALSE(app.PumpMessage());
  EXPECT_EQ(device->turns, 3);
}

TEST_F(CWXAppTest, IdleWorkRunsOnlyWhileTheMainWindowIsActive) {
  MakeWindow();
  int ran = 0;
  struct Counting : XPostedCallback {
    explicit Counting(int& n) : count(n) {}
    void OnCallback() override { ++count; }
    int& count;
  };
  Host().Activate(false);
  DrainPaint();
  ASSERT_EQ(platform::GetActiveWindow(), platform::kNoWindow);
  (new Counting(ran))->Post();
  // With no active window, neither kind of idle call reaches the framework.
  app.OnIdle(0);
  EXPECT_EQ(Count("BeginIdle"), 0u);
  EXPECT_EQ(Count("Idle"), 0u);
  EXPECT_EQ(ran, 1);  // posted work is drained all the same

  Host().Activate(true);
  DrainPaint();
  // The first call begins idle and does idle work, the second only does the work: one BeginIdle,
  // two Idle.
  app.OnIdle(0);
  app.OnIdle(1);
  EXPECT_EQ(Count("BeginIdle"), 1u);
  EXPECT_EQ(Count("Idle"), 2u);
  EXPECT_TRUE(app.IsIdleBegun());
}

TEST_F(CWXAppTest, MovesAndTimersDoNotEndIdleAKeyDoesOnce) {
  MakeWindow();
  app.OnIdle(0);
  ASSERT_TRUE(app.IsIdleBegun());
  for (uint32_t message : {platform::WM_MOUSEMOVE, platform::WM_NCMOUSEMOVE, platform::WM_TIMER}) {
    platform::Message m = Msg(message);
    app.PreTranslateMessage(m);
  }
  EXPECT_EQ(Count("EndIdle"), 0u);
  platform::Message key = Msg(platform::WM_KEYDOWN);
  app.PreTranslateMessage(key);
  // The second key finds idle already ended, so EndIdle is not called again.
  app.PreTranslateMessage(key);
  EXPECT_EQ(Count("EndIdle"), 1u);
  EXPECT_FALSE(app.IsIdleBegun());
}

TEST_F(CWXAppTest, QuitDuringIdleKillsTheHeartbeatFirst) {
  MakeWindow();
  const platform::WindowHandle main = platform::GetMainWindow();
  ASSERT_TRUE(platform::SetTimer(main, CWXApp::kHeartbeatTimer, 0));
  app.OnIdle(0);
  // Starts true so that a hook which is never called fails the test.
  bool timerLeft = true;
  // KillTimer answers whether there was a timer to kill, so false from inside EndIdle proves that
  // it had gone before.
  framework.onEndIdle = [&] { timerLeft = platform::KillTimer(main, CWXApp::kHeartbeatTimer); };
  platform::Message quit = Msg(platform::WM_QUIT);
  app.PreTranslateMessage(quit);
  EXPECT_EQ(Count("EndIdle"), 1u);
  EXPECT_FALSE(timerLeft);
}

TEST_F(CWXAppTest, TheFirstPaletteIsRealisedLaterOnesAnimate) {
  MakeWindow();
  XColor colors[256];
  // Windows keeps the first and last ten palette entries for its static colours, so 10 and 245 are
  // the two ends of the free range.
  colors[10] = XColor(200, 100, 50);
  colors[245] = XColor(1, 2, 3);
  colors[5] = XColor(9, 9, 9);  // a fixed entry: never taken
  Host().ClearPaletteLog();
  EXPECT_FALSE(app.HasPalette());
  // The first palette is realised although the flag does not ask for it, so entries change and the
  // result is above 0.
  EXPECT_GT(app.SetPalette(colors, 256, false), 0);
  EXPECT_TRUE(app.HasPalette());
  const platform::PaletteEntries& shown = platform::Session::Get().GetSystemPalette().Entries();
  EXPECT_EQ(shown[10], (platform::PaletteEntry{200, 100, 50, 0}));
  EXPECT_EQ(shown[245], (platform::PaletteEntry{1, 2, 3, 0}));
  EXPECT_EQ(shown[5], platform::StaticColor(5));
  EXPECT_EQ(XPixelMap::GetStaticPalette(), app.GetPalette());

  // Without realising, the new colours still reach the display at once.
  colors[10] = XColor(10, 20, 30);
  EXPECT_EQ(app.SetPalette(colors, 0, false), 0);
  EXPECT_EQ(shown[10], (platform::PaletteEntry{10, 20, 30, 0}));
  // Realising what is shown already changes nothing.
  EXPECT_EQ(app.SetPalette(colors, 256, true), 0);
  colors[11] = XColor(40, 50, 60);
  EXPECT_EQ(app.SetPalette(colors, 256, true), 0);  // animated before the realise
  EXPECT_EQ(shown[11], (platform::PaletteEntry{40, 50, 60, 0}));

  platform::ScopedDC dc(platform::GetMainWindow());
  EXPECT_EQ(app.SelectPalette(dc.get()), nullptr);
  EXPECT_EQ(dc->GetPalette(), app.GetPalette()->GetHandle());
}

TEST_F(CWXAppTest, ThePaletteReachesTheScreenBuffersSurface) {
  MakeWindow();
  XScreenBuffer screen(XSize(64, 48), true);
  ASSERT_EQ(CWXApp::GetScreenSurface(), screen.GetStorage());
  CDibG& surface = *screen.GetStorage();
  // The colour table read below lies in the header, so the header is made before the palette is
  // set.
  surface.CreateHeader();
  XColor colors[256];
  colors[10] = XColor(200, 100, 50);
  app.SetPalette(colors, 256, true);
  // The surface's colour table: blue, green, red of entry 10.
  const uint8_t* entry = &surface.GetHeader()->colors[4 * 10];
  // Four bytes an entry put entry 10 at byte 40.
  EXPECT_EQ(entry[0], 50);
  EXPECT_EQ(entry[1], 100);
  EXPECT_EQ(entry[2], 200);
}

TEST_F(CWXAppTest, PrintDialogsGetTheApplicationsPrinter) {
  platform::PrinterSettings chosen;
  chosen.printerName = "Classroom";
  platform::SetAppPrinter(chosen);
  platform::PrinterSettings record;
  record.printerName = "stale";
  app.GetPrinterSettings(record);
  EXPECT_EQ(record.printerName, "Classroom");
  platform::SetAppPrinter(platform::PrinterSettings());
}

TEST_F(CWXAppTest, ExitRequestsNeedTheMainWindow) {
  // Without a main window both requests leave nothing behind; the filter on WM_COMMAND shows that
  // no command was queued.
  app.PostExit();
  app.ExitNow();
  platform::Message m;
  EXPECT_FALSE(platform::PeekMessage(m, platform::kNoWindow, platform::WM_COMMAND, platform::WM_COMMAND,
                                     platform::PM_REMOVE));
  MakeWindow();
  app.PostExit();
  ASSERT_TRUE(platform::PeekMessage(m, platform::kNoWindow, platform::WM_COMMAND, platform::WM_COMMAND,
                                    platform::PM_REMOVE));
  EXPECT_EQ(m.wParam, ID_APP_EXIT);
  // Sent at once: the main window closes, as the framework has no module
  // that refuses.
  app.ExitNow();
  EXPECT_EQ(platform::GetMainWindow(), platform::kNoWindow);
}

TEST_F(CWXAppTest, ExceptionsOutOfWindowProceduresGetTheirResults) {
  MakeWindow();
  CResourceException e;
  platform::TraceCapture trace;
  // -1 from WM_CREATE makes the creation fail, while 1 for WM_COMMAND says that the command was
  // handled.
  platform::Message m = Msg(platform::WM_CREATE);
  EXPECT_EQ(app.ProcessWndProcException(e, m), -1);
  m = Msg(platform::WM_COMMAND);
  EXPECT_EQ(app.ProcessWndProcException(e, m), 1);
  m = Msg(platform::WM_KEYDOWN);
  EXPECT_EQ(app.ProcessWndProcException(e, m), 0);
  // Gives the window an area to paint, because a WM_PAINT that leaves the area invalid would come
  // again and again.
  platform::InvalidateRect(m.hwnd, nullptr, false);
  m = Msg(platform::WM_PAINT);
  EXPECT_EQ(app.ProcessWndProcException(e, m), 0);
  platform::Rect left;
  EXPECT_FALSE(platform::GetUpdateRect(m.hwnd, &left));  // validated: no endless paints
  EXPECT_TRUE(trace.Contains("reached the application"));
}

TEST_F(CWXAppTest, StartsUpInOrderAndClosesAgain) {
  MakeWindow();
  FakeSoundDevice* device = AddSoundDevice();
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(XMemoryManagerInstalled());
  EXPECT_EQ(log.front(), "HandleOpen");
  EXPECT_EQ(XApplication::GetApplication(), &framework);
  EXPECT_EQ(CSoundDevice::GetChannelDevice(), device);
  EXPECT_EQ(XSoundIdleHook::Installed(), device);
  EXPECT_EQ(platform::GetCursor(), platform::LoadCursor(false, platform::IDC_ARROW));
  XPrefs::DeleteSingletons();  // saves
  const std::string prefs = PrefsText();
  // The cap is 12 x 1024 x 1024 and the floor 3 x 1024 x 1024, both written to the preferences by
  // the start.
  EXPECT_NE(prefs.find("Plendor Memory Cap = 12582912"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("Plendor Memory Floor = 3145728"), std::string::npos) << prefs;
  // The heartbeat runs on the main window.
  EXPECT_TRUE(platform::KillTimer(platform::GetMainWindow(), CWXApp::kHeartbeatTimer));

  // Exit undoes the start: the framework is closed once, and the device, the memory manager and
  // the current application are gone.
  app.ExitInstance();
  EXPECT_EQ(Count("HandleClose"), 1u);
  EXPECT_EQ(app.GetSoundDevice(), nullptr);
  EXPECT_FALSE(XMemoryManagerInstalled());
  EXPECT_EQ(XApplication::GetApplication(), nullptr);
}

TEST_F(CWXAppTest, AFailedOpenFailsTheStartWithoutClosingTwice) {
  MakeWindow();
  // Opening throws, and InitInstance turns that into false instead of letting the exception out.
  framework.throwOnOpen = true;
  EXPECT_FALSE(app.InitInstance());
  app.ExitInstance();
  // The framework was never in service: nothing to close.
  EXPECT_EQ(Count("HandleClose"), 0u);
}

TEST_F(CWXAppTest, MemorySettingsKeepStoredValues) {
  // Stored before the start, so InitInstance must find 999 and not write its default over it.
  XPrefs::GetAppPrefs().SetInt(CWXApp::kSpecialSection, CWXApp::kMemoryCapKey, 999);
  MakeWindow();
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(CWXApp::GetMemoryCap(), 999);
  app.ExitInstance();
}

}  // namespace

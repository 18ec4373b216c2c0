/*
 * Runs the application object through start-up, commands and shut-down against a headless host,
 * with its files in a temporary folder. A typical test lays down data files and preferences, sets
 * the machine's figures, then calls InitApplication (mostly through MakeApp) and InitInstance, and
 * looks at the message boxes, windows, traces and logs that result. ExitInstance follows
 * InitInstance even where the start failed. A test that starts twice drops the first application
 * before the second, and deletes the preference store as well when the second start must read new
 * preferences.
 */
#include "framework/windows/CWApp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWMainFrame.h"
#include "framework/windows/CWPrefs.h"
#include "framework/windows/CWView.h"
#include "framework/windows/WindowsTesting.h"
#include "platform/HostFileSystem.h"
#include "platform/HostPaths.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/MovieWindow.h"
#include "platform/ProcessMaps.h"
#include "platform/SingleInstanceLock.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

using namespace windows_testing;
namespace fs = std::filesystem;

class CWAppTest : public ::testing::Test, public ShellFixture {
 protected:
  // The program is placed at bin\brisko under the temporary folder, which makes bin/Data the
  // folder beside it and share/brisko/Data the installed one.
  CWAppTest() {
    CWPrefs::SetProgramPath((temp / "bin\\brisko").c_str());
    fs::create_directories(temp.HostPath() + "/bin");
  }
  ~CWAppTest() override {
    // Callbacks still queued may refer to the application, so they run while it exists. The
    // program path, splash player and drive roots are program-wide and are put back for the next
    // test.
    DrainPostedCallbacks();
    app.reset();
    CWPrefs::SetProgramPath("");
    CWApp::SetSplashPlayer(nullptr);
    platform::ResetDriveRoots();
  }
  // An application that has been through its application start.
  CWApp& MakeApp() {
    // The new object is built before the assignment destroys the old one, so a test that starts
    // twice resets app first.
    app = std::make_unique<CWApp>(&framework);
    EXPECT_TRUE(app->InitApplication());
    return *app;
  }
  void PutFile(const std::string& relative) { temp.Put(relative, "x"); }
  // The store writes Prefs.ini when it is deleted, so text for a second start must be put down
  // after XPrefs::DeleteSingletons; put down earlier, it would be overwritten.
  void PutPrefs(const std::string& text) { temp.Put("Prefs.ini", text); }
  const std::vector<platform::HeadlessHost::MessageBoxRecord>& Boxes() { return Host().MessageBoxes(); }
  void Pump() {
    platform::Message m;
    // PeekMessage returns false on an empty queue, so the loop handles what is waiting and does
    // not block; a quit message ends it early.
    while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (m.message == platform::WM_QUIT) break;
      platform::DispatchMessage(m);
    }
  }

  // Declared before app and so destroyed after it, since the application is given this object's
  // address.
  LoggingApp framework{log};
  std::unique_ptr<CWApp> app;
};

TEST_F(CWAppTest, ASecondCopyGivesWayWithoutFailing) {
  // The test itself holds the lock in place of a running copy.
  platform::SingleInstanceLock first(CWApp::kInstanceName);
  ASSERT_TRUE(first.Acquired());
  temp.Put("~br12.TMP", "the running copy's save");
  CWApp second(&framework);
  EXPECT_FALSE(second.InitApplication());
  // Code 0 tells giving way apart from a failed start, which gives 1 in the test of unusable
  // folders.
  EXPECT_EQ(second.GetStartFailureCode(), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(fs::exists(temp.HostPath() + "/~br12.TMP"));  // not ours to remove
}

TEST_F(CWAppTest, TheLockOutlivesTheShellInTheHandsOfItsCaller) {
  MakeApp();
  // From here the caller owns the lock, so destroying the application does not release it.
  std::unique_ptr<platform::SingleInstanceLock> lock = app->HandOverInstanceLock();
  app.reset();
  // Still held: the preferences are written after the shell is gone.
  ASSERT_TRUE(lock && lock->Acquired());
  // The temporary lock object tries the name and is gone at the end of the statement, so the probe
  // itself holds nothing afterwards.
  EXPECT_FALSE(platform::SingleInstanceLock(CWApp::kInstanceName).Acquired());
  lock.reset();
  EXPECT_TRUE(platform::SingleInstanceLock(CWApp::kInstanceName).Acquired());
}

// The leftovers lie in the application folder, in a Kid folder below it and in Temp, so the
// clean-up has to reach all three and still spare Prefs.ini.
TEST_F(CWAppTest, TheFirstCopyRemovesWhatInterruptedWorkLeft) {
  fs::create_directories(temp.HostPath() + "/Kid00001");
  fs::create_directories(temp.HostPath() + "/Temp");
  temp.Put("~br12.TMP", "a save cut short");
  temp.Put("Kid00001/~brAB.TMP", "another");
  temp.Put("Temp/print-x1y2z3.pdf", "a print cut short");
  temp.Put("Prefs.ini", "[Special]\r\n");
  MakeApp();
  EXPECT_FALSE(fs::exists(temp.HostPath() + "/~br12.TMP"));
  EXPECT_FALSE(fs::exists(temp.HostPath() + "/Kid00001/~brAB.TMP"));
  EXPECT_FALSE(fs::exists(temp.HostPath() + "/Temp/print-x1y2z3.pdf"));
  EXPECT_TRUE(fs::exists(temp.HostPath() + "/Prefs.ini"));
}

TEST_F(CWAppTest, AnUnusableApplicationFolderOrLockIsNamedAndFails) {
  temp.Put("plain", "x");
  struct Case {
    std::string home;
    std::string named;
  };
  // A folder in the lock file's place: the lock cannot be opened.
  fs::create_directories(temp.HostPath() + "/locked/Brsk.lock");
  // One case each for a plain file where a folder is needed, a backslash in the folder's name, and
  // a lock file that cannot be opened.
  const Case cases[] = {
      {temp.HostPath() + "/plain", "\"" + temp.HostPath() + "/plain\""},
      {temp.HostPath() + "/a\\b", "holds a backslash"},
      {temp.HostPath() + "/locked", "lock file \"" + temp.HostPath() + "/locked/Brsk.lock\""},
  };
  for (const Case& c : cases) {
    ::setenv("BRISKO_HOME", c.home.c_str(), 1);
    // A fresh capture in each pass keeps an earlier case's trace from satisfying the check.
    platform::TraceCapture trace;
    CWApp a(&framework);
    EXPECT_FALSE(a.InitApplication()) << c.home;
    EXPECT_EQ(a.GetStartFailureCode(), 1) << c.home;
    ASSERT_FALSE(Boxes().empty()) << c.home;
    // Boxes pile up over the loop, so the last one is this case's.
    EXPECT_NE(Boxes().back().text.find(c.named), std::string::npos) << Boxes().back().text;
    EXPECT_TRUE(trace.Contains(c.named)) << c.home;
  }
  ::setenv("BRISKO_HOME", temp.HostPath().c_str(), 1);
}

TEST_F(CWAppTest, SystemVersionsThatAreAccepted) {
  struct Row {
    uint32_t version;
    uint32_t platformId;
    bool accepted;
  };
  // The low byte is the major version and the next byte the minor one: 0x00003303 is major 3,
  // minor 0x33 = 51. NT 3.1 reports minor 10, which is why it passes while minor 4 does not.
  const Row rows[] = {
      {0x00000A03, platform::kPlatformNT, true},       // NT 3.1 (minor 10)
      {0x00003203, platform::kPlatformNT, true},       // NT 3.5
      {0x00003303, platform::kPlatformNT, true},       // NT 3.51
      {0x00000403, platform::kPlatformNT, false},      // NT 3.4
      {0x80000004, platform::kPlatformWindows, true},  // 95
      {0x80000003, platform::kPlatformWin32s, false},  // 3.0 with Win32s
      {0x80000103, platform::kPlatformWin32s, true},   // 3.1 with Win32s
  };
  for (const Row& r : rows) {
    machine.version = r.version;
    machine.platformId = r.platformId;
    CSysInfo::ReloadVersionData();
    // A local object, so an accepted row's instance lock is released before the next row needs it.
    CWApp candidate(&framework);
    EXPECT_EQ(candidate.InitApplication(), r.accepted) << std::hex << r.version;
  }
}

TEST_F(CWAppTest, DataBesideTheProgramIsTakenWithoutAsking) {
  PutFile("bin/Data/MainMenu.vrk");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  EXPECT_TRUE(Boxes().empty());
  const XString expected = XString((temp / "bin\\Data\\").c_str() + 2);
  EXPECT_EQ(a.GetPrefs()->GetResourceDirectory(), expected);
  EXPECT_EQ(a.GetPrefs()->GetDataFolder(), XString((temp / "bin\\Data\\").c_str()));
  a.ExitInstance();
  XPrefs::DeleteSingletons();  // the store writes its file when it goes
  EXPECT_NE(PrefsText().find("Resource Path"), std::string::npos);
}

TEST_F(CWAppTest, DataOfTheInstalledTreeIsFound) {
  PutFile("share/brisko/Data/MainMenu.vrk");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  EXPECT_EQ(a.GetPrefs()->GetDataFolder(), XString((temp / "share\\brisko\\Data\\").c_str()));
  a.ExitInstance();
}

TEST_F(CWAppTest, TheConfiguredFolderComesFirstAndDrivesAreScanned) {
  PutFile("bin/Data/MainMenu.vrk");
  // Both folders hold the container, so only the order of the search decides which one is taken.
  PutFile("mine/MainMenu.vrk");
  const std::string mine = std::string((temp / "mine\\").c_str() + 2);
  PutPrefs("[1.0]\r\nResourceDirectory=\"" + mine + "\"\r\n");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  EXPECT_EQ(a.GetPrefs()->GetResourceDirectory(), XString(mine.c_str()));
  a.ExitInstance();
  app.reset();
  XPrefs::DeleteSingletons();

  // A drive of its own: the path's drive is moved to the one that has it.
  fs::remove_all(temp.HostPath() + "/bin/Data");
  PutFile("drive/Data/MainMenu.vrk");
  platform::SetDriveRoot('D', temp.HostPath() + "/drive");
  machine.drives['D'] = platform::kDriveCdrom;
  machine.drives['A'] = platform::kDriveRemovable;
  PutPrefs("[1.0]\r\nResource Path=\"Q:\"\r\nResourceDirectory=\"\\Data\\\"\r\n");
  CWApp& b = MakeApp();
  ASSERT_TRUE(b.InitInstance());
  EXPECT_EQ(b.GetPrefs()->GetResourcePath(), XString("D:"));
  EXPECT_TRUE(Boxes().empty());
  b.ExitInstance();
}

TEST_F(CWAppTest, WithoutDataTheCdIsAskedForUntilCancel) {
  // The box is modal, so its answers are queued before the start. Two Retries and a Cancel make
  // three searches and three boxes.
  Host().AnswerMessageBox(platform::IDRETRY);
  Host().AnswerMessageBox(platform::IDRETRY);
  Host().AnswerMessageBox(platform::IDCANCEL);
  CWApp& a = MakeApp();
  EXPECT_FALSE(a.InitInstance());
  ASSERT_EQ(Boxes().size(), 3u);
  for (const auto& box : Boxes()) {
    EXPECT_EQ(box.text, "Please insert the CD-ROM.");
    EXPECT_EQ(box.caption, "Vindrel Pelmora");
    EXPECT_EQ(box.type, platform::MB_RETRYCANCEL | platform::MB_ICONEXCLAMATION);
  }
  EXPECT_EQ(platform::GetMainWindow(), platform::kNoWindow);
  a.ExitInstance();
  // The preferences were saved all the same.
  XPrefs::DeleteSingletons();
  EXPECT_NE(PrefsText().find("ResourceDirectory"), std::string::npos);
}

TEST_F(CWAppTest, RetryFindsDataPutInPlaceMeanwhile) {
  // While the box is up the data is put in place, then Retry is chosen.
  Host().Do([this] { PutFile("bin/Data/MainMenu.vrk"); });
  Host().Do([this] { Host().AnswerMessageBox(platform::IDRETRY); });
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  // A single box shows that the search after Retry succeeded and did not ask again.
  EXPECT_EQ(Boxes().size(), 1u);
  a.ExitInstance();
}

TEST_F(CWAppTest, MemoryIsCheckedUnlessIgnoredDiskSpaceAlways) {
  PutFile("bin/Data/MainMenu.vrk");
  // 1 << 20 is 1048576 bytes with no page file behind it, well below the 7340032 required.
  machine.memory.availPhys = 1 << 20;
  machine.memory.availPageFile = 0;
  EXPECT_FALSE(MakeApp().InitInstance());
  EXPECT_TRUE(machine.disksAsked.empty());  // the memory check came first
  app->ExitInstance();
  app.reset();
  XPrefs::DeleteSingletons();

  // The space is that of the application folder's volume, not of the
  // program's drive.
  PutPrefs("[Special]\r\nIgnore Memory Requirements=true\r\n");
  platform::HostVolumeInfo volume;
  // One byte short, 524287, must fail; exactly 524288 must pass further down, so the limit itself
  // is enough.
  volume.freeBytes = CWApp::kRequiredDiskSpace - 1;
  {
    // The inner block ends this fake volume before the next one is put in its place.
    platform::ScopedFakeVolume full(volume);
    platform::TraceCapture trace;
    EXPECT_FALSE(MakeApp().InitInstance());
    EXPECT_TRUE(trace.Contains("not enough free disk space in " + platform::ApplicationFolder()))
        << temp.Path();
    app->ExitInstance();
    app.reset();
  }
  volume.freeBytes = CWApp::kRequiredDiskSpace;
  platform::ScopedFakeVolume enough(volume);
  // Memory is still short and the store still holds the Ignore setting, so this start passes on
  // disk space alone.
  EXPECT_TRUE(MakeApp().InitInstance());
  EXPECT_TRUE(machine.disksAsked.empty());
  app->ExitInstance();
}

TEST_F(CWAppTest, StartsTheWindowTheSoundAndTheFramework) {
  PutFile("bin/Data/MainMenu.vrk");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  const platform::WindowHandle main = platform::GetMainWindow();
  ASSERT_NE(main, platform::kNoWindow);
  EXPECT_EQ(platform::GetWindowText(main), "Vindrel Pelmora");
  // The frame reaches 2 pixels past an 800 x 600 screen on each side, and the 640 x 480 view is
  // centred in it: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
  EXPECT_EQ(platform::GetWindowRect(main), (platform::Rect{-2, -2, 802, 602}));
  CWView* view = dynamic_cast<CWView*>(a.GetShellFrame()->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(platform::GetWindowRect(view->GetSafeHwnd()), (platform::Rect{80, 60, 720, 540}));
  EXPECT_TRUE(CSoundDevice::GetHeaderSwitch());
  ASSERT_NE(a.GetSoundDevice(), nullptr);
  EXPECT_EQ(a.GetSoundDevice()->GetClass(), CSoundDeviceClass::kMilesSound);
  EXPECT_EQ(a.GetSoundDevice()->GetNumChannels(), 8);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(log.front(), "HandleOpen");
  EXPECT_EQ(a.GetActiveWindow(), view->GetFrameworkWindow());
  a.ExitInstance();
}

TEST_F(CWAppTest, ARealDeviceThatCannotBeHadLeavesTheProgramSilent) {
  PutFile("bin/Data/MainMenu.vrk");
  PutPrefs("[Special]\r\nSound SAL=7\r\n");
  platform::SetHeadlessAudioOutMissing(true);
  CWApp& a = MakeApp();
  // The result is kept and checked only after the audio setting is put back, so a failed start
  // cannot leave later tests without audio.
  const bool started = a.InitInstance();
  platform::SetHeadlessAudioOutMissing(false);
  ASSERT_TRUE(started);
  // One box: what the user is told is what happens.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "A sound device was not detected; the application will run silently.");
  // Running silently still means having a device object, one of the no-sound class, so callers
  // need not expect null.
  ASSERT_NE(a.GetSoundDevice(), nullptr);
  EXPECT_EQ(a.GetSoundDevice()->GetClass(), CSoundDeviceClass::kNoSound);
  a.ExitInstance();
}

TEST_F(CWAppTest, TheStartupVideoPlaysWithTheSoundHandedBack) {
  PutFile("bin/Data/MainMenu.vrk");
  PutFile("bin/Data/Logo.avi");
  PutPrefs("[Special]\r\nSound SAL=7\r\n");
  // The fake device and the splash player write to the same log, which puts their steps in one
  // sequence.
  std::vector<std::string> soundLog;
  CSoundDevice::RegisterMaker(CSoundDeviceClass::kMilesSound,
                              [&] { return std::make_unique<FakeSoundDevice>(&soundLog); });
  CWApp::SetSplashPlayer([&](platform::WindowHandle parent, const XString& path) {
    EXPECT_EQ(parent, platform::GetMainWindow());
    soundLog.push_back(std::string("video ") + path.c_str());
  });
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  const std::string video = "video " + (temp / "bin\\Data\\Logo.avi");
  // The device must be released before the video starts and taken back only after it ends.
  EXPECT_EQ(soundLog, (std::vector<std::string>{"open", "release", video, "reacquire"}));
  a.ExitInstance();
  app.reset();
  XPrefs::DeleteSingletons();

  // Skipped when asked, and a missing file is no failure.
  soundLog.clear();
  PutPrefs("[Special]\r\nSound SAL=7\r\nSkip Splash Screen=true\r\n");
  ASSERT_TRUE(MakeApp().InitInstance());
  // Without a video the device is opened and never released or reacquired.
  EXPECT_EQ(soundLog, (std::vector<std::string>{"open"}));
  app->ExitInstance();
  app.reset();  // before the log it writes to
}

TEST_F(CWAppTest, AStartWithoutTheVideoMapsNoMovieLibrary) {
  // Nothing of it is mapped when the program starts, only when a movie plays.
  EXPECT_TRUE(platform::MappedMovieLibraries().empty());
  PutFile("bin/Data/MainMenu.vrk");
  PutFile("bin/Data/Logo.avi");
  PutPrefs("[Special]\r\nSkip Splash Screen=true\r\n");
  // Clears the factory and keeps the old one, so that InstallMovieDecoders sets up from nothing
  // and the last line can restore it.
  const platform::MovieDecoderFactory previous = platform::SetMovieDecoderFactory({});
  platform::InstallMovieDecoders();  // as the program does
  ASSERT_TRUE(MakeApp().InitInstance());
  // Work the start has posted runs before the check, so a library mapped late would show as well.
  Pump();
  EXPECT_TRUE(platform::MappedMovieLibraries().empty());
  EXPECT_FALSE(platform::IsMovieLibraryMapped());
  app->ExitInstance();
  app.reset();
  platform::SetMovieDecoderFactory(previous);
}

TEST_F(CWAppTest, PreferenceCommands) {
  PutFile("bin/Data/MainMenu.vrk");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  // Written straight to the store, so the shell's preferences can only get the name through the
  // load command.
  XPrefs::GetAppPrefs().SetString(CWPrefs::kGeneral, CWPrefs::kCurrentUser, "Anna");
  EXPECT_TRUE(a.OnCommand(cw_commands::kLoadPrefs));
  EXPECT_EQ(a.GetPrefs()->GetCurrentUser(), XString("Anna"));
  EXPECT_TRUE(a.OnCommand(cw_commands::kDefaultPrefs));
  EXPECT_EQ(a.GetPrefs()->GetCurrentUser(), XString("Guest"));
  // The defaults changed the shell's preferences; saving is what must replace Anna in the store.
  EXPECT_TRUE(a.OnCommand(cw_commands::kSavePrefs));
  EXPECT_EQ(XPrefs::GetAppPrefs().GetString(CWPrefs::kGeneral, CWPrefs::kCurrentUser, ""), XString("Guest"));
  for (uint32_t id : {cw_commands::ID_HELP_USING, cw_commands::ID_HELP, cw_commands::ID_HELP_INDEX,
                      cw_commands::ID_APP_ABOUT, cw_commands::ID_FILE_NEW})
    EXPECT_TRUE(a.OnCommand(id)) << id;
  EXPECT_FALSE(a.OnCommand(12345));
  a.ExitInstance();
}

TEST_F(CWAppTest, TheFramesKeyboardCommands) {
  PutFile("bin/Data/MainMenu.vrk");
  CWApp& a = MakeApp();
  ASSERT_TRUE(a.InitInstance());
  CWMainFrame* frame = a.GetShellFrame();
  const platform::WindowHandle main = platform::GetMainWindow();
  // Full screen without full access: the window cannot be uncovered.
  EXPECT_FALSE(frame->IsResizingAllowed());
  // Resizing is not allowed yet, so the toggle has no effect and the frame stays covering. The
  // same command uncovers it once 5022 has allowed resizing.
  platform::SendMessage(main, platform::WM_COMMAND, cw_commands::kCoverDesktop, 0);
  EXPECT_TRUE(frame->IsCoverDesktop());
  platform::SendMessage(main, platform::WM_COMMAND, cw_commands::kAllowResizing, 0);
  platform::SendMessage(main, platform::WM_COMMAND, cw_commands::kCoverDesktop, 0);
  EXPECT_FALSE(frame->IsCoverDesktop());
  // Display switching toggles and applies at once.
  EXPECT_TRUE(frame->IsDisplaySwitching());
  platform::SendMessage(main, platform::WM_COMMAND, cw_commands::kAutoSize, 0);
  EXPECT_FALSE(frame->IsDisplaySwitching());
  // A switch to a module no one has: the switch fails and is reported.
  platform::SendMessage(main, platform::WM_COMMAND, cw_commands::kSwitchModule, 0);
  // The switch is only posted by the command, so it has to be run before the log is read. The
  // module id is random, hence the comparison of the prefix alone.
  DrainPostedCallbacks();
  EXPECT_EQ(log.back().rfind("create ", 0), 0u);
  a.ExitInstance();
}

TEST_F(CWAppTest, TheFrameTakesItsFlagsFromThePreferences) {
  PutPrefs("[Special]\r\nFull Access=true\r\nDisplay Resolution Switcher=false\r\n");
  // A store and a frame of the test's own, without an application or a window: the constructor
  // alone must set the flags.
  XPrefs store(XFilePath((temp / "Prefs.ini").c_str()));
  CWPrefs prefs(store);
  CWMainFrame frame(prefs);
  EXPECT_TRUE(frame.IsResizingAllowed());
  EXPECT_TRUE(frame.IsCoverDesktop());
  EXPECT_FALSE(frame.IsDisplaySwitching());
  // The -1 marks a value that GetDisplayMode must leave alone.
  int32_t w = 0, h = 0, bits = -1;
  EXPECT_TRUE(frame.GetDisplayMode(1, w, h, bits));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(bits, -1);  // left as it was: unset
  EXPECT_FALSE(frame.GetDisplayMode(2, w, h, bits));
  EXPECT_EQ(frame.GetBackdropPictureId(), 1016);
}

}  // namespace

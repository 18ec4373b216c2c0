/*
 * Lets shell tests run against settable facts and check what was called. ShellFixture holds the
 * session, a temporary folder, a FakeMachine and a log, and resets the process-wide state before
 * and after each test. The logging classes append to containers that the test supplies, so one
 * shared log shows the order of calls across objects. Public fields such as openResult, canQuit
 * and throwOnOpen steer the answers and are read at the time of the call.
 */
#pragma once
// Test tooling of the shell: a machine whose facts the test sets, a sound
// device that logs its calls, and the preference file as text.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/AppTesting.h"
#include "framework/app/CSysInfo.h"
#include "framework/core/XPrefs.h"
#include "framework/media/CSoundDevice.h"
#include "framework/windows/CWXApp.h"
#include "framework/windows/CWXMainFrame.h"
#include "framework/windows/CWXView.h"
#include "platform/HostSystem.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"

namespace windows_testing {

class FakeMachine : public platform::HostSystem {
 public:
  FakeMachine() : m_scoped(*this) {
    memory.availPhys = 64u << 20;
    disk = {1u << 20, 1u << 20, 8, 512};
    drives['C'] = platform::kDriveFixed;
    // Runs in the body, after m_scoped has been constructed with this machine and the version
    // fields have their initial values.
    CSysInfo::ReloadVersionData();
  }
  ~FakeMachine() override { CSysInfo::ReloadVersionData(); }

  uint32_t GetVersion() override { return version; }
  uint32_t GetPlatformId() override { return platformId; }
  bool GetMemoryStatus(platform::HostMemoryStatus& s) override {
    s = memory;
    return true;
  }
  bool GetDiskFreeSpace(char drive, platform::DiskSpace& s) override {
    // The question is recorded even when diskKnown is false, so a test can check which drives were
    // asked about in either case.
    disksAsked.push_back(drive);
    s = disk;
    return diskKnown;
  }
  uint32_t GetLogicalDrives() override {
    uint32_t mask = 0;
    // Bit 0 stands for A, so the default drive C gives 1 << 2 = 4, and adding E gives 4 | 16 = 20.
    // Keys must be capital letters, or the shift leaves the range of the mask.
    for (auto& [letter, type] : drives) mask |= 1u << (letter - 'A');
    return mask;
  }
  uint32_t GetDriveType(char drive) override {
    auto it = drives.find(drive);
    return it == drives.end() ? platform::kDriveNoRootDir : it->second;
  }
  uint32_t WaveOutGetNumDevs() override { return waveDevices; }
  bool WaveOutGetDevCaps(int32_t id) override {
    // With waveDevices at 2, ids 0 and 1 are accepted. A negative id turns into a huge unsigned
    // number and fails the comparison, so the mapper's id is tested separately and passes even
    // with no devices.
    return id == platform::kWaveMapper || uint32_t(id) < waveDevices;
  }
  bool CanPlayAviVideo() override { return false; }

  uint32_t version = platform::kProfileVersion;
  uint32_t platformId = platform::kPlatformWindows;
  platform::HostMemoryStatus memory;
  platform::DiskSpace disk;
  bool diskKnown = true;
  std::map<char, uint32_t> drives;
  uint32_t waveDevices = 0;
  std::vector<char> disksAsked;

 private:
  // Declared last, so it receives the machine when the other fields are initialized and is
  // destroyed before them.
  platform::ScopedHostSystem m_scoped;
};

// A device that counts its turns and logs what it is told.
class FakeSoundDevice : public CSoundDevice {
 public:
  // The log is borrowed and must outlive the device. With null nothing is logged, but turns are
  // still counted.
  explicit FakeSoundDevice(std::vector<std::string>* log = nullptr) : m_log(log) {}
  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kMilesSound; }
  int32_t ReleaseToOS() override {
    Log("release");
    return 0;
  }
  int32_t ReaquireFromOS() override {
    Log("reacquire");
    return 0;
  }
  int turns = 0;
  int openResult = 0;

  int32_t Open() override {
    Log("open");
    return openResult;
  }
  int32_t Close() override {
    Log("close");
    return 0;
  }
  int32_t ProcessPending() override {
    // Counted instead of logged, so repeated turns don't crowd the log.
    ++turns;
    return 0;
  }
  int32_t OnActivate(bool active) override {
    Log(active ? "activate" : "deactivate");
    return 0;
  }

 private:
  void Log(const char* what) {
    if (m_log) m_log->push_back(what);
  }
  std::vector<std::string>* m_log;
};

// Binary mode keeps line ends as they are in the file. A file that can't be opened gives an empty
// string, the same as an empty file.
inline std::string ReadText(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& hostPath, const std::string& text) {
  // Replaces existing content. The temporary stream closes at the end of the statement, so
  // ReadText can read the text back at once.
  std::ofstream(hostPath, std::ios::binary) << text;
}

// The framework application, logging the back-end's calls of it.
class LoggingApp : public apptest::TestApp {
 public:
  explicit LoggingApp(apptest::Log& log) : TestApp(log), m_log(log) {}
  void HandleOpen() override {
    m_log.push_back("HandleOpen");
    // Thrown after the log entry but before the base class opens, so the log shows the attempt
    // while TestApp::HandleOpen never runs.
    if (throwOnOpen) throw CResourceException();
    TestApp::HandleOpen();
  }
  void HandleClose() override {
    m_log.push_back("HandleClose");
    TestApp::HandleClose();
  }
  void BeginIdle() override { m_log.push_back("BeginIdle"); }
  void Idle() override { m_log.push_back("Idle"); }
  void EndIdle() override {
    m_log.push_back("EndIdle");
    // Called after the entry is logged, so whatever the hook logs follows "EndIdle". An empty hook
    // is skipped.
    if (onEndIdle) onEndIdle();
  }
  void RunTimers() override { m_log.push_back("RunTimers"); }
  // With canQuit false the base class isn't asked at all.
  bool CanQuit() override { return canQuit && TestApp::CanQuit(); }

  bool throwOnOpen = false;
  bool canQuit = true;
  std::function<void()> onEndIdle;

 private:
  apptest::Log& m_log;
};

// The back-end application with its sound device slot open to tests.
class TestCWXApp : public CWXApp {
 public:
  using CWXApp::CWXApp;
  // The application owns the device from here on.
  void GiveSoundDevice(CSoundDevice* device) { SoundDeviceSlot() = device; }
};

// A counted framework window of the view (what it was told).
class LoggingWindow : public XWindow {
 public:
  LoggingWindow(platform::WindowHandle os, std::vector<XEventMessage>& parts) : XWindow(os), m_parts(parts) {}
  bool OnMouseDownEvent(const XEventMessage& p) override { return Note(p); }
  bool OnMouseUpEvent(const XEventMessage& p) override { return Note(p); }
  bool OnMouseMoveEvent(const XEventMessage& p) override { return Note(p); }
  bool OnKeyDownEvent(const XEventMessage& p) override { return Note(p); }
  bool OnKeyUpEvent(const XEventMessage& p) override { return Note(p); }

 private:
  bool Note(const XEventMessage& p) {
    // Copies the event and answers true whatever its kind. The list belongs to the test, must
    // outlive the window, and may be shared by several windows to get one common order.
    m_parts.push_back(p);
    return true;
  }
  std::vector<XEventMessage>& m_parts;
};

// What every shell test runs on: a headless session on a manual clock, a
// fresh application folder, a machine of known facts, and the shell's
// process-wide state put back afterwards.
class ShellFixture {
 public:
  // The members are built before this body runs, so the resets happen with the session and the
  // fake machine in place.
  explicit ShellFixture(platform::Size desktop = {800, 600}) : session(MakeOptions(desktop), 1000) {
    XPrefs::DeleteSingletons();
    CSoundDevice::ResetState();
    CWXMainFrame::ResetSoundIdleInterval();
  }
  ~ShellFixture() {
    // The body runs before the members are destroyed, so these resets still have the session,
    // folder and machine.
    XPrefs::DeleteSingletons();
    CSoundDevice::ResetState();
    CWXMainFrame::ResetSoundIdleInterval();
    XCmdTarget::SetFocus(nullptr);
  }

  platform::HeadlessHost& Host() { return session.Host(); }
  platform::ManualClock& Clock() { return session.Clock(); }
  std::string PrefsText() const { return ReadText(temp.HostPath() + "/Prefs.ini"); }

  platform::HeadlessSession session;
  platform::TempFolder temp;
  FakeMachine machine;
  apptest::Log log;

 private:
  // Static because it is called while session, the first member, is still being initialized.
  static platform::HeadlessHost::Options MakeOptions(platform::Size desktop) {
    platform::HeadlessHost::Options o;
    o.desktop = desktop;
    return o;
  }
};

}  // namespace windows_testing

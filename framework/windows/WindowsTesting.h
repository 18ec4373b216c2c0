#pragma once
// Test tooling of the shell: a machine whose facts the test sets, a sound
// device that logs its calls, and the preference file as text.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/CSysInfo.h"
#include "framework/windows/CSoundDevice.h"
#include "platform/HostSystem.h"

namespace windows_testing {

class FakeMachine : public platform::HostSystem {
 public:
  FakeMachine() : m_scoped(*this) {
    memory.availPhys = 64u << 20;
    disk = {1u << 20, 1u << 20, 8, 512};
    drives['C'] = platform::kDriveFixed;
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
    disksAsked.push_back(drive);
    s = disk;
    return diskKnown;
  }
  uint32_t GetLogicalDrives() override {
    uint32_t mask = 0;
    for (auto& [letter, type] : drives) mask |= 1u << (letter - 'A');
    return mask;
  }
  uint32_t GetDriveType(char drive) override {
    auto it = drives.find(drive);
    return it == drives.end() ? platform::kDriveNoRootDir : it->second;
  }
  uint32_t WaveOutGetNumDevs() override { return waveDevices; }
  bool WaveOutGetDevCaps(int32_t id) override { return id == platform::kWaveMapper || uint32_t(id) < waveDevices; }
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
  platform::ScopedHostSystem m_scoped;
};

// A device that counts its turns and logs what it is told.
class FakeSoundDevice : public CSoundDevice {
 public:
  explicit FakeSoundDevice(std::vector<std::string>* log = nullptr) : m_log(log) {}
  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kMilesSound; }
  int ReleaseToOS() override {
    Log("release");
    return 0;
  }
  int ReaquireFromOS() override {
    Log("reacquire");
    return 0;
  }
  int turns = 0;
  int openResult = 0;

 protected:
  int Open() override {
    Log("open");
    return openResult;
  }
  int Close() override {
    Log("close");
    return 0;
  }
  void ProcessPending() override { ++turns; }
  int OnActivate(bool active) override {
    Log(active ? "activate" : "deactivate");
    return 0;
  }

 private:
  void Log(const char* what) {
    if (m_log) m_log->push_back(what);
  }
  std::vector<std::string>* m_log;
};

inline std::string ReadText(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& hostPath, const std::string& text) {
  std::ofstream(hostPath, std::ios::binary) << text;
}

}  // namespace windows_testing

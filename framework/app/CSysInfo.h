#pragma once
// Questions about the machine: the Windows family and version of the
// platform profile, memory, disk space, drives, wave-out devices and movie
// playback. Every query answers false or 0 instead of failing.

#include <array>
#include <cstdint>

#include "framework/core/XString.h"

class CSysInfo {
 public:
  enum MemoryKind : int {
    kTotalMemory = 0,      // physical plus page file
    kAvailableMemory = 1,  // physical plus page file
    kMemoryLoad = 2,       // percent
    kTotalPhysical = 3,
    kAvailablePhysical = 4,
    kTotalPageFile = 5,
    kAvailablePageFile = 6,
  };
  using MemoryFigures = std::array<uint64_t, 7>;

  // The first one made reads the version data for the whole process.
  CSysInfo();

  bool IsWindowsNT() const;
  bool IsWindows95() const;
  bool IsWin32s() const;
  int GetMajorVersion() const;

  // Bytes, or percent for the load; 0 for an unknown kind or a failed query.
  uint64_t GetMemory(int kind) const;
  // All seven figures at once, indexed by kind.
  bool GetMemoryStatus(MemoryFigures& figures) const;
  // The available memory when it is larger than the amount, else 0.
  uint64_t HasEnoughMemory(uint64_t amount) const;
  // drive: a letter, or 0 for the current drive. Counted in 64 bits.
  bool GetDiskSpace(char drive, uint64_t& freeBytes, uint64_t& totalBytes) const;
  // The letters of the drives present, in order: every drive for type 0,
  // else those whose being of that type equals the match flag.
  bool GetDriveLetters(XString& letters, uint32_t driveType, bool match) const;
  // For the wave mapper (-1) or a device below the device count.
  bool HasWaveDevice(int32_t deviceId) const;
  bool CanPlayAVI() const;

  // Reads the version data again (for tests that install another host).
  static void ReloadVersionData();
};

#pragma once
// The machine facts the framework's system information asks for, in the
// shape of the Windows queries it was written against: the version word,
// the memory status, free disk space by drive letter, the drive list and the
// wave-out and movie capabilities. The real host answers from Linux and the
// fixed platform profile; tests install a fake.

#include <cstdint>

namespace platform {

struct HostMemoryStatus {
  uint32_t memoryLoad = 0;  // percent of physical memory in use
  uint64_t totalPhys = 0;
  uint64_t availPhys = 0;
  uint64_t totalPageFile = 0;
  uint64_t availPageFile = 0;
};

// Free space as the drive query reports it; callers multiply in 64 bits.
struct DiskSpace {
  uint64_t freeClusters = 0;
  uint64_t totalClusters = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t bytesPerSector = 0;
};

enum DriveType : uint32_t {
  kDriveUnknown = 0,
  kDriveNoRootDir = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdrom = 5,
  kDriveRamdisk = 6,
};

enum PlatformId : uint32_t { kPlatformWin32s = 0, kPlatformWindows = 1, kPlatformNT = 2 };

// The version word of the profile: not NT (bit 31 set), major 4, minor 0.
constexpr uint32_t kProfileVersion = 0x80000004u;
constexpr int32_t kWaveMapper = -1;

class HostSystem {
 public:
  virtual ~HostSystem() = default;
  // Low byte major, next byte minor; bit 31 clear on NT.
  virtual uint32_t GetVersion() = 0;
  virtual uint32_t GetPlatformId() = 0;
  virtual bool GetMemoryStatus(HostMemoryStatus& status) = 0;
  // drive: a letter, or 0 for the drive of the current folder.
  virtual bool GetDiskFreeSpace(char drive, DiskSpace& space) = 0;
  // Bit 0 for A, bit 1 for B, ...
  virtual uint32_t GetLogicalDrives() = 0;
  virtual uint32_t GetDriveType(char drive) = 0;
  virtual uint32_t WaveOutGetNumDevs() = 0;
  // True when the device (or the mapper, kWaveMapper) answers its capabilities.
  virtual bool WaveOutGetDevCaps(int32_t deviceId) = 0;
  virtual bool CanPlayAviVideo() = 0;
};

// Linux: the fixed profile, memory from /proc/meminfo, space from statvfs.
// Drive C: is the host's root and the only drive.
class RealHostSystem final : public HostSystem {
 public:
  uint32_t GetVersion() override;
  uint32_t GetPlatformId() override;
  bool GetMemoryStatus(HostMemoryStatus& status) override;
  bool GetDiskFreeSpace(char drive, DiskSpace& space) override;
  uint32_t GetLogicalDrives() override;
  uint32_t GetDriveType(char drive) override;
  uint32_t WaveOutGetNumDevs() override;
  bool WaveOutGetDevCaps(int32_t deviceId) override;
  bool CanPlayAviVideo() override;
};

// What the sound and movie back-ends can do, registered by them when they
// start (none until then: no wave-out device, no movie playback).
void SetWaveOutDeviceCount(uint32_t count);
void SetAviPlayback(bool available);

// Reads the memory figures of a /proc/meminfo text; false when it lacks them.
bool ParseMemInfo(const char* text, HostMemoryStatus& status);

// The host in use (the real one unless a test installed another).
HostSystem& CurrentHostSystem();
// Installs a host (null restores the real one); the caller keeps it alive.
void SetHostSystem(HostSystem* host);

class ScopedHostSystem {
 public:
  explicit ScopedHostSystem(HostSystem& host);
  ~ScopedHostSystem();
  ScopedHostSystem(const ScopedHostSystem&) = delete;
  ScopedHostSystem& operator=(const ScopedHostSystem&) = delete;

 private:
  HostSystem* m_previous;
};

}  // namespace platform

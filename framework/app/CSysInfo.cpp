/*
 * Answers questions about the machine by asking the current host system and turning its raw
 * figures into flags, byte counts and drive letters. The version word sits in two file-level
 * variables shared by the whole process: the constructor fills them if they are still unread, and
 * the family tests look at that copy alone. A host installed later therefore shows its version
 * after ReloadVersionData, while memory and disk figures are fetched anew on each call.
 */
#include "framework/app/CSysInfo.h"

#include <limits>

#include "framework/app/CDllWrapper.h"
#include "platform/Exceptions.h"
#include "platform/HostSystem.h"
#include "platform/Trace.h"

namespace {

bool g_versionLoaded = false;
uint32_t g_version = 0;

platform::HostSystem& Host() {
  return platform::CurrentHostSystem();
}

void LoadVersion() {
  g_version = Host().GetVersion();
  g_versionLoaded = true;
}

uint64_t SaturatingProduct(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t ab = 0, abc = 0;
  if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc))
    return std::numeric_limits<uint64_t>::max();
  return abc;
}

uint64_t SaturatingSum(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

// The available memory under Win32s, from the maker's utility library.
uint64_t Win32sAvailableMemory() {
  // Made once with an immediate load: a missing library throws out of here.
  static CTavolinUTDLL library(true);
  if (!library.IsUsable()) {
    XTrace("XWarning", "TvQtUT32.DLL Not available!\n");
    return 0;
  }
  return library.GetWindowMem();
}

}  // namespace

CSysInfo::CSysInfo() {
  if (!g_versionLoaded) LoadVersion();
}

void CSysInfo::ReloadVersionData() {
  LoadVersion();
}

// A clear top bit means NT: 0x00000004 is NT 4, while 0x80000A03 has the bit set and goes on to be
// split by its major version, 3 or less against 4 or more.
bool CSysInfo::IsWindowsNT() const {
  return (g_version & 0x80000000u) == 0;
}
bool CSysInfo::IsWindows95() const {
  return !IsWindowsNT() && GetMajorVersion() >= 4;
}
bool CSysInfo::IsWin32s() const {
  return !IsWindowsNT() && GetMajorVersion() <= 3;
}
int CSysInfo::GetMajorVersion() const {
  return static_cast<int>(g_version & 0xFF);
}

bool CSysInfo::GetMemoryStatus(MemoryFigures& figures) const {
  platform::HostMemoryStatus status;
  if (!Host().GetMemoryStatus(status)) return false;
  figures[kTotalMemory] = SaturatingSum(status.totalPhys, status.totalPageFile);
  figures[kAvailableMemory] = SaturatingSum(status.availPhys, status.availPageFile);
  figures[kMemoryLoad] = status.memoryLoad;
  figures[kTotalPhysical] = status.totalPhys;
  figures[kAvailablePhysical] = status.availPhys;
  figures[kTotalPageFile] = status.totalPageFile;
  figures[kAvailablePageFile] = status.availPageFile;
  return true;
}

uint64_t CSysInfo::GetMemory(int kind) const {
  // The kind becomes an array index below, so it must lie in 0 to 6 before anything is asked.
  if (kind < kTotalMemory || kind > kAvailablePageFile) return 0;
  MemoryFigures figures{};
  if (!GetMemoryStatus(figures)) return 0;
  return figures[kind];
}

uint64_t CSysInfo::HasEnoughMemory(uint64_t amount) const {
  // If making the static library object throws, C++ leaves it unmade, so the next call under
  // Win32s tries the load again.
  uint64_t available = IsWin32s() ? Win32sAvailableMemory() : GetMemory(kAvailableMemory);
  return available > amount ? available : 0;
}

bool CSysInfo::GetDiskSpace(char drive, uint64_t& freeBytes, uint64_t& totalBytes) const {
  platform::DiskSpace space;
  if (!Host().GetDiskFreeSpace(drive, space)) return false;
  freeBytes = SaturatingProduct(space.freeClusters, space.sectorsPerCluster, space.bytesPerSector);
  totalBytes = SaturatingProduct(space.totalClusters, space.sectorsPerCluster, space.bytesPerSector);
  return true;
}

bool CSysInfo::GetDriveLetters(XString& letters, uint32_t driveType, bool match) const {
  letters = XString();
  try {
    uint32_t present = Host().GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if (!(present & (1u << i))) continue;
      char letter = static_cast<char>('A' + i);
      // Bit 0 stands for A and bit 2 for C. With a removable A and a fixed C, asking for removable
      // with match false drops A and keeps C.
      if (driveType != 0 && (Host().GetDriveType(letter) == driveType) != match) continue;
      letters += letter;
    }
  } catch (const CException&) {
    // Letters gathered before the failure are dropped, so a false result comes with an empty
    // string.
    letters = XString();
  }
  return letters.length() > 0;
}

bool CSysInfo::HasWaveDevice(int32_t deviceId) const {
  // The mapper skips the device count, which lets it be asked for even when the count is 0.
  if (deviceId != platform::kWaveMapper &&
      (deviceId < 0 || static_cast<uint32_t>(deviceId) >= Host().WaveOutGetNumDevs()))
    return false;
  return Host().WaveOutGetDevCaps(deviceId);
}

bool CSysInfo::CanPlayAVI() const {
  return Host().CanPlayAviVideo();
}

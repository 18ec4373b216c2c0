/*
 * Answers questions about the machine: fixed values for version, platform and drives,
 * /proc/meminfo or else sysinfo for memory, statvfs for disk space, and two process-wide settings
 * for sound and movies. Callers reach a host through CurrentHostSystem, which gives the installed
 * one or, when there is none, the static real one. An installed host is held by plain pointer and
 * not owned, so it must outlive its installation.
 */
#include "platform/HostSystem.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace platform {

namespace {

RealHostSystem g_real;
std::atomic<HostSystem*> g_host{nullptr};
std::atomic<uint32_t> g_waveOutDevices{0};
std::atomic<bool> g_aviPlayback{false};

// Kilobytes to bytes, saturating instead of wrapping on absurd figures.
uint64_t KilobytesToBytes(unsigned long long kb) {
  // Dividing the limit keeps the test itself from overflowing; the largest figure that still
  // multiplies is 18014398509481983 kB.
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  return kb > kMax / 1024 ? kMax : static_cast<uint64_t>(kb) * 1024;
}

// The value in kB of a "Name:   1234 kB" line, or false when absent.
bool FindField(const char* text, const char* name, uint64_t& bytes) {
  size_t nameLength = std::strlen(name);
  for (const char* line = text; line && *line;) {
    // The name must start the line and end at the colon, so "Cached" does not match the
    // "SwapCached:" line.
    if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
      const char* p = line + nameLength + 1;
      while (*p == ' ' || *p == '\t') ++p;
      // strtoull would accept a minus sign and wrap the value, so the figure has to begin with a
      // digit.
      if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
      // strtoull sets errno only on failure; an old ERANGE would pass for an overflow here.
      errno = 0;
      char* end = nullptr;
      unsigned long long kb = std::strtoull(p, &end, 10);
      if (errno == ERANGE) kb = std::numeric_limits<unsigned long long>::max();
      bytes = KilobytesToBytes(kb);
      return true;
    }
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return false;
}

// Rounds down: 8000000 in total with 2000000 available gives 75. The product is taken in double
// because used * 100 could overflow 64 bits. An empty total gives 0 instead of a division by zero.
uint32_t LoadPercent(uint64_t total, uint64_t available) {
  if (total == 0 || available >= total) return 0;
  double used = static_cast<double>(total - available);
  return static_cast<uint32_t>(used * 100.0 / static_cast<double>(total));
}

bool MemoryFromSysinfo(HostMemoryStatus& status) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as single bytes.
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  status.totalPhys = info.totalram * unit;
  status.availPhys = (info.freeram + info.bufferram) * unit;
  status.totalPageFile = info.totalswap * unit;
  status.availPageFile = info.freeswap * unit;
  status.memoryLoad = LoadPercent(status.totalPhys, status.availPhys);
  return true;
}

// The host folder that stands for a drive's root.
const char* DriveRoot(char drive) {
  // "." lets statvfs pick the file system that holds the current folder.
  if (drive == 0) return ".";
  if (drive == 'C' || drive == 'c') return "/";
  return nullptr;
}

}  // namespace

bool ParseMemInfo(const char* text, HostMemoryStatus& status) {
  if (!text) return false;
  // Figures gather in a local copy, so a text that fails leaves the caller's status untouched.
  HostMemoryStatus s;
  if (!FindField(text, "MemTotal", s.totalPhys)) return false;
  if (!FindField(text, "MemAvailable", s.availPhys)) {
    // Without MemAvailable, MemFree is required, while missing Buffers or Cached lines count as 0:
    // 10, 5 and 20 kB give 35 kB.
    uint64_t free = 0, buffers = 0, cached = 0;
    if (!FindField(text, "MemFree", free)) return false;
    FindField(text, "Buffers", buffers);
    FindField(text, "Cached", cached);
    s.availPhys = free + buffers + cached;
  }
  // Keeps available within total, so a caller can subtract the two without wrapping.
  if (s.availPhys > s.totalPhys) s.availPhys = s.totalPhys;
  // Swap lines are optional; when absent, the zeros the structure starts with remain.
  FindField(text, "SwapTotal", s.totalPageFile);
  FindField(text, "SwapFree", s.availPageFile);
  if (s.availPageFile > s.totalPageFile) s.availPageFile = s.totalPageFile;
  s.memoryLoad = LoadPercent(s.totalPhys, s.availPhys);
  status = s;
  return true;
}

uint32_t RealHostSystem::GetVersion() {
  return kProfileVersion;
}
uint32_t RealHostSystem::GetPlatformId() {
  return kPlatformWindows;
}

bool RealHostSystem::GetMemoryStatus(HostMemoryStatus& status) {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    // A /proc file does not tell its size beforehand, so it is read in pieces until it ends or the
    // text has reached 64 KB.
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 65536) text.append(buffer, n);
    std::fclose(f);
    if (ParseMemInfo(text.c_str(), status)) return true;
  }
  return MemoryFromSysinfo(status);
}

bool RealHostSystem::GetDiskFreeSpace(char drive, DiskSpace& space) {
  const char* root = DriveRoot(drive);
  if (!root) return false;
  struct statvfs info {};
  if (statvfs(root, &info) != 0) return false;
  // statvfs counts blocks in units of f_frsize; f_bsize steps in when that is 0.
  uint64_t blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
  // bytesPerSector has 32 bits, so a larger block is refused, not cut short, and space stays
  // unchanged.
  if (blockSize == 0 || blockSize > std::numeric_limits<uint32_t>::max()) return false;
  // f_bavail leaves out the blocks reserved for the superuser. With one sector per cluster,
  // clusters times bytesPerSector gives the bytes.
  space.freeClusters = info.f_bavail;
  space.totalClusters = info.f_blocks;
  space.sectorsPerCluster = 1;
  space.bytesPerSector = static_cast<uint32_t>(blockSize);
  return true;
}

uint32_t RealHostSystem::GetLogicalDrives() {
  return 1u << ('C' - 'A');
}

uint32_t RealHostSystem::GetDriveType(char drive) {
  return (drive == 'C' || drive == 'c') ? kDriveFixed : kDriveNoRootDir;
}

uint32_t RealHostSystem::WaveOutGetNumDevs() {
  return g_waveOutDevices.load();
}

bool RealHostSystem::WaveOutGetDevCaps(int32_t deviceId) {
  uint32_t count = g_waveOutDevices.load();
  // The mapper needs at least one device behind it. Other negative ids are turned away below
  // before the cast could make them large numbers.
  if (deviceId == kWaveMapper) return count > 0;
  return deviceId >= 0 && static_cast<uint32_t>(deviceId) < count;
}

bool RealHostSystem::CanPlayAviVideo() {
  return g_aviPlayback.load();
}

void SetWaveOutDeviceCount(uint32_t count) {
  g_waveOutDevices = count;
}
void SetAviPlayback(bool available) {
  g_aviPlayback = available;
}

HostSystem& CurrentHostSystem() {
  // Pairs with the release store in SetHostSystem, so a thread that sees the pointer also sees the
  // host fully built.
  HostSystem* host = g_host.load(std::memory_order_acquire);
  return host ? *host : g_real;
}

void SetHostSystem(HostSystem* host) {
  g_host.store(host, std::memory_order_release);
}

// Keeps the raw pointer, null included, so nested scopes restore each other in turn and the
// outermost can bring back the real host. Scopes must therefore end in reverse order.
ScopedHostSystem::ScopedHostSystem(HostSystem& host) : m_previous(g_host.load()) {
  SetHostSystem(&host);
}
ScopedHostSystem::~ScopedHostSystem() {
  SetHostSystem(m_previous);
}

}  // namespace platform

/*
 * Answers how much memory can still be had, asking an installed status first and the back-end's
 * otherwise. The system status adds MemAvailable and SwapFree from /proc/meminfo, and turns to
 * sysinfo when the first cannot be read.
 */
#include "platform/Memory.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/Backend.h"

namespace platform {

namespace {
std::atomic<MemoryStatus*> g_status{nullptr};

// Reads one "Key:   123 kB" line of /proc/meminfo; false when it is absent.
bool ReadMeminfo(const char* key, uint64_t& bytes) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return false;
  char line[256];
  size_t keyLength = std::strlen(key);
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    // The colon must follow at once, so a longer name that merely begins with the key does not
    // match.
    if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != ':') continue;
    unsigned long long kb = 0;
    found = std::sscanf(line + keyLength + 1, "%llu", &kb) == 1;
    bytes = kb * 1024;
  }
  std::fclose(f);
  return found;
}

uint64_t FromSysinfo() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as single bytes.
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return (uint64_t(info.freeram) + info.bufferram + info.freeswap) * unit;
}

}  // namespace

uint64_t SystemMemoryStatus::AvailableBytes() {
  uint64_t available = 0;
  uint64_t swap = 0;
  if (!ReadMeminfo("MemAvailable", available)) return FromSysinfo();
  ReadMeminfo("SwapFree", swap);
  return available + swap;
}

MemoryStatus& CurrentMemoryStatus() {
  MemoryStatus* status = g_status.load(std::memory_order_acquire);
  return status ? *status : CurrentBackendFactories().memoryStatus();
}

void SetMemoryStatus(MemoryStatus* status) {
  g_status.store(status, std::memory_order_release);
}

uint64_t AvailableMemory() {
  return CurrentMemoryStatus().AvailableBytes();
}

// Remembers the status it replaces, so nested scopes restore correctly when they end in reverse
// order.
ScopedMemoryStatus::ScopedMemoryStatus(MemoryStatus& status) : m_previous(g_status.load()) {
  SetMemoryStatus(&status);
}

ScopedMemoryStatus::~ScopedMemoryStatus() {
  SetMemoryStatus(m_previous);
}

}  // namespace platform

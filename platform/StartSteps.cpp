/*
 * Writes one line per start-up step while m_file is open; a null m_file is the off state that Mark
 * and Presented test first. Marking "screen_built" arms Presented, whose next call writes the last
 * line and closes the file.
 */
#include "platform/StartSteps.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

// VmHWM of /proc/self/status, in KiB; 0 when it cannot be read.
long PeakKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kib = 0;
  // For a line such as "VmHWM: 5120 kB", strtol skips the blanks after the six-character label and
  // stops at the unit, giving 5120.
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kib;
}

long long Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

StartSteps::StartSteps(const std::string& path) {
  if (!path.empty()) m_file = std::fopen(path.c_str(), "w");
}

StartSteps::~StartSteps() {
  if (m_file) std::fclose(m_file);
}

void StartSteps::Mark(const char* step) {
  if (!m_file) return;
  std::fprintf(m_file, "%s %lld %ld %lld\n", step, Nanoseconds(CLOCK_MONOTONIC), PeakKiB(),
               Nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
  // Flushed at each step, so lines already marked survive a process that ends without closing the
  // file.
  std::fflush(m_file);
  if (std::strcmp(step, "screen_built") == 0) m_screen = true;
}

void StartSteps::Presented() {
  if (!m_file || !m_screen) return;
  Mark("present");
  std::fclose(m_file);
  // Cleared so that later marks do nothing and the destructor does not close the file twice.
  m_file = nullptr;
}

StartSteps& StartSteps::Process() {
  static StartSteps steps([] {
    const char* path = std::getenv("BRISKO_START_STEPS");
    return std::string(path ? path : "");
  }());
  return steps;
}

}  // namespace platform

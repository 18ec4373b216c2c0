#pragma once
// The times of the steps of the start, for the start-up benchmark. Off
// unless BRISKO_START_STEPS names a file; then each step appends a line
// "<step> <ns> <KiB> <cpu ns>": the monotonic clock, which every process of
// the machine shares (so whoever started the process can set the steps
// against its own start), the process's peak memory so far and the
// processor time it has taken (a step that waits takes none). The first
// presentation after the step "screen_built" (a screen drawn) is the last
// line, "present".
// Main thread only.

#include <cstdio>
#include <string>

namespace platform {

class StartSteps {
 public:
  // Records into the file (created afresh); an empty path records nothing.
  explicit StartSteps(const std::string& path);
  ~StartSteps();
  StartSteps(const StartSteps&) = delete;
  StartSteps& operator=(const StartSteps&) = delete;

  bool Recording() const { return m_file != nullptr; }
  void Mark(const char* step);
  // A presentation of the main window: the first after "screen_built" ends the record.
  void Presented();

  // The process's record, from BRISKO_START_STEPS at its first use.
  static StartSteps& Process();

 private:
  std::FILE* m_file = nullptr;
  bool m_screen = false;
};

inline void MarkStartStep(const char* step) { StartSteps::Process().Mark(step); }

}  // namespace platform

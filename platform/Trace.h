#pragma once
// The one diagnostic call. Lines are discarded unless BRISKO_TRACE names
// their category (a comma-separated list, or "all"); then they go to
// standard error. A TraceCapture records every line while it lives.

#include <string>
#include <vector>

#if defined(__GNUC__)
#define BRISKO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define BRISKO_PRINTF(fmt, args)
#endif

void XTrace(const char* category, const char* format, ...) BRISKO_PRINTF(2, 3);

// A failure the user must hear of (a save that failed, data that cannot be
// read, a start that cannot go on): one line "brisko: ..." on standard error
// whatever BRISKO_TRACE says, recorded by a TraceCapture as "XFailure".
void XReportFailure(const char* format, ...) BRISKO_PRINTF(1, 2);

namespace platform {
// Work the user would miss was lost (a save failed): the program then ends
// with a non-zero status.
void NoteLostWork();
bool WasWorkLost();
// The program ends because it could not go on (a screen that could not be
// opened, with nothing to go back to): it then ends with a non-zero status.
void NoteFailedEnd();
bool EndsOnFailure();
}  // namespace platform

namespace platform {

struct TraceLine {
  std::string category;
  std::string text;
};

// Records the trace lines of every thread while it lives (one at a time).
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<TraceLine> Lines() const;
  // True when some line's text contains the fragment.
  bool Contains(const std::string& fragment) const;
  size_t Count() const;
  void Clear();
};

// Re-reads BRISKO_TRACE (for tests that change it).
void ReloadTraceCategories();

}  // namespace platform

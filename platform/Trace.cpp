/*
 * Formats diagnostic and failure messages and sends them to standard error, to the running
 * capture, or to both. Tracing, failure reports and captures share one TraceState and lock its
 * mutex before touching it; the helpers that receive a TraceState expect the lock to be held
 * already. The two end-of-program flags are separate atomics and need no lock.
 */
#include "platform/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace {

struct TraceState {
  std::mutex mutex;
  bool loaded = false;
  bool all = false;
  std::vector<std::string> categories;
  std::vector<platform::TraceLine>* capture = nullptr;
};

// A function-local static is built at the first call, so tracing works even from other files'
// static initializers.
TraceState& State() {
  static TraceState state;
  return state;
}

void LoadCategories(TraceState& s) {
  // Set even when the variable is missing, so the environment is read once and then again only by
  // ReloadTraceCategories.
  s.loaded = true;
  s.all = false;
  s.categories.clear();
  const char* env = std::getenv("BRISKO_TRACE");
  if (!env) return;
  std::stringstream list(env);
  std::string item;
  while (std::getline(list, item, ',')) {
    if (item == "all" || item == "*") s.all = true;
    if (!item.empty()) s.categories.push_back(item);
  }
}

bool Enabled(TraceState& s, const char* category) {
  if (!s.loaded) LoadCategories(s);
  if (s.all) return true;
  for (const auto& c : s.categories)
    if (c == category) return true;
  return false;
}

}  // namespace

namespace {

std::string Format(const char* format, va_list args) {
  char small[512];
  // The first vsnprintf uses up the copy, which leaves args intact for the second pass when the
  // text is too long.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    text.assign(small, n);
  } else if (n >= 0) {
    // The extra byte is for the terminator and is cut off afterwards: 512 characters miss the
    // small buffer, get 513 bytes and end as 512.
    text.resize(n + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(n);
  }
  return text;
}

const char* LineEnd(const std::string& text) {
  return (!text.empty() && text.back() == '\n') ? "" : "\n";
}

}  // namespace

void XTrace(const char* category, const char* format, ...) {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  // A null category must be replaced before it is compared with, or stored as, a std::string.
  if (!category) category = "";
  bool enabled = Enabled(s, category);
  if (!enabled && !s.capture) return;

  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);

  if (s.capture) s.capture->push_back({category, text});
  if (enabled) std::fprintf(stderr, "[%s] %s%s", category, text.c_str(), LineEnd(text));
}

void XReportFailure(const char* format, ...) {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);

  if (s.capture) s.capture->push_back({"XFailure", text});
  std::fprintf(stderr, "brisko: %s%s", text.c_str(), LineEnd(text));
}

namespace platform {

namespace {
// Both flags only go from false to true, so a later success does not clear them.
std::atomic<bool> g_workLost{false};
std::atomic<bool> g_failedEnd{false};
}  // namespace

void NoteLostWork() {
  g_workLost = true;
}

bool WasWorkLost() {
  return g_workLost;
}

void NoteFailedEnd() {
  g_failedEnd = true;
}

bool EndsOnFailure() {
  return g_failedEnd;
}

TraceCapture::TraceCapture() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = new std::vector<TraceLine>();
}

TraceCapture::~TraceCapture() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  delete s.capture;
  s.capture = nullptr;
}

std::vector<TraceLine> TraceCapture::Lines() const {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  return *s.capture;
}

bool TraceCapture::Contains(const std::string& fragment) const {
  // Lines() takes the mutex and returns a copy, so this function must not hold the lock itself:
  // std::mutex is not recursive.
  for (const auto& line : Lines())
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t TraceCapture::Count() const {
  return Lines().size();
}

void TraceCapture::Clear() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture->clear();
}

void ReloadTraceCategories() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  LoadCategories(s);
}

}  // namespace platform

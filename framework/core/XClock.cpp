#include "framework/core/XClock.h"

#include <atomic>

#include "platform/Clock.h"

namespace {
// The base, with bit 32 set once stored: a counter that reads 0 at the first
// call is still a base, so 0 cannot mean "not yet".
constexpr uint64_t kBaseSet = uint64_t{1} << 32;
std::atomic<uint64_t> g_base{0};
}  // namespace

int32_t XGetMilliseconds() {
  const uint32_t now = platform::GetTickCount();
  uint64_t base = g_base.load(std::memory_order_acquire);
  if (!(base & kBaseSet)) {
    uint64_t expected = 0;
    const uint64_t mine = kBaseSet | now;
    base = g_base.compare_exchange_strong(expected, mine, std::memory_order_acq_rel) ? mine : expected;
  }
  return static_cast<int32_t>(now - static_cast<uint32_t>(base));
}

int32_t XDelay(int32_t n) {
  const int32_t start = XGetMilliseconds();
  int32_t now = start;
  // Through the clock's own wait, so that a manual clock moves on instead
  // of spinning forever.
  for (int32_t left = n; left > 0; left = n - XElapsed(now, start)) {
    platform::CurrentClock().SleepFor(uint64_t(left));
    now = XGetMilliseconds();
  }
  return now;
}

void XResetMilliseconds() {
  g_base.store(0, std::memory_order_release);
}

XStopWatch::XStopWatch(bool stopped) {
  if (!stopped) Start();
}

void XStopWatch::Start() {
  m_time = XGetMilliseconds();
  m_running = true;
}

int32_t XStopWatch::Stop() {
  if (m_running) {
    m_time = XElapsed(XGetMilliseconds(), m_time);
    m_running = false;
  }
  return m_time;
}

void XStopWatch::Resume() {
  if (m_running) return;
  m_time = XElapsed(XGetMilliseconds(), m_time);
  m_running = true;
}

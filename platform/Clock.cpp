/*
 * Gives the program one replaceable time source: an atomic pointer names the installed clock, and
 * null stands for the monotonic one.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {
MonotonicClock g_monotonic;
std::atomic<Clock*> g_clock{nullptr};
}  // namespace

uint64_t MonotonicClock::NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Clock::SleepFor(uint64_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : g_monotonic;
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

// The cast keeps the low 32 bits: 4294967296 ms reads as 0.
uint32_t GetTickCount() { return static_cast<uint32_t>(CurrentClock().NowMilliseconds()); }

// Nested scopes must end in reverse order, since each puts back the pointer it found.
ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock.load()) { SetClock(&clock); }
ScopedClock::~ScopedClock() { SetClock(m_previous); }

}  // namespace platform

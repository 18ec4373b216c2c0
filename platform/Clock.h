#pragma once
// The millisecond clock behind the framework's timers. The real clock is
// monotonic; tests install a ManualClock and move it by hand.

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMilliseconds() = 0;
  // Waits for ms milliseconds of this clock without using the processor.
  virtual void SleepFor(uint64_t ms);
};

class MonotonicClock final : public Clock {
 public:
  uint64_t NowMilliseconds() override;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint64_t start = 0) : m_now(start) {}
  uint64_t NowMilliseconds() override { return m_now; }
  void Advance(uint64_t ms) { m_now += ms; }
  void Set(uint64_t ms) { m_now = ms; }
  // A wait on a manual clock moves it on at once: no test waits real time.
  void SleepFor(uint64_t ms) override { Advance(ms); }

 private:
  uint64_t m_now;
};

// The clock in use (the monotonic one unless a test installed another).
Clock& CurrentClock();
// Installs a clock (null restores the monotonic one); the caller keeps it alive.
void SetClock(Clock* clock);

// Milliseconds of the current clock, wrapping at 32 bits like a tick count.
uint32_t GetTickCount();

// Installs a clock for the life of a scope.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* m_previous;
};

}  // namespace platform

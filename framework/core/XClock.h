#pragma once
// The framework's millisecond clock and the stop watch built on it. The
// clock counts from its first reading and wraps at 32 bits; compare two
// readings by their signed 32-bit difference (XElapsed).

#include <cstdint>

#include "framework/core/XWrapArith.h"

// Milliseconds since the first call (which returns 0).
int32_t XGetMilliseconds();
// The signed 32-bit difference later - earlier, correct across a wrap.
inline int32_t XElapsed(int32_t later, int32_t earlier) {
  return XWrapSub(later, earlier);
}
// Waits until the clock has advanced by at least n milliseconds and
// returns the last reading. Nothing else runs meanwhile; on a manual clock
// the wait moves the clock on.
int32_t XDelay(int32_t n);
// For tests: forgets the base, so the next reading is 0 again.
void XResetMilliseconds();

class XStopWatch {
 public:
  // Runs from now unless made stopped.
  explicit XStopWatch(bool stopped = false);
  virtual ~XStopWatch() = default;

  // Runs from now.
  virtual void Start();
  // Stops and returns the elapsed time; a stopped watch just answers it.
  virtual int32_t Stop();
  // Runs on from the elapsed time; a running watch carries on unchanged.
  virtual void Resume();

  bool IsRunning() const { return m_running; }

 private:
  int32_t m_time = 0;  // the start while running, the elapsed time while stopped
  bool m_running = false;
};

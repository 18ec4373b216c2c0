#pragma once
// Threads as the framework expects them: created suspended, started by a
// resume, with small numeric ids. A POSIX thread cannot be suspended safely
// once it runs, so suspension is a start gate: the body waits until the
// suspend count first falls to 0. Later suspends are only counted.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

// False while a ScopedNoThreads lives (the platform without threads).
bool ThreadsAvailable();

// The calling thread's id: small, non-zero and never reused in a process.
uint32_t CurrentThreadId();

// Sleep(ms); 0 gives up the rest of the time slice.
void SleepMilliseconds(uint32_t ms);
void YieldThread();

class GatedThread {
 public:
  // Makes the thread with a suspend count of 1; `body` runs once Resume
  // brings the count to 0. Throws CResourceException when no thread can be
  // made (always, while threads are unavailable).
  explicit GatedThread(std::function<void()> body);
  // A thread never started ends without running its body. The thread is
  // joined, or let go when the destructor runs on the thread itself.
  ~GatedThread();
  GatedThread(const GatedThread&) = delete;
  GatedThread& operator=(const GatedThread&) = delete;

  // Both answer the previous suspend count; Resume at 0 changes nothing.
  int32_t Suspend();
  int32_t Resume();
  bool Started() const;

 private:
  struct Gate;
  std::shared_ptr<Gate> m_gate;
  std::thread m_thread;
};

// Makes the platform one without threads for the life of a scope.
class ScopedNoThreads {
 public:
  ScopedNoThreads();
  ~ScopedNoThreads();
  ScopedNoThreads(const ScopedNoThreads&) = delete;
  ScopedNoThreads& operator=(const ScopedNoThreads&) = delete;

 private:
  bool m_previous;
};

}  // namespace platform

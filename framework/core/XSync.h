#pragma once
// Thin synchronisation objects over the platform's. A Lock or Wait that does
// not succeed (a time-out included) throws a plain CException.

#include <cstdint>
#include <mutex>

#include "platform/Exceptions.h"
#include "platform/Sync.h"

// Waits with this time-out never time out.
constexpr uint32_t kXInfinite = platform::kInfiniteWait;

// A recursive lock for threads of this process; Lock does not fail.
class XInProcessMutex {
 public:
  explicit XInProcessMutex(bool lockNow = false);
  virtual ~XInProcessMutex() = default;
  XInProcessMutex(const XInProcessMutex&) = delete;
  XInProcessMutex& operator=(const XInProcessMutex&) = delete;

  virtual void Lock();
  virtual void Unlock();

 private:
  std::recursive_mutex m_section;
};

// Raised by XMutex::Lock when the owner's thread ended without unlocking.
// Unlike other failed waits, the caller then owns the mutex (once) and must
// unlock it; what the mutex guards may have been left half changed.
class XAbandonedMutexException : public CException {};

class XMutex {
 public:
  explicit XMutex(bool initiallyOwned = false);
  virtual ~XMutex() = default;
  XMutex(const XMutex&) = delete;
  XMutex& operator=(const XMutex&) = delete;

  // A time-out throws CException; an abandoned mutex passes to the caller
  // at once, which XAbandonedMutexException tells.
  virtual void Lock(uint32_t timeoutMs = kXInfinite);
  // False when the calling thread does not own the mutex.
  virtual bool Unlock();

  // Threads waiting now (for tests).
  int32_t Waiters() const { return m_mutex.Waiters(); }

 private:
  platform::Mutex m_mutex;
};

class XSemaphore {
 public:
  // Throws CResourceException unless 0 <= initial <= maximum and maximum > 0.
  XSemaphore(int32_t initialCount, int32_t maximumCount);
  virtual ~XSemaphore() = default;
  XSemaphore(const XSemaphore&) = delete;
  XSemaphore& operator=(const XSemaphore&) = delete;

  // Waits for one unit.
  virtual void Lock(uint32_t timeoutMs = kXInfinite);
  // Releases count units; false, releasing none, when that would pass the
  // maximum or the count is below 1.
  virtual bool Unlock(int32_t count = 1);

 private:
  platform::Semaphore m_semaphore;
};

class XEventSemaphore {
 public:
  explicit XEventSemaphore(bool initiallySet = false, bool manualReset = false);
  virtual ~XEventSemaphore() = default;
  XEventSemaphore(const XEventSemaphore&) = delete;
  XEventSemaphore& operator=(const XEventSemaphore&) = delete;

  virtual void Wait(uint32_t timeoutMs = kXInfinite);
  virtual void Set();
  virtual void Reset();
  // Releases the threads waiting at this moment (one, for automatic reset)
  // and leaves the event clear.
  virtual void Pulse();

  // Threads waiting now (for tests).
  int32_t Waiters() const { return m_event.Waiters(); }

 private:
  platform::Event m_event;
};

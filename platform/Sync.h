#pragma once
// Unnamed kernel-style synchronisation objects with timed waits: a mutex
// owned by a thread (recursively), a counting semaphore with a maximum, and
// an event (manual or automatic reset) with set, reset and pulse. A wait
// answers false when it times out.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

// Waits with this time-out never time out.
constexpr uint32_t kInfiniteWait = 0xFFFFFFFFu;

// What a wait for a mutex came to.
enum class MutexWait {
  kAcquired,
  // The owner's thread ended without releasing it: the waiter owns it now,
  // once, and what it guards may be half changed.
  kAbandoned,
  kTimedOut,
};

// The mutexes one thread owns, so that its end can abandon them.
struct MutexOwnerRecord;

class Mutex {
 public:
  explicit Mutex(bool initiallyOwned);
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  MutexWait Wait(uint32_t timeoutMs);
  // False, changing nothing, when the calling thread does not own it.
  bool Release();
  // Threads waiting now; tests use it to know that a waiter has arrived.
  int32_t Waiters() const;

 private:
  friend struct ThreadMutexes;
  // Under the lock: the calling thread becomes the owner, once.
  void TakeOwnership();
  // The owner's thread is ending (its record is locked).
  void Abandon();

  mutable std::mutex m_mutex;
  std::condition_variable m_released;
  uint32_t m_owner = 0;  // thread id; 0 when free
  int32_t m_depth = 0;
  int32_t m_waiters = 0;
  bool m_abandoned = false;  // freed by an ending thread, not yet taken
  std::shared_ptr<MutexOwnerRecord> m_ownerRecord;
};

class Semaphore {
 public:
  // Throws CResourceException unless 0 <= initial <= maximum and maximum > 0.
  Semaphore(int32_t initial, int32_t maximum);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  bool Wait(uint32_t timeoutMs);
  // False, changing nothing, for a count below 1 or one that would pass the maximum.
  bool Release(int32_t count);
  int32_t Count() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_available;
  int32_t m_count;
  int32_t m_maximum;
};

class Event {
 public:
  Event(bool initiallySet, bool manualReset);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool Wait(uint32_t timeoutMs);
  // Manual reset: releases every waiter and stays set. Automatic: releases
  // one waiter, or stays set until one comes.
  void Set();
  void Reset();
  // Releases the threads waiting at this moment (one of them for automatic
  // reset) and leaves the event clear.
  void Pulse();
  // Threads waiting now; tests use it to know that a waiter has arrived.
  int32_t Waiters() const;

 private:
  // Hands one waiter (waiting now) a release, when one has none yet.
  void ReleaseOneWaiter();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  const bool m_manualReset;
  bool m_set;
  // Every set or pulse starts an epoch; a waiter may take only releases of
  // epochs that began after it arrived.
  uint64_t m_epoch = 0;
  uint64_t m_releaseAllEpoch = 0;  // manual reset: the latest epoch that released everybody
  int32_t m_releases = 0;          // automatic reset: releases handed out, not yet taken
  int32_t m_waiters = 0;
};

}  // namespace platform

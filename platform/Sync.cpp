#include "platform/Sync.h"

#include <chrono>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace platform {

// Signals are given while the lock is held, so that a waiter may destroy
// the object as soon as its wait returns.
namespace {
using Lock = std::unique_lock<std::mutex>;

// Waits for `ready` up to the time-out; answers its last value.
template <class Ready>
bool WaitFor(std::condition_variable& cv, Lock& lock, uint32_t timeoutMs, Ready ready) {
  if (timeoutMs == kInfiniteWait) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}
}  // namespace

// Lock order: a mutex's own lock before an owner record's, except at a
// thread's end, which locks its own record and then each mutex it owns; no
// thread takes another thread's record while holding a mutex's lock.
struct MutexOwnerRecord {
  std::mutex lock;
  std::vector<Mutex*> owned;
};

// Lives as long as its thread; its end abandons what the thread still owns.
struct ThreadMutexes {
  std::shared_ptr<MutexOwnerRecord> record = std::make_shared<MutexOwnerRecord>();
  ~ThreadMutexes() {
    std::lock_guard<std::mutex> guard(record->lock);
    for (Mutex* mutex : record->owned) mutex->Abandon();
    record->owned.clear();
  }
};

namespace {
const std::shared_ptr<MutexOwnerRecord>& CurrentOwnerRecord() {
  thread_local ThreadMutexes mutexes;
  return mutexes.record;
}

void Forget(MutexOwnerRecord& record, Mutex* mutex) {
  std::lock_guard<std::mutex> guard(record.lock);
  std::erase(record.owned, mutex);
}
}  // namespace

Mutex::Mutex(bool initiallyOwned) {
  if (!initiallyOwned) return;
  Lock lock(m_mutex);
  TakeOwnership();
}

Mutex::~Mutex() {
  std::shared_ptr<MutexOwnerRecord> record;
  {
    Lock lock(m_mutex);
    record = std::move(m_ownerRecord);
  }
  // An ending owner may be abandoning it right now; this waits for that.
  if (record) Forget(*record, this);
}

void Mutex::TakeOwnership() {
  const std::shared_ptr<MutexOwnerRecord>& record = CurrentOwnerRecord();
  {
    std::lock_guard<std::mutex> guard(record->lock);
    record->owned.push_back(this);
  }
  m_ownerRecord = record;
  m_owner = CurrentThreadId();
  m_depth = 1;
}

void Mutex::Abandon() {
  Lock lock(m_mutex);
  m_owner = 0;
  m_depth = 0;
  m_abandoned = true;
  m_ownerRecord.reset();
  m_released.notify_one();
}

MutexWait Mutex::Wait(uint32_t timeoutMs) {
  uint32_t self = CurrentThreadId();
  Lock lock(m_mutex);
  if (m_owner == self) {
    ++m_depth;
    return MutexWait::kAcquired;
  }
  ++m_waiters;
  const bool free = WaitFor(m_released, lock, timeoutMs, [&] { return m_owner == 0; });
  --m_waiters;
  if (!free) return MutexWait::kTimedOut;
  TakeOwnership();
  return std::exchange(m_abandoned, false) ? MutexWait::kAbandoned : MutexWait::kAcquired;
}

bool Mutex::Release() {
  Lock lock(m_mutex);
  if (m_owner != CurrentThreadId()) return false;
  if (--m_depth > 0) return true;
  m_owner = 0;
  if (m_ownerRecord) Forget(*m_ownerRecord, this);
  m_ownerRecord.reset();
  m_released.notify_one();
  return true;
}

int32_t Mutex::Waiters() const {
  Lock lock(m_mutex);
  return m_waiters;
}

Semaphore::Semaphore(int32_t initial, int32_t maximum) : m_count(initial), m_maximum(maximum) {
  if (maximum <= 0 || initial < 0 || initial > maximum) throw CResourceException();
}

bool Semaphore::Wait(uint32_t timeoutMs) {
  Lock lock(m_mutex);
  if (!WaitFor(m_available, lock, timeoutMs, [&] { return m_count > 0; })) return false;
  --m_count;
  return true;
}

bool Semaphore::Release(int32_t count) {
  Lock lock(m_mutex);
  if (count < 1 || count > m_maximum - m_count) return false;
  m_count += count;
  m_available.notify_all();
  return true;
}

int32_t Semaphore::Count() const {
  Lock lock(m_mutex);
  return m_count;
}

Event::Event(bool initiallySet, bool manualReset) : m_manualReset(manualReset), m_set(initiallySet) {}

bool Event::Wait(uint32_t timeoutMs) {
  Lock lock(m_mutex);
  if (m_set) {
    if (!m_manualReset) m_set = false;
    return true;
  }
  const uint64_t arrival = m_epoch;
  auto released = [&] {
    if (m_manualReset) return m_set || m_releaseAllEpoch > arrival;
    return m_set || (m_releases > 0 && m_epoch > arrival);
  };
  ++m_waiters;
  bool ok = WaitFor(m_changed, lock, timeoutMs, released);
  --m_waiters;
  if (!ok || m_manualReset) return ok;
  // An automatic event lets one waiter through: a release handed out while
  // it waited, or else the set state.
  if (m_releases > 0 && m_epoch > arrival)
    --m_releases;
  else
    m_set = false;
  return true;
}

void Event::ReleaseOneWaiter() {
  ++m_epoch;
  ++m_releases;
}

void Event::Set() {
  Lock lock(m_mutex);
  if (m_manualReset) {
    m_releaseAllEpoch = ++m_epoch;
    m_set = true;
  } else if (m_waiters > m_releases) {
    ReleaseOneWaiter();
  } else {
    m_set = true;
  }
  m_changed.notify_all();
}

void Event::Reset() {
  Lock lock(m_mutex);
  m_set = false;
}

void Event::Pulse() {
  Lock lock(m_mutex);
  if (m_manualReset)
    m_releaseAllEpoch = ++m_epoch;
  else if (m_waiters > m_releases)
    ReleaseOneWaiter();
  m_set = false;
  m_changed.notify_all();
}

int32_t Event::Waiters() const {
  Lock lock(m_mutex);
  return m_waiters;
}

}  // namespace platform

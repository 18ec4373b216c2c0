#pragma once
// A lock count with hooks for the first lock and the last unlock. A locked
// object's data is in use: the memory manager never discards it.

#include <cstdint>

class XLockable {
 public:
  XLockable() = default;
  // A copy is a new object: it starts unlocked, and assignment keeps the
  // target's own count (its holders still have to unlock it).
  XLockable(const XLockable&) {}
  XLockable& operator=(const XLockable&) { return *this; }
  virtual ~XLockable() = default;

  // OnFirstLock (flag) when the count is 0, then adds 1. A first lock that
  // throws leaves the object unlocked.
  virtual void Lock(int32_t flag = 0);
  // OnLastUnlock when the count is 1, then subtracts 1. An unlock of an
  // unlocked object changes nothing (and is traced).
  virtual void Unlock();
  virtual bool IsLocked() const { return m_lockCount > 0; }

 protected:
  virtual void OnFirstLock(int32_t flag) = 0;
  virtual void OnLastUnlock() = 0;
  int32_t GetLockCount() const { return m_lockCount; }

 private:
  int32_t m_lockCount = 0;
};

// Holds a lock for the life of a scope.
class XLockGuard {
 public:
  explicit XLockGuard(XLockable* lockable) : m_lockable(lockable) { m_lockable->Lock(0); }
  explicit XLockGuard(XLockable& lockable) : XLockGuard(&lockable) {}
  ~XLockGuard() { m_lockable->Unlock(); }
  XLockGuard(const XLockGuard&) = delete;
  XLockGuard& operator=(const XLockGuard&) = delete;

 private:
  XLockable* m_lockable;
};

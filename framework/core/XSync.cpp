/*
 * Forwards each lock, semaphore and event operation to the object it wraps, turning an
 * unsuccessful wait into an exception while releases report failure by their return value.
 */
#include "framework/core/XSync.h"

#include "platform/Exceptions.h"

XInProcessMutex::XInProcessMutex(bool lockNow) {
  // During construction this virtual call runs this class's Lock, even when a subclass overrides
  // it.
  if (lockNow) Lock();
}

void XInProcessMutex::Lock() {
  m_section.lock();
}

void XInProcessMutex::Unlock() {
  m_section.unlock();
}

XMutex::XMutex(bool initiallyOwned) : m_mutex(initiallyOwned) {}

void XMutex::Lock(uint32_t timeoutMs) {
  switch (m_mutex.Wait(timeoutMs)) {
    case platform::MutexWait::kAcquired:
      return;
    case platform::MutexWait::kAbandoned:
      // Handlers for this type must come before those for CException, its base, or the caller
      // misses that it now owns the mutex.
      throw XAbandonedMutexException();
    case platform::MutexWait::kTimedOut:
      break;
  }
  throw CException();
}

bool XMutex::Unlock() {
  return m_mutex.Release();
}

XSemaphore::XSemaphore(int32_t initialCount, int32_t maximumCount)
    : m_semaphore(initialCount, maximumCount) {}

void XSemaphore::Lock(uint32_t timeoutMs) {
  if (!m_semaphore.Wait(timeoutMs)) throw CException();
}

bool XSemaphore::Unlock(int32_t count) {
  return m_semaphore.Release(count);
}

XEventSemaphore::XEventSemaphore(bool initiallySet, bool manualReset) : m_event(initiallySet, manualReset) {}

void XEventSemaphore::Wait(uint32_t timeoutMs) {
  if (!m_event.Wait(timeoutMs)) throw CException();
}

void XEventSemaphore::Set() {
  m_event.Set();
}

void XEventSemaphore::Reset() {
  m_event.Reset();
}

void XEventSemaphore::Pulse() {
  m_event.Pulse();
}

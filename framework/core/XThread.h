#pragma once
// A reference-counted thread object. It is born with two references, one
// for its creator and one for the running thread, and suspended: the
// creator drops its reference (or keeps it to read the result) and calls
// Resume. Run's exceptions become the exit code, and the object deletes
// itself when both references are gone. Every XThread is in a registry
// with the id of the thread that constructed it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/XReferenceCounted.h"

namespace platform {
class GatedThread;
}

class XThread;

class XThreadVisitor {
 public:
  virtual ~XThreadVisitor() = default;
  virtual void VisitThread(XThread* thread) = 0;
};

class XThread : public XReferenceCounted {
 public:
  // Throws CResourceException when no platform thread can be made.
  XThread();
  ~XThread() override;

  // Both answer the previous suspend count. A thread is born with 1, and
  // Resume to 0 starts it; once it runs, suspension is only counted.
  virtual int32_t Suspend();
  virtual int32_t Resume();
  // The calling thread sleeps.
  virtual void Sleep(uint32_t ms);
  // Resume by another name.
  virtual void Start();
  // The thread's body: Run, with CException ending as exit code 1 and
  // XCancelActionException as 2; then done is set and the thread's own
  // reference dropped. Answers the exit code.
  virtual int32_t Execute();
  virtual void Run() = 0;

  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  // The exit code; meaningful once IsDone.
  int32_t GetResult() const { return m_result.load(std::memory_order_acquire); }

  static bool ThreadsAvailable();
  // Gives the rest of the time slice to other threads.
  static void Yield();
  static uint32_t GetCurrentThreadID();
  // The thread object registered with the calling thread's id, with one
  // reference added for the caller; null when there is none.
  static XThread* GetCurrentThread();
  static XThread* FindThread(uint32_t id);
  // Suspends every registered thread that is not done, hands each to the
  // visitor, resumes them. Never suspends or visits the calling thread's own.
  static void VisitAllThreads(XThreadVisitor& visitor);
  // Registered thread objects (for tests).
  static int32_t RegisteredCount();

 protected:
  // Takes the entry out of the registry, then deletes the object.
  void OnLastReference() override;

 private:
  void Unregister();

  std::atomic<bool> m_done{false};
  std::atomic<int32_t> m_result{0};
  std::unique_ptr<platform::GatedThread> m_thread;
};

#pragma once
// Work that must not run inside the current call, or that arrives from
// another thread, posted to one process-wide first-in, first-out queue. The
// main thread drains the queue after each message and on each idle pass.

#include <functional>

class CException;

class XPostedCallback {
 public:
  XPostedCallback() = default;
  virtual ~XPostedCallback() = default;
  XPostedCallback(const XPostedCallback&) = delete;
  XPostedCallback& operator=(const XPostedCallback&) = delete;

  // Queues this callback behind those already waiting; any thread may post.
  // The queue owns it until the drain has taken it; a callback that is still
  // waiting is not queued a second time. When it cannot be queued (out of
  // memory) a callback that deletes itself after its call is deleted.
  virtual void Post();
  virtual void OnCallback() = 0;

  // Whether the drain deletes the callback after running it (the default).
  bool GetDeleteAfterCall() const { return m_deleteAfterCall; }

 protected:
  void SetDeleteAfterCall(bool deleteAfterCall) { m_deleteAfterCall = deleteAfterCall; }

 private:
  friend bool DrainPostedCallbacks();
  bool m_deleteAfterCall = true;
  bool m_queued = false;  // guarded by the queue's lock
};

// Runs queued callbacks, oldest first, until the queue is empty, also those
// posted meanwhile. True when at least one ran to its end. Main thread only.
bool DrainPostedCallbacks();

// The application's handler for an exception out of a posted callback (the
// flag is 1 for the drain); without one the exception is traced and dropped.
using XCallbackExceptionHandler = std::function<void(CException& e, int flag)>;
void SetCallbackExceptionHandler(XCallbackExceptionHandler handler);

#include "framework/appbase/XPostedCallback.h"

#include <atomic>
#include <new>

#include "framework/core/XPtrList.h"
#include "framework/core/XSync.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/Wakeup.h"

namespace {

struct CallbackQueue {
  XInProcessMutex mutex{false};
  // Posts go in at the head, the drain takes from the tail.
  XPtrList<XPostedCallback*> list;
  // Read without the lock for the drain's emptiness test.
  std::atomic<int32_t> count{0};
  XCallbackExceptionHandler handler;
};

// Never destroyed: a worker thread may still post while the program exits.
CallbackQueue& Queue() {
  static CallbackQueue* queue = new CallbackQueue;
  return *queue;
}

class QueueLock {
 public:
  explicit QueueLock(XInProcessMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
  ~QueueLock() { m_mutex.Unlock(); }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;

 private:
  XInProcessMutex& m_mutex;
};

void Report(CException& e) {
  CallbackQueue& queue = Queue();
  if (queue.handler) {
    queue.handler(e, 1);
    return;
  }
  XTrace("XException", "%s in a posted callback.\n", e.what());
}

}  // namespace

void XPostedCallback::Post() {
  CallbackQueue& queue = Queue();
  {
    QueueLock lock(queue.mutex);
    if (m_queued) {
      XTrace("XWarning", "A posted callback was posted again while it waited.\n");
      return;
    }
    try {
      queue.list.AddHead(this);
    } catch (...) {
      // The poster gave the callback up: one that could not be queued goes.
      if (m_deleteAfterCall) delete this;
      throw;
    }
    m_queued = true;
    ++queue.count;
  }
  platform::Wakeup();
}

bool DrainPostedCallbacks() {
  CallbackQueue& queue = Queue();
  bool ran = false;
  while (queue.count.load(std::memory_order_acquire) > 0) {
    XPostedCallback* callback;
    {
      QueueLock lock(queue.mutex);
      callback = queue.list.RemoveTail();
      callback->m_queued = false;
      --queue.count;
    }
    bool deleteAfterCall = callback->m_deleteAfterCall;
    try {
      callback->OnCallback();
      ran = true;
    } catch (CException& e) {
      Report(e);
    } catch (const std::bad_alloc&) {
      CMemoryException e;
      Report(e);
    } catch (const std::exception& e) {
      XTrace("XException", "%s in a posted callback.\n", e.what());
      CException plain;
      Report(plain);
    }
    if (deleteAfterCall) delete callback;
  }
  return ran;
}

void SetCallbackExceptionHandler(XCallbackExceptionHandler handler) {
  Queue().handler = std::move(handler);
}

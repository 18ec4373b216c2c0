#include "framework/core/XThread.h"

#include <list>
#include <vector>

#include "framework/core/XSync.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace {

struct ZThreadEntry {
  XThread* thread;
  uint32_t id;
};

struct ZThreadRegistry {
  XInProcessMutex mutex;
  std::list<ZThreadEntry> entries;
};

// Made on first use and never destroyed: a thread that ends while the
// process exits may still take its entry out.
ZThreadRegistry& Registry() {
  static auto* registry = new ZThreadRegistry;
  return *registry;
}

class RegistryLock {
 public:
  RegistryLock() { Registry().mutex.Lock(); }
  ~RegistryLock() { Registry().mutex.Unlock(); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
};

// The thread object whose body runs on this thread, if any.
thread_local XThread* t_running = nullptr;

}  // namespace

XThread::XThread() : XReferenceCounted(2) {
  {
    RegistryLock lock;
    Registry().entries.push_back({this, GetCurrentThreadID()});
  }
  try {
    m_thread = std::make_unique<platform::GatedThread>([this] {
      t_running = this;
      Execute();
    });
  } catch (...) {
    Unregister();
    throw;
  }
}

XThread::~XThread() {
  // Normally gone already; not when a subclass constructor threw.
  Unregister();
  m_thread.reset();
}

void XThread::Unregister() {
  RegistryLock lock;
  auto& entries = Registry().entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->thread != this) continue;
    entries.erase(it);
    return;
  }
}

void XThread::OnLastReference() {
  Unregister();
  delete this;
}

int32_t XThread::Suspend() {
  return m_thread->Suspend();
}

int32_t XThread::Resume() {
  return m_thread->Resume();
}

void XThread::Sleep(uint32_t ms) {
  platform::SleepMilliseconds(ms);
}

void XThread::Start() {
  m_thread->Resume();
}

int32_t XThread::Execute() {
  try {
    Run();
  } catch (const XCancelActionException&) {
    m_result.store(2, std::memory_order_release);
  } catch (const CException&) {
    m_result.store(1, std::memory_order_release);
  }
  m_done.store(true, std::memory_order_release);
  const int32_t exitCode = GetResult();
  RemoveReference();
  return exitCode;
}

bool XThread::ThreadsAvailable() {
  return platform::ThreadsAvailable();
}

void XThread::Yield() {
  platform::YieldThread();
}

uint32_t XThread::GetCurrentThreadID() {
  return platform::CurrentThreadId();
}

XThread* XThread::GetCurrentThread() {
  return FindThread(GetCurrentThreadID());
}

XThread* XThread::FindThread(uint32_t id) {
  RegistryLock lock;
  for (const ZThreadEntry& entry : Registry().entries) {
    // An object whose count already reached 0 is being deleted: skip it.
    if (entry.id == id && entry.thread->AddReferenceIfLive()) return entry.thread;
  }
  return nullptr;
}

void XThread::VisitAllThreads(XThreadVisitor& visitor) {
  RegistryLock lock;
  auto& entries = Registry().entries;
  // The registry holds creators' ids, so a lookup by the caller's id finds
  // a thread the caller made, not the caller: its own object is skipped
  // through t_running instead.
  auto skipped = [](XThread* t) { return t == t_running || t->IsDone(); };
  std::vector<XThread*> suspended;
  for (const ZThreadEntry& entry : entries) {
    if (skipped(entry.thread)) continue;
    entry.thread->Suspend();
    suspended.push_back(entry.thread);
  }
  for (const ZThreadEntry& entry : entries)
    if (!skipped(entry.thread)) visitor.VisitThread(entry.thread);
  // Resume exactly those suspended, even one that ended meanwhile.
  for (XThread* t : suspended) t->Resume();
}

int32_t XThread::RegisteredCount() {
  RegistryLock lock;
  return static_cast<int32_t>(Registry().entries.size());
}

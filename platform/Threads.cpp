#include "platform/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/Exceptions.h"

namespace platform {

namespace {
std::atomic<bool> g_noThreads{false};
std::atomic<uint32_t> g_nextId{1};
}  // namespace

bool ThreadsAvailable() {
  return !g_noThreads.load();
}

uint32_t CurrentThreadId() {
  thread_local uint32_t id = g_nextId.fetch_add(1);
  return id;
}

void SleepMilliseconds(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void YieldThread() {
  std::this_thread::yield();
}

struct GatedThread::Gate {
  std::mutex mutex;
  std::condition_variable opened;
  int32_t suspendCount = 1;
  bool open = false;
  bool cancelled = false;
};

GatedThread::GatedThread(std::function<void()> body) : m_gate(std::make_shared<Gate>()) {
  if (!ThreadsAvailable()) throw CResourceException();
  // The thread owns its body and a share of the gate, so it never touches
  // this object once the body runs: the body may well delete it.
  auto run = [gate = m_gate, body = std::move(body)] {
    {
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
      if (gate->cancelled) return;
    }
    body();
  };
  try {
    m_thread = std::thread(std::move(run));
  } catch (const std::system_error&) {
    throw CResourceException();
  }
}

GatedThread::~GatedThread() {
  {
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    if (!m_gate->open) {
      m_gate->open = true;
      m_gate->cancelled = true;
    }
  }
  m_gate->opened.notify_all();
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id())
    m_thread.detach();
  else
    m_thread.join();
}

int32_t GatedThread::Suspend() {
  std::lock_guard<std::mutex> lock(m_gate->mutex);
  return m_gate->suspendCount++;
}

int32_t GatedThread::Resume() {
  // Once the gate opens, the body may delete this object at any moment:
  // from then on only the local share of the gate is touched.
  std::shared_ptr<Gate> gate = m_gate;
  std::lock_guard<std::mutex> lock(gate->mutex);
  const int32_t previous = gate->suspendCount;
  if (previous == 0) return 0;
  if (--gate->suspendCount > 0 || gate->open) return previous;
  gate->open = true;
  gate->opened.notify_all();
  return previous;
}

bool GatedThread::Started() const {
  std::lock_guard<std::mutex> lock(m_gate->mutex);
  return m_gate->open && !m_gate->cancelled;
}

ScopedNoThreads::ScopedNoThreads() : m_previous(g_noThreads.exchange(true)) {}
ScopedNoThreads::~ScopedNoThreads() {
  g_noThreads = m_previous;
}

}  // namespace platform

/*
 * Wraps the C heap so that a failed allocation can be retried by one process-wide handler, and so
 * that failures can be injected on demand. Malloc and Realloc ask ShouldFail first; Allocate loops
 * on Malloc, while operator new reaches the same handler through NewFailed. Handler and counters
 * are atomics shared by all callers, and a mutex guards the swap of the new handler.
 */
#include "platform/Alloc.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/Exceptions.h"

namespace platform {

namespace {
std::atomic<bool> g_armed{false};
std::atomic<int> g_pass{0};
std::atomic<int> g_fail{0};
std::atomic<int> g_failures{0};

// With passFirst 2 and failCount 1, g_pass reads 2, 1, 0: two calls succeed, the third fails and
// takes g_fail to 0, and later ones succeed. A negative g_fail is not counted down, so the failing
// goes on.
bool ShouldFail() {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  if (g_pass.fetch_sub(1) > 0) return false;
  int left = g_fail.load();
  if (left == 0) return false;
  if (left > 0) g_fail.fetch_sub(1);
  ++g_failures;
  return true;
}

std::atomic<AllocFailureHandler> g_handler{nullptr};
std::mutex g_hookMutex;
bool g_newHooked = false;
std::new_handler g_previousNew = nullptr;

// operator new's failure path: the installed handler first (asked for one
// byte, as new does not tell the size), then whatever new handler was there
// before; out of memory is CMemoryException.
void NewFailed() {
  AllocFailureHandler handler = g_handler.load();
  // Returning makes operator new try again.
  if (handler && handler(1)) return;
  if (g_previousNew) {
    g_previousNew();
    return;
  }
  throw CMemoryException();
}

void HookOperatorNew(bool on) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  // Hooking twice would save NewFailed as its own predecessor, and it would then call itself
  // without end.
  if (on == g_newHooked) return;
  if (on)
    g_previousNew = std::set_new_handler(NewFailed);
  else
    std::set_new_handler(g_previousNew);
  g_newHooked = on;
}
}  // namespace

AllocFailureHandler SetAllocFailureHandler(AllocFailureHandler handler) {
  AllocFailureHandler previous = g_handler.exchange(handler);
  HookOperatorNew(handler != nullptr);
  return previous;
}

AllocFailureHandler GetAllocFailureHandler() {
  return g_handler.load();
}

void* Allocate(size_t size) {
  for (;;) {
    if (void* block = Malloc(size)) return block;
    AllocFailureHandler handler = g_handler.load();
    if (!handler || !handler(size)) throw CMemoryException();
  }
}

void* Realloc(void* block, size_t size) {
  if (ShouldFail()) return nullptr;
  // Size 0 asks for one byte, so null can only mean failure and the old block is not freed.
  return std::realloc(block, size ? size : 1);
}

void* Malloc(size_t size) {
  if (ShouldFail()) return nullptr;
  return std::malloc(size ? size : 1);
}

void Free(void* block) { std::free(block); }

ScopedAllocFailure::ScopedAllocFailure(int passFirst, int failCount) {
  g_pass = passFirst;
  g_fail = failCount;
  g_failures = 0;
  g_armed = true;
}

ScopedAllocFailure::~ScopedAllocFailure() { g_armed = false; }

int ScopedAllocFailure::Failures() const { return g_failures.load(); }

}  // namespace platform

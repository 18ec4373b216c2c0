#include "platform/Alloc.h"

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<bool> g_armed{false};
std::atomic<int> g_pass{0};
std::atomic<int> g_fail{0};
std::atomic<int> g_failures{0};

bool ShouldFail() {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  if (g_pass.fetch_sub(1) > 0) return false;
  int left = g_fail.load();
  if (left == 0) return false;
  if (left > 0) g_fail.fetch_sub(1);
  ++g_failures;
  return true;
}
}  // namespace

void* Realloc(void* block, size_t size) {
  if (ShouldFail()) return nullptr;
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

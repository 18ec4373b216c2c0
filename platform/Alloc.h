#pragma once
// Raw heap blocks for the framework's own buffers, with failure injection so
// that tests can reach the out-of-memory paths Linux seldom takes.

#include <cstddef>

namespace platform {

// Like realloc/malloc/free; answer null when the allocation fails.
void* Realloc(void* block, size_t size);
void* Malloc(size_t size);
void Free(void* block);

// While it lives, lets `passFirst` allocations succeed and then fails the
// next `failCount` (-1: every one after them).
class ScopedAllocFailure {
 public:
  explicit ScopedAllocFailure(int passFirst = 0, int failCount = -1);
  ~ScopedAllocFailure();
  ScopedAllocFailure(const ScopedAllocFailure&) = delete;
  ScopedAllocFailure& operator=(const ScopedAllocFailure&) = delete;
  int Failures() const;
};

}  // namespace platform

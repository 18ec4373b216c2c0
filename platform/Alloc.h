#pragma once
// Raw heap blocks for the framework's own buffers, with failure injection so
// that tests can reach the out-of-memory paths Linux seldom takes.

#include <cstddef>

namespace platform {

// Like realloc/malloc/free; answer null when the allocation fails.
void* Realloc(void* block, size_t size);
void* Malloc(size_t size);
void Free(void* block);

// The process's allocation-failure handler: it gets the size that failed and
// answers non-zero to have the allocation tried again.
using AllocFailureHandler = int (*)(size_t size);

// Installs a handler (null: none) and answers the one it replaces. While one
// is installed, a failed operator new asks it too (with size 1, since new
// does not tell), and throws CMemoryException when it gives up.
AllocFailureHandler SetAllocFailureHandler(AllocFailureHandler handler);
AllocFailureHandler GetAllocFailureHandler();

// Malloc that never answers null: after a failure it asks the handler and
// tries again while the handler answers non-zero; then it throws
// CMemoryException. Blocks are released with Free.
void* Allocate(size_t size);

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

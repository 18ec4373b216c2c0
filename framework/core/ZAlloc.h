#pragma once
// Heap blocks for the framework containers' nodes and slots. Running out of
// memory raises CMemoryException, never a null pointer, and the blocks come
// from the platform heap so tests can inject failures.

#include <cstddef>

void* ZAllocate(size_t bytes);
void ZFree(void* block) noexcept;

// A base whose objects live on that heap.
struct ZHeapAllocated {
  static void* operator new(size_t bytes) { return ZAllocate(bytes); }
  static void operator delete(void* block) noexcept { ZFree(block); }
};

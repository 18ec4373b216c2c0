/*
 * Takes blocks from the platform heap and turns a null result into CMemoryException.
 */
#include "framework/core/ZAlloc.h"

#include "platform/Alloc.h"
#include "platform/Exceptions.h"

void* ZAllocate(size_t bytes) {
  void* block = platform::Malloc(bytes);
  if (!block) throw CMemoryException();
  return block;
}

void ZFree(void* block) noexcept {
  platform::Free(block);
}

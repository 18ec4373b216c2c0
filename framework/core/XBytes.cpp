/*
 * Wraps memset and memmove for signed counts, testing the sign before the cast, since -1 would
 * become a huge size_t.
 */
#include "framework/core/XBytes.h"

#include <cstring>

void XZeroBytes(void* p, int32_t n) {
  if (n > 0) std::memset(p, 0, static_cast<size_t>(n));
}

void XMoveBytes(void* destination, const void* source, int32_t n) {
  if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

/*
 * Reverses a value's bytes in place through unsigned char access, which needs no alignment.
 */
#include "framework/core/XByteOrder.h"

#include <utility>

void SwapBytes16InPlace(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[1]);
}

void SwapBytes32InPlace(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

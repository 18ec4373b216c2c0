#pragma once
// Reverses the bytes of a 16-bit or 32-bit value in place, for values read
// from a stream written in the other byte order.

#include <cstdint>

#include "framework/core/XByteOrder.h"

inline void XSwapBytes(int16_t& v) {
  SwapBytes16InPlace(&v);
}
inline void XSwapBytes(uint16_t& v) {
  SwapBytes16InPlace(&v);
}
inline void XSwapBytes(int32_t& v) {
  SwapBytes32InPlace(&v);
}
inline void XSwapBytes(uint32_t& v) {
  SwapBytes32InPlace(&v);
}

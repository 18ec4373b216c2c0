#pragma once
// Scaled lengths of the animations: the length taken as a signed 16-bit
// value times the 16.16 factor, cut to the integer part (floor).

#include <cstdint>

#include "framework/core/XFixed.h"

inline int32_t XScaledLength(int32_t length, XFixed scale) {
  return (scale * static_cast<int16_t>(length)).ToLong();
}

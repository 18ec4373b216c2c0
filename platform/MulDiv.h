#pragma once
// a x b / c computed in 64 bits and rounded to the nearest integer (halves
// away from zero), as the system's scaling call does; -1 when c is 0 or the
// result does not fit in 32 bits.

#include <cstdint>

namespace platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace platform

#pragma once
// a x b / c from a 64-bit product, rounded half away from zero; -1 when c
// is 0 or the result does not fit in 32 bits.

#include <cstdint>

namespace platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace platform

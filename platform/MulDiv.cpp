#include "platform/MulDiv.h"

#include <cstdlib>

namespace platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // Magnitudes: |a x b| < 2^62 and |c| <= 2^31, so nothing overflows.
  const uint64_t magnitude =
      product < 0 ? static_cast<uint64_t>(-(product + 1)) + 1 : static_cast<uint64_t>(product);
  const uint64_t divisor = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c)));
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (negative ? quotient > 0x80000000ULL : quotient > 0x7FFFFFFFULL) return -1;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(quotient)) : static_cast<int32_t>(quotient);
}

}  // namespace platform

/*
 * Works on unsigned magnitudes and restores the sign last, so both signs round alike.
 */
#include "platform/MulDiv.h"

#include <cstdlib>
#include <limits>

namespace platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = int64_t{a} * b;
  bool negative = (product < 0) != (c < 0);
  uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
  uint64_t divisor = static_cast<uint64_t>(std::llabs(int64_t{c}));
  // Adding half the divisor rounds the truncating division: (10 + 4 / 2) / 4 is 3.
  uint64_t q = (magnitude + divisor / 2) / divisor;
  if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

}  // namespace platform

/*
 * Starts a map with each of its 256 entries mapping to itself.
 */
#include "toolkit/T_FontColorMap.h"

T_FontColorMap::T_FontColorMap(int16_t depth_) : depth(depth_), entries(kEntryCount) {
  for (uint16_t i = 0; i < kEntryCount; ++i) entries[i] = int16_t(i);
}

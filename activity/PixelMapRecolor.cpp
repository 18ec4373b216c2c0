/*
 * Rewrites palette indexes in place, under a lock held for the whole walk.
 */
#include "activity/PixelMapRecolor.h"

#include "framework/core/XLockable.h"
#include "framework/graphics/XPixelMap.h"

void CheckerPixelMap(XPixelMap& map) {
  const XSize size = map.GetSize();
  XLockGuard lock(map);
  for (int32_t y = 0; y < size.height; ++y) {
    uint8_t* row = map.GetPixelAddress(0, y);
    for (int32_t x = (y % 2 == 0) ? 1 : 0; x < size.width; x += 2) row[x] = 0;
  }
}

void ReplacePixelColor(XPixelMap& map, uint8_t from, uint8_t to) {
  const XSize size = map.GetSize();
  XLockGuard lock(map);
  for (int32_t y = 0; y < size.height; ++y) {
    // The address is fetched anew for each row, because rows can be padded in memory and do not
    // follow each other directly.
    uint8_t* row = map.GetPixelAddress(0, y);
    for (int32_t x = 0; x < size.width; ++x)
      if (row[x] == from) row[x] = to;
  }
}

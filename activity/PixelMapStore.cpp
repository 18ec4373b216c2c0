/*
 * Writes and reads pixel maps row by row, so that memory padding never reaches the stream. Reading
 * checks both sides and the remaining length before it allocates.
 */
#include "activity/PixelMapStore.h"

#include <memory>

#include "framework/core/XInStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

int32_t CheckedSide(uint32_t side) {
  // Compared while still unsigned: 0xFFFFFFFF is refused here instead of becoming -1 in the cast.
  if (side == 0 || side > uint32_t(kMaxStoredPixelMapSide)) {
    XTrace("XWarning", "A stored picture claims a side of %u pixels.\n", side);
    throw CFileException(CFileException::invalidFile);
  }
  return int32_t(side);
}

}  // namespace

void WritePixelMap(XOutStream& s, XPixelMap& map) {
  const XSize size = map.GetSize();
  s.WriteULong(uint32_t(size.width));
  s.WriteULong(uint32_t(size.height));
  XLockGuard lock(map);
  for (int32_t y = 0; y < size.height; ++y) s.Write(map.GetPixelAddress(0, y), size.width);
}

XPixelMap* ReadPixelMap(XInStream& s) {
  const int32_t width = CheckedSide(s.ReadULong());
  const int32_t height = CheckedSide(s.ReadULong());
  s.RequireRemaining(int64_t(width) * height);
  // Held by a unique_ptr so that a read that throws halfway frees the map; release() hands it over
  // only once it is filled.
  auto map = std::make_unique<XPixelMap>(XSize(width, height));
  {
    XLockGuard lock(*map);
    for (int32_t y = 0; y < height; ++y) s.Read(map->GetPixelAddress(0, y), width);
  }
  return map.release();
}

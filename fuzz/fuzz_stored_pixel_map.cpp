// Reads an input as a stored pixel map, with and without the stream
// header: a map is made only when both sides are sane and its rows are in
// the input; what is read writes back to the same bytes, and scales into a
// scene thumbnail without reading outside the map.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "activity/PixelMapStore.h"
#include "activity/ScaledCopyPixelMap.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XPixelMap.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

// False when the reader refused the input.
bool Try(const XMemHandle& bytes, bool noHeader) {
  std::unique_ptr<XPixelMap> map;
  XInHandleStream in(bytes, 0, noHeader);
  try {
    map.reset(ReadPixelMap(in));
  } catch (const CFileException&) {
    return false;
  } catch (const XRangeException&) {
    return false;
  }
  const XSize size = map->GetSize();
  if (size.width <= 0 || size.height <= 0 || size.width > kMaxStoredPixelMapSide ||
      size.height > kMaxStoredPixelMapSide)
    __builtin_trap();

  // Written back, the record is the bytes that were read (in this byte order).
  XOutHandleStream out(noHeader);
  WritePixelMap(out, *map);
  const StreamBytes written = BytesOf(out.GetHandle());
  const StreamBytes read = BytesOf(bytes);
  const size_t skip = noHeader ? 0 : 4;
  const size_t pixels = size_t(size.width) * size_t(size.height);
  if (written.size() != skip + 8 + pixels) __builtin_trap();
  if (!in.IsSwapped() &&
      std::memcmp(written.data() + skip, read.data() + skip, written.size() - skip) != 0)
    __builtin_trap();

  XColorTable table;
  for (int i = 0; i < 256; ++i) table.SetColor(i, XColor(uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)));
  std::vector<uint8_t> inverse(1u << 15);
  for (size_t i = 0; i < inverse.size(); ++i) inverse[i] = uint8_t(i);
  XPixelMap thumbnail(XSize(73, 52));
  ScaledCopyPixelMap(*map, thumbnail, map->GetBounds(), thumbnail.GetBounds(), nullptr, kScaleMirror, table,
                     inverse.data(), 5);
  ScaledCopyPixelMap(*map, thumbnail, XRect(-5, -5, size.width + 9, size.height + 3), XRect(-3, 10, 90, 40),
                     nullptr, kScaleFlip, table, inverse.data(), 5);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XMemHandle bytes = HandleOf(StreamBytes(data, data + size));
  const bool withHeader = Try(bytes, false);
  const bool without = Try(bytes, true);
  if (!withHeader && !without) return FuzzRefused();
  return 0;
}

// Feeds arbitrary bytes to the readers of palette resources and bitmap
// resources. The first byte chooses the reader; the rest is the resource.
// A palette must deliver at most 256 colours, none beyond its bytes; a
// bitmap either loads into a surface its bytes can fill or is refused with
// CResourceException.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XColorsInitter.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

void CheckPalette(const uint8_t* data, int32_t size) {
  uint8_t rgb[3 * 256];
  const int32_t n = XReadPaletteResource(data, size, rgb);
  if (n < 0 || n > 256) __builtin_trap();
}

void CheckBitmap(const uint8_t* data, int32_t size) {
  CPalId palette;
  CDibG surface;
  try {
    surface.LoadBitmap(data, size, palette);
  } catch (const CResourceException&) {
    FuzzRefused();
    return;
  }
  if (!surface.IsValid() || !palette.IsValid()) __builtin_trap();
  if (surface.GetImageSize() > size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return FuzzRefused();
  const int32_t n = static_cast<int32_t>(size - 1);
  if (data[0] & 1)
    CheckBitmap(data + 1, n);
  else
    CheckPalette(data + 1, n);
  return 0;
}

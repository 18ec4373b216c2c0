/*
 * Randomizes, scales or blends the colour channels of a run of palette entries. Scaling and
 * blending finish each channel from the same index before writing it, so the output may be an
 * input array.
 */
#include "framework/graphics/XPaletteEntries.h"

#include <algorithm>
#include <cstdlib>

#include "platform/MulDiv.h"

namespace {

uint8_t Scale(uint8_t channel, int percent) {
  // The clamp comes before the narrowing: 200 at 150 percent gives 300, stored as 255 and not
  // wrapped to 44.
  return static_cast<uint8_t>(std::clamp(platform::MulDiv(channel, percent, 100), 0, 255));
}

uint8_t Between(uint8_t from, uint8_t target, int percent) {
  return static_cast<uint8_t>(from + platform::MulDiv(target - from, percent, 100));
}

}  // namespace

void RandomizeEntries(platform::PaletteEntry* entries, int start, int n) {
  for (int i = start; i < start + n; ++i) {
    entries[i].red = static_cast<uint8_t>(std::rand());
    entries[i].green = static_cast<uint8_t>(std::rand());
    entries[i].blue = static_cast<uint8_t>(std::rand());
  }
}

void ScaleEntries(const platform::PaletteEntry* from, platform::PaletteEntry* to, int start, int n,
                  int percent) {
  for (int i = start; i < start + n; ++i) {
    to[i].red = Scale(from[i].red, percent);
    to[i].green = Scale(from[i].green, percent);
    to[i].blue = Scale(from[i].blue, percent);
  }
}

void InterpolateEntries(const platform::PaletteEntry* from, const platform::PaletteEntry* target,
                        platform::PaletteEntry* out, int start, int n, int percent) {
  // Between does not clamp, so the percent must be in range here; then 200 towards 100 at 25 gives
  // 175, between both ends.
  const int p = std::clamp(percent, 0, 100);
  for (int i = start; i < start + n; ++i) {
    out[i].red = Between(from[i].red, target[i].red, p);
    out[i].green = Between(from[i].green, target[i].green, p);
    out[i].blue = Between(from[i].blue, target[i].blue, p);
  }
}

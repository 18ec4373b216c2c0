#pragma once
// The inverse colour map: for every RGB value quantised to `bits` bits per
// channel, the index of the nearest colour of a colour list. The cell of
// (r, g, b) is (r >> (8 - bits)) n n + (g >> (8 - bits)) n + (b >> (8 - bits)),
// n = 2^bits; each cell holds the colour nearest to the cell's centre
// (squared distance), the lowest index winning ties.

#include <cstdint>

// colors: count triples red, green, blue. distances and map: (2^bits)^3
// entries each (distances is scratch). bits from 1 to 8; count from 0 to
// 256 (no colour leaves the map as it was).
void BuildInverseColorMap(int count, const uint8_t* colors, int bits, uint32_t* distances, uint8_t* map);

// The cell of a colour for a map of `bits` bits per channel.
constexpr uint32_t XInverseMapCell(uint8_t red, uint8_t green, uint8_t blue, int bits) {
  const int shift = 8 - bits;
  return (static_cast<uint32_t>(red >> shift) << (2 * bits)) |
         (static_cast<uint32_t>(green >> shift) << bits) | static_cast<uint32_t>(blue >> shift);
}

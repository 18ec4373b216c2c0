#pragma once
// The description of an 8-bit device-independent bitmap: a 40-byte header
// and a colour table of 256 four-byte entries (1064 bytes in all). A
// negative height marks rows stored top-down. The colour table holds
// either colours (blue, green, red, 0) or, for pixels given as palette
// indices, 256 16-bit indices in its first 512 bytes.

#include <array>
#include <cstdint>
#include <cstring>

struct XDibInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
static_assert(sizeof(XDibInfoHeader) == 40);

// How a bitmap's colour table is read by the device that shows it.
inline constexpr int kDibRgbColors = 0;  // colours
inline constexpr int kDibPalColors = 1;  // indices into the device's palette

struct XDibInfo {
  XDibInfoHeader header;
  std::array<uint8_t, 1024> colors{};

  void SetColor(int index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* q = &colors[4 * index];
    q[0] = blue;
    q[1] = green;
    q[2] = red;
    q[3] = 0;
  }
  uint8_t Red(int index) const { return colors[4 * index + 2]; }
  uint8_t Green(int index) const { return colors[4 * index + 1]; }
  uint8_t Blue(int index) const { return colors[4 * index]; }
  // Indices 0..255 as 16-bit values (two per four-byte entry).
  void SetIndexTable() { colors = IndexTable(); }
  bool HoldsIndexTable() const { return colors == IndexTable(); }
  static const std::array<uint8_t, 1024>& IndexTable() {
    static const std::array<uint8_t, 1024> table = [] {
      std::array<uint8_t, 1024> t{};
      for (uint16_t i = 0; i < 256; ++i) std::memcpy(&t[2 * i], &i, 2);
      return t;
    }();
    return table;
  }
  uint16_t Index(int i) const {
    uint16_t v;
    std::memcpy(&v, &colors[2 * i], 2);
    return v;
  }
};
static_assert(sizeof(XDibInfo) == 1064);

// The bytes of one row of 8-bit pixels: the width rounded up to 4 bytes.
constexpr int64_t XDibRowBytes(int64_t width) {
  return width > 0 ? ((width * 8 + 31) / 32) * 4 : 0;
}

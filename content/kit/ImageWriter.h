#pragma once
// Writes 8-bit pictures as the two image resources the program reads: PCX
// files ('PCX ', always little-endian) and GCD images ('IMG ', a 68-byte
// header in the container's byte order in front of PCX-coded rows). Rows
// are coded on their own (no run crosses a row's end) and padded with 0 to
// the bytes per line.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

// Pixels row by row, width x height values.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  Bytes pixels;

  uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Red, green, blue for each of 256 entries.
using Palette = std::array<uint8_t, 768>;
// Entry i is (i, i, i).
Palette GreyPalette();

// Run-length codes the rows, each padded to bytesPerLine values (0 means
// the width rounded up to even). Throws std::invalid_argument when the
// bytes per line are fewer than the width.
Bytes EncodePcxRows(const Picture& picture, int32_t bytesPerLine = 0);

struct PcxOptions {
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t bytesPerLine = 0;  // 0: the width rounded up to even
  Palette palette = GreyPalette();
};
// The 128-byte header, the coded rows, the marker 0x0C and the palette.
Bytes WritePcx(const Picture& picture, const PcxOptions& options = {});

struct GcdOptions {
  uint32_t paletteId = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t bytesPerLine = 0;  // 0: the width rounded up to even
  ByteOrder order = ByteOrder::little;
  uint16_t dataOffset = 36;  // the coded rows start at 32 + this
};
Bytes WriteGcd(const Picture& picture, const GcdOptions& options = {});

// A picture from a file of raw 8-bit pixels; throws std::runtime_error when
// the file does not hold exactly width x height bytes.
Picture ReadRawPicture(const std::string& hostPath, int32_t width, int32_t height);
// A palette from a file of 768 bytes; throws std::runtime_error otherwise.
Palette ReadRawPalette(const std::string& hostPath);

// Adds the manifest generators "pcx" and "gcd" (see the .cpp).
void RegisterImageGenerators();

}  // namespace kit

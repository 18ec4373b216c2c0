#pragma once
// Writes palette resources ('PAL ') and 8-bit Windows bitmaps (files and
// bitmap resources) for tests and sample content. Everything little-endian.

#include <cstdint>
#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// A 'PAL ' resource of the colours in the layout (1 RGB, 2 RGB and a pad
// byte, 3 BGR, 4 BGR and a pad byte; any other value is written with 3
// bytes a colour). The count field is the number of colours unless given.
Bytes WritePaletteResource(const std::vector<Rgb>& colors, uint16_t layout, int countField = -1);

// An 8-bit picture: rows top-down, width bytes each, and up to 256 colours.
struct Bitmap {
  int32_t width = 0;
  int32_t height = 0;
  Bytes pixels;
  std::vector<Rgb> colors;
};

// A bitmap resource: the 40-byte header, 256 colour quads and the rows
// bottom-up, each padded to 4 bytes.
Bytes WriteBitmapResource(const Bitmap& bitmap);
// A BMP file: the 14-byte file header, then the bitmap resource's bytes.
Bytes WriteBmpFile(const Bitmap& bitmap);

}  // namespace kit

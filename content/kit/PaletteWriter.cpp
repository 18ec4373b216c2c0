/*
 * Builds palette and 8-bit bitmap resources by appending bytes, low byte first on any machine.
 * WriteBitmapResource makes the header, colour table and rows, and WriteBmpFile puts a file header
 * in front of that same result.
 */
#include "content/kit/PaletteWriter.h"

namespace kit {

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rounds a row up to a multiple of 4 bytes: width 5 gives 71 / 32 = 2, so 8 bytes, and width 4
// gives 63 / 32 = 1, so 4.
int32_t RowBytes(int32_t width) {
  return ((width * 8 + 31) / 32) * 4;
}

}  // namespace

Bytes WritePaletteResource(const std::vector<Rgb>& colors, uint16_t layout, int countField) {
  Bytes out(4, 0);
  // A count passed in changes this field only; all the colours are written regardless.
  Put16(out, countField < 0 ? static_cast<uint32_t>(colors.size()) : static_cast<uint32_t>(countField));
  Put16(out, layout);
  // Eight bytes are written so far; zeros fill up to 18, where the colours begin.
  out.resize(18, 0);
  const bool reversed = layout == 3 || layout == 4;
  const bool padded = layout == 2 || layout == 4;
  for (const Rgb& c : colors) {
    out.push_back(reversed ? c.blue : c.red);
    out.push_back(c.green);
    out.push_back(reversed ? c.red : c.blue);
    if (padded) out.push_back(0);
  }
  return out;
}

Bytes WriteBitmapResource(const Bitmap& bitmap) {
  Bytes out;
  const int32_t rowBytes = RowBytes(bitmap.width);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(bitmap.width));
  Put32(out, static_cast<uint32_t>(bitmap.height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // no compression
  Put32(out, static_cast<uint32_t>(rowBytes * bitmap.height));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // The table has 256 entries whatever is given: a short list is filled up with black and colours
  // past 256 are dropped.
  for (size_t i = 0; i < 256; ++i) {
    Rgb c = i < bitmap.colors.size() ? bitmap.colors[i] : Rgb{};
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  for (int32_t y = bitmap.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < rowBytes; ++x) {
      size_t at = static_cast<size_t>(y) * bitmap.width + x;
      // Row padding and pixels missing from a short vector both come out as 0.
      out.push_back(x < bitmap.width && at < bitmap.pixels.size() ? bitmap.pixels[at] : 0);
    }
  }
  return out;
}

Bytes WriteBmpFile(const Bitmap& bitmap) {
  Bytes body = WriteBitmapResource(bitmap);
  Bytes out{'B', 'M'};
  Put32(out, static_cast<uint32_t>(14 + body.size()));
  Put32(out, 0);
  // 14 for the file header, 40 for the bitmap header and 256 * 4 = 1024 for the colours.
  Put32(out, 14 + 40 + 1024);  // where the pixels start
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace kit

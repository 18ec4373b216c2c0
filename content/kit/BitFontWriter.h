#pragma once
// Writer of bitmap font resources: a glyph picture and its index text of
// the same id. Glyphs stand in up to ten rows; column 0 marks each glyph
// row, every cell is closed on its right by a marker pixel, and marker
// pixels above and below a cell's last column bound the glyph. Fonts can
// also be rendered from an outline face with FreeType, one ink value.

#include <cstdint>
#include <string>
#include <vector>

#include "content/kit/ImageWriter.h"

namespace kit {

struct BitGlyph {
  uint8_t ch = 0;
  int32_t width = 1;    // at least 1
  int32_t ascent = 0;   // rows above the baseline row
  int32_t descent = 0;  // rows below it
  // width x (ascent + 1 + descent) values, the top row first; 0 is
  // transparent and the marker values must not occur.
  Bytes pixels;
};

struct BitFontSheet {
  Picture picture;
  std::string indexText;
};

struct BitFontOptions {
  int32_t pointSize = 12;
  bool writePointSize = true;
  uint8_t underlineColor = 0;
  uint8_t glyphMarker = 2;
  uint8_t baselineMarker = 0;  // 0: none
};

// A glyph whose every pixel is the ink value.
inline BitGlyph SolidGlyph(char ch, int32_t width, int32_t ascent, int32_t descent, uint8_t ink = 5) {
  BitGlyph g;
  g.ch = uint8_t(ch);
  g.width = width;
  g.ascent = ascent;
  g.descent = descent;
  g.pixels.assign(size_t(width) * size_t(ascent + 1 + descent), ink);
  return g;
}

// Lays the glyphs out; throws std::invalid_argument for a glyph without
// width, pixels of the wrong count, a marker value among its pixels, a
// character that would end the index section (13) or one the reader strips
// from it (10).
BitFontSheet BuildBitFontSheet(const std::vector<BitGlyph>& glyphs, const BitFontOptions& options = {});

// The index text of the characters in order ("Index Values:\r...\rEnd").
std::string BitFontIndexText(const std::string& chars, int32_t pointSize, bool writePointSize = true);

// The printable characters 32 to 126 of the face at the point size (96
// dots per inch), ink value 255; throws std::runtime_error when the face
// cannot be read.
std::vector<BitGlyph> RenderBitGlyphs(const std::string& facePath, int32_t pointSize);

// Adds the manifest generator "bitfont": "bitfont sheet FACE POINTS"
// gives the glyph picture as a PCX, "bitfont index FACE POINTS" its text.
void RegisterBitFontGenerator();

}  // namespace kit

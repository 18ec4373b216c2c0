/*
 * Draws the glyphs of a font face into one marked picture and writes the index text that names
 * them in the same order. RenderBitGlyphs gets monochrome glyphs from FreeType, and
 * BuildBitFontSheet checks them, splits them into bands and places them with marker pixels around
 * each. The "bitfont" generator runs this whole path and returns either the picture as PCX or the
 * text. Since each call renders afresh, a sheet line and its index line must name the same face
 * and size to agree.
 */
#include "content/kit/BitFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "content/kit/VrkManifest.h"

namespace kit {
namespace {

constexpr int32_t kMaxRows = 10;
// Rows 0 and 1 are kept free of glyphs, because their first pixels hold the underline colour and
// the baseline marker.
constexpr int32_t kFirstBandTop = 2;
constexpr uint8_t kInk = 255;

void CheckGlyph(const BitGlyph& g, const BitFontOptions& o) {
  if (g.width < 1 || g.ascent < 0 || g.descent < 0) throw std::invalid_argument("a glyph needs a width");
  if (g.ch == '\r') throw std::invalid_argument("character 13 cannot be a glyph");
  // The reader strips line feeds from the index text, which would shift
  // every later glyph onto the wrong character.
  if (g.ch == '\n') throw std::invalid_argument("character 10 cannot be a glyph");
  // The baseline row counts as neither ascent nor descent, hence the extra 1 in the height.
  if (g.pixels.size() != size_t(g.width) * size_t(g.ascent + 1 + g.descent))
    throw std::invalid_argument("glyph pixels do not match its size");
  // A glyph pixel equal to a marker could not be told from one. A baselineMarker of 0 is not
  // compared, since 0 is also the empty pixel and would rule out almost any glyph.
  for (uint8_t v : g.pixels)
    if (v == o.glyphMarker || (o.baselineMarker && v == o.baselineMarker))
      throw std::invalid_argument("a glyph pixel holds a marker value");
}

struct Band {
  size_t first = 0;
  size_t end = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t width = 1;  // the marker column
};

std::vector<Band> SplitBands(const std::vector<BitGlyph>& glyphs) {
  // Rounds up so that there are at most kMaxRows bands: 95 glyphs give 10 per band, with 5 left
  // for the last.
  const size_t perRow = std::max<size_t>(1, (glyphs.size() + kMaxRows - 1) / kMaxRows);
  std::vector<Band> bands;
  for (size_t i = 0; i < glyphs.size(); i += perRow) {
    Band b;
    b.first = i;
    b.end = std::min(glyphs.size(), i + perRow);
    for (size_t k = b.first; k < b.end; ++k) {
      b.ascent = std::max(b.ascent, glyphs[k].ascent);
      b.descent = std::max(b.descent, glyphs[k].descent);
      // The extra column separates a glyph from the next and holds its marker on the baseline.
      b.width += glyphs[k].width + 1;
    }
    bands.push_back(b);
  }
  return bands;
}

}  // namespace

std::string BitFontIndexText(const std::string& chars, int32_t pointSize, bool writePointSize) {
  std::string text = "Index Values:\r\n" + chars + "\r\nEnd\r\n";
  if (writePointSize) text += "Point Size:\r\n" + std::to_string(pointSize) + "\r\nEnd\r\n";
  return text;
}

BitFontSheet BuildBitFontSheet(const std::vector<BitGlyph>& glyphs, const BitFontOptions& options) {
  for (const BitGlyph& g : glyphs) CheckGlyph(g, options);
  const std::vector<Band> bands = SplitBands(glyphs);
  BitFontSheet sheet;
  Picture& p = sheet.picture;
  p.width = 2;
  p.height = kFirstBandTop + 1;
  for (const Band& b : bands) {
    p.width = std::max(p.width, b.width);
    // A band needs a marker row above, ascent + 1 + descent glyph rows and a marker row below.
    // With ascent 7 and descent 2 that is 12 rows. The step of top in the drawing loop must stay
    // the same sum, or bands would overlap or run off the picture.
    p.height += b.ascent + b.descent + 3;
  }
  p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
  auto set = [&](int32_t x, int32_t y, uint8_t v) { p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = v; };
  set(0, 0, options.underlineColor);
  set(0, 1, options.baselineMarker);
  std::string chars;
  int32_t top = kFirstBandTop;
  for (const Band& b : bands) {
    const int32_t baseline = top + 1 + b.ascent;
    set(0, baseline, options.glyphMarker);
    int32_t x = 1;
    // Each glyph gets three markers: on the baseline just after its last column, and in that last
    // column right above its top and right below its bottom. The latter two follow the glyph's own
    // ascent and descent, not the band's.
    for (size_t k = b.first; k < b.end; ++k) {
      const BitGlyph& g = glyphs[k];
      const int32_t glyphTop = baseline - g.ascent;
      for (int32_t row = 0; row < g.ascent + 1 + g.descent; ++row)
        for (int32_t col = 0; col < g.width; ++col)
          set(x + col, glyphTop + row, g.pixels[size_t(row) * size_t(g.width) + size_t(col)]);
      set(x + g.width, baseline, options.glyphMarker);
      set(x + g.width - 1, glyphTop - 1, options.glyphMarker);
      set(x + g.width - 1, baseline + g.descent + 1, options.glyphMarker);
      // Characters are collected as the glyphs are drawn, so their order in the index text is the
      // order on the sheet.
      chars.push_back(char(g.ch));
      x += g.width + 1;
    }
    top += b.ascent + b.descent + 3;
  }
  sheet.indexText = BitFontIndexText(chars, options.pointSize, options.writePointSize);
  return sheet;
}

std::vector<BitGlyph> RenderBitGlyphs(const std::string& facePath, int32_t pointSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType cannot start");
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, &FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, facePath.c_str(), 0, &face)) throw std::runtime_error("cannot read " + facePath);
  // Declared after the library guard, so the face is released before the library it belongs to.
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, &FT_Done_Face);
  // The size is in 1/64 point and the resolution 96 dpi, so 12 points make 16 pixels to the em.
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(pointSize) * 64, 96, 96))
    throw std::runtime_error("cannot size " + facePath);
  std::vector<BitGlyph> glyphs;
  for (int ch = 32; ch < 127; ++ch) {
    // A character that fails to load is left out of both sheet and index text, so the two still
    // match.
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // A glyph that would start left of its origin is moved right to column 0, so no column index
    // goes negative.
    const int32_t left = std::max(0, int32_t(slot->bitmap_left));
    BitGlyph g;
    g.ch = uint8_t(ch);
    // The advance is in 1/64 pixel. The width grows beyond it when the ink reaches further right,
    // so nothing is cut off.
    g.width = std::max({1, int32_t(slot->advance.x >> 6), left + int32_t(bm.width)});
    const int32_t rows = int32_t(bm.rows);
    // bitmap_top counts the baseline row, ascent does not. With bitmap_top 9 and 11 rows, ascent
    // is 8 and descent 2, which again makes 11 rows.
    g.ascent = rows ? std::max(0, slot->bitmap_top - 1) : 0;
    g.descent = rows ? std::max(0, rows - slot->bitmap_top) : 0;
    g.pixels.assign(size_t(g.width) * size_t(g.ascent + 1 + g.descent), 0);
    for (int32_t r = 0; r < rows; ++r) {
      // Row r stands r - bitmap_top below the baseline line.
      const int32_t y = g.ascent + (r - slot->bitmap_top) + 1;
      if (y < 0 || y > g.ascent + g.descent) continue;
      const uint8_t* line = bm.buffer + r * bm.pitch;
      for (int32_t c = 0; c < int32_t(bm.width) && left + c < g.width; ++c)
        if (line[c >> 3] & (0x80 >> (c & 7))) g.pixels[size_t(y) * size_t(g.width) + size_t(left + c)] = kInk;
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

namespace {
BitFontSheet SheetFromArgs(const std::vector<std::string>& args) {
  if (args.size() != 3) throw std::invalid_argument("bitfont takes sheet|index FACE POINTS");
  const int32_t points = std::stoi(args[2]);
  if (points < 1 || points > 200) throw std::invalid_argument("bitfont point size out of range");
  BitFontOptions options;
  options.pointSize = points;
  return BuildBitFontSheet(RenderBitGlyphs(args[1], points), options);
}
}  // namespace

void RegisterBitFontGenerator() {
  RegisterGenerator("bitfont", [](const std::vector<std::string>& args, const GeneratorContext&) {
    if (args.empty() || (args[0] != "sheet" && args[0] != "index"))
      throw std::invalid_argument("bitfont takes sheet or index first");
    const BitFontSheet sheet = SheetFromArgs(args);
    if (args[0] == "sheet") return WritePcx(sheet.picture);
    return Bytes(sheet.indexText.begin(), sheet.indexText.end());
  });
}

}  // namespace kit

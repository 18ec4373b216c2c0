/*
 * Turns one glyph of a colour face into an 8-bit picture in the product's colours. FreeType
 * delivers premultiplied colour pixels; each output pixel averages a box of them and becomes
 * either clear or the nearest product colour. The generator parses a manifest entry's words, has
 * the glyph rendered and writes it as a GCD image or a PCX file.
 */
#include "content/kit/EmojiArt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "content/kit/ProductArt.h"
#include "content/kit/RecordText.h"
#include "content/kit/VrkManifest.h"

namespace kit {
namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", v);
  return text;
}

}  // namespace

Picture RenderEmoji(uint32_t codePoint, int32_t size, const std::string& facePath) {
  if (size < 8 || size > 400) throw std::invalid_argument("an emoji picture is 8 to 400 pixels");
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType cannot start");
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, &FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, facePath.c_str(), 0, &face))
    throw std::runtime_error("cannot read " + facePath + " (fonts-noto-color-emoji)");
  // Declared after the library's guard so that it is destroyed first: FT_Done_FreeType also frees
  // the faces still open, and the face would then be released twice.
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, &FT_Done_Face);
  // A bitmap colour face has fixed strikes only: take the largest.
  if (face->num_fixed_sizes > 0) {
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
    FT_Select_Size(face, best);
  } else {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  }
  // Index 0 is the face's missing-glyph shape; without this test that shape would be drawn instead
  // of an error raised.
  const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_RENDER))
    throw std::runtime_error(facePath + " has no glyph for " + Hex(codePoint));
  const FT_Bitmap& bm = face->glyph->bitmap;
  // A glyph without colour renders in another pixel mode, and a blank one has no pixels to scale.
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0)
    throw std::runtime_error(facePath + " has no colour glyph for " + Hex(codePoint));

  const int32_t sw = int32_t(bm.width);
  const int32_t sh = int32_t(bm.rows);
  // The longer side becomes size and the other follows: 136 x 128 at size 32 gives 32 x 30. The
  // lower limit of 1 keeps a very thin glyph from losing a side.
  const double scale = double(size) / double(std::max(sw, sh));
  Picture out;
  out.width = std::max(1, int32_t(sw * scale + 0.5));
  out.height = std::max(1, int32_t(sh * scale + 0.5));
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      // Box-average the source pixels under this one, colours weighted by cover.
      const int32_t x0 = x * sw / out.width, x1 = std::max(x0 + 1, (x + 1) * sw / out.width);
      // Integer division makes neighbouring boxes meet without gaps: 128 rows onto 30 give y = 1
      // the rows 4 to 7 and y = 3 the rows 12 to 16. When the glyph is enlarged, the + 1 keeps at
      // least one source pixel in the box.
      const int32_t y0 = y * sh / out.height, y1 = std::max(y0 + 1, (y + 1) * sh / out.height);
      Rgba sum;
      int n = 0;
      for (int32_t sy = y0; sy < y1 && sy < sh; ++sy) {
        // Rows are pitch bytes apart, which may be more than 4 * width.
        const uint8_t* row = bm.buffer + ptrdiff_t(sy) * bm.pitch;
        for (int32_t sx = x0; sx < x1 && sx < sw; ++sx, ++n) {
          const uint8_t* p = row + 4 * sx;  // blue, green, red, alpha; premultiplied
          sum.b += p[0];
          sum.g += p[1];
          sum.r += p[2];
          sum.a += p[3];
        }
      }
      // Below half cover on average the pixel keeps the 0 it was filled with.
      if (n == 0 || sum.a / n < 128) continue;  // mostly see-through: clear
      // Dividing by the summed alpha undoes the premultiplying, so clear neighbours do not darken
      // an edge. Two opaque pixels of red 200 and one clear one sum to red 400 and alpha 510; k is
      // 0.5 and red is 200 again.
      const double k = 255.0 / sum.a;
      const auto channel = [&](double v) { return uint8_t(std::clamp(v * k, 0.0, 255.0)); };
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
          NearestProductIndex(channel(sum.r), channel(sum.g), channel(sum.b));
    }
  }
  return out;
}

void RegisterEmojiGenerator() {
  RegisterGenerator("emoji", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    if (args.size() < 2) throw std::invalid_argument("usage: emoji CODEPOINT SIZE [gcd|pcx] [face FILE]");
    std::string point = args[0];
    // U+1F431 becomes 0x1F431, the hexadecimal form handed to the number parser.
    if (point.size() > 2 && (point[0] == 'U' || point[0] == 'u') && point[1] == '+') point = "0x" + point.substr(2);
    const uint32_t codePoint = uint32_t(ParseRecordNumber(point, 0x20, 0x10FFFF, "code point"));
    const int32_t size = int32_t(ParseRecordNumber(args[1], 8, 400, "size"));
    std::string format = "gcd";
    std::string facePath = kEmojiFace;
    for (size_t i = 2; i < args.size(); ++i) {
      // A last word "face" without a file falls through to the refusal below. When a format or
      // face is repeated, the later one counts.
      if (args[i] == "face" && i + 1 < args.size()) {
        // Like every file a manifest names, from the manifest's folder.
        std::filesystem::path path(args[++i]);
        if (path.is_relative() && !context.baseDir.empty()) path = std::filesystem::path(context.baseDir) / path;
        facePath = path.string();
      } else if (args[i] == "gcd" || args[i] == "pcx") {
        format = args[i];
      } else {
        throw std::invalid_argument("unexpected \"" + args[i] + "\"");
      }
    }
    const Picture picture = RenderEmoji(codePoint, size, facePath);
    if (format == "pcx") {
      PcxOptions options;
      // The pixels are indices into the product's colours, so the grey default palette would show
      // them wrongly.
      options.palette = ProductPaletteBytes();
      return WritePcx(picture, options);
    }
    GcdOptions options;
    // The GCD header's numbers must be in the byte order of the container it goes into; a PCX has
    // one order only.
    options.order = context.order;
    return WriteGcd(picture, options);
  });
}

}  // namespace kit

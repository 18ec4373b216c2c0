/*
 * Draws the product's pictures as 8-bit index arrays and writes them as gcd or pcx bytes. One
 * fixed palette layout underlies it all: Layout builds it, ProductPalette keeps it, and
 * NearestProductIndex turns each requested colour into an index of it, with 0 kept for clear
 * pixels. Cursors come from character tables, while button strips, scenes, panels, veils and
 * frames are computed pixel by pixel. RegisterProductArtGenerators ties these functions to
 * manifest words: a generator checks its arguments, draws a Picture, cuts windows where its syntax
 * has them, and hands the result to WriteArt. Registration must come before a manifest that uses
 * those words is parsed.
 */
#include "content/kit/ProductArt.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "content/kit/ControlArt.h"
#include "content/kit/RecordText.h"
#include "content/kit/VrkManifest.h"
#include "platform/Palette.h"

namespace kit {
namespace {

constexpr int kCubeFirst = 10;
// The cube's 216 entries fill 10 to 225 and the ramp follows at once with 226 to 245, so
// NearestProductIndex can search both as one unbroken run.
constexpr int kGreyFirst = 226;
constexpr int kGreyCount = 20;

// Steps 0 to 5 give 0, 51, 102, 153, 204 and 255, so the cube reaches both full black and full
// white.
int Level(int step) {
  return step * 51;
}

// Rounds a brightness of 0 to 255 to the nearest of the 20 ramp steps; adding 127 before dividing
// by 255 does the rounding. For 138, (138 * 19 + 127) / 255 is 10, which gives entry 236. The
// clamp keeps a value outside 0 to 255 on the ramp.
uint8_t Grey(int value) {
  const int step = std::clamp((value * (kGreyCount - 1) + 127) / 255, 0, kGreyCount - 1);
  return uint8_t(kGreyFirst + step);
}

// Outline pictures drawn with '#' black, '.' white, ' ' clear.
const char* const kArrow[] = {"#          ", "##         ", "#.#        ", "#..#       ", "#...#      ",
                              "#....#     ", "#.....#    ", "#......#   ", "#.......#  ", "#........# ",
                              "#.....#####", "#..#..#    ", "#.# #..#   ", "##  #..#   ", "#    #..#  ",
                              "     #..#  ", "      ##   "};
const char* const kHand[] = {"    ##          ", "   #..#         ", "   #..#         ", "   #..#         ",
                             "   #..###       ", "   #..#..###    ", "   #..#..#..##  ", "## #..#..#..#.# ",
                             "#..#........#..#", "#...#..........#", " #.............#", "  #............#",
                             "  #...........# ", "   #..........# ", "    #........#  ", "    #........#  ",
                             "    ##########  "};
const char* const kIbeam[] = {"### ###", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ",
                              "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ",
                              "### ###"};
const char* const kMove[] = {"      #      ", "     #.#     ", "    #...#    ", "   ####.##   ", "  #  #.#  #  ",
                             " #.# #.# #.# ", "#...........#", " #.# #.# #.# ", "  #  #.#  #  ", "   ##.####   ",
                             "    #...#    ", "     #.#     ", "      #      "};
// Only the west-east and northwest-southeast arrows are drawn by hand; CursorPicture derives the
// other two directions from them.
const char* const kSizeWe[] = {"   #       #   ", "  ##       ##  ", " #.#########.# ", "#.............#",
                               " #.#########.# ", "  ##       ##  ", "   #       #   "};
const char* const kSizeNwse[] = {"#######    ", "#....#     ", "#...#      ", "#....#     ", "#..#..#    ",
                                 "#.#  #.#   ", "##    #..# ", "       #..#", "      #...#", "     #....#",
                                 "    #######"};

// The longest row sets the width, and shorter rows keep the 0 they were filled with, so they end
// in clear pixels. An empty table would give a picture of 0 x 0.
Picture FromRows(const char* const* rows, size_t count) {
  Picture p;
  p.height = int32_t(count);
  p.width = 0;
  for (size_t y = 0; y < count; ++y) p.width = std::max(p.width, int32_t(std::string(rows[y]).size()));
  p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
  for (size_t y = 0; y < count; ++y) {
    const std::string row = rows[y];
    for (size_t x = 0; x < row.size(); ++x) {
      // A character other than '#' or '.' counts as clear, not only a space.
      uint8_t v = 0;
      if (row[x] == '#') v = kArtBlack;
      if (row[x] == '.') v = kArtWhite;
      p.pixels[y * size_t(p.width) + x] = v;
    }
  }
  return p;
}

// Swaps rows and columns: the pixel at (x, y) moves to (y, x). The 15 x 7 west-east arrow becomes
// a 7 x 15 north-south one.
Picture Transposed(const Picture& in) {
  Picture out{in.height, in.width, Bytes(in.pixels.size())};
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x) out.pixels[size_t(x) * size_t(out.width) + size_t(y)] = in.At(x, y);
  return out;
}

// Flips left to right. The copy supplies the size, and pixels are read from the input, not from
// the copy, so none is overwritten before it is read.
Picture Mirrored(const Picture& in) {
  Picture out = in;
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      out.pixels[size_t(y) * size_t(in.width) + size_t(x)] = in.At(in.width - 1 - x, y);
  return out;
}

// Fills the fixed display colours first, then the cube and the ramp, which write entries 10 to
// 245. The order matters only if the platform reports a fixed index in that range, where the later
// loops win.
TextPalette Layout() {
  TextPalette p{};
  for (int i = 0; i < 256; ++i) {
    if (platform::IsStaticIndex(i)) {
      const platform::PaletteEntry e = platform::StaticColor(i);
      p[size_t(i)] = {e.red, e.green, e.blue};
    }
  }
  // Red varies slowest and blue fastest, so r, g, b = 5, 5, 5 lands on 10 + 180 + 30 + 5 = 225,
  // which is kArtWhite, and 0, 0, 0 on 10, which is kArtBlack. Changing the order would break both
  // constants.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p[size_t(kCubeFirst + 36 * r + 6 * g + b)] = {uint8_t(Level(r)), uint8_t(Level(g)), uint8_t(Level(b))};
  // Dividing by 19 rather than 20 makes the last step exactly 255; step 10 gives 2550 / 19 = 134.
  for (int i = 0; i < kGreyCount; ++i) {
    const uint8_t v = uint8_t(i * 255 / (kGreyCount - 1));
    p[size_t(kGreyFirst + i)] = {v, v, v};
  }
  return p;
}

// A pcx gets the product palette in its options; a gcd gets only the byte order of the context.
// The format word is checked here and not by the generators, so a wrong one is reported after the
// picture has been drawn.
Bytes WriteArt(const Picture& picture, const std::string& format, const GeneratorContext& context) {
  if (format == "pcx") {
    PcxOptions options;
    options.palette = ProductPaletteBytes();
    return WritePcx(picture, options);
  }
  if (format != "gcd") throw std::invalid_argument("the format is gcd or pcx, not \"" + format + "\"");
  GcdOptions options;
  options.order = context.order;
  return WriteGcd(picture, options);
}

}  // namespace

TextPalette ProductPalette() {
  // Built on the first call and kept for the life of the program; callers receive a copy, so they
  // cannot alter the shared layout.
  static const TextPalette palette = Layout();
  return palette;
}

// Flattens the layout to red, green, blue triples, entry i starting at byte 3 * i: the first grey,
// 226, occupies bytes 678 to 680.
Palette ProductPaletteBytes() {
  const TextPalette colors = ProductPalette();
  Palette out{};
  for (size_t i = 0; i < 256; ++i) {
    out[3 * i] = colors[i].red;
    out[3 * i + 1] = colors[i].green;
    out[3 * i + 2] = colors[i].blue;
  }
  return out;
}

// Searches entries 10 to 245 for the smallest weighted squared distance. The fixed colours at both
// ends are left out, so the result is never the clear index 0.
uint8_t NearestProductIndex(uint8_t red, uint8_t green, uint8_t blue) {
  const TextPalette colors = ProductPalette();
  int best = kCubeFirst;
  int bestDistance = INT32_MAX;
  for (int i = kCubeFirst; i < kGreyFirst + kGreyCount; ++i) {
    const int dr = int(colors[size_t(i)].red) - red;
    const int dg = int(colors[size_t(i)].green) - green;
    const int db = int(colors[size_t(i)].blue) - blue;
    // Green differences weigh most and blue ones least. The largest possible sum, 9 * 255 * 255 =
    // 585225, fits easily in an int.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // The strict comparison lets the lowest index win a tie. Black is both 10 and 226, and white
    // both 225 and 245; the cube entries are found first, so they agree with kArtBlack and
    // kArtWhite.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint8_t(best);
}

Picture CursorPicture(const std::string& kind) {
  // The table is taken by reference to its array type so that std::size still knows the row count;
  // as a plain pointer the count would be lost.
  auto rows = [](const auto& table) { return FromRows(table, std::size(table)); };
  if (kind == "arrow") return rows(kArrow);
  if (kind == "hand") return rows(kHand);
  if (kind == "ibeam") return rows(kIbeam);
  if (kind == "move") return rows(kMove);
  if (kind == "size-we") return rows(kSizeWe);
  if (kind == "size-ns") return Transposed(rows(kSizeWe));
  if (kind == "size-nwse") return rows(kSizeNwse);
  if (kind == "size-nesw") return Mirrored(rows(kSizeNwse));
  throw std::invalid_argument("no cursor \"" + kind + "\"");
}

// Builds the lit and the greyed cell in one pass over the face, then joins as many cells as asked.
// One cell is the face alone, two add the lit cell, three the greyed one; with five the order is
// face, lit, greyed, lit, lit.
Picture ButtonStrip(const Picture& face, int32_t cells) {
  if (cells < 1 || cells > 16) throw std::invalid_argument("a strip has 1 to 16 cells");
  if (face.width < 1 || face.height < 1) throw std::invalid_argument("a button face is not empty");
  const TextPalette colors = ProductPalette();
  Picture lit = face;
  Picture greyed = face;
  for (int32_t y = 0; y < face.height; ++y) {
    for (int32_t x = 0; x < face.width; ++x) {
      const size_t at = size_t(y) * size_t(face.width) + size_t(x);
      const uint8_t v = face.pixels[at];
      // Clear pixels keep the 0 copied from the face in both variants. This comes before the edge
      // test, so a clear border pixel gets no highlight.
      if (v == 0) continue;
      const Rgb c = colors[v];
      // Each channel moves halfway to 255: pure red (255, 0, 0) becomes (255, 127, 127), whose
      // nearest cube colour is (255, 102, 102), entry 204.
      lit.pixels[at] = NearestProductIndex(uint8_t((c.red + 255) / 2), uint8_t((c.green + 255) / 2),
                                           uint8_t((c.blue + 255) / 2));
      // A weighted brightness is halved and raised by 96, which squeezes 0 to 255 into 96 to 223.
      // Disabled cells therefore use only entries 233 to 243, without full black or white. Pure
      // red gives 765 / 9 / 2 + 96 = 138, entry 236.
      greyed.pixels[at] = Grey((c.red * 3 + c.green * 4 + c.blue * 2) / 9 / 2 + 96);
      const bool edge = x == 0 || y == 0 || x == face.width - 1 || y == face.height - 1;
      // Replaces the lightened colour on the outermost rows and columns of the cell with yellow.
      // The ring follows the rectangle of the face, not the outline of the shape drawn in it.
      if (edge) lit.pixels[at] = NearestProductIndex(255, 255, 0);
    }
  }
  std::vector<Picture> strip{face};
  if (cells > 1) strip.push_back(lit);
  if (cells > 2) strip.push_back(greyed);
  while (int32_t(strip.size()) < cells) strip.push_back(lit);
  return JoinCells(strip);
}

// Each pixel is decided in layers, the later ones winning: sky or ground, then the sun, then the
// horizon line. A horizon at or below the bottom edge, such as 480 in a height of 480, leaves all
// sky with no line; a negative one leaves all ground.
Picture ScenePicture(int32_t width, int32_t height, Rgb sky, Rgb ground, int32_t horizon) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("a scene is 1 to 4096 pixels a side");
  Picture p{width, height, Bytes(size_t(width) * size_t(height))};
  const uint8_t skyIndex = NearestProductIndex(sky.red, sky.green, sky.blue);
  const uint8_t groundIndex = NearestProductIndex(ground.red, ground.green, ground.blue);
  const uint8_t sun = NearestProductIndex(255, 204, 0);
  // The sun's radius is a tenth of the shorter side but at least 4, and its centre lies two radii
  // from the right and top edges. At 640 x 480 that is radius 48 around (544, 96).
  const int32_t r = std::max(4, std::min(width, height) / 10);
  const int32_t cx = width - 2 * r, cy = 2 * r;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t v = y < horizon ? skyIndex : groundIndex;
      const int32_t dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r) v = sun;
      if (y == horizon) v = kArtBlack;  // the outline of the art style
      p.pixels[size_t(y) * size_t(width) + size_t(x)] = v;
    }
  }
  return p;
}

Picture PanelPicture(int32_t width, int32_t height, Rgb fill) {
  if (width < 6 || height < 6 || width > 4096 || height > 4096) throw std::invalid_argument("a panel is 6 to 4096 pixels a side");
  const uint8_t inside = NearestProductIndex(fill.red, fill.green, fill.blue);
  Picture p{width, height, Bytes(size_t(width) * size_t(height), inside)};
  const int32_t corner = 3;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Distances to the nearer vertical and horizontal edge, so one test serves all four corners.
      const int32_t dx = std::min(x, width - 1 - x), dy = std::min(y, height - 1 - y);
      uint8_t& v = p.pixels[size_t(y) * size_t(width) + size_t(x)];
      // The sum of the distances cuts each corner along a diagonal, clearing 3 + 2 + 1 = 6 pixels.
      // The next test paints the two-pixel border and also the pixel at distance (2, 2), which
      // keeps the outline thick behind the cut.
      if (dx + dy < corner) v = 0;
      else if (dx < 2 || dy < 2 || dx + dy < corner + 2) v = kArtBlack;
    }
  }
  return p;
}

// The window itself must lie inside the picture, but its ring may not fit: it is clipped at the
// edges, so a window touching a side has no outline there. The ring overwrites whatever it meets,
// including clear pixels of a window cut earlier less than two pixels away.
void CutWindow(Picture& p, int32_t x, int32_t y, int32_t width, int32_t height) {
  constexpr int32_t kRing = 2;
  if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > p.width || y + height > p.height)
    throw std::invalid_argument("a window lies inside its picture");
  for (int32_t row = std::max(0, y - kRing); row < std::min(p.height, y + height + kRing); ++row)
    for (int32_t col = std::max(0, x - kRing); col < std::min(p.width, x + width + kRing); ++col) {
      const bool inside = row >= y && row < y + height && col >= x && col < x + width;
      p.pixels[size_t(row) * size_t(p.width) + size_t(col)] = inside ? 0 : kArtBlack;
    }
}

Picture VeilPicture(int32_t width, int32_t height, Rgb color) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096)
    throw std::invalid_argument("a veil is 1 to 4096 pixels a side");
  const uint8_t ink = NearestProductIndex(color.red, color.green, color.blue);
  Picture p{width, height, Bytes(size_t(width) * size_t(height), 0)};
  // Odd rows start one pixel further right, which makes a checkerboard: columns 0, 2, 4 in row 0
  // and 1, 3, 5 in row 1.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = (y & 1); x < width; x += 2) p.pixels[size_t(y) * size_t(width) + size_t(x)] = ink;
  return p;
}

// A pixel is inked when it is closer than the thickness to an edge. With width 10 and thickness 3
// these are columns 0 to 2 and 7 to 9; a thickness of half the shorter side or more leaves no
// clear middle.
Picture FramePicture(int32_t width, int32_t height, int32_t thickness, Rgb color) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("a frame is 1 to 4096 pixels a side");
  if (thickness < 1) throw std::invalid_argument("a frame is at least 1 pixel thick");
  const uint8_t ink = NearestProductIndex(color.red, color.green, color.blue);
  Picture p{width, height, Bytes(size_t(width) * size_t(height), 0)};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (std::min(x, width - 1 - x) < thickness || std::min(y, height - 1 - y) < thickness)
        p.pixels[size_t(y) * size_t(width) + size_t(x)] = ink;
  return p;
}

namespace {

// The arguments after `fixed` ones: an optional format, then windows of
// four numbers each after the word "window".
std::string CutWindows(Picture& p, const std::vector<std::string>& args, size_t fixed, const char* usage) {
  // A first word other than "window" is taken as the format without being checked, since WriteArt
  // judges it later. The format can stand only before the windows.
  size_t at = fixed;
  std::string format = "gcd";
  if (at < args.size() && args[at] != "window") format = args[at++];
  while (at < args.size()) {
    // The word and its four numbers make five arguments, so a window cut short is refused before
    // the lookups below could run past the end.
    if (args[at] != "window" || at + 5 > args.size())
      throw std::invalid_argument(std::string("usage: ") + usage);
    auto n = [&](size_t i) { return int32_t(ParseRecordNumber(args[at + i], 0, 4096, "window")); };
    // Windows are cut in the order given, straight into the caller's picture.
    CutWindow(p, n(1), n(2), n(3), n(4));
    at += 5;
  }
  return format;
}

}  // namespace

void RegisterProductArtGenerators() {
  RegisterGenerator("panel", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    constexpr const char* kUsage = "panel WIDTH HEIGHT R G B [gcd|pcx] [window X Y W H]...";
    if (args.size() < 5) throw std::invalid_argument(std::string("usage: ") + kUsage);
    auto n = [&](size_t i, int64_t most, const char* what) { return ParseRecordNumber(args[i], 0, most, what); };
    // The limit of 255 given to the parser is what lets the values be cast to uint8_t. Colours are
    // read before the size, so a bad colour is reported first.
    const Rgb fill{uint8_t(n(2, 255, "red")), uint8_t(n(3, 255, "green")), uint8_t(n(4, 255, "blue"))};
    Picture p = PanelPicture(int32_t(n(0, 4096, "width")), int32_t(n(1, 4096, "height")), fill);
    // Five arguments are fixed here and nine for a scene; the number must match the size check
    // above, because parsing of the format and windows starts there.
    const std::string format = CutWindows(p, args, 5, kUsage);
    return WriteArt(p, format, context);
  });
  RegisterGenerator("scene", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    constexpr const char* kUsage =
        "scene WIDTH HEIGHT SKY-R G B GROUND-R G B HORIZON [gcd|pcx] [window X Y W H]...";
    if (args.size() < 9) throw std::invalid_argument(std::string("usage: ") + kUsage);
    auto n = [&](size_t i, int64_t most, const char* what) { return ParseRecordNumber(args[i], 0, most, what); };
    const Rgb sky{uint8_t(n(2, 255, "red")), uint8_t(n(3, 255, "green")), uint8_t(n(4, 255, "blue"))};
    const Rgb ground{uint8_t(n(5, 255, "red")), uint8_t(n(6, 255, "green")), uint8_t(n(7, 255, "blue"))};
    // The horizon is not compared with the height, so a larger value is accepted and gives a scene
    // without ground.
    Picture p = ScenePicture(int32_t(n(0, 4096, "width")), int32_t(n(1, 4096, "height")), sky, ground,
                             int32_t(n(8, 4096, "horizon")));
    const std::string format = CutWindows(p, args, 9, kUsage);
    return WriteArt(p, format, context);
  });
  RegisterGenerator("veil", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    // A veil takes no windows, so the format is the only optional argument and the count is
    // bounded on both sides.
    if (args.size() < 5 || args.size() > 6) throw std::invalid_argument("usage: veil WIDTH HEIGHT R G B [gcd|pcx]");
    auto n = [&](size_t i, int64_t most, const char* what) { return ParseRecordNumber(args[i], 0, most, what); };
    const Rgb color{uint8_t(n(2, 255, "red")), uint8_t(n(3, 255, "green")), uint8_t(n(4, 255, "blue"))};
    const Picture p = VeilPicture(int32_t(n(0, 4096, "width")), int32_t(n(1, 4096, "height")), color);
    return WriteArt(p, args.size() > 5 ? args[5] : "gcd", context);
  });
  RegisterGenerator("frame", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    if (args.size() < 6 || args.size() > 7)
      throw std::invalid_argument("usage: frame WIDTH HEIGHT THICKNESS R G B [gcd|pcx]");
    auto n = [&](size_t i, int64_t most, const char* what) { return ParseRecordNumber(args[i], 0, most, what); };
    const Rgb color{uint8_t(n(3, 255, "red")), uint8_t(n(4, 255, "green")), uint8_t(n(5, 255, "blue"))};
    const Picture p = FramePicture(int32_t(n(0, 4096, "width")), int32_t(n(1, 4096, "height")),
                                   int32_t(n(2, 4096, "thickness")), color);
    return WriteArt(p, args.size() > 6 ? args[6] : "gcd", context);
  });
  // Takes no arguments and ignores the context, so its result does not depend on the context's
  // byte order.
  RegisterGenerator("productpalette", [](const std::vector<std::string>& args, const GeneratorContext&) {
    if (!args.empty()) throw std::invalid_argument("usage: productpalette");
    const TextPalette colors = ProductPalette();
    return WritePaletteResource(std::vector<Rgb>(colors.begin(), colors.end()), 1);
  });
  RegisterGenerator("cursor", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    if (args.empty() || args.size() > 2) throw std::invalid_argument("usage: cursor KIND [gcd|pcx]");
    return WriteArt(CursorPicture(args[0]), args.size() > 1 ? args[1] : "gcd", context);
  });
  RegisterGenerator("strip", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    // Unlike the other picture generators, the format is required here, because the word "text"
    // and the file name follow it.
    if (args.size() != 4 || args[2] != "text") throw std::invalid_argument("usage: strip CELLS gcd|pcx text FILE");
    const int32_t cells = int32_t(ParseRecordNumber(args[0], 1, 16, "cell count"));
    std::filesystem::path path(args[3]);
    // A relative name is taken from the context's base folder; when that is empty, it is left to
    // the working directory of the process.
    if (path.is_relative() && !context.baseDir.empty()) path = std::filesystem::path(context.baseDir) / path;
    const Bytes bytes = ReadHostFile(path.string());
    // The picture's own folder is passed along with its text, not the base folder of the manifest.
    const Bitmap art =
        ReadTextPicture(std::string(bytes.begin(), bytes.end()), path.string(), path.parent_path().string());
    return WriteArt(ButtonStrip(Picture{art.width, art.height, art.pixels}, cells), args[1], context);
  });
}

}  // namespace kit

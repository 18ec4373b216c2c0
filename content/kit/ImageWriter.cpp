/*
 * Codes 8-bit pictures as PCX files and GCD images and offers both writers to manifests as
 * generators. A generator's words go through ReadSource, which loads the picture with its origin
 * and colours. The writer then checks the picture, settles the bytes per line, fills a fixed
 * header and appends the rows, which both formats code alike. Bad words and ill-sized pictures
 * throw std::invalid_argument, raw files of the wrong length std::runtime_error.
 */
#include "content/kit/ImageWriter.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "content/kit/TextArt.h"
#include "content/kit/VrkManifest.h"
#include "framework/graphics/XPcxBits.h"
#include "platform/Exceptions.h"

namespace kit {
namespace {

// A byte with both top bits set is a run count, not a pixel; its low six bits hold the length,
// hence the limit of 63.
constexpr uint8_t kRunCode = 0xC0;
constexpr int32_t kMaxRun = 63;
constexpr int32_t kMaxSide = 32767;

// Stores byte by byte, so the host's own order plays no part: 0x1234 becomes 12 34 when big and 34
// 12 when little.
void Put16(Bytes& out, size_t at, uint16_t v, bool big) {
  out[at + (big ? 1 : 0)] = uint8_t(v);
  out[at + (big ? 0 : 1)] = uint8_t(v >> 8);
}

void Put32(Bytes& out, size_t at, uint32_t v, bool big) {
  Put16(out, at + (big ? 2 : 0), uint16_t(v), big);
  Put16(out, at + (big ? 0 : 2), uint16_t(v >> 16), big);
}

int32_t LineBytes(const Picture& picture, int32_t bytesPerLine) {
  // Width 5 gives 6, and 6 stays 6. Width 32767 would give 32768 and is refused below, unless the
  // caller names the bytes per line.
  if (bytesPerLine == 0) bytesPerLine = (picture.width + 1) & ~1;
  if (bytesPerLine < picture.width) throw std::invalid_argument("fewer bytes per line than pixels");
  if (bytesPerLine > kMaxSide) throw std::invalid_argument("too many bytes per line");
  return bytesPerLine;
}

void CheckPicture(const Picture& picture) {
  if (picture.width < 1 || picture.height < 1 || picture.width > kMaxSide || picture.height > kMaxSide)
    throw std::invalid_argument("a picture is 1 to 32767 pixels on each side");
  // Picture::At does no bounds check, so the coding loops depend on this match between size and
  // pixel count.
  if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    throw std::invalid_argument("the pixels do not fill the picture");
}

int32_t ParseInt(const std::string& text, int32_t low, int32_t high, const char* what) {
  int32_t value = 0;
  const char* last = text.data() + text.size();
  const auto r = std::from_chars(text.data(), last, value, 10);
  // The whole text must be the number: from_chars stops at the x of "12x", leaving r.ptr short of
  // the end, and takes neither leading spaces nor a plus sign. A value too large for int32_t comes
  // back as an error code.
  if (text.empty() || r.ec != std::errc() || r.ptr != last || value < low || value > high)
    throw std::invalid_argument(std::string("bad ") + what + " \"" + text + "\"");
  return value;
}

std::string Resolve(const std::string& name, const GeneratorContext& context) {
  std::filesystem::path path(name);
  if (path.is_relative() && !context.baseDir.empty()) path = std::filesystem::path(context.baseDir) / path;
  return path.string();
}

// A PCX file read by the program's own decoder, so that a source the
// program could not show is refused here already.
Picture ReadPcxPicture(const Bytes& bytes, int32_t& originX, int32_t& originY) {
  try {
    XPcxData data(bytes.data(), int32_t(bytes.size()));
    if (data.GetDepth() != 8) throw std::invalid_argument("only 8-bit PCX pictures are images");
    Picture picture{data.GetWidth(), data.GetHeight(), {}};
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    // A table mapping each value to itself, so the pixels keep the palette indices stored in the
    // file.
    uint8_t identity[256];
    for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
    XUnpackTarget target{picture.pixels.data(), picture.width, picture.width, picture.height};
    data.UnpackWhole(target, data.GetBounds(), identity);
    originX = data.GetOrigin().x;
    originY = data.GetOrigin().y;
    return picture;
  } catch (const CResourceException&) {
    // Turned into the exception the other bad sources throw, so a caller has one type to expect.
    throw std::invalid_argument("not a usable PCX picture");
  }
}

// The words after "raw", "pcx" or "text" (a text picture, see TextArt.h): the picture, then "palette FILE"
// and "origin X Y" options where allowed.
struct Source {
  Picture picture;
  // Remains for a raw source without a palette option. A PCX source's own colours are not loaded
  // here: the file is either copied whole or becomes a GCD, which carries only a palette id.
  Palette palette = GreyPalette();
  int32_t originX = 0;
  int32_t originY = 0;
  Bytes pcxBytes;  // the file, for a PCX source
};

Source ReadSource(const std::vector<std::string>& args, size_t first, bool allowPalette,
                  const GeneratorContext& context) {
  Source source;
  if (first >= args.size()) throw std::invalid_argument("expected raw or pcx");
  // From here on i is the next unread word; each branch moves it past what it used.
  size_t i = first + 1;
  if (args[first] == "raw") {
    if (args.size() < i + 3) throw std::invalid_argument("usage: raw WIDTH HEIGHT FILE");
    const int32_t width = ParseInt(args[i], 1, kMaxSide, "width");
    const int32_t height = ParseInt(args[i + 1], 1, kMaxSide, "height");
    source.picture = ReadRawPicture(Resolve(args[i + 2], context), width, height);
    i += 3;
  } else if (args[first] == "pcx") {
    if (args.size() < i + 1) throw std::invalid_argument("usage: pcx FILE");
    source.pcxBytes = ReadHostFile(Resolve(args[i], context));
    source.picture = ReadPcxPicture(source.pcxBytes, source.originX, source.originY);
    i += 1;
  } else if (args[first] == "text") {
    if (args.size() < i + 1) throw std::invalid_argument("usage: text FILE");
    const std::filesystem::path path = Resolve(args[i], context);
    const Bytes bytes = ReadHostFile(path.string());
    const Bitmap art =
        ReadTextPicture(std::string(bytes.begin(), bytes.end()), path.string(), path.parent_path().string());
    source.picture = Picture{art.width, art.height, art.pixels};
    // Entries beyond the text picture's own colours stay grey, and colours after the 256th are
    // dropped, as a pixel is one byte.
    for (size_t c = 0; c < art.colors.size() && c < 256; ++c) {
      source.palette[3 * c] = art.colors[c].red;
      source.palette[3 * c + 1] = art.colors[c].green;
      source.palette[3 * c + 2] = art.colors[c].blue;
    }
    i += 1;
  } else {
    throw std::invalid_argument("the source is raw, pcx or text, not \"" + args[first] + "\"");
  }
  // Options may come in any order, and a later one replaces an earlier one. An origin given here
  // also replaces the one read from a PCX file. A palette where none is allowed, or an option
  // short of its values, ends in the refusal.
  while (i < args.size()) {
    if (args[i] == "palette" && allowPalette && i + 1 < args.size()) {
      source.palette = ReadRawPalette(Resolve(args[i + 1], context));
      i += 2;
    } else if (args[i] == "origin" && i + 2 < args.size()) {
      // The range is that of the signed 16-bit header fields the origin is written to.
      source.originX = ParseInt(args[i + 1], INT16_MIN, INT16_MAX, "origin");
      source.originY = ParseInt(args[i + 2], INT16_MIN, INT16_MAX, "origin");
      i += 3;
    } else {
      throw std::invalid_argument("unexpected \"" + args[i] + "\"");
    }
  }
  return source;
}

// pcx raw WIDTH HEIGHT FILE [palette FILE] [origin X Y]
// pcx pcx FILE                      (checked, then copied as it is)
// pcx text FILE [origin X Y]        (a text picture with its own colours)
Bytes PcxGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  if (!args.empty() && args[0] == "pcx") {
    if (args.size() != 2) throw std::invalid_argument("usage: pcx pcx FILE");
    // ReadSource still decodes the file, so an unusable one throws before its bytes are passed on.
    // Exactly two words are accepted because an option could not change bytes that are copied.
    return ReadSource(args, 0, false, context).pcxBytes;
  }
  const Source source = ReadSource(args, 0, true, context);
  PcxOptions options;
  options.originX = source.originX;
  options.originY = source.originY;
  options.palette = source.palette;
  return WritePcx(source.picture, options);
}

// gcd PALETTE-ID raw WIDTH HEIGHT FILE [origin X Y]
// gcd PALETTE-ID pcx FILE [origin X Y]
// In the container's byte order.
Bytes GcdGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  if (args.size() < 2) throw std::invalid_argument("usage: gcd PALETTE-ID raw|pcx ...");
  GcdOptions options;
  options.paletteId = uint32_t(ParseInt(args[0], 0, INT32_MAX, "palette id"));
  // The source starts after the palette id, at word 1. No palette file is accepted, since the
  // image names its colours by id.
  const Source source = ReadSource(args, 1, false, context);
  options.originX = source.originX;
  options.originY = source.originY;
  options.order = context.order;
  return WriteGcd(source.picture, options);
}

}  // namespace

Palette GreyPalette() {
  Palette palette{};
  for (size_t i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(i);
  return palette;
}

Bytes EncodePcxRows(const Picture& picture, int32_t bytesPerLine) {
  CheckPicture(picture);
  bytesPerLine = LineBytes(picture, bytesPerLine);
  Bytes out;
  // One buffer serves every row. Columns past the width are never written, so the padding stays 0.
  Bytes row(size_t(bytesPerLine), 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) row[size_t(x)] = picture.At(x, y);
    // Runs are counted over the padded row, so the padding can join a run of 0 pixels before it.
    for (int32_t x = 0; x < bytesPerLine;) {
      const uint8_t value = row[size_t(x)];
      int32_t run = 1;
      while (x + run < bytesPerLine && run < kMaxRun && row[size_t(x + run)] == value) ++run;
      // A single value from 0xC0 up needs a count too, or it would be read as one: C5 is coded C1
      // C5, while a lone 07 stays 07. Seventy pixels of 05 exceed one run and become FF 05 C7 05.
      if (run > 1 || value >= kRunCode) out.push_back(uint8_t(kRunCode | run));
      out.push_back(value);
      x += run;
    }
  }
  return out;
}

Bytes WritePcx(const Picture& picture, const PcxOptions& options) {
  CheckPicture(picture);
  const int32_t bytesPerLine = LineBytes(picture, options.bytesPerLine);
  Bytes out(128, 0);
  out[0] = 0x0A;  // maker
  out[1] = 5;     // version
  out[2] = 1;     // run-length coding
  out[3] = 8;     // bits per pixel per plane
  // Converting to uint16_t keeps a negative origin as two's complement: -1 is stored as FFFF.
  Put16(out, 4, uint16_t(options.originX), false);
  Put16(out, 6, uint16_t(options.originY), false);
  // The right and bottom edges are inclusive: origin 10 and width 4 give 13.
  Put16(out, 8, uint16_t(options.originX + picture.width - 1), false);
  Put16(out, 10, uint16_t(options.originY + picture.height - 1), false);
  Put16(out, 12, 72, false);
  Put16(out, 14, 72, false);
  out[65] = 1;  // planes
  Put16(out, 66, uint16_t(bytesPerLine), false);
  Put16(out, 68, 1, false);  // colour palette
  // Gets the settled bytes per line, not the option's possible 0, so that the rows match the
  // header field.
  const Bytes rows = EncodePcxRows(picture, bytesPerLine);
  out.insert(out.end(), rows.begin(), rows.end());
  out.push_back(0x0C);
  // PCX readers find the palette by counting back from the end of the file, so nothing may be
  // appended after it.
  out.insert(out.end(), options.palette.begin(), options.palette.end());
  return out;
}

Bytes WriteGcd(const Picture& picture, const GcdOptions& options) {
  CheckPicture(picture);
  const int32_t bytesPerLine = LineBytes(picture, options.bytesPerLine);
  const bool big = options.order == ByteOrder::big;
  if (options.dataOffset < 36) throw std::invalid_argument("the coded rows cannot start inside the header");
  // The offset counts from byte 32, so the smallest, 36, puts the rows at 68, straight after the
  // header. A larger one leaves a gap of zeros: 40 starts them at 72.
  Bytes out(32 + size_t(options.dataOffset), 0);
  Put16(out, 10, options.dataOffset, big);
  Put16(out, 36, uint16_t(picture.height), big);
  Put16(out, 38, uint16_t(picture.width), big);
  Put16(out, 40, uint16_t(options.originX), big);
  Put16(out, 42, uint16_t(options.originY), big);
  out[44] = 8;
  Put16(out, 46, uint16_t(bytesPerLine), big);
  // The id is stored as given; whether a palette of that id exists is not checked here.
  Put32(out, 48, options.paletteId, big);
  const Bytes rows = EncodePcxRows(picture, bytesPerLine);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

Picture ReadRawPicture(const std::string& hostPath, int32_t width, int32_t height) {
  Picture picture{width, height, ReadHostFile(hostPath)};
  // A raw file has no header to tell its shape, so the byte count is the only check: a 4 x 6 file
  // also passes as 6 x 4.
  if (picture.pixels.size() != size_t(width) * size_t(height))
    throw std::runtime_error(hostPath + ": holds " + std::to_string(picture.pixels.size()) + " bytes, not " +
                             std::to_string(size_t(width) * size_t(height)));
  return picture;
}

Palette ReadRawPalette(const std::string& hostPath) {
  const Bytes bytes = ReadHostFile(hostPath);
  Palette palette{};
  // Checked before the copy, which would run past the fixed array if the file were longer.
  if (bytes.size() != palette.size())
    throw std::runtime_error(hostPath + ": a palette is 768 bytes, not " + std::to_string(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), palette.begin());
  return palette;
}

void RegisterImageGenerators() {
  RegisterGenerator("pcx", PcxGenerator);
  RegisterGenerator("gcd", GcdGenerator);
}

}  // namespace kit

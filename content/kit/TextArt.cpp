/*
 * Reads palettes and pictures from text and turns them into resources for the manifest. Both
 * readers split the text with Lines, break directives into words, and check numbers through
 * Number, which reports errors through Fail. A picture is read in two stages that share one line
 * index: directives up to "rows", then one line for each pixel row. The picture reader may call
 * the palette reader for a palette file. The registered generators load the file, call the
 * matching reader and pass the result to a resource writer.
 */
#include "content/kit/TextArt.h"

#include "content/kit/ProductArt.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "content/kit/VrkManifest.h"
#include "content/kit/VrkWriter.h"
#include "platform/Palette.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& source, int line, const std::string& message) {
  throw std::runtime_error(source + ":" + std::to_string(line) + ": " + message);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int Number(const std::string& word, int low, int high, const std::string& source, int line) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    Fail(source, line, "\"" + word + "\" is not a number");
  }
  // std::stoi stops at the first character it cannot use, so without this test "12x" would pass as
  // 12.
  if (used != word.size()) Fail(source, line, "\"" + word + "\" is not a number");
  if (value < low || value > high)
    Fail(source, line, word + " is not in " + std::to_string(low) + ".." + std::to_string(high));
  return value;
}

// Reads three words from `at` on without checking that they exist; callers match the word count of
// the line first.
Rgb ColorAt(const std::vector<std::string>& w, size_t at, const std::string& source, int line) {
  return {uint8_t(Number(w[at], 0, 255, source, line)), uint8_t(Number(w[at + 1], 0, 255, source, line)),
          uint8_t(Number(w[at + 2], 0, 255, source, line))};
}

// Works in int so that a falling channel can go negative on the way: 200 to 50 at step 1 of 2
// gives 125. A ramp of a single entry has 0 steps; dividing by 1 then yields the first colour.
uint8_t Blend(uint8_t from, uint8_t to, int step, int steps) {
  return uint8_t(from + (int(to) - int(from)) * step / (steps == 0 ? 1 : steps));
}

// The lines of a text without their comments and line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines and comments are kept, so that an index into the result plus one is the line
  // number used in errors.
  for (std::string s; std::getline(in, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(s);
  }
  return lines;
}

// Applied to palette lines and picture directives but not to pixel rows, whose characters are
// taken as they stand.
std::string StripComment(const std::string& s) {
  const size_t hash = s.find('#');
  return hash == std::string::npos ? s : s.substr(0, hash);
}

TextPalette FixedColours() {
  TextPalette p{};
  for (int i = 0; i < 256; ++i)
    if (platform::IsStaticIndex(i)) {
      const platform::PaletteEntry e = platform::StaticColor(i);
      p[i] = {e.red, e.green, e.blue};
    }
  return p;
}

std::string ReadFile(const fs::path& path) {
  const Bytes bytes = ReadHostFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TextPalette ReadTextPalette(const std::string& text, const std::string& source) {
  TextPalette palette{};
  int line = 0;
  for (const std::string& raw : Lines(text)) {
    ++line;
    const std::vector<std::string> w = Words(StripComment(raw));
    if (w.empty()) continue;
    if (w[0] == "static" && w.size() == 1) {
      const TextPalette fixed = FixedColours();
      // Only the fixed places are written, so entries set by earlier lines survive elsewhere.
      // Lines apply in order, and a later one overwrites what it touches.
      for (int i = 0; i < 256; ++i)
        if (platform::IsStaticIndex(i)) palette[i] = fixed[i];
    } else if (w[0] == "ramp" && w.size() == 9) {
      const int first = Number(w[1], 0, 255, source, line);
      // With `first` as the lower limit, a ramp that runs backwards is refused as out of range.
      // Equal ends are allowed.
      const int last = Number(w[2], first, 255, source, line);
      const Rgb a = ColorAt(w, 3, source, line);
      const Rgb b = ColorAt(w, 6, source, line);
      for (int i = first; i <= last; ++i)
        palette[i] = {Blend(a.red, b.red, i - first, last - first),
                      Blend(a.green, b.green, i - first, last - first),
                      Blend(a.blue, b.blue, i - first, last - first)};
    } else if (w.size() == 4) {
      palette[Number(w[0], 0, 255, source, line)] = ColorAt(w, 1, source, line);
    } else {
      Fail(source, line, "expected \"static\", \"INDEX R G B\" or \"ramp FIRST LAST R G B R G B\"");
    }
  }
  return palette;
}

Bitmap ReadTextPicture(const std::string& text, const std::string& source, const std::string& baseDir) {
  Bitmap bitmap;
  TextPalette colors = FixedColours();
  std::map<char, uint8_t> keys;
  const std::vector<std::string> lines = Lines(text);
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    const int line = int(i) + 1;
    const std::vector<std::string> w = Words(StripComment(lines[i]));
    if (w.empty()) continue;
    if (w[0] == "size" && w.size() == 3) {
      bitmap.width = Number(w[1], 1, 4096, source, line);
      bitmap.height = Number(w[2], 1, 4096, source, line);
    } else if (w[0] == "palette" && w.size() == 2 && w[1] == "product") {
      colors = ProductPalette();
    } else if (w[0] == "palette" && w.size() == 2) {
      const fs::path path = fs::path(baseDir) / w[1];
      // The palette's own path goes in as the source, so an error inside it names that file and
      // its line, not the picture's.
      colors = ReadTextPalette(ReadFile(path), path.string());
    } else if (w[0] == "key" && w.size() == 3 && w[1].size() == 1) {
      keys[w[1][0]] = uint8_t(Number(w[2], 0, 255, source, line));
    } else if (w[0] == "rows" && w.size() == 1) {
      // Steps past the "rows" line, because the break skips the loop's own increment. The pixel
      // loop then starts on the first row.
      ++i;
      break;
    } else {
      Fail(source, line, "expected \"size\", \"palette\", \"key\" or \"rows\"");
    }
  }
  // "size" accepts nothing below 1, so a width of 0 means that no size was given.
  if (bitmap.width == 0) Fail(source, int(i), "no size before the rows");
  for (int y = 0; y < bitmap.height; ++y, ++i) {
    const int line = int(i) + 1;
    // A missing row is reported at the line just after the last one. Lines beyond the stated
    // height are not looked at.
    if (i >= lines.size())
      Fail(source, line, "the picture has fewer than " + std::to_string(bitmap.height) + " rows");
    const std::string& row = lines[i];
    // Spaces at the end of a row count toward its width.
    if (int(row.size()) != bitmap.width)
      Fail(source, line,
           "a row of " + std::to_string(row.size()) + " characters, not " + std::to_string(bitmap.width));
    for (char c : row) {
      auto it = keys.find(c);
      if (it == keys.end()) Fail(source, line, std::string("no key for '") + c + "'");
      bitmap.pixels.push_back(it->second);
    }
  }
  bitmap.colors.assign(colors.begin(), colors.end());
  return bitmap;
}

void RegisterTextArtGenerators() {
  RegisterGenerator("palette", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    if (args.size() != 1) throw std::invalid_argument("usage: palette FILE");
    const fs::path path = fs::path(context.baseDir) / args[0];
    const TextPalette colors = ReadTextPalette(ReadFile(path), path.string());
    return WritePaletteResource(std::vector<Rgb>(colors.begin(), colors.end()), 1);
  });
  RegisterGenerator("picture", [](const std::vector<std::string>& args, const GeneratorContext& context) {
    if (args.size() != 1) throw std::invalid_argument("usage: picture FILE");
    const fs::path path = fs::path(context.baseDir) / args[0];
    // The picture's own folder becomes the base, so a palette is looked up beside the picture even
    // when the manifest lies elsewhere.
    return WriteBitmapResource(ReadTextPicture(ReadFile(path), path.string(), path.parent_path().string()));
  });
}

}  // namespace kit

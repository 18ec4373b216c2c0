// Writes the seed corpora of the PCX and GCD fuzz harnesses: small good
// pictures and one of each kind of damage the readers must refuse.
//   image_seeds PCX-FOLDER GCD-FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/ImageWriter.h"

namespace {

using kit::Bytes;
using Seeds = std::vector<std::pair<const char*, Bytes>>;

// Builds every seed in memory from a small synthetic picture, then writes the two sets to the
// folders given on the command line. Good files come straight from the kit's writers. The damaged
// ones are copies of a good file with header bytes overwritten or the tail cut off, apart from one
// PCX stream put together by hand.
kit::Picture Sample(int32_t width, int32_t height) {
  kit::Picture p{width, height, {}};
  // The left half is flat and the right half changes at each pixel, so rows hold both runs and
  // single values: row 0 of the 9 by 4 picture is four 7s, then 148, 185, 222, 3, 40.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.pixels.push_back(uint8_t(x < width / 2 ? 7 : (x * 37 + y * 11) % 256));
  return p;
}

void Put16(Bytes& b, size_t at, uint16_t v, bool big = false) {
  b[at + (big ? 1 : 0)] = uint8_t(v);
  b[at + (big ? 0 : 1)] = uint8_t(v >> 8);
}

Bytes Cut(const Bytes& b, size_t n) {
  // Asking for more bytes than there are returns the whole input instead of reading past its end.
  return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

Seeds PcxSeeds() {
  const Bytes good = kit::WritePcx(Sample(9, 4));
  kit::PcxOptions at;
  at.originX = 10;
  at.originY = 20;
  Bytes depth4 = good;
  depth4[3] = 4;
  Bytes negative = good;
  // Read as a signed 16-bit number, 0xFFF0 is -16, so the right edge lies below zero.
  Put16(negative, 8, 0xFFF0);
  Bytes narrow = good;
  Put16(narrow, 66, 3);
  Bytes huge = good;
  // PCX edges are inclusive: measured from 0, 0x7FFE means 32767 pixels each way. The line length
  // is raised to 0x7FFF to fit that width.
  Put16(huge, 8, 0x7FFE);
  Put16(huge, 10, 0x7FFE);
  Put16(huge, 66, 0x7FFF);
  Bytes noPlanes = good;
  noPlanes[65] = 0;
  // One row of 4 values whose run of 6 crosses into the next row.
  Bytes across(128, 0);
  across[3] = 8;
  Put16(across, 8, 3);
  Put16(across, 10, 1);
  across[65] = 1;
  Put16(across, 66, 4);
  // 0xC6 repeats the next byte, 5, six times; 9 and 8 stand for themselves. That makes 8 values,
  // exactly two rows of 4, so only the row boundary is violated and not the total.
  for (uint8_t b : {0xC6, 0x05, 0x09, 0x08}) across.push_back(b);
  across.resize(across.size() + 769, 0x01);
  return {
      {"small.pcx", good},
      {"origin.pcx", kit::WritePcx(Sample(16, 5), at)},
      {"wide-runs.pcx", kit::WritePcx(kit::Picture{200, 2, Bytes(400, 0xF0)})},
      {"depth4.pcx", depth4},
      {"truncated-rows.pcx", Cut(good, 140)},
      {"short-header.pcx", Cut(good, 60)},
      {"short-palette.pcx", Cut(good, 128 + 500)},
      {"negative-width.pcx", negative},
      {"narrow-lines.pcx", narrow},
      {"huge.pcx", huge},
      {"no-planes.pcx", noPlanes},
      {"run-across-rows.pcx", across},
  };
}

Seeds GcdSeeds() {
  kit::GcdOptions big;
  big.order = kit::ByteOrder::big;
  big.paletteId = 128;
  big.originX = -3;
  const Bytes good = kit::WriteGcd(Sample(9, 4));
  kit::GcdOptions padded;
  padded.dataOffset = 100;
  Bytes pastEnd = good;
  Put16(pastEnd, 10, 0xFFF0);
  Bytes zero = good;
  Put16(zero, 38, 0);
  Bytes narrow = good;
  Put16(narrow, 46, 2);
  Bytes negativeLines = good;
  // As a signed 16-bit number this is -32768.
  Put16(negativeLines, 46, 0x8000);
  return {
      {"little.gcd", good},
      {"big.gcd", kit::WriteGcd(Sample(12, 3), big)},
      {"padded-header.gcd", kit::WriteGcd(Sample(5, 5), padded)},
      {"offset-past-end.gcd", pastEnd},
      {"zero-width.gcd", zero},
      {"narrow-lines.gcd", narrow},
      {"negative-lines.gcd", negativeLines},
      {"truncated-rows.gcd", Cut(good, 75)},
      {"short-header.gcd", Cut(good, 40)},
  };
}

void Write(const std::string& folder, const Seeds& seeds) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds)
    kit::WriteHostFile((std::filesystem::path(folder) / name).string(), bytes);
  std::printf("%s: %zu seeds written\n", folder.c_str(), seeds.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: image_seeds PCX-FOLDER GCD-FOLDER\n");
    return 2;
  }
  Write(argv[1], PcxSeeds());
  Write(argv[2], GcdSeeds());
  return 0;
}

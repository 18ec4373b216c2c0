#pragma once
// RGB pictures and their PNG files (screen captures).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows top-down

  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

// Writes the picture; throws CFileException when the file cannot be written.
void WritePng(const std::string& path, const RgbImage& image);
// Reads a PNG file as RGB (alpha dropped); throws CFileException (invalidFile
// for a file that is not a readable PNG).
RgbImage ReadPng(const std::string& path);

}  // namespace platform

#pragma once
// Maps the pixel values of a glyph to output pixel values while a font
// draws. Fonts and links share maps; a counted map stays in force for a
// number of characters, after which the font falls back to its saved map.

#include <cstdint>
#include <vector>

class T_FontColorMap {
 public:
  static constexpr uint16_t kEntryCount = 256;

  // Identity entries, no underline, no count.
  explicit T_FontColorMap(int16_t depth);

  // True when the count is one that runs out (not 0 or -1).
  bool IsCounted() const { return remaining != 0 && remaining != -1; }

  uint8_t underline = 0;
  int32_t remaining = 0;
  int16_t depth;
  uint16_t entryCount = kEntryCount;
  std::vector<int16_t> entries;
};

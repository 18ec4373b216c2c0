#pragma once
// The emulated palette display. The display shows every pixel value
// through the system palette, whose entries 0-9 and 246-255 hold the twenty
// static colours (0 black, 255 white) and never change. Logical palettes
// are realised onto the system palette as identity palettes: logical entry
// i of 10-245 becomes system entry i, so pixel values need no translation.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};

constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_EXPLICIT = 0x02;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

constexpr int kPaletteSize = 256;
constexpr int kStaticColorCount = 20;
constexpr int kFirstFreeIndex = 10;   // the first entry the program may set
constexpr int kLastFreeIndex = 245;   // the last one

using PaletteEntries = std::array<PaletteEntry, kPaletteSize>;

// The static colour of a static entry (0-9, 246-255).
PaletteEntry StaticColor(int index);
constexpr bool IsStaticIndex(int index) { return index < kFirstFreeIndex || index > kLastFreeIndex; }

// The colours of the display.
class SystemPalette {
 public:
  SystemPalette();  // the static colours, black elsewhere
  const PaletteEntries& Entries() const { return m_entries; }
  // Sets entries; static entries keep their colours. Answers how many changed.
  int SetEntries(int start, int count, const PaletteEntry* entries);
  // Counts every change, so that tests and presenters can tell.
  uint32_t Generation() const { return m_generation; }

 private:
  PaletteEntries m_entries;
  uint32_t m_generation = 0;
};

// A program's palette of 1 to 256 entries.
class LogicalPalette {
 public:
  // Throws CResourceException for no entries or more than 256.
  explicit LogicalPalette(std::vector<PaletteEntry> entries);
  ~LogicalPalette();
  LogicalPalette(const LogicalPalette&) = delete;
  LogicalPalette& operator=(const LogicalPalette&) = delete;

  int Size() const { return static_cast<int>(m_entries.size()); }
  // Copy entries out or in; the range is cut to the palette. Answer how many.
  int GetEntries(int start, int count, PaletteEntry* out) const;
  int SetEntries(int start, int count, const PaletteEntry* entries);
  // Changes the entries marked PC_RESERVED in the range. When this palette is
  // the one realised on the display, the display shows the new colours at once.
  bool Animate(int start, int count, const PaletteEntry* entries);
  // The entry nearest to the colour (squared distance, lowest index on ties).
  int NearestIndex(uint8_t red, uint8_t green, uint8_t blue) const;
  const std::vector<PaletteEntry>& Entries() const { return m_entries; }

 private:
  std::vector<PaletteEntry> m_entries;
};

// Copies entries of the system palette; answers how many.
int GetSystemPaletteEntries(int start, int count, PaletteEntry* out);

}  // namespace platform

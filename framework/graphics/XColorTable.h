#pragma once
// A palette's colours: 256 entries (index = palette index), the count in
// use and a change stamp. Every change of the count or of an entry takes a
// fresh stamp from one process-wide counter, so two tables with equal
// counts and stamps hold the same colours. Entries 10..245 are the
// program's own; 0..9 and 246..255 are the display's static colours.

#include <array>
#include <cstdint>

#include "framework/graphics/XColor.h"

class XColorTable {
 public:
  static constexpr int kMaxEntries = 256;

  // 256 black entries and a fresh stamp.
  XColorTable();
  // The colours of the display's system palette, count 256. When the
  // display gives fewer than 256 entries, the entries stay black.
  static XColorTable FromSystemPalette();

  // Fills the table from a palette resource through the colours-initter
  // registry. The table takes a fresh stamp first; CResourceException when
  // nothing claims the id (the colours then stay as they were).
  void FromPaletteResource(int32_t id);

  int16_t GetCount() const { return m_count; }
  // A different count takes a fresh stamp. Kept in 0..256.
  void SetCount(int16_t count);
  XColor GetColor(int index) const;
  // Ignored for an index outside the count; an equal colour keeps the stamp.
  void SetColor(int index, const XColor& color);
  // SetCount (n), SetColor for 0..n-1, then SetStamp (stamp).
  void SetColors(const XColor* colors, int16_t n, uint32_t stamp);
  const XColor* GetEntries() const { return m_entries.data(); }

  uint32_t GetStamp() const { return m_stamp; }
  // Sets the stamp unless the value is 0.
  void SetStamp(uint32_t stamp);

  // Gamma-corrects entries 10 up to (not including) count - 20; nothing for
  // a gamma of exactly 1.0.
  void ApplyGamma(double gamma);
  // The same over a list of count colours.
  static void ApplyGamma(XColor* colors, int count, double gamma);

  // 1 when this table has more entries, -1 when fewer; with equal counts,
  // 0 for equal stamps, else the first differing entry decides.
  int Compare(const XColorTable& other) const;

  // Bytes that a copy of a table takes.
  static constexpr int32_t GetStorageSize() { return sizeof(XColorTable); }

  // A fresh stamp from the process-wide counter (1 first).
  static uint32_t NewStamp();

 private:
  std::array<XColor, kMaxEntries> m_entries{};
  int16_t m_count = kMaxEntries;
  uint32_t m_stamp;
};

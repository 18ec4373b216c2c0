/*
 * Keeps a palette's colours together with a stamp that lets Compare skip the entries. Changes go
 * through SetCount and SetColor, which draw a new stamp from the shared counter only when a value
 * really differs. A fill from a resource hands the table to an initter, which may end by setting a
 * stamp of its own.
 */
#include "framework/graphics/XColorTable.h"

#include <algorithm>
#include <memory>

#include "framework/graphics/XColorsInitter.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"

namespace {
uint32_t g_nextStamp = 1;
// Gamma leaves the first ten entries and the last twenty of the count alone.
constexpr int kFirstGammaEntry = 10;
constexpr int kGammaSkippedAtEnd = 20;
}  // namespace

uint32_t XColorTable::NewStamp() {
  return g_nextStamp++;
}

XColorTable::XColorTable() : m_stamp(NewStamp()) {}

XColorTable XColorTable::FromSystemPalette() {
  XColorTable table;
  platform::PaletteEntries entries{};
  int n = 0;
  try {
    n = platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data());
  } catch (const CException&) {
    n = 0;  // no display
  }
  if (n == kMaxEntries) {
    for (int i = 0; i < kMaxEntries; ++i)
      table.m_entries[i] = XColor(entries[i].red, entries[i].green, entries[i].blue);
  }
  table.m_stamp = NewStamp();
  return table;
}

// The stamp changes before the lookup, so it is new even when CreateColorsInitter throws; the
// initter is freed on return or on an exception in Fill.
void XColorTable::FromPaletteResource(int32_t id) {
  m_stamp = NewStamp();
  std::unique_ptr<XColorsInitter> initter(CreateColorsInitter(id));
  initter->Fill(*this);
}

void XColorTable::SetCount(int16_t count) {
  count = std::clamp<int16_t>(count, 0, kMaxEntries);
  if (count == m_count) return;
  m_count = count;
  m_stamp = NewStamp();
}

XColor XColorTable::GetColor(int index) const {
  // The limit is the table size, not the count, so an entry beyond the count still reads as
  // stored.
  if (index < 0 || index >= kMaxEntries) return XColor::kBlack;
  return m_entries[index];
}

void XColorTable::SetColor(int index, const XColor& color) {
  if (index < 0 || index >= m_count) return;
  if (m_entries[index] == color) return;
  m_entries[index] = color;
  m_stamp = NewStamp();
}

void XColorTable::SetColors(const XColor* colors, int16_t n, uint32_t stamp) {
  SetCount(n);
  // Runs to the clamped count, so at most 256 colours are read. SetStamp must come last, because
  // each changed entry replaces the stamp.
  for (int i = 0; i < m_count; ++i) SetColor(i, colors[i]);
  SetStamp(stamp);
}

void XColorTable::SetStamp(uint32_t stamp) {
  if (stamp != 0) m_stamp = stamp;
}

void XColorTable::ApplyGamma(double gamma) {
  if (gamma == 1.0) return;
  // With 256 entries this covers 10..235; a count of 30 or less leaves nothing to correct.
  for (int i = kFirstGammaEntry; i < m_count - kGammaSkippedAtEnd; ++i) {
    XColor c = m_entries[i];
    c.ApplyGamma(gamma);
    SetColor(i, c);
  }
}

void XColorTable::ApplyGamma(XColor* colors, int count, double gamma) {
  if (gamma == 1.0) return;
  for (int i = kFirstGammaEntry; i < count - kGammaSkippedAtEnd; ++i) colors[i].ApplyGamma(gamma);
}

int XColorTable::Compare(const XColorTable& other) const {
  if (m_count != other.m_count) return m_count > other.m_count ? 1 : -1;
  if (m_stamp == other.m_stamp) return 0;
  for (int i = 0; i < m_count; ++i) {
    int c = m_entries[i].Compare(other.m_entries[i]);
    if (c != 0) return c;
  }
  return 0;
}

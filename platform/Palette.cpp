/*
 * Holds the display's colours and the palettes a program makes, both changed in ranges that
 * ClipRange cuts first. SystemPalette starts from the static colours and keeps them, raising its
 * generation once for each SetEntries call that alters something. LogicalPalette changes its own
 * entries; Animate also passes the range to the current session for the display, and the
 * destructor has the session forget the palette.
 */
#include "platform/Palette.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Session.h"

namespace platform {

namespace {

// The twenty colours a palette display keeps for itself: ten at the start
// and ten at the end of the palette.
constexpr PaletteEntry kStatic[kStaticColorCount] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Cuts [start, start + count) to [0, size); answers the count left.
int ClipRange(int& start, int count, int size) {
  // A negative start gives 0 and is not moved up to 0. Otherwise the tail is cut: start 10, count
  // 20 and size 16 leave 6.
  if (start < 0 || count <= 0 || start >= size) return 0;
  return std::min(count, size - start);
}

}  // namespace

PaletteEntry StaticColor(int index) {
  if (index >= 0 && index < kFirstFreeIndex) return kStatic[index];
  // The upper ten follow the lower ten in the table: 246 reads kStatic[10] and 255 reads
  // kStatic[19].
  if (index > kLastFreeIndex && index < kPaletteSize) return kStatic[index - (kLastFreeIndex + 1) + 10];
  return {};
}

SystemPalette::SystemPalette() {
  for (int i = 0; i < kPaletteSize; ++i) m_entries[i] = StaticColor(i);
}

int SystemPalette::SetEntries(int start, int count, const PaletteEntry* entries) {
  int n = ClipRange(start, count, kPaletteSize);
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    int index = start + i;
    if (IsStaticIndex(index)) continue;
    PaletteEntry e = entries[i];
    // Cleared before the comparison, so a difference in flags alone is no change.
    e.flags = 0;
    if (m_entries[index] == e) continue;
    m_entries[index] = e;
    ++changed;
  }
  if (changed) ++m_generation;
  return changed;
}

LogicalPalette::LogicalPalette(std::vector<PaletteEntry> entries) : m_entries(std::move(entries)) {
  if (m_entries.empty() || m_entries.size() > kPaletteSize) throw CResourceException();
}

LogicalPalette::~LogicalPalette() {
  // A palette may outlive the session, so there may be none to tell.
  if (Session* s = Session::Current()) s->ForgetPalette(this);
}

int LogicalPalette::GetEntries(int start, int count, PaletteEntry* out) const {
  int n = ClipRange(start, count, Size());
  std::copy_n(m_entries.begin() + start, n, out);
  return n;
}

int LogicalPalette::SetEntries(int start, int count, const PaletteEntry* entries) {
  int n = ClipRange(start, count, Size());
  std::copy_n(entries, n, m_entries.begin() + start);
  return n;
}

bool LogicalPalette::Animate(int start, int count, const PaletteEntry* entries) {
  int n = ClipRange(start, count, Size());
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    PaletteEntry& e = m_entries[start + i];
    // The input still advances with i, so entries[i] belongs to start + i even when entries are
    // skipped.
    if (!(e.flags & PC_RESERVED)) continue;
    e.red = entries[i].red;
    e.green = entries[i].green;
    e.blue = entries[i].blue;
  }
  if (Session* s = Session::Current()) s->AnimateRealized(this, start, n);
  return true;
}

int LogicalPalette::NearestIndex(uint8_t red, uint8_t green, uint8_t blue) const {
  int best = 0;
  // Above the greatest possible distance, 3 x 255 x 255 = 195075, so entry 0 is always taken
  // first.
  int bestDistance = 1 << 30;
  for (int i = 0; i < Size(); ++i) {
    int dr = m_entries[i].red - red, dg = m_entries[i].green - green, db = m_entries[i].blue - blue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

int GetSystemPaletteEntries(int start, int count, PaletteEntry* out) {
  int n = ClipRange(start, count, kPaletteSize);
  const PaletteEntries& entries = Session::Get().GetSystemPalette().Entries();
  std::copy_n(entries.begin() + start, n, out);
  return n;
}

}  // namespace platform

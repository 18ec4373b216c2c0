/*
 * Reads and sets the display's colour table through short-lived screen contexts.
 * MakeIdentityPalette first clears the system palette, then combines its static colours with the
 * caller's own entries. SystemPaletteMatches later compares just the reserved ends. A missing
 * display leads to a fallback or a false answer.
 */
#include "framework/graphics/XSystemPalette.h"

#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Window.h"

namespace {

// A context on the whole screen, or none without a display.
class ScreenDC {
 public:
  // The exception is turned into a null context, so callers test get() and need no handler.
  ScreenDC() {
    try {
      m_dc = platform::GetDC(platform::kNoWindow);
    } catch (const CException&) {
      m_dc = nullptr;
    }
  }
  ~ScreenDC() {
    if (m_dc) platform::ReleaseDC(platform::kNoWindow, m_dc);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  platform::DeviceContext* get() const { return m_dc; }

 private:
  platform::DeviceContext* m_dc = nullptr;
};

int ReservedHalf() {
  ScreenDC dc;
  return dc.get() ? dc.get()->GetDeviceCaps(platform::NUMRESERVED) / 2 : platform::kStaticColorCount / 2;
}

}  // namespace

bool IsPaletteDevice() {
  ScreenDC dc;
  return dc.get() && (dc.get()->GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE) != 0;
}

void ClearSystemPalette() {
  ScreenDC dc;
  if (!dc.get()) return;
  // All entries are the same black; the no-collapse flag keeps them from being merged into one
  // slot.
  std::vector<platform::PaletteEntry> black(platform::kPaletteSize, {0, 0, 0, kAnimatedEntryFlags});
  platform::LogicalPalette palette(std::move(black));
  platform::LogicalPalette* previous = dc.get()->SelectPalette(&palette, false);
  dc.get()->RealizePalette();
  // The earlier palette must be selected again before the local one is destroyed, or the context
  // would be left referring to a dead object.
  dc.get()->SelectPalette(previous, false);
}

void MakeIdentityPalette(platform::PaletteEntries& entries) {
  ClearSystemPalette();
  platform::PaletteEntries system{};
  try {
    platform::GetSystemPaletteEntries(0, platform::kPaletteSize, system.data());
  } catch (const CException&) {
    for (int i = 0; i < platform::kPaletteSize; ++i) system[i] = platform::StaticColor(i);
  }
  for (int i = 0; i < platform::kPaletteSize; ++i) {
    if (platform::IsStaticIndex(i)) {
      entries[i] = system[i];
      entries[i].flags = 0;
    } else {
      // Only the flags change here; the caller's colour stays.
      entries[i].flags = kAnimatedEntryFlags;
    }
  }
  // Set last, so that the two ends are black and white whatever the system reported.
  entries[0] = {0, 0, 0, 0};
  entries[255] = {255, 255, 255, 0};
}

bool SystemPaletteMatches(const platform::LogicalPalette& palette) {
  platform::PaletteEntries system{};
  try {
    platform::GetSystemPaletteEntries(0, platform::kPaletteSize, system.data());
  } catch (const CException&) {
    return false;
  }
  std::vector<platform::PaletteEntry> own(platform::kPaletteSize);
  // A palette that can't supply all 256 entries never matches.
  if (palette.GetEntries(0, platform::kPaletteSize, own.data()) != platform::kPaletteSize) return false;
  const int half = ReservedHalf();
  // Works inwards from both ends: with a half of 10 it compares 0 with 255 first and ends with 9
  // and 246, each against its counterpart in the system palette. The entries between are ignored.
  for (int i = 0; i < half; ++i) {
    if (!(system[i] == own[i])) return false;
    int j = platform::kPaletteSize - 1 - i;
    if (!(system[j] == own[j])) return false;
  }
  return true;
}

#pragma once
// The display's system palette as the program shapes it: identity palettes
// around the twenty static colours, so that pixel values reach the screen
// without translation.

#include "platform/Palette.h"

namespace platform {
class LogicalPalette;
}

// Entry flags of the program's own entries (10..245).
inline constexpr uint8_t kAnimatedEntryFlags = platform::PC_RESERVED | platform::PC_NOCOLLAPSE;

// Whether the display keeps its colours in a palette; false when no
// context on it can be had.
bool IsPaletteDevice();
// Realises a palette of 256 black entries (flags 5) and drops it again,
// so that the next palette realised maps one to one.
void ClearSystemPalette();
// Makes an identity palette of entries whose 10..245 the caller filled:
// clears the system palette, copies the static colours from it with flags
// 0, gives 10..245 flags 5, and ends with entry 0 black and 255 white.
void MakeIdentityPalette(platform::PaletteEntries& entries);
// Whether the first and the last NUMRESERVED / 2 entries of the system
// palette equal those of the palette, flags included.
bool SystemPaletteMatches(const platform::LogicalPalette& palette);

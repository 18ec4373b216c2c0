#pragma once
// The program-wide copy of the open screen's palette: 256 red, green, blue
// triples that text, scenes, shapes and saved work search to turn colours
// into 8-bit palette indices. It stays invalid (every search answers 0)
// until the first screen opens, then follows the last screen opened.

#include <cstdint>

#include "framework/graphics/XColor.h"

class XColorTable;

constexpr int kPaletteTableSize = 256;

extern uint8_t gPaletteTable[kPaletteTableSize][3];
extern bool gPaletteTableValid;

// Copies the table's 256 colours (none: black) and marks the copy valid;
// the fallback colour becomes black.
void RefreshPaletteTable(const XColorTable* table);
// The index in [first, first + count) nearest to the colour: the first exact
// match, else the least squared distance, the lowest index among equals.
// The range is cut to the table; 0 when it is empty or the copy is invalid.
uint8_t FindNearestPaletteIndex(const XColor& color, int16_t first, int16_t count);
// The current screen's colour of the index, or the copy's between screens;
// the fallback colour for an invalid copy or an index outside 0..255.
XColor GetPaletteColor(int32_t index);
// Back to the state at program start (for tests).
void ResetPaletteTable();

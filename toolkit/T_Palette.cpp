/*
 * Keeps a byte copy of a screen's colour table and searches it for the nearest index.
 * RefreshPaletteTable has to run first, as the lookups check the valid flag before they read the
 * copy. Colour reads prefer the current module's own table and fall back on the copy.
 */
#include "toolkit/T_Palette.h"

#include <algorithm>

#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/graphics/XColorTable.h"

uint8_t gPaletteTable[kPaletteTableSize][3] = {};
bool gPaletteTableValid = false;

namespace {
XColor g_fallback = XColor::kBlack;

int32_t Square(int32_t d) {
  return d * d;
}
}  // namespace

void RefreshPaletteTable(const XColorTable* table) {
  gPaletteTableValid = true;
  g_fallback = XColor::kBlack;
  for (int i = 0; i < kPaletteTableSize; ++i) {
    const XColor c = table ? table->GetColor(i) : XColor::kBlack;
    gPaletteTable[i][0] = c.GetRed();
    gPaletteTable[i][1] = c.GetGreen();
    gPaletteTable[i][2] = c.GetBlue();
  }
}

uint8_t FindNearestPaletteIndex(const XColor& color, int16_t first, int16_t count) {
  if (!gPaletteTableValid) return 0;
  // Callers mean indices of the table: a range reaching past it is cut.
  const int32_t begin = std::max<int32_t>(first, 0);
  // Added in 32 bits, so the sum cannot overflow: first 250 and count 100 give 350, cut to 256.
  const int32_t end = std::min<int32_t>(int32_t(first) + count, kPaletteTableSize);
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first index tried always
  // replaces it.
  uint32_t best = 0x0FFFFFFF;
  int32_t bestIndex = 0;
  for (int32_t i = begin; i < end; ++i) {
    const uint32_t d = uint32_t(Square(gPaletteTable[i][0] - color.GetRed()) +
                                Square(gPaletteTable[i][1] - color.GetGreen()) +
                                Square(gPaletteTable[i][2] - color.GetBlue()));
    if (d == 0) return uint8_t(i);
    // Strictly less keeps the lower index on a tie: green 102 is 4 away from both 100 and 104.
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return uint8_t(bestIndex);
}

XColor GetPaletteColor(int32_t index) {
  if (!gPaletteTableValid || index < 0 || index >= kPaletteTableSize) return g_fallback;
  const XModule* module = XApplication::GetCurrentModule();
  if (const XColorTable* table = module ? module->GetColorTable() : nullptr) return table->GetColor(index);
  // Between screens the copy of the last one stands in.
  return XColor(gPaletteTable[index][0], gPaletteTable[index][1], gPaletteTable[index][2]);
}

void ResetPaletteTable() {
  // The entries are single bytes, so sizeof, 768, is also the number of elements to clear.
  std::fill(&gPaletteTable[0][0], &gPaletteTable[0][0] + sizeof(gPaletteTable), uint8_t(0));
  gPaletteTableValid = false;
  g_fallback = XColor::kBlack;
}

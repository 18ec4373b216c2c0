#pragma once
// Operations on runs of palette entries: entries start..start + n - 1 of
// each array. Flags are left as they are.

#include "platform/Palette.h"

// Red, green and blue each take the low byte of a C library random number.
void RandomizeEntries(platform::PaletteEntry* entries, int start, int n);
// Each channel becomes MulDiv (channel, percent, 100), kept in 0..255.
void ScaleEntries(const platform::PaletteEntry* from, platform::PaletteEntry* to, int start, int n,
                  int percent);
// Each channel becomes from + MulDiv (target - from, p, 100), p being the
// percent kept in 0..100.
void InterpolateEntries(const platform::PaletteEntry* from, const platform::PaletteEntry* target,
                        platform::PaletteEntry* out, int start, int n, int percent);

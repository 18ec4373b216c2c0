#pragma once
// Rate and width changes of raw mono PCM samples (8-bit centred on 127,
// 16-bit signed, little-endian): halving and quartering through a 63-tap
// low-pass filter, doubling and quadrupling by repetition, 8 <-> 16 bits.

#include <cstdint>

#include "framework/core/XMemHandle.h"

// Taps of the filters, 64 entries of which 0 to 62 are used (31 weighs the
// centre sample).
constexpr int kFilterTaps = 63;
constexpr int kFilterCentre = 31;

// The filter of a supported reduction (22050 -> 11025, 44100 -> 22050,
// 44100 -> 11025), else null.
const double* XGetReductionFilter(int32_t fromRate, int32_t toRate);

// Fills `result` with the samples converted to the wanted rate and bits
// (0 keeps), and updates `rate` and `bits` to what the result holds. A
// pair of rates without a filter, or a ratio up that is not 2 or 4, keeps
// the rate. Bits other than 8 and 16 are XRangeException.
void ConvertSamples(XMemHandle& result, const void* samples, int32_t count, int32_t& rate, int32_t& bits,
                    int32_t wantedRate, int32_t wantedBits);

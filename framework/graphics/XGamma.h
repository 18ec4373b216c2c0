#pragma once
// The process-wide gamma applied to every palette that is read. It comes
// from the preference "Gamma Correction" in section "General" (default
// "1.4"); a text that is not a usable gamma gives 1.4.

#include "framework/core/XString.h"

// The gamma, read from the preference on first use.
double GetGamma();
// Reads the preference again.
void ResetGammaCorrection();
// Sets the gamma directly (0: read the preference at the next GetGamma).
void SetGamma(double gamma);

// Where the preference text comes from: the application preference store
// provides the reader; without one the default text "1.4" is used.
using XGammaTextReader = XString (*)();
// Answers the previous reader.
XGammaTextReader XSetGammaTextReader(XGammaTextReader reader);

// The section id, key and default of the preference.
inline constexpr int32_t kGammaPrefSection = 30002;  // "General"
inline constexpr const char* kGammaPrefKey = "Gamma Correction";
inline constexpr const char* kGammaPrefDefault = "1.4";

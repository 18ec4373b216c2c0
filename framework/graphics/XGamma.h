#pragma once
// The process-wide gamma applied to every palette that is read. It comes
// from the application preference "Gamma Correction" in section "General"
// (default "1.4"); a text that is not a usable gamma gives 1.4.

#include <cstdint>

// The gamma, read from the preference on first use.
double GetGamma();
// Reads the preference again.
void ResetGammaCorrection();
// Sets the gamma directly (0: read the preference at the next GetGamma).
void SetGamma(double gamma);

// The section id, key and default of the preference.
inline constexpr uint32_t kGammaPrefSection = 30002;  // "General"
inline constexpr const char* kGammaPrefKey = "Gamma Correction";
inline constexpr const char* kGammaPrefDefault = "1.4";

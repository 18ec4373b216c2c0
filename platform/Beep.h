#pragma once
// The system beep. Every beep is counted and sounds a short tone through
// the sound output (see AudioOut.h), unless a handler stands in for it.

#include <functional>

namespace platform {

void Beep();
int BeepCount();
void ResetBeepCount();
// Sounds the beep instead of the tone (none: the tone).
void SetBeepHandler(std::function<void()> handler);

}  // namespace platform

#pragma once
// The system beep. Every beep is counted; a back-end may also sound it.

#include <functional>

namespace platform {

void Beep();
int BeepCount();
void ResetBeepCount();
// The back-end's way of sounding a beep (none: silent, only counted).
void SetBeepHandler(std::function<void()> handler);

}  // namespace platform

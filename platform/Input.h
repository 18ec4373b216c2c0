#pragma once
// The state of the keyboard and the mouse as the program sees it.

#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

// Negative (bit 15 set) while the key is down now.
int16_t GetAsyncKeyState(uint32_t vk);
// Negative while the key was down at the last input; bit 0 set while a
// toggle key (Caps Lock, Num Lock, Scroll Lock) is on.
int16_t GetKeyState(uint32_t vk);
// The cursor in screen coordinates.
Point GetCursorPos();
// Moves the cursor to a point in screen coordinates; later mouse input is
// reported from there.
void SetCursorPos(Point screen);
// Two presses this close in time (ms) and place (pixels each way) make a double click.
uint32_t GetDoubleClickTime();
constexpr int kDoubleClickDistance = 2;

}  // namespace platform

#pragma once
// SDL's keys as virtual-key codes. Keys whose layout gives a plain ASCII
// character take the code of that character's key on a US keyboard; the
// others go by their position.

#include <cstdint>

namespace platform {

struct VirtualKey {
  uint32_t vk = 0;      // 0: a key with no code
  uint32_t sideVk = 0;  // the left or right code of a modifier key
  bool extended = false;
};

// keycode, scancode and modifier state as SDL gives them.
VirtualKey VirtualKeyFromSdl(int32_t keycode, int32_t scancode, uint32_t modifiers);

}  // namespace platform

/*
 * Finds a virtual-key code in two stages that share one convention: 0 means no match. The
 * character the layout gives is looked up first, and a 0 there passes the key on to a table of
 * physical positions, whose own 0 reaches the caller as a key without a code. Keypad keys skip the
 * first stage. No state is kept; Num Lock is read from the modifiers passed in.
 */
#include "platform/sdl/SdlKeyMap.h"

#include <SDL.h>

#include "platform/Messages.h"

namespace platform {

namespace {

// Virtual-key codes of letters are the upper-case ASCII codes, so 'q' gives 'A' + 16 = 'Q', and
// those of digits are the digits themselves. Control characters such as Return's, and letters
// outside ASCII, give 0 and are left to FromPosition.
uint32_t FromCharacter(int32_t keycode) {
  if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
  if (keycode >= '0' && keycode <= '9') return static_cast<uint32_t>(keycode);
  switch (keycode) {
    case ' ': return VK_SPACE;
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    default: return 0;
  }
}

// The keypad's digits are navigation keys while Num Lock is off.
VirtualKey Keypad(SDL_Scancode sc, bool numLock) {
  // Both tables follow SDL's scancode order, 1 to 9 and then 0, so the 0 key is index 9.
  static constexpr uint32_t kDigits[10] = {VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3, VK_NUMPAD0 + 4,
                                           VK_NUMPAD0 + 5, VK_NUMPAD0 + 6, VK_NUMPAD0 + 7, VK_NUMPAD0 + 8,
                                           VK_NUMPAD9,     VK_NUMPAD0};
  static constexpr uint32_t kMoves[10] = {VK_END,  VK_DOWN, VK_NEXT, VK_LEFT,  VK_CLEAR,
                                          VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT};
  // Stays within 0 to 9 only because FromPosition checks the range before calling.
  int i = sc - SDL_SCANCODE_KP_1;
  // Not extended even as a navigation key; that is what tells keypad Home from the separate Home
  // key.
  return {numLock ? kDigits[i] : kMoves[i], 0, false};
}

VirtualKey FromPosition(SDL_Scancode sc, uint32_t modifiers) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {uint32_t('A' + (sc - SDL_SCANCODE_A))};
  // SDL's scancode for 0 comes after 9, not before 1, so 0 has its own case below.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {uint32_t('1' + (sc - SDL_SCANCODE_1))};
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return {VK_F1 + (sc - SDL_SCANCODE_F1)};
  // F13 to F24 are a separate run of scancodes, but their virtual-key codes carry straight on from
  // F12: F13 is VK_F1 + 12.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return {VK_F1 + 12 + (sc - SDL_SCANCODE_F13)};
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) return Keypad(sc, (modifiers & KMOD_NUM) != 0);
  switch (sc) {
    case SDL_SCANCODE_0: return {'0'};
    case SDL_SCANCODE_RETURN: return {VK_RETURN};
    case SDL_SCANCODE_ESCAPE: return {VK_ESCAPE};
    case SDL_SCANCODE_BACKSPACE: return {VK_BACK};
    case SDL_SCANCODE_TAB: return {VK_TAB};
    case SDL_SCANCODE_SPACE: return {VK_SPACE};
    case SDL_SCANCODE_MINUS: return {VK_OEM_MINUS};
    case SDL_SCANCODE_EQUALS: return {VK_OEM_PLUS};
    case SDL_SCANCODE_LEFTBRACKET: return {VK_OEM_4};
    case SDL_SCANCODE_RIGHTBRACKET: return {VK_OEM_6};
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return {VK_OEM_5};
    case SDL_SCANCODE_SEMICOLON: return {VK_OEM_1};
    case SDL_SCANCODE_APOSTROPHE: return {VK_OEM_7};
    case SDL_SCANCODE_GRAVE: return {VK_OEM_3};
    case SDL_SCANCODE_COMMA: return {VK_OEM_COMMA};
    case SDL_SCANCODE_PERIOD: return {VK_OEM_PERIOD};
    case SDL_SCANCODE_SLASH: return {VK_OEM_2};
    case SDL_SCANCODE_NONUSBACKSLASH: return {VK_OEM_102};
    case SDL_SCANCODE_CAPSLOCK: return {VK_CAPITAL};
    case SDL_SCANCODE_PRINTSCREEN: return {VK_SNAPSHOT, 0, true};
    case SDL_SCANCODE_SCROLLLOCK: return {VK_SCROLL};
    case SDL_SCANCODE_PAUSE: return {VK_PAUSE};
    case SDL_SCANCODE_INSERT: return {VK_INSERT, 0, true};
    case SDL_SCANCODE_HOME: return {VK_HOME, 0, true};
    case SDL_SCANCODE_PAGEUP: return {VK_PRIOR, 0, true};
    case SDL_SCANCODE_DELETE: return {VK_DELETE, 0, true};
    case SDL_SCANCODE_END: return {VK_END, 0, true};
    case SDL_SCANCODE_PAGEDOWN: return {VK_NEXT, 0, true};
    case SDL_SCANCODE_RIGHT: return {VK_RIGHT, 0, true};
    case SDL_SCANCODE_LEFT: return {VK_LEFT, 0, true};
    case SDL_SCANCODE_DOWN: return {VK_DOWN, 0, true};
    case SDL_SCANCODE_UP: return {VK_UP, 0, true};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {VK_NUMLOCK, 0, true};
    case SDL_SCANCODE_KP_DIVIDE: return {VK_DIVIDE, 0, true};
    case SDL_SCANCODE_KP_MULTIPLY: return {VK_MULTIPLY};
    case SDL_SCANCODE_KP_MINUS: return {VK_SUBTRACT};
    case SDL_SCANCODE_KP_PLUS: return {VK_ADD};
    // Only the extended flag tells this from the main Return key.
    case SDL_SCANCODE_KP_ENTER: return {VK_RETURN, 0, true};
    // Depends on Num Lock as the digits do, but its scancode lies just past the range handed to
    // Keypad.
    case SDL_SCANCODE_KP_PERIOD: return {(modifiers & KMOD_NUM) ? VK_DECIMAL : VK_DELETE};
    case SDL_SCANCODE_KP_CLEAR:
    case SDL_SCANCODE_CLEAR: return {VK_CLEAR};
    case SDL_SCANCODE_APPLICATION: return {VK_APPS, 0, true};
    case SDL_SCANCODE_HELP: return {VK_HELP};
    // Modifier keys give the code common to both sides first and the side's own code second. Right
    // Control and right Alt are extended; right Shift is not, so only sideVk tells the Shift keys
    // apart.
    case SDL_SCANCODE_LCTRL: return {VK_CONTROL, VK_LCONTROL};
    case SDL_SCANCODE_RCTRL: return {VK_CONTROL, VK_RCONTROL, true};
    case SDL_SCANCODE_LSHIFT: return {VK_SHIFT, VK_LSHIFT};
    case SDL_SCANCODE_RSHIFT: return {VK_SHIFT, VK_RSHIFT};
    case SDL_SCANCODE_LALT: return {VK_MENU, VK_LMENU};
    case SDL_SCANCODE_RALT: return {VK_MENU, VK_RMENU, true};
    case SDL_SCANCODE_LGUI: return {VK_LWIN, 0, true};
    case SDL_SCANCODE_RGUI: return {VK_RWIN, 0, true};
    default: return {};
  }
}

}  // namespace

VirtualKey VirtualKeyFromSdl(int32_t keycode, int32_t scancode, uint32_t modifiers) {
  auto sc = static_cast<SDL_Scancode>(scancode);
  // Whatever character a keypad key gives, it must not turn into the main key with that character:
  // a '1' found by FromCharacter would lose both VK_NUMPAD1 and VK_END.
  bool keypad = sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD;
  if (!keypad) {
    if (uint32_t vk = FromCharacter(keycode)) return {vk};
  }
  return FromPosition(sc, modifiers);
}

}  // namespace platform

/*
 * Runs a table of single keys through VirtualKeyFromSdl and compares all three fields of each
 * result, covering the lookup by character, the fallback to position and the effect of Num Lock.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Messages.h"
#include "platform/sdl/SdlKeyMap.h"

namespace platform {
namespace {

TEST(SdlKeyMap, KeysGoByTheirCharacterOrElseTheirPlace) {
  struct Row {
    const char* name;
    // Given apart from the scancode so that a row can play another layout: 'a' at the position of
    // Q must give 'A', while 0xE9 at the position of 2 has no entry by character and falls back to
    // '2'.
    int32_t sym;
    SDL_Scancode sc;
    uint32_t mod;
    uint32_t vk;
    uint32_t side;
    bool extended;
  } rows[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, 0, 'A', 0, false},
      {"a on a layout that has it where q is", SDLK_a, SDL_SCANCODE_Q, 0, 'A', 0, false},
      {"a letter the table lacks", 0xE9, SDL_SCANCODE_2, 0, '2', 0, false},
      {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, VK_OEM_1, 0, false},
      {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0, VK_OEM_3, 0, false},
      {"keypad 1 with num lock", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, VK_NUMPAD0 + 1, 0, false},
      {"keypad 1 without", SDLK_KP_1, SDL_SCANCODE_KP_1, 0, VK_END, 0, false},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, VK_NUMPAD0, 0, false},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN, 0, true},
      {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, VK_SUBTRACT, 0, false},
      {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, VK_CONTROL, VK_RCONTROL, true},
      {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, VK_SHIFT, VK_LSHIFT, false},
      {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 0, VK_MENU, VK_LMENU, false},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, VK_DELETE, 0, true},
      {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK, 0, false},
      {"F13", SDLK_F13, SDL_SCANCODE_F13, 0, VK_F1 + 12, 0, false},
      {"a key without a code", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    VirtualKey k = VirtualKeyFromSdl(r.sym, r.sc, r.mod);
    // Expectations rather than assertions, so one wrong row does not hide the rest; the name says
    // which failed.
    EXPECT_EQ(k.vk, r.vk) << r.name;
    EXPECT_EQ(k.sideVk, r.side) << r.name;
    EXPECT_EQ(k.extended, r.extended) << r.name;
  }
}

}  // namespace
}  // namespace platform

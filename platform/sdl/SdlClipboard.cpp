/*
 * Copies SDL's clipboard text into a string, then frees SDL's buffer, which the caller would
 * otherwise own.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace platform {

std::optional<std::string> SdlReadClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string copy(text);
  SDL_free(text);
  return copy;
}

}  // namespace platform

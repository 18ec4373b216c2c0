#pragma once
// Pictures converted from a colour emoji face (the distribution's
// fonts-noto-color-emoji, under the SIL Open Font Licence) when the
// containers are built: one glyph rendered in colour through FreeType,
// scaled to the size asked for and matched to the product's colours, its
// see-through pixels clear (0). Nothing of the face is kept in the tree.

#include <cstdint>
#include <string>

#include "content/kit/ImageWriter.h"

namespace kit {

constexpr const char* kEmojiFace = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The glyph of a code point, `size` pixels on its longer side (8..400).
// Throws std::runtime_error when the face cannot be read or has no colour
// glyph for the code point.
Picture RenderEmoji(uint32_t codePoint, int32_t size, const std::string& facePath = kEmojiFace);

// Registers the manifest generator
//   emoji CODEPOINT SIZE [gcd|pcx] [face FILE]      (CODEPOINT as U+1F431 or 0x1F431)
void RegisterEmojiGenerator();

}  // namespace kit

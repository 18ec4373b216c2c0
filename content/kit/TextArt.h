#pragma once
// Small palettes and pictures written as text, so that sample content is
// authored in files people can read and change. Every error names the file
// and the line.
//
// A text palette, one item a line ("#" starts a comment):
//   static                     the display's twenty fixed colours at their places
//   INDEX R G B                one entry
//   ramp FIRST LAST R G B R G B   a straight blend from the first colour to the second
// Entries not given are black.
//
// A text picture:
//   size WIDTH HEIGHT
//   palette FILE               its colours (a text palette, relative to the picture; "product" the
//                              product's own layout); the fixed colours
//   without one key C INDEX                the character C stands for the palette index rows then HEIGHT
//   lines of WIDTH characters, each a key

#include <array>
#include <string>

#include "content/kit/PaletteWriter.h"

namespace kit {

using TextPalette = std::array<Rgb, 256>;

// Throws std::runtime_error for a line it cannot read.
TextPalette ReadTextPalette(const std::string& text, const std::string& source);
Bitmap ReadTextPicture(const std::string& text, const std::string& source, const std::string& baseDir);

// Registers the manifest generators
//   palette FILE    a 'PAL ' resource of the 256 colours (red, green, blue)
//   picture FILE    an 8-bit bitmap resource
void RegisterTextArtGenerators();

}  // namespace kit

#pragma once
// The product's one art style: a single colour layout shared by the three
// product palettes (800000 the activity screen, 800001 the adult area,
// 800002 the main menu), so every picture reads the same on every screen;
// bright, flat colours with dark outlines, legible at 640 x 480 in 256
// colours. Entries 0-9 and 246-255 are the display's fixed colours,
// 10-225 a 6 x 6 x 6 colour cube, 226-245 a grey ramp. Index 0 is clear in
// every picture, so drawn black is cube entry 10.

#include <cstdint>
#include <string>

#include "content/kit/ImageWriter.h"
#include "content/kit/TextArt.h"

namespace kit {

constexpr int32_t kActivityPaletteId = 800000;
constexpr int32_t kAdultPaletteId = 800001;
constexpr int32_t kMenuPaletteId = 800002;

constexpr uint8_t kArtBlack = 10;
constexpr uint8_t kArtWhite = 225;

TextPalette ProductPalette();
Palette ProductPaletteBytes();
// The picture entry (10..245) nearest to a colour.
uint8_t NearestProductIndex(uint8_t red, uint8_t green, uint8_t blue);

// A cursor sprite, black outline on white, its hot spot at the picture's
// top-left: "arrow", "hand", "ibeam", "move", "size-we", "size-ns",
// "size-nwse", "size-nesw". Throws std::invalid_argument for another name.
Picture CursorPicture(const std::string& kind);

// A button strip of `cells` cells side by side from one face: normal,
// highlighted (a bright ring round the face, colours lightened), disabled
// (greyed); a fourth and later cells repeat the highlighted one. The face's
// index 0 stays clear.
Picture ButtonStrip(const Picture& face, int32_t cells = 3);

// A flat scene: sky above the horizon row, ground below, a sun, the horizon
// outlined in black.
Picture ScenePicture(int32_t width, int32_t height, Rgb sky, Rgb ground, int32_t horizon);

// A flat panel of one colour with a black outline two pixels wide and its
// corners cut clear (index 0), for panels, fields and tracks.
Picture PanelPicture(int32_t width, int32_t height, Rgb fill);

// Cuts a clear window of width x height at (x, y) into the picture, ringed
// by the black outline two pixels wide: what lies behind the picture (the
// thumbnails of a picker) shows through it. Throws std::invalid_argument
// for a window that does not lie inside the picture.
void CutWindow(Picture& picture, int32_t x, int32_t y, int32_t width, int32_t height);

// Every other pixel of one colour, the rest clear: laid over a screen it
// dims what lies behind a dialog and still lets it show.
Picture VeilPicture(int32_t width, int32_t height, Rgb color);
// A ring of the colour, thickness pixels wide, clear (index 0) inside: a
// frame drawn around a picture.
Picture FramePicture(int32_t width, int32_t height, int32_t thickness, Rgb color);

// Registers the manifest generators
//   productpalette                           the 'PAL ' resource of the layout
//   panel WIDTH HEIGHT R G B [gcd|pcx] [window X Y W H]...
//                                            a flat outlined panel
//   cursor KIND [gcd|pcx]                    a cursor sprite
//   strip CELLS gcd|pcx text FILE            a button strip from a text picture
//   scene W H SKY-R G B GROUND-R G B HORIZON [gcd|pcx] [window X Y W H]...
//                                            a flat scene picture
// Each window of a panel or scene is cut by CutWindow.
//   veil WIDTH HEIGHT R G B [gcd|pcx]        a veil of every other pixel
void RegisterProductArtGenerators();

}  // namespace kit

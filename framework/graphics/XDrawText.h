#pragma once
// The system's text call on our fonts: text laid out in a rectangle by the
// format bits (alignment, word breaks, single line, tabs) and drawn as
// one-bit pixels onto a canvas. Both drawers draw their text through it.
// The '&' of the text is always drawn as it is (prefix characters are not
// interpreted: every caller asks for that).

#include <cstdint>
#include <vector>

#include "framework/core/XGeometry.h"

class ZFontObject;

constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_NOPREFIX = 0x800;

// Where text lands: pixels set span by span. Spans may reach past the
// canvas, which clips them.
class XTextCanvas {
 public:
  virtual ~XTextCanvas() = default;
  // Sets the pixels x0 <= x < x1 of row y.
  virtual void FillSpan(int32_t y, int32_t x0, int32_t x1) = 0;
};

// One laid-out line: its bytes and its width.
struct ZTextLine {
  int32_t start = 0;
  int32_t length = 0;
  int32_t width = 0;
};

// The lines of n bytes of text in a box width wide. Without DT_SINGLELINE
// CR LF, LF and CR end lines; with DT_WORDBREAK lines also break after the
// last word that fits (the spaces at the break are dropped), and a word
// wider than the box breaks after its last character that fits. Empty text
// is one empty line.
std::vector<ZTextLine> ZLayoutText(ZFontObject& font, const char* text, int32_t n, int32_t width,
                                   uint32_t format);

// Draws n bytes of text (-1: up to the NUL) in rect, clipped to rect unless
// DT_NOCLIP. Answers the height of the text, or with DT_VCENTER or
// DT_BOTTOM on a single line the distance from rect's top to the bottom of
// the text. Vertical alignment applies to single lines only.
int32_t XDrawTextOnCanvas(XTextCanvas& canvas, ZFontObject& font, const char* text, int32_t n,
                          const XRect& rect, uint32_t format);

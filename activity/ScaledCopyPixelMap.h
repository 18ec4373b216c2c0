#pragma once
// The scaler of scene thumbnails, previews and scaled stickers: each
// destination pixel takes the block of source pixels it covers (16.16 fixed
// point steps, rounded by half a pixel). Index 0 is transparent and never
// counted. A block of one colour keeps that index exactly, so flat areas
// stay their colour; several colours are averaged by count and matched back
// to the palette through the inverse colour map. A block with nothing
// counted, or whose match is index 0, leaves the destination pixel alone.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XColorTable;
class XPixelMap;

enum : int {
  kScaleMirror = 2,  // left to right
  kScaleFlip = 4,    // top to bottom
};

// The destination rectangle is clipped to the destination map and to the
// clip (none: no clip); source blocks are cut at the source map's edges.
// inverseMap holds (2^bits)^3 cells, bits from 1 to 8.
void ScaledCopyPixelMap(XPixelMap& source, XPixelMap& dest, const XRect& sourceRect, const XRect& destRect,
                        const XRect* clip, int flags, const XColorTable& colors, const uint8_t* inverseMap,
                        int bits);

#pragma once
// Recolouring of whole pixel maps: the black checkerboard that greys a
// picture out (a page being dragged, a picture of the saved-work browser)
// and the replacement of one palette index by another.

#include <cstdint>

class XPixelMap;

// Row r (from 0) gets index 0 at the odd columns when r is even and at the
// even columns when r is odd.
void CheckerPixelMap(XPixelMap& map);
void ReplacePixelColor(XPixelMap& map, uint8_t from, uint8_t to);

#pragma once
// Drawing on 8-bit pixel maps whose values are palette indices: filling,
// the one-pixel line and the frame that fonts, the text cursor, fraction
// bars and box frames use. Every routine keeps to the map's bounds and to
// the clip when one is given; a value of 0 is written like any other.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XPixelMap;

// Nothing for a count of 0 or less.
void FillBytes(uint8_t* buffer, int32_t count, uint8_t value);
// (right - width / 2, bottom - height / 2), halves rounded down.
XPoint RectCenter(const XRect& r);
// (width / 2, height / 2), rounded down.
XPoint RectHalfSize(const XRect& r);
// The normalised rectangle, cut to the map and the clip, filled.
void FillPixelRect(XPixelMap& map, const XRect& rect, uint8_t value, const XRect* clip);
// Both ends included; with lock the map is locked for the call (the
// caller holds a lock otherwise).
void DrawPixelLine(XPixelMap& map, XPoint from, XPoint to, uint8_t color, bool lock, const XRect* clip);
// The two paths of DrawPixelLine: without tests, for ends inside the area,
// and with a test of every pixel against it. The map is locked already.
void DrawPixelLineInside(XPixelMap& map, XPoint from, XPoint to, uint8_t color);
void DrawPixelLineClipped(XPixelMap& map, XPoint from, XPoint to, uint8_t color, const XRect& area);
// Rings (l + k, t + k, r - 1 - k, b - 1 - k) for k below the thickness,
// each as four lines; nothing for a thickness of 0 or less.
void DrawPixelFrameRings(XPixelMap& map, const XRect& rect, uint8_t color, int32_t thickness,
                         const XRect* clip);

#pragma once
// The stored pixel map of saved works and scene records: u32 width, u32
// height, then the rows top first, each exactly width bytes (palette
// indexes, no row padding).

#include <cstdint>

class XInStream;
class XOutStream;
class XPixelMap;

// Stored maps are scene pictures (73 x 52) and previews (79 x 70); a side
// beyond this comes from a damaged file.
constexpr int32_t kMaxStoredPixelMapSide = 2048;

void WritePixelMap(XOutStream& s, XPixelMap& map);
// A new map the caller owns, over the static palette. A side of 0 or above
// kMaxStoredPixelMapSide throws CFileException (invalid file) and rows
// beyond the stream's end throw its end-of-data exception, before the map
// is made.
XPixelMap* ReadPixelMap(XInStream& s);

#pragma once
// What a formatted text may ask of the text box that shows it. The box
// itself comes with the text box work; until then tests stand in for it.

#include <cstdint>

#include "framework/core/XArray.h"

// One tab stop of a box: position -1 means the default interval; alignment
// is 'left', 'rite', 'cent' or '  on' (centred on the fill character); a
// fill of 255 means none.
struct T_TabStop {
  int16_t position = -1;
  uint32_t alignment = 0x6C656674;  // 'left'
  uint8_t fill = 255;
};

class T_TextOwner {
 public:
  virtual ~T_TextOwner() = default;
  // The box's tab stops, made empty on first request.
  virtual XArray<T_TabStop>& GetTabStops() = 0;
};

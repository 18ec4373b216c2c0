#pragma once
// Writers of the font and text-style records: 'XFnt' (a length-prefixed
// face name in a 256-byte field, the point size, the style) and 'TxTr' (the
// font's id, the format flags, a second value, red, green and blue), every
// number 16 bits little-endian.

#include <cstdint>
#include <string>

#include "content/kit/VrkWriter.h"

namespace kit {

struct TextStyleFields {
  int16_t fontId = 0;
  int16_t format = 0;
  int16_t second = 0;
  int16_t red = 0;
  int16_t green = 0;
  int16_t blue = 0;
};

// A face name longer than 255 bytes throws std::invalid_argument.
Bytes FontRecord(const std::string& face, int16_t size, int16_t style);
Bytes TextStyleRecord(const TextStyleFields& fields);

}  // namespace kit

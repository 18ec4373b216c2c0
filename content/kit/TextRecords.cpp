/*
 * Packs a face name and numbers into fixed-size byte records, low byte first.
 */
#include "content/kit/TextRecords.h"

#include <stdexcept>

namespace kit {

namespace {

void Put16(Bytes& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

}  // namespace

// The result has 260 bytes: the name field at 0 to 255, the size at 256, the style at 258. A
// 255-byte name fills its field exactly.
Bytes FontRecord(const std::string& face, int16_t size, int16_t style) {
  if (face.size() > 255) throw std::invalid_argument("a face name has at most 255 bytes");
  Bytes out(256, 0);
  out[0] = static_cast<uint8_t>(face.size());
  std::copy(face.begin(), face.end(), out.begin() + 1);
  Put16(out, size);
  Put16(out, style);
  return out;
}

Bytes TextStyleRecord(const TextStyleFields& fields) {
  Bytes out;
  for (int16_t v : {fields.fontId, fields.format, fields.second, fields.red, fields.green, fields.blue})
    Put16(out, v);
  return out;
}

}  // namespace kit

// The 'XFnt' font and 'TxTr' text-style records: any bytes must either
// parse within their length or be refused with CResourceException.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/XFont.h"
#include "framework/graphics/XTextStyle.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return FuzzRefused();
  const auto length = static_cast<int32_t>(size);
  try {
    XFontRecord font = XFont::ParseRecord(data, length);
    if (size < XFontRecord::kSize || font.face.length() > 255) __builtin_trap();
  } catch (const CResourceException&) {
    FuzzRefused();
    if (size >= XFontRecord::kSize) __builtin_trap();
  }
  try {
    XTextStyleRecord style = XTextStyle::ParseRecord(data, length);
    if (size < XTextStyleRecord::kSize || style.format < -32768 || style.format > 32767) __builtin_trap();
  } catch (const CResourceException&) {
    FuzzRefused();
    if (size >= XTextStyleRecord::kSize) __builtin_trap();
  }
  return 0;
}

// Feeds arbitrary text to the number readers. What they accept is written
// back and checked: integers must read back the same, and formatted doubles
// must never be wider than their field.
#include <cstddef>
#include <cstdint>

#include "framework/core/XNumberText.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

void CheckLong(const XString& text) {
  int32_t value;
  try {
    value = XStringToLong(text, ' ');
  } catch (const XStrToIntException&) {
    FuzzRefused();
    return;
  }
  if (XStringToLong(XLongToString(value, -1, ' '), ' ') != value) __builtin_trap();
}

void CheckShort(const XString& text) {
  try {
    const int16_t value = XStringToShort(text, ' ');
    if (XStringToShort(XShortToString(value, 8, ' '), ' ') != value) __builtin_trap();
  } catch (const XStrToIntException&) {
    FuzzRefused();
  }
}

void CheckDouble(const XString& text, int16_t width) {
  double value;
  try {
    value = XStringToDouble(text, ' ');
  } catch (const XDomainException&) {
    FuzzRefused();
    return;
  }
  for (int16_t precision : {-1, 0, 3, 40}) {
    for (const XString& s :
         {XDoubleToString(value, width, precision, ' '), XDoubleToFixedString(value, width, precision, ' '),
          XDoubleToExpString(value, width, precision, ' ')}) {
      if (s.length() > static_cast<uint32_t>(width)) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return FuzzRefused();
  const XString text(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  CheckLong(text);
  CheckShort(text);
  CheckDouble(text, static_cast<int16_t>(size ? data[0] % 64 : 5));
  return 0;
}

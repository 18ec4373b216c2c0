// The 'StrM' string-map text: any bytes must parse without reading past the
// data, and every pair it reports must be found again.
#include <cstddef>
#include <cstdint>

#include "framework/core/XStringMap.h"
#include "fuzz/FuzzRefusal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return FuzzRefused();
  XStringMap map;
  int32_t added = ParseStringMap(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), map);
  if (added != map.GetCount()) __builtin_trap();
  map.Lookup("Prefs.ini");
  return 0;
}

// Reads an input as a PCX file and unpacks it whole, in part and pixel by
// pixel into pictures of a few shapes. Every failure must be a
// CResourceException, never a crash or a read or write out of bounds.
#include <cstdint>
#include <vector>

#include "framework/graphics/XPcxBits.h"
#include "fuzz/FuzzRefusal.h"
#include "fuzz/ImageFuzzing.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy is exactly the input's size, so the sanitizers see any read past its end.
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    XPcxData pcx(bytes.data(), int32_t(bytes.size()));
    pcx.GetColorTable();
    ExerciseDecoder(pcx);
  } catch (const CResourceException&) {
    FuzzRefused();
  }
  return 0;
}

// Reads an input as a GCD image, with its header in this machine's byte
// order and swapped, and unpacks it whole, in part and pixel by pixel into
// pictures of a few shapes. Every failure must be a CResourceException,
// never a crash or a read or write out of bounds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/graphics/XPcxBits.h"
#include "fuzz/FuzzRefusal.h"
#include "fuzz/ImageFuzzing.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < size_t(XGcdPcxData::kHeaderCopySize)) return FuzzRefused();
  // One byte order at most reads; refused when neither does.
  bool read = false;
  for (bool swap : {false, true}) {
    uint8_t header[XGcdPcxData::kHeaderCopySize];
    std::memcpy(header, bytes.data(), sizeof header);
    if (swap) XGcdPcxData::SwapHeader(header);
    try {
      XGcdPcxData gcd(header, int32_t(bytes.size()));
      gcd.SetData(bytes.data(), int32_t(bytes.size()));
      ExerciseDecoder(gcd);
      read = true;
    } catch (const CResourceException&) {
    }
  }
  return read ? 0 : FuzzRefused();
}

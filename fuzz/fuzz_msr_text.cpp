// The kit's media-sequence text (vrkpack's "msr" files): any text must be
// refused with a message naming its line, or become a sequence that is
// written whole, from its stream header to its trailer.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "content/kit/MsrText.h"
#include "fuzz/FuzzRefusal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return FuzzRefused();
  const std::string text(reinterpret_cast<const char*>(data), size);
  kit::MsrSequence sequence;
  try {
    sequence = kit::ReadMsrText(text, "f.txt");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind("f.txt:", 0) != 0) __builtin_trap();
    return FuzzRefused();
  }
  const kit::Bytes bytes = kit::WriteMsr(sequence);
  if (bytes.size() < 24 || bytes[0] != 0 || bytes[1] != 1) __builtin_trap();
  const size_t end = bytes.size();
  if (bytes[end - 4] != 0x20 || bytes[end - 3] != 'R' || bytes[end - 2] != 'S' || bytes[end - 1] != 'M') __builtin_trap();
  return 0;
}

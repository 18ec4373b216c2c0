// Feeds arbitrary bytes to the 'RcSd' record of a memory sound, both as a
// stream with headers (versions 1 and 2) and as a bare image: a sound is
// made only from a record whose sizes and shape hold, and its duration and
// sample count never divide by a bad field.
#include <cstddef>
#include <cstdint>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/media/XMemorySound.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

// Whether a sound was made.
bool Try(const XMemHandle& bytes, bool noHeader) {
  try {
    XInHandleStream in(bytes, 0, noHeader);
    XMemorySound sound(in);
    XMemorySoundRef* ref = sound.GetMemoryRef();
    if (ref->GetSampleCount() < 0 || sound.GetDurationMs() < 0) __builtin_trap();
    XOutHandleStream out(noHeader);
    sound.Write(out);
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XMemHandle bytes = HandleOf(StreamBytes(data, data + size));
  // A record reads with its headers or as a bare image, not both: refused
  // when neither makes a sound.
  const bool withHeaders = Try(bytes, false);
  const bool bare = Try(bytes, true);
  return withHeaders || bare ? 0 : FuzzRefused();
}

// Feeds arbitrary bytes to the 'ANIM' reader and plays what it accepts. The
// first byte chooses the byte order; the rest is the resource, copied
// exactly so the sanitizers see any access beyond it. Loading, seeking,
// playing and finishing must stay inside the copy.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/media/XSequence.h"
#include "framework/media/XSequenceAnimation.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return FuzzRefused();
  const bool swap = data[0] & 1;
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::unique_ptr<XSequence> sequence;
  try {
    sequence = std::make_unique<XSequence>(bytes.data(), int32_t(bytes.size()), 1, swap);
  } catch (const CResourceException&) {
    FuzzRefused();
    return 0;
  }
  XSequenceAnimation animation(nullptr, 0);
  animation.QueueSequence(std::move(sequence), false);
  animation.ShowFrame(INT_MAX);
  animation.ShowFrame(0);
  animation.Start();
  animation.AdvanceTo(animation.GetNextFrameTime() + 250);
  animation.Finish();
  return 0;
}

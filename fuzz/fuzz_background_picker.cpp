// Reads an input as the background picker's 'BGP ' resource: either every
// category comes back holding a background, none more than the input can
// hold, or the read is refused with the stream's exceptions.
#include <cstddef>
#include <cstdint>

#include "activity/BackgroundPickerCategory.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

// A category with one background takes this many bytes at least.
constexpr size_t kLeastCategory = 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XMemHandle bytes = HandleOf(StreamBytes(data, data + size));
  XInHandleStream in(bytes);
  try {
    const std::vector<BackgroundPickerCategory> categories = ReadBackgroundPickerCategories(in);
    if (categories.size() * kLeastCategory > size) __builtin_trap();
    for (const BackgroundPickerCategory& c : categories)
      if (c.backgrounds.empty() || c.backgrounds.size() * 12 > size) __builtin_trap();
  } catch (const CFileException&) {
    return FuzzRefused();
  } catch (const XRangeException&) {
    return FuzzRefused();
  }
  return 0;
}

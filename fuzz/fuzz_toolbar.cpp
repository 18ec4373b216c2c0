// Reads an input as a 'TBI ' resource of tool-bar buttons: either every
// record comes back, none more than the input can hold, or the read is
// refused with the stream's exceptions.
#include <cstddef>
#include <cstdint>

#include "activity/FToolBarRecord.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

// A record with an empty label takes this many bytes at least.
constexpr size_t kLeastRecord = 38;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XMemHandle bytes = HandleOf(StreamBytes(data, data + size));
  XInHandleStream in(bytes);
  try {
    const std::vector<FToolBarRecord> records = ReadToolBarRecords(in);
    if (records.size() * kLeastRecord > size) __builtin_trap();
    for (const FToolBarRecord& r : records)
      if (r.label.length() > size) __builtin_trap();
  } catch (const CFileException&) {
    return FuzzRefused();
  } catch (const XRangeException&) {
    return FuzzRefused();
  }
  return 0;
}

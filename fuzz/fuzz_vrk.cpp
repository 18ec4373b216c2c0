// The container reader over arbitrary bytes: it must either refuse them with
// a file exception or answer lookups and reads that stay inside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/ZVrkFormat.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kVrkHeaderSize) return 0;
  try {
    const ZVrkHeader header = ZParseVrkHeader(data);
    ZCheckVrkDirectoryBounds(header, size);
    const auto directory =
        ZParseVrkDirectory(data + header.directoryOffset, header.entryCount, header.bigEndian, size);
    uint32_t sum = 0;
    for (const ZVrkEntry& e : directory) {
      const ZVrkEntry* found = ZFindVrkEntry(directory, e.type, e.id);
      if (!found) continue;  // an unsorted directory misses entries
      std::vector<uint8_t> bytes(data + found->offset, data + found->offset + found->size);
      for (uint8_t b : bytes) sum += b;
    }
    (void)sum;
  } catch (const CFileException&) {
  }
  return 0;
}

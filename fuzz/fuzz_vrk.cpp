// The container reader over arbitrary bytes: it must refuse them with a
// file exception or serve lookups, loads and partial reads that stay inside
// the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XResource.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/core/ZVrkFormat.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace {

volatile uint32_t g_sink;

void Touch(XVrkFetcher& fetcher, XResType type, XResId id) {
  if (!fetcher.Has(type, id)) return;
  std::vector<uint8_t> whole(size_t(fetcher.GetSize(type, id)));
  fetcher.Read(type, id, whole.data());
  XResource handle(fetcher.GetResourceRef(type, id));
  {
    XLockGuard lock(handle);
    uint32_t sum = 0;
    const auto* bytes = static_cast<const uint8_t*>(handle.GetData());
    for (int32_t i = 0; i < handle.GetSize(); ++i) sum += bytes[i];
    g_sink = sum;
  }
  uint8_t part[64];
  handle.ReadPartialAsync(part, handle.GetSize() / 2, sizeof part, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Background reads run at once without threads, which keeps runs repeatable.
  platform::ScopedNoThreads noThreads;
  XVrkFetcher* fetcher = nullptr;
  try {
    fetcher = XVrkFetcher::Create(std::make_unique<ZMemoryResourceFile>(data, size));
  } catch (const CFileException&) {
    FuzzRefused();
    return 0;
  }
  // The keys of the directory as the reader sees it, and a neighbour of each.
  const ZVrkHeader header = ZParseVrkHeader(data);
  const auto directory =
      ZParseVrkDirectory(data + header.directoryOffset, header.entryCount, header.bigEndian, size);
  for (const ZVrkEntry& e : directory) {
    try {
      Touch(*fetcher, e.type, e.id);
      Touch(*fetcher, e.type, XResId(uint32_t(e.id) + 1));
    } catch (const CFileException&) {
      FuzzRefused();
      // A damaged entry refuses only itself.
    }
  }
  fetcher->RemoveReference();
  return 0;
}

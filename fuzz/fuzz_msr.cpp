// Feeds arbitrary bytes to the 'MSR ' reader as a resource. Reading either
// gives a sequence or a framework exception and nothing else; a sequence
// read is preloaded, started, halted and deleted.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaSeqResourceContext.h"
#include "framework/media/TMediaSequence.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return FuzzRefused();
  auto* fetcher = new kit::MemoryFetcher;
  AddResourceFetcher(fetcher);
  fetcher->Add(XMakeResType("MSR "), 1, kit::Bytes(data, data + size));
  TMediaSeqResourceContext context;
  context.AddClassicAnimation(0, nullptr, new TInstPreloadQueue, false, 0);
  std::unique_ptr<TMediaSequence> sequence;
  try {
    sequence.reset(LoadMediaSequence(1, 0, &context, nullptr));
  } catch (const CException&) {
    FuzzRefused();
  }
  if (sequence) {
    sequence->Preload();
    sequence->Start();
    sequence->Halt(false, 0);
  }
  sequence.reset();
  RemoveAllResourceFetchers();
  return 0;
}

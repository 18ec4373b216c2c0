// Feeds arbitrary bytes to the record of a sequence-animation player: the
// first byte says whether options override the record, the rest is the
// record. A short record raises a framework exception and nothing else;
// whatever is read (huge track counts, odd scales, negative id counts), the
// player can still be preloaded, played, halted and flushed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return FuzzRefused();
  XAnimationLayer layer(XSize(64, 64), nullptr, nullptr);
  auto player = std::make_unique<TSeqAnimMediaPlayer>(&layer, 1, false, 0);
  TMediaSeqOptions options;
  options.trackCount = int32_t(data[0]) * 1000;
  options.ignoreClicks = data[0] & 1;
  const XMemHandle handle = HandleOf(StreamBytes(data + 1, data + size));
  try {
    XInHandleStream stream(handle, 0, true);
    (void)player->InitFromStream(stream, nullptr, (data[0] & 2) ? &options : nullptr);
  } catch (const CException&) {
    FuzzRefused();
  }
  player->HandlePreload();
  player->HandlePlay();
  player->HandleHalt();
  ZMediaSeqFlushList list;
  player->HandleFlush(list, false);
  for (XPosition p = list.GetHeadPosition(); p;) {
    try {
      list.GetNext(p)->Apply();
    } catch (const CException&) {
    }
  }
  list.DeleteAll();
  return 0;
}

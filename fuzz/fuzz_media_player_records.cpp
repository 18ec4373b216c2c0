// Feeds arbitrary bytes to the player records of a media sequence: the
// first byte picks the player kind, the rest is its record. A short record
// raises a framework exception and nothing else; whatever is read, the
// player can still be preloaded, played and halted.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XStreamTesting.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

std::unique_ptr<TMediaPlayer> MakePlayer(uint8_t kind) {
  switch (kind % 3) {
    case 0:
      return std::make_unique<TDoNothingMediaPlayer>(0);
    case 1:
      return std::make_unique<TClAnimMediaPlayer>(nullptr, new TInstPreloadQueue, 0, 0, 0, 0);
    default:
      return std::make_unique<TSoundMediaPlayer>(0, TSoundMediaPlayer::kDefaultPollMs);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return FuzzRefused();
  std::unique_ptr<TMediaPlayer> player = MakePlayer(data[0]);
  const XMemHandle handle = HandleOf(StreamBytes(data + 1, data + size));
  try {
    XInHandleStream stream(handle, 0, true);
    (void)player->InitFromStream(stream, nullptr, nullptr);
  } catch (const CException&) {
    FuzzRefused();
  }
  player->HandlePreload();
  player->HandlePlay();
  player->HandleHalt();
  return 0;
}

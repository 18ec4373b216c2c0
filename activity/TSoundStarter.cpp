/*
 * Routes each request to start a sound through one replaceable function pointer, and falls back to
 * the media centre while that pointer is null.
 */
#include "activity/TSoundStarter.h"

#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

constexpr uint32_t kSoundListenerMask = 0x80000100u;

TSoundStarter g_starter = nullptr;

void StartThroughMediaCenter(XResType type, int32_t id, uint32_t sequenceId, uint32_t relayMask) {
  StartSoundAnimMediaSeq(type, id, sequenceId,
                         new TMediaSeqActMsgListener(kSoundListenerMask, kSoundListenerMask, relayMask), true,
                         nullptr);
}

}  // namespace

// The pointer is read at each call, so a changed starter takes effect with the next sound.
void StartActivitySound(XResType type, int32_t id, uint32_t sequenceId, uint32_t relayMask) {
  (g_starter ? g_starter : StartThroughMediaCenter)(type, id, sequenceId, relayMask);
}

void SetActivitySoundStarter(TSoundStarter starter) {
  g_starter = starter;
}

#include "framework/media/CNoSound.h"

#include <limits>

int32_t CNoSound::GetMaxNumChannels(int32_t& maximum) const {
  maximum = std::numeric_limits<int32_t>::max();
  return 0;
}

int32_t CNoSound::Play(CSoundReader* reader, int32_t channel, uint32_t) {
  if (!reader) return sound_result::kBadChannel;
  // A refused reader is released like any failed play, so its owner is freed.
  if (int32_t result = ResolveChannel(channel)) {
    ReleaseReader(reader, channel);
    return result;
  }
  reader->AddUse();
  NotifyClients(reader, channel, sound_event::kStarted);
  NotifyClients(reader, channel, sound_event::kReleased);
  NotifyClients(reader, channel, sound_event::kFinished);
  CSoundReader::ReleaseUse(reader);
  return 0;
}

#include "framework/media/CNoSound.h"

#include <limits>

int32_t CNoSound::GetMaxNumChannels(int32_t& maximum) const {
  maximum = std::numeric_limits<int32_t>::max();
  return 0;
}

int32_t CNoSound::Play(CSoundReader* reader, int32_t channel, uint32_t) {
  if (int32_t result = ResolveChannel(channel)) return result;
  if (!reader) return sound_result::kBadChannel;
  reader->AddUse();
  NotifyClients(reader, channel, sound_event::kStarted);
  NotifyClients(reader, channel, sound_event::kReleased);
  NotifyClients(reader, channel, sound_event::kFinished);
  CSoundReader::ReleaseUse(reader);
  return 0;
}

#pragma once
// The silent device: it accepts every channel count and every sound, and
// reports each sound started, released and finished before Play returns.
// Its capabilities pass the streaming test, but it takes no stream buffer,
// so a stream started on it ends at its first buffer.

#include "framework/media/CSoundDevice.h"

class CNoSound : public CSoundDevice {
 public:
  static constexpr uint32_t kCapabilities = 0x1000;

  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kNoSound; }
  uint32_t GetCapabilities() const override { return kCapabilities; }
  int32_t GetMaxNumChannels(int32_t& maximum) const override;
  int32_t OnSetNumChannels(int32_t) override { return 0; }
  // Events 0, 2, 1 in that order; a bad channel releases the reader (event 2).
  int32_t Play(CSoundReader* reader, int32_t channel, uint32_t flags) override;
};

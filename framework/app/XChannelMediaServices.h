#pragma once
// The media services over the sound channels: the static channels, the
// shared pool, the sound cache of the sound code, and the activation of
// the channels' sound device.

#include "framework/app/XMediaServices.h"

class XChannelMediaServices : public XMediaServices {
 public:
  void SetStaticNumChannels(int32_t count) override;
  void SetPoolSize(int32_t count) override;
  void SilencePool() override;
  void DeletePool() override;
  void DumpAllSounds() override;
  // The channels' device gives up the sound hardware, or takes it again.
  void ActivateDevice(bool active) override;
  bool IsSilent() const override { return false; }

  static XChannelMediaServices& Get();
};

#pragma once
// The media services over the sound channels: the static channels, the
// shared pool and the sound cache of the sound code.

#include "framework/app/XMediaServices.h"

class XChannelMediaServices : public XMediaServices {
 public:
  void SetStaticNumChannels(int32_t count) override;
  void SetPoolSize(int32_t count) override;
  void SilencePool() override;
  void DeletePool() override;
  void DumpAllSounds() override;
  bool IsSilent() const override { return false; }

  static XChannelMediaServices& Get();
};

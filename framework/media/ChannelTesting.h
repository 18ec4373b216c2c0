#pragma once
// Test tooling for animations that play sounds: a device whose channels
// play until the test ends them, a pool of two channels over it, and
// 'WAVE' sounds in the test's fetcher.

#include <map>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/CSoundMemReader.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRegistry.h"
#include "platform/RiffWave.h"

namespace channel_testing {

class HeldDevice : public CSoundDevice {
 public:
  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kMilesSound; }
  int32_t GetMaxNumChannels(int32_t& maximum) const override {
    maximum = 8;
    return 0;
  }
  int32_t OnSetNumChannels(int32_t) override { return 0; }
  ~HeldDevice() override { EndAll(); }
  // The reader belongs to the device until its sound ends.
  int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t) override {
    End(channel);
    playing[channel] = true;
    readers[channel] = &reader;
    ++starts;
    return 0;
  }
  int32_t IsChannelPlaying(int32_t channel) override { return playing[channel] ? 1 : 0; }
  int32_t Silence(int32_t channel) override {
    if (channel >= 0) End(channel);
    return CSoundDevice::Silence(channel);
  }
  // Every sound ends; its reader is released.
  void EndAll() {
    while (!readers.empty()) End(readers.begin()->first);
    playing.clear();
  }
  void End(int32_t channel) {
    playing[channel] = false;
    const auto it = readers.find(channel);
    if (it == readers.end()) return;
    CSoundReader* reader = it->second;
    readers.erase(it);
    ReleaseReader(reader, channel);
  }
  bool AnyPlaying() const {
    for (const auto& [channel, on] : playing)
      if (on) return true;
    return false;
  }

  std::map<int32_t, bool> playing;
  std::map<int32_t, CSoundReader*> readers;
  int starts = 0;
};

// A pool of two channels on a held device for the fixture's life.
class ChannelPoolScope {
 public:
  ChannelPoolScope() {
    CSoundDevice::ResetState();
    CSoundChannel::SetStaticSoundDevice(&device);
    CSoundChannel::SetStaticNumChannels(4);
    XChannelPool::SetPoolSize(2);
  }
  ~ChannelPoolScope() {
    XChannelPool::DeletePool();
    XSound::DumpAllSounds();
    XClearSoundCreators();
    CSoundChannel::SetStaticSoundDevice(nullptr);
    CSoundDevice::ResetState();
  }
  // A short 'WAVE' sound of the id.
  static void AddSound(kit::MemoryFetcher& fetcher, XResId id) {
    const std::vector<uint8_t> samples(64, 0x80);
    fetcher.Add(
        XMakeResType("WAVE"), id,
        platform::BuildWaveImage(platform::MakePcmFormat(1, 11025, 8), samples.data(), samples.size()));
  }

  HeldDevice device;
};

}  // namespace channel_testing

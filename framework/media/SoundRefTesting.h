#pragma once
// Test tooling for the sound channels and sound references: the playing
// device (headless, active, eight channels) behind the channel layer, a pool
// of four, sound resources in an in-memory fetcher, and everything taken
// down again at the end.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "framework/core/XClock.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/CMilesSound.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/SoundTesting.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRef.h"
#include "framework/media/XSoundRegistry.h"
#include "framework/media/XSoundServices.h"
#include "platform/RiffWave.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessSession.h"

namespace sound_ref_testing {

inline void Put32(kit::Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutTag(kit::Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// A RIFF WAVE image: "fmt " (16 bytes, or more with padding), an optional
// filler chunk of `gap` bytes before "data", and `dataBytes` of samples.
inline kit::Bytes WaveImage(const platform::WaveFormat& format, size_t dataBytes, size_t gap = 0,
                            uint8_t fill = 0x55) {
  kit::Bytes b;
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  uint8_t record[platform::kWaveFormatSize];
  platform::EncodeWaveFormat(format, record);
  b.insert(b.end(), record, record + 16);
  if (gap > 0) {
    PutTag(b, "LIST");
    Put32(b, uint32_t(gap));
    b.insert(b.end(), gap, 0);
  }
  PutTag(b, "data");
  Put32(b, uint32_t(dataBytes));
  b.insert(b.end(), dataBytes, fill);
  const uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

inline platform::WaveFormat Pcm(int channels, int rate, int bits) {
  return platform::MakePcmFormat(channels, rate, bits);
}

class SoundRefTest : public ::testing::Test {
 protected:
  static constexpr XResType kWVS = kStreamedWaveType;
  static constexpr XResType kIMA = kImaSoundType;
  static constexpr XResType kWAVE = kWaveSoundType;

  SoundRefTest() {
    CSoundDevice::ResetState();
    sound_testing::ResetLog();
    XResetMilliseconds();
    XGetMilliseconds();
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    XInstallSoundServices();
  }
  ~SoundRefTest() override {
    XChannelPool::DeletePool();
    XSound::DumpAllSounds();
    RemoveAllResourceFetchers();
    XRemoveSoundServices();
    XClearSoundCreators();
    CSoundChannel::SetStaticSoundDevice(nullptr);
    CSoundDevice::Destroy(device);
    CSoundDevice::ResetState();
    XPrefs::DeleteSingletons();
    XResetMilliseconds();
  }

  // The playing device, active, behind eight channels and a pool of four.
  void OpenDevice(CSoundDeviceClass deviceClass = CSoundDeviceClass::kMilesSound) {
    ASSERT_EQ(CSoundDevice::Create(deviceClass, device), 0);
    CSoundDevice::Activate(device, true);
    device->AddClient(&sound_testing::LogEvent);
    CSoundChannel::SetStaticSoundDevice(device);
    XSoundChannel::SetNumChannels(8);
    ASSERT_EQ(XChannelPool::SetPoolSize(4), 4);
  }
  CMilesSound& Miles() { return *static_cast<CMilesSound*>(device); }
  platform::AudioMixer& Mixer() { return Miles().GetOutput()->Mixer(); }
  // Plays out `frames` of the output, then the idle pass.
  void Render(size_t frames) {
    platform::CurrentHeadlessAudioOut()->Render(frames);
    device->OnIdle();
  }
  // A short 16-bit mono sound of the type.
  void AddSound(XResId id, XResType type = kStreamedWaveType, size_t dataBytes = 400,
                kit::MemoryFetcher* to = nullptr) {
    (to ? to : fetcher)->Add(type, id, WaveImage(Pcm(1, 22050, 16), dataBytes));
  }
  void Advance(uint64_t ms) { session.Clock().Advance(ms); }

  platform::TempFolder temp;
  platform::HeadlessSession session{{}, 1000};
  kit::MemoryFetcher* fetcher = nullptr;
  CSoundDevice* device = nullptr;
};

}  // namespace sound_ref_testing

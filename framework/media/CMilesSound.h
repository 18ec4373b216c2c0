#pragma once
// The device that plays: one wave-out output and its mixer's nine samples,
// eight numbered channels plus a spare sample for sounds whose caller does
// not care where they play. Whole sounds play from their reader's memory;
// streams are fed a buffer at a time into the sample's two buffers.
//
// The mixer reports the end of a sample or of a stream buffer to handlers
// that only record it: one end flag and one buffers-played count per
// sample, atomics that nothing ever overwrites, so no end is lost however
// many arrive at once. Clients hear of them, and readers are deleted, in
// the idle service (directly or through Silence). While the program is
// inactive the output is given back to the system and plays are refused;
// a stream stays frozen, and its filler hears when the device is back.
// A channel keeps the volume and pan it was given for every later sound
// (a stream plays at its own volume).

#include <array>
#include <atomic>
#include <memory>

#include "framework/media/CSoundDevice.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOut.h"

class CMilesSound : public CSoundDevice {
 public:
  static constexpr int kSamples = platform::kMixerSamples;
  static constexpr int32_t kChannels = 8;
  static constexpr uint32_t kCapabilities = 0x16FF;
  static constexpr const char* kErrorTitle = "CMilesSound Serious Error";
  static constexpr const char* kErrorText =
      "Error!!!!!  Could not get wave driver from OS!!!\n"
      "There is another application using sound or there are no sound drivers installed.";

  CMilesSound() = default;
  ~CMilesSound() override;

  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kMilesSound; }
  int32_t OnOpenDevice() override;
  int32_t OnCloseDevice() override;
  uint32_t GetCapabilities() const override { return kCapabilities; }
  int32_t GetMaxNumChannels(int32_t& maximum) const override;
  int32_t OnSetNumChannels(int32_t n) override;
  int32_t OnChoosePlayChannelOnDontCare() override;
  int32_t OnActivate(bool active) override;
  int32_t ReleaseToOS() override;
  int32_t ReaquireFromOS() override;
  void OnIdle() override;
  int32_t Silence(int32_t channel) override;
  // 0 when a stream was stopped, 1 when there was none (or inactive).
  int32_t StopStream(int32_t channel) override;
  int32_t IsStreamActive() override;
  int32_t IsChannelPlaying(int32_t channel) override;
  // 4-bit streams are not supported (8).
  int32_t OnPlayStream(CSoundStreamFiller* filler, const void* data, int32_t bytes, int32_t channel,
                       const platform::WaveFormat& format) override;
  int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) override;
  // Pan -10000..10000 and volume 0..100 become the sample's x 127 / 100.
  int32_t SetChannelPan(int32_t channel, int32_t pan) override;
  int32_t SetChannelVolume(int32_t channel, int32_t volume) override;

  // The driver's shape, chosen at open from the output format.
  struct DriverFormat {
    int32_t rate = 0;
    uint16_t bits = 0;
    uint16_t channels = 0;
  };
  const DriverFormat& GetDriverFormat() const { return m_driverFormat; }
  // Null when no driver is open.
  platform::AudioOut* GetOutput() { return m_out.get(); }
  bool IsDriverHeld() const { return m_out && !m_notHeld; }

  // Bytes of one stream chunk: "Streaming Chunk Size Kilobytes" (4..1024,
  // default 96, written back when it reads 96), read once per process.
  static int32_t GetStreamChunkSize();
  static void ForgetStreamChunkSize();

 private:
  enum UserWord {
    kDeviceWord = 0,
    kDataWord = 1,
    kChannelWord = 2,
    kBufferWord = 5,
    kStreamWord = 6,
    kFillerWord = 7
  };

  static std::array<int32_t, kSamples> MaxVolumes() {
    std::array<int32_t, kSamples> volumes;
    volumes.fill(platform::kMaxSampleVolume);
    return volumes;
  }
  int32_t Init();
  void Shutdown();
  std::unique_ptr<platform::AudioOut> OpenWaveDriver(int32_t rate, int bits, int channels);
  platform::AudioMixer* Mixer() { return m_out ? &m_out->Mixer() : nullptr; }
  static bool IsSample(int32_t index) { return index >= 0 && index < kSamples; }
  int32_t ChannelCount() const { return m_channelCount; }
  // Ends whatever plays on the sample; its end is processed at the next idle pass.
  void SilenceSample(int32_t index);
  void ClearSampleCallbacks(int32_t index);
  void ProcessEnds(int32_t index);
  intptr_t Word(int32_t index, int word) const;
  // The sample's volume or pan, given in hundredths, as x 127 / 100; kept
  // for the sample's later plays.
  int32_t SetSampleLevel(int32_t channel, void (platform::AudioMixer::*set)(int, int32_t), int32_t value,
                         std::array<int32_t, kSamples>& kept);
  // A sample set up afresh for a play keeps the levels its channel was given.
  void RestoreLevels(int32_t index);

  void OnEndOfSample(int sample);
  void OnEndOfBuffer(int sample);

  std::unique_ptr<platform::AudioOut> m_out;
  DriverFormat m_driverFormat;
  std::array<bool, kSamples> m_playing{};
  std::array<int32_t, kSamples> m_volume = MaxVolumes();
  std::array<int32_t, kSamples> m_pan{};
  int32_t m_channelCount = kChannels;
  int32_t m_streamChannel = -1;
  bool m_releasedByDeactivation = false;
  bool m_notHeld = false;
  // Ends recorded by the handlers, consumed by the idle service.
  std::array<std::atomic<bool>, kSamples> m_sampleEnded{};
  std::array<std::atomic<uint32_t>, kSamples> m_buffersPlayed{};
  // Idle statistics (diagnostics only).
  uint32_t m_windowStart = 0;
  uint32_t m_lastPass = 0;
  int32_t m_passes = 0;
};

#pragma once
// The SDL sound output and input. The output mixes in SDL's audio callback
// at the mixer's rate and converts to the device's format through an SDL
// audio stream; the device buffer holds about 10 ms at any rate
// (OutputBufferFrames), and the callback never waits for the main thread.
// The input is an SDL capture device read from its queue.

#include <memory>
#include <string>

#include "platform/AudioCapture.h"
#include "platform/AudioOut.h"

namespace platform {

class SdlAudioOut final : public AudioOut {
 public:
  // deviceRate 0 asks the device for the mixer's rate.
  static std::unique_ptr<SdlAudioOut> Open(int mixRate, int deviceRate, std::string& error);
  ~SdlAudioOut() override;

  bool Release() override;
  bool Reacquire() override;
  std::string Describe() const override;
  int DeviceRate() const;
  int DeviceChannels() const;
  int DeviceFrames() const;

  struct Impl;

 private:
  explicit SdlAudioOut(int mixRate);
  std::unique_ptr<Impl> m_impl;
};

std::unique_ptr<AudioOut> OpenSdlAudioOut(int mixRate, std::string& error);
std::unique_ptr<AudioCapture> OpenSdlAudioCapture(int rate, int channels, std::string& error);

}  // namespace platform

#include "platform/AudioCapture.h"

#include "platform/Backend.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/sdl/SdlAudio.h"

namespace platform {

std::unique_ptr<AudioCapture> OpenAudioCapture(int rate, int channels, std::string& error) {
  if (IsHeadless()) return OpenHeadlessAudioCapture(rate, channels, error);
  return OpenSdlAudioCapture(rate, channels, error);
}

}  // namespace platform

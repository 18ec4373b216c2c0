/*
 * Hands the opening of sound capture to the factory of the current back-end.
 */
#include "platform/AudioCapture.h"

#include "platform/Backend.h"

namespace platform {

std::unique_ptr<AudioCapture> OpenAudioCapture(int rate, int channels, std::string& error) {
  return CurrentBackendFactories().openAudioCapture(rate, channels, error);
}

}  // namespace platform

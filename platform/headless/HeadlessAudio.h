#pragma once
// The headless sound output and input. The output mixes only when a test
// asks, so what it plays is the same on every run; the input plays back a
// WAVE file or a generator at the pace of the (manual) clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioCapture.h"
#include "platform/AudioOut.h"

namespace platform {

class HeadlessAudioOut final : public AudioOut {
 public:
  explicit HeadlessAudioOut(int mixRate);
  ~HeadlessAudioOut() override;
  std::string Describe() const override;
  // Fails while SetHeadlessReacquireFails is set.
  bool Reacquire() override;
  // Mixes the next `frames` frames: interleaved stereo.
  std::vector<int16_t> Render(size_t frames);
};

std::unique_ptr<AudioOut> OpenHeadlessAudioOut(int mixRate, std::string& error);
// The headless output opened last and still open, or null.
HeadlessAudioOut* CurrentHeadlessAudioOut();
// While set, opening an output fails as on a machine without sound.
void SetHeadlessAudioOutMissing(bool missing);
// While set, taking an output back from the system fails.
void SetHeadlessReacquireFails(bool fails);

// Capture sources: none (no input device, the default), a 16-bit PCM WAVE
// file of the host, or a generator of each channel's sample of a frame.
using CaptureGenerator = std::function<int16_t(uint64_t frame, int channel)>;
void SetHeadlessCaptureFile(const std::string& hostPath);
void SetHeadlessCaptureGenerator(CaptureGenerator generator);
void ClearHeadlessCaptureSource();
std::unique_ptr<AudioCapture> OpenHeadlessAudioCapture(int rate, int channels, std::string& error);

}  // namespace platform

#pragma once
// The headless sound output and input. The output mixes when a test asks,
// or, in a run of the program, as the (manual) clock moves, so what it plays
// and when sounds end is the same on every run; the input plays back a WAVE
// file or a generator at the pace of the clock.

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
  // Plays on to the clock, as a device would have: mixes (and drops) the
  // frames that the time since opening is at the output's rate, less those
  // mixed already (on demand too).
  void FollowClock();

 private:
  uint64_t m_openedMs;
  uint64_t m_mixedFrames = 0;
  std::vector<int16_t> m_scratch;
};

std::unique_ptr<AudioOut> OpenHeadlessAudioOut(int mixRate, std::string& error);
// The headless output opened last and still open, or null.
HeadlessAudioOut* CurrentHeadlessAudioOut();
// Moves every open headless output on to the clock (main thread).
void FollowClockWithHeadlessAudio();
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

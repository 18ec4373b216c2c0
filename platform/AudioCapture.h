#pragma once
// Sound capture (the microphone): 16-bit samples at the rate and channel
// count asked for. SDL captures from the system's input; the headless
// back-end from a WAVE file or a generator set by the test, paced by the
// clock. Opening answers null with a message when there is no input.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

inline constexpr const char* kNoCaptureDevice = "No sound capture device was found.";

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  int Rate() const { return m_rate; }
  int Channels() const { return m_channels; }
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Takes up to maxFrames captured frames (interleaved); answers how many.
  virtual size_t Read(int16_t* out, size_t maxFrames) = 0;

 protected:
  AudioCapture(int rate, int channels) : m_rate(rate), m_channels(channels) {}

 private:
  int m_rate;
  int m_channels;
};

std::unique_ptr<AudioCapture> OpenAudioCapture(int rate, int channels, std::string& error);

}  // namespace platform

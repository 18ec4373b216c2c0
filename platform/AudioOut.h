#pragma once
// The wave-out device: a mixer whose output reaches the back-end's sound
// output. The SDL back-end mixes in SDL's audio callback; the headless one
// mixes when a test asks or as the manual clock moves
// (headless/HeadlessAudio.h). Opening answers null with a message when
// there is no sound output.

#include <memory>
#include <string>

#include "platform/AudioMixer.h"

namespace platform {

class AudioOut {
 public:
  virtual ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  AudioMixer& Mixer() { return m_mixer; }
  const AudioMixer& Mixer() const { return m_mixer; }
  // Gives the output back to the system (silence, nothing moves on) and
  // takes it back; true when done.
  virtual bool Release();
  virtual bool Reacquire();
  bool IsReleased() const { return m_mixer.IsReleased(); }
  // What was opened, for the diagnostics.
  virtual std::string Describe() const = 0;

 protected:
  explicit AudioOut(int mixRate);

 private:
  AudioMixer m_mixer;
};

// Frames of one output buffer at the rate: the power of two nearest 10 ms
// (128 at 11025 Hz, 256 at 22050, 512 at 44100), so a sound starts within
// about a hundredth of a second at any rate.
int OutputBufferFrames(int rate);

// Opens the back-end's output mixing at `mixRate` (the driver's rate).
std::unique_ptr<AudioOut> OpenAudioOut(int mixRate, std::string& error);

// The output the beep sounds through: the one opened last and still open,
// else one opened for the beep at 22050 Hz; null when there is none.
AudioOut* BeepOutput();
// Sounds the beep's short tone, when there is an output.
void SoundBeepTone();

}  // namespace platform

/*
 * Plays the mixer's output through an SDL device and records from another. For output, SDL's audio
 * thread runs Callback, which has the mixer render small chunks, feeds them to an SDL audio stream
 * for conversion and copies the result to the device. The stream has to exist before the device is
 * unpaused and has to outlive it. For capture, SDL fills a queue that Read empties. An open device
 * holds one reference on SDL's audio subsystem, given back when the device is closed.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

// Starts SDL's audio; on failure the error is `missing` with SDL's reason.
bool StartAudio(const char* missing, std::string& error) {
  // SDL counts these starts, so each success needs one SDL_QuitSubSystem, whether the device then
  // opens or not.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  error = std::string(missing) + " (" + SDL_GetError() + ")";
  return false;
}

constexpr const char* kNoOutputDevice = "No sound output device was found.";

}  // namespace

// The state shared with SDL's audio thread. Open fills it while the device is still paused, and
// the callback gets it as its user pointer.
struct SdlAudioOut::Impl {
  SdlAudioOut* owner = nullptr;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec have{};
  SDL_AudioStream* stream = nullptr;
  // One mix of about 10 ms at the mixer's rate: no more is mixed ahead of
  // what the device asks for than that.
  size_t renderFrames = 0;
  std::vector<int16_t> chunk;

  // Runs on SDL's audio thread. It renders until the stream holds the bytes asked for; as the
  // stream may change rate and format, the number of chunks is found by asking and not by
  // arithmetic.
  static void Callback(void* user, Uint8* out, int length) {
    Impl& self = *static_cast<Impl*>(user);
    const int chunkBytes = static_cast<int>(self.chunk.size() * sizeof(int16_t));
    while (SDL_AudioStreamAvailable(self.stream) < length) {
      self.owner->Mixer().Render(self.chunk.data(), self.renderFrames);
      // Without this exit a stream that takes no more data would keep the loop running for good.
      if (SDL_AudioStreamPut(self.stream, self.chunk.data(), chunkBytes) != 0) break;
    }
    const int got = SDL_AudioStreamGet(self.stream, out, length);
    // A failed read gives a negative count, taken as 0 here, so the rest of the buffer is silence
    // and not old memory. The silence value comes from the device's format, since it is not 0 for
    // unsigned samples.
    if (got < length) std::memset(out + (got > 0 ? got : 0), self.have.silence, length - (got > 0 ? got : 0));
  }
};

SdlAudioOut::SdlAudioOut(int mixRate) : AudioOut(mixRate), m_impl(std::make_unique<Impl>()) {
  m_impl->owner = this;
}

std::unique_ptr<SdlAudioOut> SdlAudioOut::Open(int mixRate, int deviceRate, std::string& error) {
  if (!StartAudio(kNoOutputDevice, error)) return nullptr;
  std::unique_ptr<SdlAudioOut> out(new SdlAudioOut(mixRate));
  Impl& impl = *out->m_impl;
  impl.renderFrames = static_cast<size_t>(OutputBufferFrames(mixRate));
  // Two values a frame, left and right, so a chunk is four bytes for each frame.
  impl.chunk.assign(impl.renderFrames * 2, 0);
  SDL_AudioSpec want{};
  want.freq = deviceRate > 0 ? deviceRate : mixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // Counted at the device's rate and not the mixer's, so the buffer lasts about as long when the
  // two differ.
  want.samples = static_cast<Uint16>(OutputBufferFrames(want.freq));
  want.callback = &Impl::Callback;
  want.userdata = &impl;
  // The buffer size stays ours, so latency stays low.
  impl.device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &impl.have,
      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  // The destructor gives the subsystem back only when it has a device, so this path must do it
  // itself.
  if (impl.device == 0) {
    error = std::string(kNoOutputDevice) + " (" + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  impl.stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, out->Mixer().Rate(), impl.have.format, impl.have.channels,
                                   impl.have.freq);
  if (!impl.stream) {
    error = std::string("The sound output cannot convert its samples: ") + SDL_GetError();
    return nullptr;  // the destructor closes the device
  }
  // SDL opens devices paused. The callback uses the stream, so it may start only now that the
  // stream is there.
  SDL_PauseAudioDevice(impl.device, 0);
  return out;
}

// The device goes first, because its callback still reads the stream and the mixer; the stream can
// be freed once the callback can no longer run.
SdlAudioOut::~SdlAudioOut() {
  if (m_impl->device) {
    SDL_CloseAudioDevice(m_impl->device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (m_impl->stream) SDL_FreeAudioStream(m_impl->stream);
}

// Pauses the device before the base class's release, so the callback is not asking for sound
// meanwhile; Reacquire goes the other way round.
bool SdlAudioOut::Release() {
  SDL_PauseAudioDevice(m_impl->device, 1);
  return AudioOut::Release();
}

bool SdlAudioOut::Reacquire() {
  AudioOut::Reacquire();
  SDL_PauseAudioDevice(m_impl->device, 0);
  return true;
}

std::string SdlAudioOut::Describe() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("SDL ") + (driver ? driver : "?") + " output at " + std::to_string(m_impl->have.freq) +
         " Hz, " + std::to_string(m_impl->have.channels) + " channels, " +
         std::to_string(m_impl->have.samples) + " frames a buffer, mixing at " +
         std::to_string(Mixer().Rate()) + " Hz";
}

int SdlAudioOut::DeviceRate() const {
  return m_impl->have.freq;
}
int SdlAudioOut::DeviceChannels() const {
  return m_impl->have.channels;
}
int SdlAudioOut::DeviceFrames() const {
  return m_impl->have.samples;
}

std::unique_ptr<AudioOut> OpenSdlAudioOut(int mixRate, std::string& error) {
  return SdlAudioOut::Open(mixRate, 0, error);
}

namespace {

// Takes over an open device together with its reference on the audio subsystem, and gives back
// both. The device starts paused, so nothing is recorded before Start.
class SdlCapture final : public AudioCapture {
 public:
  SdlCapture(int rate, int channels, SDL_AudioDeviceID device)
      : AudioCapture(rate, channels), m_device(device) {}
  ~SdlCapture() override {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void Start() override { SDL_PauseAudioDevice(m_device, 0); }
  void Stop() override { SDL_PauseAudioDevice(m_device, 1); }
  // Never waits: it returns the frames already queued, 0 if there are none. SDL counts in bytes,
  // so 512 stereo frames ask for 2048 bytes and the answer is divided by 4.
  size_t Read(int16_t* out, size_t maxFrames) override {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(Channels());
    return SDL_DequeueAudio(m_device, out, static_cast<Uint32>(maxFrames * frameBytes)) / frameBytes;
  }

 private:
  SDL_AudioDeviceID m_device;
};

}  // namespace

std::unique_ptr<AudioCapture> OpenSdlAudioCapture(int rate, int channels, std::string& error) {
  // Checked before audio is started, so there is nothing to undo here.
  if (rate <= 0 || channels < 1 || channels > 2) {
    error = "Sound capture needs 1 or 2 channels at a positive rate.";
    return nullptr;
  }
  if (!StartAudio(kNoCaptureDevice, error)) return nullptr;
  // The callback stays null, which makes SDL queue the recorded sound; SDL_DequeueAudio in Read
  // depends on that.
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the shape asked for.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device == 0) {
    error = std::string(kNoCaptureDevice) + " (" + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlCapture>(rate, channels, device);
}

}  // namespace platform

#pragma once
// The wave-out mixer: nine sample handles in the manner the sound code
// drives them (type, address, loop count, rate, volume, pan, user words,
// end-of-sample and end-of-buffer handlers, two-buffer streams), mixed into
// interleaved 16-bit stereo at the mixer's rate, plus a tone voice for the
// system beep.
//
// Threads: every call but Render comes from the main thread. Render runs on
// the audio thread (SDL) or on demand (headless); it takes the voices' lock
// for the length of one mix, and the main thread holds it only to change a
// field, so the audio never waits on the main thread's work. Ends are
// passed back through a lock-free ring and reach their handlers on the main
// thread, from Serve.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Sample types (with the sign flag for 16-bit data).
constexpr int32_t kSampleMono8 = 0;
constexpr int32_t kSampleMono16 = 1;
constexpr int32_t kSampleStereo8 = 2;
constexpr int32_t kSampleStereo16 = 3;
constexpr int32_t kSampleAdpcmMono = 5;
constexpr int32_t kSampleAdpcmStereo = 7;
constexpr uint32_t kSampleSigned = 1;

// Sample status.
constexpr int32_t kSampleFree = 1;  // initialised, never started
constexpr int32_t kSampleDone = 2;  // played out or ended
constexpr int32_t kSamplePlaying = 4;

constexpr int kMixerSamples = 9;
constexpr int kSampleUserWords = 8;
constexpr int32_t kMaxSampleVolume = 127;
constexpr int32_t kMaxSamplePan = 12700;  // full right; the negative full left
// Master gain per side, 0..0xFFFF, packed low left, high right.
constexpr uint32_t kFullMasterGain = 0xFFFFFFFFu;

class AudioMixer {
 public:
  using Handler = std::function<void(int sample)>;

  explicit AudioMixer(int rate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int Rate() const { return m_rate; }

  // A sample's settings. A sample index outside 0..8 is ignored (answers 0).
  // Initialising resets the sample (16-bit mono, signed, once, 22050 Hz,
  // volume 127, centre, no data, no handlers, user words 0) and forgets any
  // end of its previous sound not yet served.
  void InitSample(int sample);
  void SetSampleType(int sample, int32_t type, uint32_t flags);
  // Bytes of one ADPCM block (the format's block align).
  void SetAdpcmBlockSize(int sample, uint32_t bytes);
  // The caller keeps the data alive until the sample has ended.
  void SetSampleAddress(int sample, const void* data, uint32_t bytes);
  // 0 plays until ended; n plays n times.
  void SetLoopCount(int sample, int32_t count);
  int32_t LoopCount(int sample) const;
  void SetPlaybackRate(int sample, int32_t rate);
  int32_t PlaybackRate(int sample) const;
  void SetVolume(int sample, int32_t volume);  // 0..127
  int32_t Volume(int sample) const;
  void SetPan(int sample, int32_t pan);  // -12700 left .. 0 centre .. 12700 right
  int32_t Pan(int sample) const;
  void SetUserData(int sample, int word, intptr_t value);
  intptr_t UserData(int sample, int word) const;
  void RegisterEndOfSample(int sample, Handler handler);
  void RegisterEndOfBuffer(int sample, Handler handler);

  // Plays the sample from its start. A sample without data ends at once.
  void StartSample(int sample);
  // Stops a playing sample; its end is reported like a sound that ran out.
  void EndSample(int sample);
  int32_t Status(int sample) const;

  // Streams: the index (0 or 1) of a buffer that may be loaded, -1 while
  // both hold data still to play.
  int32_t BufferReady(int sample) const;
  // Loads a buffer; a stream not playing starts with it. Buffers play in
  // the order loaded, each reported at its end; a stream that has run dry
  // reports one further end at the first Serve that brings it nothing else.
  void LoadBuffer(int sample, int index, const void* data, uint32_t bytes);

  // Calls the handlers of the ends recorded since the last call, in order.
  void Serve();

  void SetMasterGain(uint32_t packed);
  uint32_t MasterGain() const;
  // A released mixer renders silence, moves no sample on and reports nothing.
  void SetReleased(bool released);
  bool IsReleased() const;

  // A short tone on the beep voice.
  void PlayTone(int hertz, int milliseconds);

  // Mixes `frames` frames of interleaved stereo into `out` (audio thread).
  void Render(int16_t* out, size_t frames);

  // Ends the ring could not hold (never expected: at most a few per sample).
  int DroppedEvents() const { return m_dropped.load(); }

 private:
  struct Buffer {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    bool loaded = false;
  };
  struct Voice {
    int32_t type = kSampleMono16;
    uint32_t flags = kSampleSigned;
    uint32_t adpcmBlock = 0;
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    int32_t loopCount = 1;
    int32_t rate = 22050;
    int32_t volume = kMaxSampleVolume;
    int32_t pan = 0;
    int32_t status = kSampleFree;
    uint32_t generation = 0;
    // Playing: 16.16 frame position in the current data, passes played.
    uint64_t position = 0;
    int32_t passes = 0;
    // Streams: buffers in load order, the one playing first.
    bool streaming = false;
    Buffer buffers[2];
    int playing = -1;  // buffer index, -1 when dry
    int nextLoad = 0;
    bool dryReported = false;
    // ADPCM: the decoded block.
    std::vector<int16_t> decoded;
    int64_t decodedBlock = -1;
    // Main thread only.
    intptr_t user[kSampleUserWords] = {};
    Handler endOfSample;
    Handler endOfBuffer;
  };
  struct Event {
    int16_t sample = 0;
    uint8_t kind = 0;  // 0 end of sample, 1 end of buffer
    uint32_t generation = 0;
  };
  static constexpr size_t kRing = 64;

  Voice* At(int sample);
  const Voice* At(int sample) const;
  void Push(int sample, uint8_t kind);
  void Finish(int sample, Voice& voice);
  // Frames of the data a voice plays now, and one frame of it.
  uint32_t Frames(const Voice& voice, const uint8_t* data, uint32_t bytes) const;
  void FrameAt(Voice& voice, const uint8_t* data, uint32_t bytes, uint32_t frame, int32_t& left,
               int32_t& right);
  // Moves a voice to its next pass or buffer; false when it has ended.
  bool Advance(int sample, Voice& voice);
  void MixVoice(int sample, Voice& voice, int32_t* mix, size_t frames);
  void MixTone(int32_t* mix, size_t frames);

  const int m_rate;
  mutable std::mutex m_mutex;
  std::array<Voice, kMixerSamples> m_voices;
  uint32_t m_master = kFullMasterGain;
  bool m_released = false;
  uint32_t m_toneFrames = 0;
  uint32_t m_tonePeriod = 0;
  uint32_t m_tonePhase = 0;
  std::vector<int32_t> m_mix;
  // Ends, written under m_mutex (so one writer at a time), read by Serve.
  std::array<Event, kRing> m_ring;
  std::atomic<uint32_t> m_head{0};
  std::atomic<uint32_t> m_tail{0};
  std::atomic<int> m_dropped{0};
};

}  // namespace platform

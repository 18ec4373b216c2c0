/*
 * Plays the part of sound hardware: output frames are mixed on demand or up to the clock, and
 * capture frames fall due as the clock moves. Outputs enter themselves in a global list while they
 * live, which is how FollowClockWithHeadlessAudio reaches them. The capture source is chosen
 * beforehand and copied when a capture opens, so choosing another leaves open captures as they
 * are.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/Clock.h"
#include "platform/RiffWave.h"

namespace platform {

namespace {

// Guards the globals below. It is not recursive, so code that holds it must not open or close an
// output.
std::mutex g_mutex;
HeadlessAudioOut* g_current = nullptr;
std::vector<HeadlessAudioOut*> g_open;
bool g_missing = false;
bool g_reacquireFails = false;

enum class Source { none, file, generator };
Source g_source = Source::none;
std::string g_file;
CaptureGenerator g_generator;

// Works with two running totals of frames: m_produced, recorded up to the last stop, and
// m_delivered, handed out by Read. Frames not read in time wait for a later Read.
class HeadlessCapture final : public AudioCapture {
 public:
  HeadlessCapture(int rate, int channels, std::vector<int16_t> samples, CaptureGenerator generator)
      : AudioCapture(rate, channels), m_samples(std::move(samples)), m_generator(std::move(generator)) {}

  void Start() override {
    if (m_running) return;
    m_running = true;
    m_startMs = CurrentClock().NowMilliseconds();
    // Going on from the earlier total means that time spent stopped adds no frames.
    m_startFrames = m_produced;
  }
  void Stop() override {
    if (!m_running) return;
    // Freezes the total, so what was recorded before the stop can still be read after it.
    m_produced = Due();
    m_running = false;
  }

  size_t Read(int16_t* out, size_t maxFrames) override {
    const size_t channels = static_cast<size_t>(Channels());
    uint64_t due = m_running ? Due() : m_produced;
    if (!m_generator) due = std::min<uint64_t>(due, m_samples.size() / channels);  // the file has ended
    // The comparison comes first because the unsigned subtraction would wrap.
    const uint64_t n = due > m_delivered ? std::min<uint64_t>(due - m_delivered, maxFrames) : 0;
    for (uint64_t f = 0; f < n; ++f)
      for (size_t c = 0; c < channels; ++c)
        out[f * channels + c] = m_generator ? m_generator(m_delivered + f, static_cast<int>(c))
                                            : m_samples[(m_delivered + f) * channels + c];
    m_delivered += n;
    return static_cast<size_t>(n);
  }

 private:
  uint64_t Due() const {
    const uint64_t elapsed = CurrentClock().NowMilliseconds() - m_startMs;
    // Counting from the start, not from the last read, keeps rounding from adding up: 10 ms at
    // 22050 Hz is 220500 / 1000 = 220 frames, and 20 ms is 441.
    return m_startFrames + elapsed * static_cast<uint64_t>(Rate()) / 1000;
  }

  std::vector<int16_t> m_samples;
  CaptureGenerator m_generator;
  bool m_running = false;
  uint64_t m_startMs = 0;
  uint64_t m_startFrames = 0;
  uint64_t m_produced = 0;
  uint64_t m_delivered = 0;
};

// The samples of a 16-bit PCM WAVE file of the capture's shape.
bool LoadCaptureFile(const std::string& path, int rate, int channels, std::vector<int16_t>& samples,
                     std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WaveFormat format;
  RiffChunk data;
  if (!in.good() && !in.eof()) {
    error = "The capture file " + path + " cannot be read.";
    return false;
  }
  if (ParseWave(image.data(), image.size(), format, data) != 0) {
    error = "The capture file " + path + " is not a WAVE file.";
    return false;
  }
  // Nothing is converted or resampled, so the file must have exactly the shape asked for.
  if (format.formatTag != kWaveFormatPcm || format.bitsPerSample != 16 || format.channels != channels ||
      format.samplesPerSec != static_cast<uint32_t>(rate)) {
    error = "The capture file " + path + " is not 16-bit PCM of " + std::to_string(channels) +
            " channels at " + std::to_string(rate) + " Hz.";
    return false;
  }
  // WAVE stores the low byte first; joining the bytes by hand works on a host of either byte
  // order. An odd last byte is dropped.
  samples.resize(data.size / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(image[data.offset + 2 * i] | (image[data.offset + 2 * i + 1] << 8));
  return true;
}

}  // namespace

HeadlessAudioOut::HeadlessAudioOut(int mixRate)
    : AudioOut(mixRate), m_openedMs(CurrentClock().NowMilliseconds()) {
  std::lock_guard lock(g_mutex);
  g_current = this;
  g_open.push_back(this);
}

HeadlessAudioOut::~HeadlessAudioOut() {
  std::lock_guard lock(g_mutex);
  // An older output that is still open does not become current again. A replacement opened before
  // this one goes stays current.
  if (g_current == this) g_current = nullptr;
  std::erase(g_open, this);
}

std::string HeadlessAudioOut::Describe() const {
  return "headless output, 16-bit stereo at " + std::to_string(Mixer().Rate()) + " Hz";
}

std::vector<int16_t> HeadlessAudioOut::Render(size_t frames) {
  std::vector<int16_t> out(frames * 2);
  Mixer().Render(out.data(), frames);
  m_mixedFrames += frames;
  return out;
}

void HeadlessAudioOut::FollowClock() {
  // A device plays what elapsed once: a clock set back plays nothing again.
  const uint64_t now = CurrentClock().NowMilliseconds();
  if (now <= m_openedMs) return;
  // 91 ms at 11025 Hz makes 1003 frames due; with 600 mixed on demand before, 403 are left to mix.
  const uint64_t due = (now - m_openedMs) * static_cast<uint64_t>(Mixer().Rate()) / 1000;
  // Frames mixed ahead of the clock leave nothing to do until it catches up.
  if (due <= m_mixedFrames) return;
  constexpr uint64_t kChunk = 4096;
  m_scratch.resize(2 * kChunk);
  // Mixing in pieces keeps the scratch buffer small however far the clock jumps: a minute at 11025
  // Hz is 661500 frames, done in 162 rounds.
  for (uint64_t left = due - m_mixedFrames; left > 0;) {
    const uint64_t n = std::min(left, kChunk);
    Mixer().Render(m_scratch.data(), static_cast<size_t>(n));
    left -= n;
  }
  m_mixedFrames = due;
}

std::unique_ptr<AudioOut> OpenHeadlessAudioOut(int mixRate, std::string& error) {
  {
    std::lock_guard lock(g_mutex);
    if (g_missing) {
      error = "No sound output device was found.";
      return nullptr;
    }
  }
  // The lock must be released by now, since the constructor takes the same mutex.
  return std::make_unique<HeadlessAudioOut>(mixRate);
}

HeadlessAudioOut* CurrentHeadlessAudioOut() {
  std::lock_guard lock(g_mutex);
  return g_current;
}

void FollowClockWithHeadlessAudio() {
  // Mixing calls no handler (Serve does), so nothing here opens or closes an output.
  std::lock_guard lock(g_mutex);
  for (HeadlessAudioOut* out : g_open) out->FollowClock();
}

void SetHeadlessAudioOutMissing(bool missing) {
  std::lock_guard lock(g_mutex);
  g_missing = missing;
}

void SetHeadlessReacquireFails(bool fails) {
  std::lock_guard lock(g_mutex);
  g_reacquireFails = fails;
}

bool HeadlessAudioOut::Reacquire() {
  {
    std::lock_guard lock(g_mutex);
    if (g_reacquireFails) return false;
  }
  return AudioOut::Reacquire();
}

void SetHeadlessCaptureFile(const std::string& hostPath) {
  std::lock_guard lock(g_mutex);
  g_source = Source::file;
  g_file = hostPath;
  // Read prefers a generator to samples, so one left over here would be heard instead of the file.
  g_generator = nullptr;
}

void SetHeadlessCaptureGenerator(CaptureGenerator generator) {
  std::lock_guard lock(g_mutex);
  g_source = generator ? Source::generator : Source::none;
  g_generator = std::move(generator);
}

void ClearHeadlessCaptureSource() {
  std::lock_guard lock(g_mutex);
  g_source = Source::none;
  g_generator = nullptr;
}

std::unique_ptr<AudioCapture> OpenHeadlessAudioCapture(int rate, int channels, std::string& error) {
  // Copies let the file be read and checked without holding the lock.
  Source source;
  std::string file;
  CaptureGenerator generator;
  {
    std::lock_guard lock(g_mutex);
    source = g_source;
    file = g_file;
    generator = g_generator;
  }
  // Tested before the source, so a bad shape is reported even when no source is set. Read divides
  // by the channel count, which must not be zero.
  if (rate <= 0 || channels < 1 || channels > 2) {
    error = "Sound capture needs 1 or 2 channels at a positive rate.";
    return nullptr;
  }
  if (source == Source::none) {
    error = kNoCaptureDevice;
    return nullptr;
  }
  std::vector<int16_t> samples;
  if (source == Source::file && !LoadCaptureFile(file, rate, channels, samples, error)) return nullptr;
  return std::make_unique<HeadlessCapture>(rate, channels, std::move(samples), std::move(generator));
}

}  // namespace platform

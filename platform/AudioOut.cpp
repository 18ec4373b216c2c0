#include "platform/AudioOut.h"

#include <mutex>
#include <vector>

#include "platform/Backend.h"

namespace platform {

namespace {

constexpr int kBeepRate = 22050;
constexpr int kBeepHertz = 880;
constexpr int kBeepMilliseconds = 120;

std::mutex g_mutex;
std::vector<AudioOut*> g_open;
// Kept to the end of the process: closing it among the statics could race
// the audio thread.
AudioOut* g_beepOwn = nullptr;
bool g_beepTried = false;

}  // namespace

AudioOut::AudioOut(int mixRate) : m_mixer(mixRate) {
  std::lock_guard lock(g_mutex);
  g_open.push_back(this);
}

AudioOut::~AudioOut() {
  std::lock_guard lock(g_mutex);
  std::erase(g_open, this);
}

bool AudioOut::Release() {
  m_mixer.SetReleased(true);
  return true;
}

bool AudioOut::Reacquire() {
  m_mixer.SetReleased(false);
  return true;
}

int OutputBufferFrames(int rate) {
  constexpr int kFewest = 64, kMost = 4096;
  const double tenMs = rate > 0 ? rate / 100.0 : 0;
  int frames = kFewest;
  // Up while the next power of two lies nearer 10 ms than this one.
  while (frames < kMost && 2 * frames - tenMs < tenMs - frames) frames *= 2;
  return frames;
}

std::unique_ptr<AudioOut> OpenAudioOut(int mixRate, std::string& error) {
  return CurrentBackendFactories().openAudioOut(mixRate, error);
}

AudioOut* BeepOutput() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_open.empty()) return g_open.back();
    if (g_beepTried) return g_beepOwn;
    g_beepTried = true;
  }
  std::string error;
  std::unique_ptr<AudioOut> own = OpenAudioOut(kBeepRate, error);
  std::lock_guard lock(g_mutex);
  g_beepOwn = own.release();
  return g_open.empty() ? nullptr : g_open.back();
}

void SoundBeepTone() {
  if (AudioOut* out = BeepOutput()) out->Mixer().PlayTone(kBeepHertz, kBeepMilliseconds);
}

}  // namespace platform

/*
 * Plays whole sounds and buffered streams through the platform's audio mixer, one mixer sample to
 * a channel. A sample's state lives in the mixer's user words: a device word of 0 means free, and
 * the stream word tells a stream from a whole sound. The mixer's callbacks only set a flag or
 * raise a counter; OnIdle turns these into client events, reader releases and filler steps, so it
 * has to run regularly. Init opens the driver before anything can play, and Shutdown silences the
 * samples before letting it go.
 */
#include "framework/media/CMilesSound.h"

#include <algorithm>
#include <string>

#include "framework/core/XPrefs.h"
#include "framework/media/CSoundMemReader.h"
#include "framework/media/CSoundStreamFiller.h"
#include "framework/media/CWaveHeader.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kSpecialSection = 30013;
constexpr uint32_t kStreamChunkKey = 31008;
constexpr int32_t kDefaultChunkKb = 96;
constexpr int32_t kMinChunkKb = 4;
constexpr int32_t kMaxChunkKb = 1024;
constexpr int32_t kStreamVolume = 100;
constexpr uint32_t kStatisticsWindowMs = 1000;
constexpr int kDriverAttempts = 2;

// Zero means the preference has not been read yet; ForgetStreamChunkSize puts it back to zero so
// the next request reads it afresh.
int32_t g_chunkBytes = 0;

struct SampleType {
  int32_t type;
  uint32_t flags;
  bool adpcm;
};

// The sample type of a sound by its channels and bits; streams of 4 bits
// are not playable (the caller refuses them).
SampleType TypeFor(const platform::WaveFormat& format) {
  const bool mono = format.channels == 1;
  switch (format.bitsPerSample) {
    case 16:
      return mono ? SampleType{platform::kSampleMono16, platform::kSampleSigned, false}
                  : SampleType{platform::kSampleStereo16, platform::kSampleSigned, false};
    // Wave data of 8 bits is unsigned by convention, so the signed flag is set for 16 bits only.
    case 8:
      return mono ? SampleType{platform::kSampleMono8, 0, false}
                  : SampleType{platform::kSampleStereo8, 0, false};
    case 4:
      return mono ? SampleType{platform::kSampleAdpcmMono, 0, true}
                  : SampleType{platform::kSampleAdpcmStereo, 0, true};
    default:
      // Any other depth is treated as 8-bit mono, whatever its channel count.
      return {platform::kSampleMono8, 0, false};
  }
}

// Turns a percentage into the mixer's scale. The product is taken in 64 bits so a large value
// cannot overflow before the division, which drops the fraction: with a maximum of 127, 50 becomes
// 63.
int32_t Scale127(int32_t value) {
  return int32_t(int64_t(value) * platform::kMaxSampleVolume / 100);
}

}  // namespace

CMilesSound::~CMilesSound() {
  // The mixer belongs to m_out, so the pointer to it is withdrawn before that member is destroyed.
  if (m_out) SetWaveOutMixer(nullptr);
}

int32_t CMilesSound::GetStreamChunkSize() {
  if (g_chunkBytes > 0) return g_chunkBytes;
  XPrefs& prefs = XPrefs::GetAppPrefs();
  const int32_t kb = prefs.GetInt(kSpecialSection, kStreamChunkKey, kDefaultChunkKb);
  // A stored 96 cannot be told from a missing setting, so 96 is written in both cases, which makes
  // the setting appear in the preferences.
  if (kb == kDefaultChunkKb) prefs.SetInt(kSpecialSection, kStreamChunkKey, kb);
  // The preference itself is not corrected, only the value in use: a stored 2 gives 4 KB, or 4096
  // bytes, and 5000 gives 1024 KB.
  g_chunkBytes = std::clamp(kb, kMinChunkKb, kMaxChunkKb) * 1024;
  return g_chunkBytes;
}

void CMilesSound::ForgetStreamChunkSize() {
  g_chunkBytes = 0;
}

int32_t CMilesSound::OnOpenDevice() {
  const int32_t result = Init();
  if (result != 0) OnCloseDevice();
  m_windowStart = m_lastPass = platform::GetTickCount();
  m_passes = 0;
  return result;
}

int32_t CMilesSound::OnCloseDevice() {
  Shutdown();
  return 0;
}

std::unique_ptr<platform::AudioOut> CMilesSound::OpenWaveDriver(int32_t rate, int bits, int channels) {
  std::string error;
  // Only the rate goes to the platform; bits and channels are used for the trace.
  std::unique_ptr<platform::AudioOut> out = platform::OpenAudioOut(rate, error);
  if (!out) {
    XTrace("CMilesSound", "CMilesSound: no wave driver at %d Hz, %d bits, %d channels (%s).\n", rate, bits,
           channels, error.c_str());
    return nullptr;
  }
  XTrace("CMilesSound", "CMilesSound: driver opened: %s.\n", out->Describe().c_str());
  return out;
}

int32_t CMilesSound::Init() {
  // An open driver on an inactive device is refused here rather than replaced.
  if (m_out && !IsActive()) return sound_result::kFailed;
  platform::WaveFormat format;
  GetOutputFormat(this, format);
  // The rate goes up to the next of three steps, with 44100 as the ceiling: 16000 becomes 22050
  // and 48000 becomes 44100. Likewise 12 bits become 16, and any channel count other than 1
  // becomes stereo.
  m_driverFormat.rate = format.samplesPerSec <= 11025 ? 11025 : format.samplesPerSec <= 22050 ? 22050 : 44100;
  m_driverFormat.bits = format.bitsPerSample > 8 ? 16 : 8;
  m_driverFormat.channels = format.channels == 1 ? 1 : 2;
  m_out.reset();
  for (int attempt = 0; attempt < kDriverAttempts && !m_out; ++attempt)
    m_out = OpenWaveDriver(m_driverFormat.rate, m_driverFormat.bits, m_driverFormat.channels);
  if (!m_out) {
    // An opener that reports failures itself gets only a trace, so the user is not shown a second
    // message.
    if (OpenerTellsFailure())
      XTrace("XWarning", "%s: %s\n", kErrorTitle, kErrorText);
    else
      platform::MessageBox(platform::GetMainWindow(), kErrorText, kErrorTitle,
                           platform::MB_OK | platform::MB_ICONERROR);
    return sound_result::kFailed;
  }
  SetWaveOutMixer(&m_out->Mixer());
  m_playing.fill(false);
  m_channelCount = kChannels;
  for (int i = 0; i < kSamples; ++i) {
    m_sampleEnded[i].store(false);
    m_buffersPlayed[i].store(0);
  }
  m_releasedByDeactivation = false;
  m_notHeld = false;
  return 0;
}

void CMilesSound::Shutdown() {
  if (!m_out) return;
  // The spare sample too: no reader outlives the device.
  Silence(kAllChannels);
  SilenceSample(m_channelCount);
  // Silence has already run an idle pass for the channels; this one handles the spare sample's end
  // while the mixer still exists.
  OnIdle();
  SetWaveOutMixer(nullptr);
  m_out.reset();
}

int32_t CMilesSound::GetMaxNumChannels(int32_t& maximum) const {
  maximum = kChannels;
  return 0;
}

int32_t CMilesSound::OnSetNumChannels(int32_t n) {
  m_channelCount = std::clamp(n, 0, kChannels);
  return 0;
}

int32_t CMilesSound::OnChoosePlayChannelOnDontCare() {
  if (IsActive() || !m_out) return m_channelCount;
  for (int32_t i = 0; i < m_channelCount; ++i)
    if (m_out->Mixer().Status(i) == platform::kSampleDone) return i;
  return m_channelCount;
}

int32_t CMilesSound::OnActivate(bool active) {
  if (!active) {
    ReleaseToOS();
    return 0;
  }
  ReaquireFromOS();
  // A stream refused buffers while the device was off; they go on now. A
  // filler may end its stream on the way, so each sample is read afresh.
  for (int32_t i = 0; i < m_channelCount; ++i)
    if (Word(i, kStreamWord) != 0)
      if (auto* filler = reinterpret_cast<CSoundStreamFiller*>(Word(i, kFillerWord))) filler->Resume();
  return 0;
}

int32_t CMilesSound::ReleaseToOS() {
  // Keeps OnIdle from taking the output back while the application is inactive; its retry needs
  // this flag to be false.
  m_releasedByDeactivation = true;
  m_notHeld = m_out && m_out->Release();
  if (auto* mixer = Mixer()) mixer->Serve();
  return 0;
}

int32_t CMilesSound::ReaquireFromOS() {
  // A failed attempt, or no driver at all, leaves m_notHeld set. As the deactivation flag is
  // cleared next, OnIdle then tries again on each pass until the output is held.
  m_notHeld = !(m_out && m_out->Reacquire());
  m_releasedByDeactivation = false;
  if (auto* mixer = Mixer()) mixer->Serve();
  return 0;
}

intptr_t CMilesSound::Word(int32_t index, int word) const {
  // Without a driver every word reads as 0, so callers see a free sample and need no check of
  // their own.
  return m_out ? m_out->Mixer().UserData(index, word) : 0;
}

void CMilesSound::OnEndOfSample(int sample) {
  // A looping sound ends only by Silence, which makes it play once first.
  if (!IsSample(sample) || m_out->Mixer().LoopCount(sample) != 1) return;
  // Only marks the end; the exchange in ProcessEnds pairs with this release and does the real
  // work.
  m_sampleEnded[sample].store(true, std::memory_order_release);
}

void CMilesSound::OnEndOfBuffer(int sample) {
  // A counter rather than a flag, because several buffers may finish between two idle passes and
  // the filler must be told of each.
  if (IsSample(sample)) m_buffersPlayed[sample].fetch_add(1, std::memory_order_acq_rel);
}

void CMilesSound::ClearSampleCallbacks(int32_t index) {
  platform::AudioMixer* mixer = Mixer();
  if (!mixer || !IsSample(index)) return;
  // Zeroed words are what marks the sample as free to SilenceSample, StopStream and OnPlayStream.
  for (int word = 0; word < platform::kSampleUserWords; ++word) mixer->SetUserData(index, word, 0);
  mixer->RegisterEndOfBuffer(index, nullptr);
  mixer->RegisterEndOfSample(index, nullptr);
}

void CMilesSound::OnIdle() {
  CSoundDevice::OnIdle();
  if (auto* mixer = Mixer()) mixer->Serve();
  if (m_notHeld && !m_releasedByDeactivation) ReaquireFromOS();
  // Goes through all samples, not just m_channelCount, so ends on the spare sample or on channels
  // since switched off are handled too.
  for (int32_t i = 0; i < kSamples; ++i) ProcessEnds(i);
  const uint32_t now = platform::GetTickCount();
  ++m_passes;
  m_lastPass = now;
  // Unsigned subtraction keeps the interval right when the tick counter wraps.
  if (now - m_windowStart > kStatisticsWindowMs) {
    XTrace("CMilesSoundTimer", "CMilesSound::OnIdle - Called %d times in %d msec.\n", m_passes,
           int(now - m_windowStart));
    m_windowStart = now;
    m_passes = 0;
  }
}

// The sample's state is cleared before any client hears of its end, so a
// client that plays again from its event finds a free sample.
void CMilesSound::ProcessEnds(int32_t index) {
  platform::AudioMixer* mixer = Mixer();
  if (!mixer) return;
  // Takes the whole count at once and replays it one buffer at a time. A filler that answers true
  // has finished its stream, so the sample is freed and the remaining counts are dropped; the
  // words are read again each round because the filler may have changed them.
  for (uint32_t n = m_buffersPlayed[index].exchange(0, std::memory_order_acq_rel); n > 0; --n) {
    auto* filler = reinterpret_cast<CSoundStreamFiller*>(Word(index, kFillerWord));
    if (!m_playing[index] || !filler) break;
    if (!filler->OnBufferDone()) continue;
    mixer->EndSample(index);
    ClearSampleCallbacks(index);
    m_playing[index] = false;
    break;
  }
  if (!m_sampleEnded[index].exchange(false, std::memory_order_acq_rel)) return;
  // Both words are read before ClearSampleCallbacks zeroes them; afterwards there would be no
  // reader left to release.
  auto* device = reinterpret_cast<CSoundDevice*>(Word(index, kDeviceWord));
  auto* reader = reinterpret_cast<CSoundReader*>(Word(index, kDataWord));
  m_playing[index] = false;
  ClearSampleCallbacks(index);
  if (!device || !reader) return;
  // Clients are told first, because the event carries the reader that the next line releases.
  NotifyClients(reader, index, sound_event::kFinished);
  ReleaseReader(reader, index);
}

void CMilesSound::SilenceSample(int32_t index) {
  platform::AudioMixer* mixer = Mixer();
  if (!mixer || !IsSample(index) || Word(index, kDeviceWord) == 0) return;
  m_playing[index] = false;
  if (Word(index, kStreamWord) == 0) {
    // A looping sound has count 0, and OnEndOfSample ignores any count but 1. Without this the end
    // would go unmarked and the reader would stay in use. The words are left in place because
    // ProcessEnds still needs them.
    mixer->SetLoopCount(index, 1);
    mixer->EndSample(index);
    return;
  }
  // Fetched before the words are cleared, since Finish is called only once the sample is free.
  auto* filler = reinterpret_cast<CSoundStreamFiller*>(Word(index, kFillerWord));
  mixer->EndSample(index);
  ClearSampleCallbacks(index);
  // Buffers counted for this stream must not be charged to the next one on the same channel.
  m_buffersPlayed[index].store(0, std::memory_order_release);
  if (filler) filler->Finish();
}

int32_t CMilesSound::Silence(int32_t channel) {
  if (channel == kAllChannels) {
    for (int32_t i = 0; i < m_channelCount; ++i) SilenceSample(i);
  } else if (channel >= 0 && channel < m_channelCount) {
    SilenceSample(channel);
  } else {
    XTrace("XWarning", "CMilesSound: Bad channel number, can't silence.\n");
  }
  const int32_t result = CSoundDevice::Silence(channel);
  // Delivers the marked ends now, so readers are released before the caller goes on instead of at
  // the next regular pass.
  OnIdle();
  return result;
}

int32_t CMilesSound::StopStream(int32_t channel) {
  if (!IsActive()) return sound_result::kFailed;
  int32_t result = sound_result::kFailed;
  if (channel == kAllChannels) {
    // Stopping all channels succeeds if at least one of them had a stream.
    for (int32_t i = 0; i < m_channelCount; ++i)
      if (StopStream(i) == 0) result = 0;
    return result;
  }
  if (channel < 0 || channel >= m_channelCount || Word(channel, kStreamWord) == 0) return result;
  Silence(channel);
  return 0;
}

int32_t CMilesSound::IsStreamActive() {
  if (!IsActive()) return 0;
  for (int32_t i = 0; i < m_channelCount; ++i)
    if (Word(i, kStreamWord) != 0) return 1;
  return 0;
}

int32_t CMilesSound::IsChannelPlaying(int32_t channel) {
  if (channel == kAnyChannel) {
    // Any channel means the first m_channelCount samples; asking by index also accepts the spare
    // sample.
    for (int32_t i = 0; i < m_channelCount; ++i)
      if (m_playing[i]) return 1;
    return 0;
  }
  return IsSample(channel) && m_playing[channel] ? 1 : 0;
}

int32_t CMilesSound::OnPlayStream(CSoundStreamFiller* filler, const void* data, int32_t bytes,
                                  int32_t channel, const platform::WaveFormat& format) {
  if (!IsActive()) return sound_result::kInactive;
  platform::AudioMixer* mixer = Mixer();
  if (!mixer) return sound_result::kFailed;
  if (!IsSample(channel)) return sound_result::kBadChannel;
  // Only the first buffer of a stream sets the sample up; later calls find the stream word set and
  // just queue their data.
  if (Word(channel, kStreamWord) == 0) {
    const SampleType type = TypeFor(format);
    if (type.adpcm) return sound_result::kNotSupported;
    // A whole sound still on the sample ends first, so its reader is released.
    if (Word(channel, kDeviceWord) != 0) {
      SilenceSample(channel);
      OnIdle();
    }
    mixer->InitSample(channel);
    RestoreLevels(channel);
    // Cast to the base class before becoming an integer, because ProcessEnds reads the word back
    // as a CSoundDevice pointer.
    mixer->SetUserData(channel, kDeviceWord, reinterpret_cast<intptr_t>(static_cast<CSoundDevice*>(this)));
    mixer->SetUserData(channel, kDataWord, reinterpret_cast<intptr_t>(data));
    mixer->SetUserData(channel, kChannelWord, channel);
    mixer->SetUserData(channel, kBufferWord, reinterpret_cast<intptr_t>(data));
    mixer->SetUserData(channel, kStreamWord, 1);
    mixer->SetUserData(channel, kFillerWord, reinterpret_cast<intptr_t>(filler));
    mixer->SetSampleType(channel, type.type, type.flags);
    m_streamChannel = channel;
    // Replaces the volume RestoreLevels has just set; the kept pan stays in force.
    mixer->SetVolume(channel, kStreamVolume);
    mixer->SetPlaybackRate(channel, int32_t(format.samplesPerSec));
    mixer->RegisterEndOfBuffer(channel, [this](int sample) { OnEndOfBuffer(sample); });
    // A stream's end is decided by its filler from the buffer count, so the end of the sample
    // marks nothing.
    mixer->RegisterEndOfSample(channel, [](int) {});
  }
  const int32_t index = mixer->BufferReady(channel);
  if (index < 0) {
    // No room: the stream ends here, and the caller learns it failed.
    m_buffersPlayed[channel].fetch_add(1, std::memory_order_acq_rel);
    Silence(channel);
    return sound_result::kFailed;
  }
  // A negative length becomes 0 instead of turning into a huge unsigned size.
  mixer->LoadBuffer(channel, index, data, uint32_t(std::max(bytes, 0)));
  m_playing[channel] = true;
  return 0;
}

int32_t CMilesSound::OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) {
  // This use covers the setup only: silencing the channel below may release the reader of the
  // sound being replaced, which can be this same one. It is given back on refusal and once the
  // sound has started.
  reader.AddUse();
  platform::AudioMixer* mixer = Mixer();
  // Refused plays are released by Play's failure path, once.
  if (!IsActive() || !mixer || !IsSample(channel)) {
    reader.LowerUse();
    return !IsActive() ? sound_result::kInactive : !mixer ? sound_result::kFailed : sound_result::kBadChannel;
  }
  const void* data = reader.GetData();
  int32_t size = reader.GetSize();
  platform::WaveFormat format;
  uint8_t record[platform::kWaveFormatSize] = {};
  // With headers switched off, or one that cannot be read, the sound is taken to have the device's
  // output format.
  if (GetHeaderSwitch() && ReadWaveFormat(record, int32_t(sizeof record), data, size) == 0)
    format = platform::DecodeWaveFormat(record);
  else
    GetOutputFormat(this, format);
  const void* samples = data;
  int32_t sampleBytes = size;
  // Without a data chunk the whole block is played as raw samples; both values are set again in
  // case the search changed them.
  if (FindWaveData(data, size, samples, sampleBytes) != 0) {
    samples = data;
    sampleBytes = size;
  }
  // A mismatch is only traced; the sample still gets the sound's own type and rate.
  if (format.samplesPerSec != uint32_t(m_driverFormat.rate) || format.bitsPerSample != m_driverFormat.bits ||
      format.channels != m_driverFormat.channels)
    XTrace("XWarning", "CMilesSound: a sound of %u Hz, %u bits, %u channels on a driver of %d Hz.\n",
           format.samplesPerSec, format.bitsPerSample, format.channels, m_driverFormat.rate);
  // The old sound must be ended and processed before the new words are written, or ProcessEnds
  // would take the old end for the new sound and release its reader.
  SilenceSample(channel);
  OnIdle();
  const SampleType type = TypeFor(format);
  mixer->InitSample(channel);
  RestoreLevels(channel);
  mixer->SetSampleType(channel, type.type, type.flags);
  if (type.adpcm) mixer->SetAdpcmBlockSize(channel, format.blockAlign);
  mixer->SetSampleAddress(channel, samples, uint32_t(std::max(sampleBytes, 0)));
  // Count 0 repeats the sound until SilenceSample sets it to 1.
  if (flags & kPlayLoop) mixer->SetLoopCount(channel, 0);
  mixer->SetPlaybackRate(channel, int32_t(format.samplesPerSec));
  mixer->RegisterEndOfSample(channel, [this](int sample) { OnEndOfSample(sample); });
  mixer->SetUserData(channel, kDataWord, reinterpret_cast<intptr_t>(static_cast<CSoundReader*>(&reader)));
  mixer->SetUserData(channel, kDeviceWord, reinterpret_cast<intptr_t>(static_cast<CSoundDevice*>(this)));
  mixer->SetUserData(channel, kChannelWord, channel);
  // Started only after the callback and the words are in place, so even a very short sound finds
  // its reader when it ends.
  mixer->StartSample(channel);
  NotifyClients(&reader, channel, sound_event::kStarted);
  reader.LowerUse();
  m_playing[channel] = true;
  return 0;
}

int32_t CMilesSound::SetSampleLevel(int32_t channel, void (platform::AudioMixer::*set)(int, int32_t),
                                    int32_t value, std::array<int32_t, kSamples>& kept) {
  platform::AudioMixer* mixer = Mixer();
  if (!IsSample(channel)) return sound_result::kBadChannel;
  // Kept before the mixer is checked, so a level set while the driver is closed answers kFailed
  // but still applies to the next sound.
  kept[size_t(channel)] = Scale127(value);
  if (!mixer) return sound_result::kFailed;
  (mixer->*set)(channel, kept[size_t(channel)]);
  return 0;
}

void CMilesSound::RestoreLevels(int32_t index) {
  platform::AudioMixer* mixer = Mixer();
  if (!mixer || !IsSample(index)) return;
  // Called right after InitSample, so a channel's levels carry over from one sound to the next.
  mixer->SetVolume(index, m_volume[size_t(index)]);
  mixer->SetPan(index, m_pan[size_t(index)]);
}

int32_t CMilesSound::SetChannelPan(int32_t channel, int32_t pan) {
  return SetSampleLevel(channel, &platform::AudioMixer::SetPan, pan, m_pan);
}

int32_t CMilesSound::SetChannelVolume(int32_t channel, int32_t volume) {
  return SetSampleLevel(channel, &platform::AudioMixer::SetVolume, volume, m_volume);
}

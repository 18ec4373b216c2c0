/*
 * Mixes nine voices and a square-wave tone into 16-bit stereo. Render holds m_mutex while MixVoice
 * walks each playing voice with a 16.16 position, reads frames through FrameAt, and lets Advance
 * change pass or buffer when the data runs out. Ends go by Push into a ring, and Serve later calls
 * their handlers without the lock. A sample is initialised, given its type, data and rate, then
 * started; a stream starts with its first LoadBuffer.
 */
#include "platform/AudioMixer.h"

#include <algorithm>

#include "platform/ImaAdpcm.h"

namespace platform {

namespace {

constexpr size_t kChunkFrames = 1024;
// The gain at full volume on a side that pan does not lower: 127 * 12700 = 1612900. MixVoice
// divides by it, so such a side passes samples unchanged.
constexpr int64_t kUnityGain = int64_t{kMaxSampleVolume} * kMaxSamplePan;
constexpr int32_t kMaxRate = 384000;
constexpr int32_t kToneAmplitude = 6000;

bool IsAdpcm(int32_t type) {
  return type == kSampleAdpcmMono || type == kSampleAdpcmStereo;
}
bool IsStereo(int32_t type) {
  return type == kSampleStereo8 || type == kSampleStereo16 || type == kSampleAdpcmStereo;
}
bool Is16(int32_t type) {
  return type == kSampleMono16 || type == kSampleStereo16;
}
int Channels(int32_t type) {
  return IsStereo(type) ? 2 : 1;
}

// Widens to the 16-bit range: unsigned 128 gives 0, 255 gives 32512 and 0 gives -32768.
int32_t Sample8(uint8_t byte, bool isSigned) {
  return isSigned ? static_cast<int8_t>(byte) * 256 : (byte - 128) * 256;
}
int32_t Sample16(const uint8_t* p, bool isSigned) {
  const uint16_t raw = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return isSigned ? static_cast<int16_t>(raw) : raw - 32768;
}

}  // namespace

// The rate is at least 1 because MixVoice divides by it; m_mix gets its full size here, so Render
// need not grow it.
AudioMixer::AudioMixer(int rate) : m_rate(std::max(rate, 1)), m_mix(kChunkFrames * 2) {}

AudioMixer::Voice* AudioMixer::At(int sample) {
  return sample >= 0 && sample < kMixerSamples ? &m_voices[sample] : nullptr;
}
const AudioMixer::Voice* AudioMixer::At(int sample) const {
  return sample >= 0 && sample < kMixerSamples ? &m_voices[sample] : nullptr;
}

void AudioMixer::InitSample(int sample) {
  Voice* v = At(sample);
  if (!v) return;
  Handler oldEos, oldEob;  // freed after the lock
  std::lock_guard lock(m_mutex);
  // The decode buffer is carried over the reset, to be reused and not freed under the lock.
  std::vector<int16_t> decoded = std::move(v->decoded);
  // Ends still in the ring carry the old generation, so Serve will skip them.
  const uint32_t generation = v->generation + 1;
  oldEos = std::move(v->endOfSample);
  oldEob = std::move(v->endOfBuffer);
  *v = Voice{};
  v->generation = generation;
  v->decoded = std::move(decoded);
}

void AudioMixer::SetSampleType(int sample, int32_t type, uint32_t flags) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    v->type = type;
    v->flags = flags;
  }
}

void AudioMixer::SetAdpcmBlockSize(int sample, uint32_t bytes) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    v->adpcmBlock = bytes;
  }
}

void AudioMixer::SetSampleAddress(int sample, const void* data, uint32_t bytes) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    if (v->status == kSamplePlaying) return;  // the audio thread reads the old data
    v->data = static_cast<const uint8_t*>(data);
    v->bytes = data ? bytes : 0;
  }
}

void AudioMixer::SetLoopCount(int sample, int32_t count) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    // A negative count becomes 0, which plays until ended.
    v->loopCount = std::max(count, 0);
  }
}

int32_t AudioMixer::LoopCount(int sample) const {
  const Voice* v = At(sample);
  if (!v) return 0;
  std::lock_guard lock(m_mutex);
  return v->loopCount;
}

void AudioMixer::SetPlaybackRate(int sample, int32_t rate) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    v->rate = std::clamp(rate, 1, kMaxRate);
  }
}

int32_t AudioMixer::PlaybackRate(int sample) const {
  const Voice* v = At(sample);
  if (!v) return 0;
  std::lock_guard lock(m_mutex);
  return v->rate;
}

void AudioMixer::SetVolume(int sample, int32_t volume) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    // The limits on volume and pan keep both gains in MixVoice between 0 and kUnityGain.
    v->volume = std::clamp(volume, 0, kMaxSampleVolume);
  }
}

int32_t AudioMixer::Volume(int sample) const {
  const Voice* v = At(sample);
  if (!v) return 0;
  std::lock_guard lock(m_mutex);
  return v->volume;
}

void AudioMixer::SetPan(int sample, int32_t pan) {
  if (Voice* v = At(sample)) {
    std::lock_guard lock(m_mutex);
    v->pan = std::clamp(pan, -kMaxSamplePan, kMaxSamplePan);
  }
}

int32_t AudioMixer::Pan(int sample) const {
  const Voice* v = At(sample);
  if (!v) return 0;
  std::lock_guard lock(m_mutex);
  return v->pan;
}

void AudioMixer::SetUserData(int sample, int word, intptr_t value) {
  Voice* v = At(sample);
  // No lock: Render does not touch the user words.
  if (v && word >= 0 && word < kSampleUserWords) v->user[word] = value;
}

intptr_t AudioMixer::UserData(int sample, int word) const {
  const Voice* v = At(sample);
  return v && word >= 0 && word < kSampleUserWords ? v->user[word] : 0;
}

void AudioMixer::RegisterEndOfSample(int sample, Handler handler) {
  if (Voice* v = At(sample)) v->endOfSample = std::move(handler);
}

void AudioMixer::RegisterEndOfBuffer(int sample, Handler handler) {
  if (Voice* v = At(sample)) v->endOfBuffer = std::move(handler);
}

// Counts whole frames; a trailing part of a frame is left out. For ADPCM it adds to the whole
// blocks what a last, shorter block still holds: with 256-byte mono blocks of 505 frames, 536
// bytes give 2 * 505 + 41 = 1051.
uint32_t AudioMixer::Frames(const Voice& voice, const uint8_t* data, uint32_t bytes) const {
  if (!data) return 0;
  if (IsAdpcm(voice.type)) {
    const int channels = Channels(voice.type);
    const size_t perBlock = ImaAdpcmBlockFrames(voice.adpcmBlock, channels);
    if (perBlock == 0) return 0;
    const uint64_t frames = uint64_t{bytes / voice.adpcmBlock} * perBlock +
                            ImaAdpcmBlockFrames(bytes % voice.adpcmBlock, channels);
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
  }
  const uint32_t frameBytes = (Is16(voice.type) ? 2 : 1) * Channels(voice.type);
  return bytes / frameBytes;
}

void AudioMixer::FrameAt(Voice& voice, const uint8_t* data, uint32_t bytes, uint32_t frame, int32_t& left,
                         int32_t& right) {
  const bool isSigned = (voice.flags & kSampleSigned) != 0;
  const bool stereo = IsStereo(voice.type);
  if (IsAdpcm(voice.type)) {
    const int channels = Channels(voice.type);
    const uint32_t perBlock = static_cast<uint32_t>(ImaAdpcmBlockFrames(voice.adpcmBlock, channels));
    // StartSample sizes this buffer; if the block size has grown since, the voice is silent
    // instead of decoding past the buffer's end.
    if (voice.decoded.size() < size_t(perBlock) * channels) {
      left = right = 0;
      return;
    }
    const int64_t block = frame / perBlock;
    // One block is kept decoded, so frames read in sequence decode it once. Frame 600 at 505
    // frames a block is frame 95 of block 1.
    if (block != voice.decodedBlock) {
      const uint64_t offset = uint64_t(block) * voice.adpcmBlock;
      const size_t length = std::min<uint64_t>(voice.adpcmBlock, bytes - offset);
      DecodeImaAdpcmBlock(data + offset, length, channels, voice.decoded.data(), perBlock);
      voice.decodedBlock = block;
    }
    const int16_t* f = voice.decoded.data() + size_t(frame % perBlock) * channels;
    left = f[0];
    right = stereo ? f[1] : f[0];
  } else if (Is16(voice.type)) {
    const uint8_t* p = data + size_t(frame) * (stereo ? 4 : 2);
    left = Sample16(p, isSigned);
    right = stereo ? Sample16(p + 2, isSigned) : left;
  } else {
    const uint8_t* p = data + size_t(frame) * (stereo ? 2 : 1);
    // 8-bit data is unsigned unless flagged signed.
    left = Sample8(p[0], isSigned);
    right = stereo ? Sample8(p[1], isSigned) : left;
  }
}

// Type and block size can be read before the lock because only the main thread writes them. Both
// must be set by now, as they decide the size of the decode buffer.
void AudioMixer::StartSample(int sample) {
  Voice* v = At(sample);
  if (!v) return;
  std::vector<int16_t> decoded;  // allocated, and any old one freed, outside the lock
  if (IsAdpcm(v->type)) {
    const size_t need = ImaAdpcmBlockFrames(v->adpcmBlock, Channels(v->type)) * Channels(v->type);
    if (v->decoded.size() < need) decoded.resize(need);
  }
  std::lock_guard lock(m_mutex);
  if (!decoded.empty()) v->decoded.swap(decoded);
  v->streaming = false;
  v->position = 0;
  v->passes = 0;
  v->decodedBlock = -1;
  v->status = kSamplePlaying;
  // A sample with nothing to play ends here and not in Render, yet reports its end through the
  // same ring.
  if (Frames(*v, v->data, v->bytes) == 0) Finish(sample, *v);
}

void AudioMixer::EndSample(int sample) {
  Voice* v = At(sample);
  if (!v) return;
  std::lock_guard lock(m_mutex);
  // A sample that Render has already finished is no longer playing, so its end is not reported
  // twice.
  if (v->status == kSamplePlaying) Finish(sample, *v);
}

int32_t AudioMixer::Status(int sample) const {
  const Voice* v = At(sample);
  if (!v) return 0;
  std::lock_guard lock(m_mutex);
  return v->status;
}

int32_t AudioMixer::BufferReady(int sample) const {
  const Voice* v = At(sample);
  if (!v) return -1;
  std::lock_guard lock(m_mutex);
  if (!v->streaming) return 0;
  if (!v->buffers[0].loaded) return 0;
  if (!v->buffers[1].loaded) return 1;
  return -1;
}

void AudioMixer::LoadBuffer(int sample, int index, const void* data, uint32_t bytes) {
  Voice* v = At(sample);
  if (!v || index < 0 || index > 1) return;
  std::lock_guard lock(m_mutex);
  // A plain sample still playing, or a stream that has ended, starts over as an empty stream. A
  // stream that ran dry keeps its playing status, so it skips this and resumes through the playing
  // < 0 branch.
  if (!v->streaming || v->status != kSamplePlaying) {
    v->streaming = true;
    v->buffers[0] = v->buffers[1] = Buffer{};
    v->playing = -1;
  }
  if (v->buffers[index].loaded) return;  // still to play: refused
  // Null data counts as a loaded buffer of no bytes: mixing passes over it, but its end is still
  // reported.
  v->buffers[index] = Buffer{static_cast<const uint8_t*>(data), data ? bytes : 0, true};
  v->status = kSamplePlaying;
  v->dryReported = false;
  if (v->playing < 0) {
    v->playing = index;
    v->position = 0;
  }
}

// Head and tail run on past the ring size; their unsigned difference is the number of waiting
// events, right even after they overflow. Callers hold m_mutex, so there is one writer at a time.
void AudioMixer::Push(int sample, uint8_t kind) {
  const uint32_t head = m_head.load(std::memory_order_relaxed);
  if (head - m_tail.load(std::memory_order_acquire) >= kRing) {
    ++m_dropped;
    return;
  }
  m_ring[head % kRing] = Event{static_cast<int16_t>(sample), kind, m_voices[sample].generation};
  // The release store publishes the event written above to the acquire load in Serve.
  m_head.store(head + 1, std::memory_order_release);
}

void AudioMixer::Finish(int sample, Voice& voice) {
  voice.status = kSampleDone;
  voice.buffers[0] = voice.buffers[1] = Buffer{};
  voice.playing = -1;
  Push(sample, 0);
}

bool AudioMixer::Advance(int sample, Voice& voice) {
  if (!voice.streaming) {
    const uint32_t frames = Frames(voice, voice.data, voice.bytes);
    // Subtracting the length instead of zeroing keeps the overshoot: with steps of 1.5 over 4
    // frames, position 4.5 becomes 0.5 in the next pass.
    voice.position -= uint64_t{frames} << 16;
    ++voice.passes;
    // Passes are counted even while looping without end, so a count of 1 set during play stops the
    // sample at the end of the current pass.
    if (voice.loopCount == 0 || voice.passes < voice.loopCount) return true;
    Finish(sample, voice);
    return false;
  }
  Buffer& done = voice.buffers[voice.playing];
  voice.position -= uint64_t{Frames(voice, done.data, done.bytes)} << 16;
  done = Buffer{};
  Push(sample, 1);
  const int other = 1 - voice.playing;
  if (voice.buffers[other].loaded) {
    voice.playing = other;
    return true;
  }
  // Dry, not done: the status stays playing, so a later LoadBuffer resumes the stream and Serve
  // can report it.
  voice.playing = -1;
  voice.position = 0;
  return false;
}

void AudioMixer::MixVoice(int sample, Voice& voice, int32_t* mix, size_t frames) {
  // Pan only lowers the far side: pan 6350 at volume 127 halves the left gain and leaves the right
  // at kUnityGain.
  const int64_t gainLeft =
      int64_t{voice.volume} * (voice.pan > 0 ? kMaxSamplePan - voice.pan : kMaxSamplePan);
  const int64_t gainRight =
      int64_t{voice.volume} * (voice.pan < 0 ? kMaxSamplePan + voice.pan : kMaxSamplePan);
  // Input frames per output frame, in 16.16: 11025 Hz in a 22050 Hz mixer gives 0x8000, half a
  // frame.
  const uint64_t step = (uint64_t(voice.rate) << 16) / uint64_t(m_rate);
  const uint8_t* data = nullptr;
  uint32_t bytes = 0;
  uint32_t total = 0;
  const auto current = [&] {
    const bool stream = voice.streaming;
    data = stream ? voice.buffers[voice.playing].data : voice.data;
    bytes = stream ? voice.buffers[voice.playing].bytes : voice.bytes;
    total = Frames(voice, data, bytes);
  };
  if (voice.streaming && voice.playing < 0) return;
  current();
  for (size_t i = 0; i < frames; ++i) {
    // A loop, since one step may pass several short passes or buffers. An end is noticed only when
    // a frame beyond the data is wanted.
    while ((voice.position >> 16) >= total) {
      if (!Advance(sample, voice)) return;
      current();
      // An empty sample that repeats would keep this loop going for ever; streams get out because
      // each Advance uses up a buffer.
      if (total == 0 && !voice.streaming) {
        Finish(sample, voice);
        return;
      }
    }
    const uint32_t frame = static_cast<uint32_t>(voice.position >> 16);
    int32_t left, right;
    FrameAt(voice, data, bytes, frame, left, right);
    const uint32_t fraction = voice.position & 0xFFFF;
    // Between frames the value is interpolated: 0 and 100 at fraction 0x8000 give 50. The last
    // frame is held, without looking into the next pass or buffer.
    if (fraction && frame + 1 < total) {
      int32_t nextLeft, nextRight;
      FrameAt(voice, data, bytes, frame + 1, nextLeft, nextRight);
      left += static_cast<int32_t>((int64_t{nextLeft - left} * fraction) >> 16);
      right += static_cast<int32_t>((int64_t{nextRight - right} * fraction) >> 16);
    }
    mix[2 * i] += static_cast<int32_t>(left * gainLeft / kUnityGain);
    mix[2 * i + 1] += static_cast<int32_t>(right * gainRight / kUnityGain);
    voice.position += step;
  }
}

void AudioMixer::MixTone(int32_t* mix, size_t frames) {
  for (size_t i = 0; i < frames && m_toneFrames > 0; ++i, --m_toneFrames) {
    const int32_t value = m_tonePhase < m_tonePeriod / 2 ? kToneAmplitude : -kToneAmplitude;
    mix[2 * i] += value;
    mix[2 * i + 1] += value;
    if (++m_tonePhase >= m_tonePeriod) m_tonePhase = 0;
  }
}

// At a mixer rate of 22050, 1000 Hz for 10 ms gives a period of 22 frames, 11 high and 11 low, for
// 220 frames. The period is at least 2 so that both halves exist. A new tone replaces the one
// sounding.
void AudioMixer::PlayTone(int hertz, int milliseconds) {
  std::lock_guard lock(m_mutex);
  m_tonePeriod = static_cast<uint32_t>(std::max(2, m_rate / std::max(hertz, 1)));
  m_tonePhase = 0;
  m_toneFrames = static_cast<uint32_t>(int64_t{m_rate} * std::max(milliseconds, 0) / 1000);
}

void AudioMixer::Render(int16_t* out, size_t frames) {
  std::lock_guard lock(m_mutex);
  const int64_t gainLeft = m_master & 0xFFFF;
  const int64_t gainRight = m_master >> 16;
  while (frames > 0) {
    const size_t n = std::min(frames, kChunkFrames);
    std::fill(m_mix.begin(), m_mix.begin() + 2 * n, 0);
    // While released, voices and tone are not visited, so they go on later from where they stood.
    if (!m_released) {
      for (int s = 0; s < kMixerSamples; ++s)
        if (m_voices[s].status == kSamplePlaying) MixVoice(s, m_voices[s], m_mix.data(), n);
      MixTone(m_mix.data(), n);
    }
    for (size_t i = 0; i < n; ++i) {
      // Clipping comes after summing and gain: two voices at 30000 make 60000, which clips to
      // 32767 at full gain but fits at half gain.
      out[2 * i] = static_cast<int16_t>(std::clamp<int64_t>(m_mix[2 * i] * gainLeft / 0xFFFF, -32768, 32767));
      out[2 * i + 1] =
          static_cast<int16_t>(std::clamp<int64_t>(m_mix[2 * i + 1] * gainRight / 0xFFFF, -32768, 32767));
    }
    out += 2 * n;
    frames -= n;
  }
}

void AudioMixer::Serve() {
  bool delivered[kMixerSamples] = {};
  // The tail is read afresh each time: a handler that serves again has
  // taken the events after its own.
  for (uint32_t tail;
       (tail = m_tail.load(std::memory_order_relaxed)) != m_head.load(std::memory_order_acquire);) {
    const Event event = m_ring[tail % kRing];
    m_tail.store(tail + 1, std::memory_order_release);
    Voice& voice = m_voices[event.sample];
    if (event.generation != voice.generation) continue;  // the sample was set up afresh since
    delivered[event.sample] = true;
    // Copied, because the handler may set up the sample again and so replace the function that is
    // running.
    const Handler handler = event.kind ? voice.endOfBuffer : voice.endOfSample;
    if (handler) handler(event.sample);
  }
  // A stream that ran dry with nothing else to say reports one more end of
  // buffer, so its client learns that no buffer is left in flight.
  for (int s = 0; s < kMixerSamples; ++s) {
    Voice& voice = m_voices[s];
    bool report = false;
    {
      std::lock_guard lock(m_mutex);
      const bool pending = m_head.load(std::memory_order_relaxed) != m_tail.load(std::memory_order_relaxed);
      // An end still in the ring, or one delivered by this call, puts the report off to a later
      // Serve; dryReported limits it to one until the next LoadBuffer.
      report = !pending && !delivered[s] && voice.streaming && voice.status == kSamplePlaying &&
               voice.playing < 0 && !voice.dryReported;
      if (report) voice.dryReported = true;
    }
    const Handler handler = report ? voice.endOfBuffer : Handler{};
    // Called after the lock is released, as handlers may call mixer methods that take the same
    // non-recursive mutex.
    if (handler) handler(s);
  }
}

void AudioMixer::SetMasterGain(uint32_t packed) {
  std::lock_guard lock(m_mutex);
  m_master = packed;
}

uint32_t AudioMixer::MasterGain() const {
  std::lock_guard lock(m_mutex);
  return m_master;
}

void AudioMixer::SetReleased(bool released) {
  std::lock_guard lock(m_mutex);
  m_released = released;
}

bool AudioMixer::IsReleased() const {
  std::lock_guard lock(m_mutex);
  return m_released;
}

}  // namespace platform

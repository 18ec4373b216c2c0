// The mixer with all nine voices busy for one second of 44.1 kHz output
// (16-bit mono at 22050 Hz resampled, 8-bit stereo, IMA ADPCM, at varied
// volume and pan), against memcpy of the same number of 16-bit samples in
// the same run (counter "x_memcpy"). Then one output buffer at each mixing
// rate, the most a sound can wait to start: counters "buffer_frames" and
// "buffer_ms" (about 10 ms at any rate, 11.6 at 11025, 22050 and 44100 Hz).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatio.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOut.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = kRate;  // one second
constexpr size_t kSamples = size_t{platform::kMixerSamples} * kFrames;

// Every voice busy, looping over `data`.
void StartNineVoices(platform::AudioMixer& mixer, const std::vector<uint8_t>& data, int rate) {
  const int32_t types[] = {platform::kSampleMono16, platform::kSampleStereo8, platform::kSampleAdpcmMono};
  for (int s = 0; s < platform::kMixerSamples; ++s) {
    mixer.InitSample(s);
    mixer.SetSampleType(s, types[s % 3], platform::kSampleSigned);
    mixer.SetAdpcmBlockSize(s, 512);
    mixer.SetSampleAddress(s, data.data(), uint32_t(data.size()));
    mixer.SetPlaybackRate(s, s % 2 ? rate / 2 : rate);
    mixer.SetVolume(s, 60 + s * 7);
    mixer.SetPan(s, (s - 4) * 3000);
    mixer.SetLoopCount(s, 0);
    mixer.StartSample(s);
  }
}

std::vector<uint8_t> SoundData() {
  std::vector<uint8_t> data(kFrames * 4);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + 11);
  return data;
}

void BM_MixNineVoices(benchmark::State& state) {
  const std::vector<uint8_t> data = SoundData();
  platform::AudioMixer mixer(kRate);
  StartNineVoices(mixer, data, kRate);
  std::vector<int16_t> out(kFrames * 2);
  bench::RunAgainstMemcpy(state, kSamples * sizeof(int16_t), [&] {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_MixNineVoices)->UseManualTime();

// One output buffer, as the SDL output asks for it, at the rate of the argument.
void BM_MixOneOutputBuffer(benchmark::State& state) {
  const int rate = int(state.range(0));
  const size_t frames = size_t(platform::OutputBufferFrames(rate));
  const std::vector<uint8_t> data = SoundData();
  platform::AudioMixer mixer(rate);
  StartNineVoices(mixer, data, rate);
  std::vector<int16_t> out(frames * 2);
  bench::RunAgainstMemcpy(state, out.size() * sizeof(int16_t), [&] {
    mixer.Render(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  });
  state.counters["buffer_frames"] = double(frames);
  state.counters["buffer_ms"] = 1000.0 * double(frames) / rate;
}
BENCHMARK(BM_MixOneOutputBuffer)->Arg(11025)->Arg(22050)->Arg(44100)->UseManualTime();

}  // namespace

// The mixer with all nine voices busy for one second of 44.1 kHz output
// (16-bit mono at 22050 Hz resampled, 8-bit stereo, IMA ADPCM, at varied
// volume and pan), against memcpy of the same number of samples as the
// baseline; compare the two bytes-per-second figures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/AudioMixer.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = kRate;  // one second
constexpr size_t kSamples = size_t{platform::kMixerSamples} * kFrames;

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<int16_t> src(kSamples, 7), dst(kSamples);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kSamples * sizeof(int16_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSamples * sizeof(int16_t)));
}
BENCHMARK(BM_MemcpyBaseline);

void BM_MixNineVoices(benchmark::State& state) {
  std::vector<uint8_t> data(kFrames * 4);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + 11);
  platform::AudioMixer mixer(kRate);
  const int32_t types[] = {platform::kSampleMono16, platform::kSampleStereo8, platform::kSampleAdpcmMono};
  for (int s = 0; s < platform::kMixerSamples; ++s) {
    mixer.InitSample(s);
    mixer.SetSampleType(s, types[s % 3], platform::kSampleSigned);
    mixer.SetAdpcmBlockSize(s, 512);
    mixer.SetSampleAddress(s, data.data(), uint32_t(data.size()));
    mixer.SetPlaybackRate(s, s % 2 ? 22050 : kRate);
    mixer.SetVolume(s, 60 + s * 7);
    mixer.SetPan(s, (s - 4) * 3000);
    mixer.SetLoopCount(s, 0);
    mixer.StartSample(s);
  }
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSamples * sizeof(int16_t)));
}
BENCHMARK(BM_MixNineVoices);

}  // namespace

// The mixer with all nine voices busy for one second of 44.1 kHz output
// (16-bit mono at 22050 Hz resampled, 8-bit stereo, IMA ADPCM, at varied
// volume and pan), against memcpy of the same number of 16-bit samples in
// the same run (counter "x_memcpy").
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatio.h"
#include "platform/AudioMixer.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kFrames = kRate;  // one second
constexpr size_t kSamples = size_t{platform::kMixerSamples} * kFrames;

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
  bench::RunAgainstMemcpy(state, kSamples * sizeof(int16_t), [&] {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_MixNineVoices)->UseManualTime();

}  // namespace

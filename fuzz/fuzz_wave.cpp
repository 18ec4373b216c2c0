// Feeds arbitrary bytes to the WAVE header readers and plays what they
// accept through the mixer. A format read must stay inside its buffer, a
// data chunk inside the image, and the mixer must read no sample beyond it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/media/CWaveHeader.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/AudioMixer.h"
#include "platform/RiffWave.h"

namespace {

constexpr int32_t kCapacity = 128;

int32_t SampleType(const platform::WaveFormat& format) {
  const bool stereo = format.channels != 1;
  if (format.bitsPerSample == 4) return stereo ? platform::kSampleAdpcmStereo : platform::kSampleAdpcmMono;
  if (format.bitsPerSample == 16) return stereo ? platform::kSampleStereo16 : platform::kSampleMono16;
  return stereo ? platform::kSampleStereo8 : platform::kSampleMono8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so the sanitizers see any read past the image.
  std::vector<uint8_t> image(data, data + size);
  uint8_t record[kCapacity + 16];
  std::memset(record, 0xA5, sizeof record);
  const int32_t result = ReadWaveFormat(record, kCapacity, image.data(), int32_t(image.size()));
  for (size_t i = kCapacity; i < sizeof record; ++i)
    if (record[i] != 0xA5) __builtin_trap();
  const void* samples = nullptr;
  int32_t bytes = 0;
  if (FindWaveData(image.data(), int32_t(image.size()), samples, bytes) != 0 || result != 0) return FuzzRefused();
  const uint8_t* begin = static_cast<const uint8_t*>(samples);
  if (begin < image.data() || begin + bytes > image.data() + image.size()) __builtin_trap();

  const platform::WaveFormat format = platform::DecodeWaveFormat(record);
  platform::AudioMixer mixer(11025);
  mixer.InitSample(0);
  mixer.SetSampleType(0, SampleType(format), format.bitsPerSample == 16 ? platform::kSampleSigned : 0);
  mixer.SetAdpcmBlockSize(0, format.blockAlign);
  mixer.SetSampleAddress(0, samples, uint32_t(bytes));
  mixer.SetPlaybackRate(0, int32_t(format.samplesPerSec));
  mixer.StartSample(0);
  int16_t out[2 * 512];
  for (int i = 0; i < 8 && mixer.Status(0) == platform::kSamplePlaying; ++i) mixer.Render(out, 512);
  mixer.Serve();
  return 0;
}

// The real SDL audio path on SDL's disk driver, which writes what it plays
// to a file and reads captured sound from one, at the pace of real
// playback: no sound card needed.
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/TempFolder.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

class SdlDiskAudioTest : public ::testing::Test {
 protected:
  // SDL reads these variables when audio starts and the device opens, so they must be set before
  // either. The last argument replaces a value already in the environment.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder.HostPath() + "/out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", (folder.HostPath() + "/in.raw").c_str(), 1);
  }
  // Unset again so that later tests in the same process do not open the disk driver.
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIOFILEIN");
  }
  // The interleaved stereo the driver wrote.
  std::vector<int16_t> Played() {
    const std::string bytes = folder.Contents("out.raw");
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // Waits (bounded) until the sample has played out.
  static bool WaitDone(AudioMixer& mixer, int sample) {
    // The mixer advances on SDL's thread at playback pace, so the test can only poll; the limit
    // turns a stalled device into a failure and not a hang.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (mixer.Status(sample) == kSamplePlaying && Clock::now() < deadline) SDL_Delay(5);
    return mixer.Status(sample) == kSampleDone;
  }

  TempFolder folder;
};

// Mixer and device run at the same rate, so the samples must come through unchanged, each on both
// channels.
TEST_F(SdlDiskAudioTest, DriverPlaysWhatWasMixed) {
  std::string error;
  std::unique_ptr<SdlAudioOut> out = SdlAudioOut::Open(22050, 0, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->DeviceRate(), 22050);
  EXPECT_EQ(out->DeviceFrames(), OutputBufferFrames(22050));  // about 10 ms
  std::vector<int16_t> ramp(2000);
  // Starts at 1, so the first value that is not 0 in the file marks the start of the ramp after
  // the leading silence.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i + 1);
  AudioMixer& mixer = out->Mixer();
  mixer.InitSample(0);
  mixer.SetSampleAddress(0, ramp.data(), uint32_t(ramp.size() * 2));
  mixer.SetPlaybackRate(0, 22050);
  int ends = 0;
  mixer.RegisterEndOfSample(0, [&](int) { ++ends; });
  mixer.StartSample(0);
  ASSERT_TRUE(WaitDone(mixer, 0));
  mixer.Serve();
  EXPECT_EQ(ends, 1);
  // Closing the device ends the driver's writing, so the file is whole when it is read.
  out.reset();

  const std::vector<int16_t> played = Played();
  size_t first = 0;
  while (first < played.size() && played[first] == 0) ++first;
  // The 2000 mono samples become 4000 interleaved values; this keeps the loop below inside the
  // file.
  ASSERT_LE(first + 2 * ramp.size(), played.size());
  for (size_t i = 0; i < ramp.size(); ++i) {
    ASSERT_EQ(played[first + 2 * i], ramp[i]) << i;
    ASSERT_EQ(played[first + 2 * i + 1], ramp[i]) << i;
  }
}

// The mixer runs on SDL's thread and converts 22050 Hz to the device's
// 44100 Hz: a main thread busy for 200 ms leaves no gap in the output.
TEST_F(SdlDiskAudioTest, NoGapWhileTheMainThreadIsBusy) {
  std::string error;
  std::unique_ptr<SdlAudioOut> out = SdlAudioOut::Open(22050, 44100, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->DeviceRate(), 44100);
  EXPECT_EQ(out->DeviceFrames(), OutputBufferFrames(44100));
  // A steady level: 64 samples must repeat to fill 200 ms, and loop count 0 keeps them going until
  // EndSample.
  const std::vector<int16_t> level(64, 8000);
  AudioMixer& mixer = out->Mixer();
  mixer.InitSample(0);
  mixer.SetSampleAddress(0, level.data(), uint32_t(level.size() * 2));
  mixer.SetLoopCount(0, 0);
  mixer.StartSample(0);
  const auto busyUntil = Clock::now() + std::chrono::milliseconds(200);
  // Volatile keeps the compiler from dropping the work. The loop makes no mixer call, so sound in
  // this time comes from SDL's thread alone.
  volatile uint64_t work = 0;
  while (Clock::now() < busyUntil) work = work + 1;
  mixer.EndSample(0);
  out.reset();

  const std::vector<int16_t> played = Played();
  size_t first = 0, last = 0;
  // Looks at the left channel only. The threshold is half the level of 8000, which leaves room for
  // the converter's slopes at both ends but not for silence in between.
  for (size_t i = 0; i < played.size(); i += 2) {
    if (played[i] > 4000) {
      if (!first) first = i;
      last = i;
    }
  }
  ASSERT_GT(last, first);
  // Indexes count both channels, so half the distance is frames; 4410 frames at 44100 Hz are 100
  // ms, half the busy time, which leaves room for a slow start.
  EXPECT_GE((last - first) / 2, size_t{44100 / 10}) << "less than 100 ms was played";
  for (size_t i = first; i <= last; i += 2) ASSERT_GT(played[i], 4000) << "gap at frame " << i / 2;
}

TEST_F(SdlDiskAudioTest, CaptureReadsTheInput) {
  std::vector<int16_t> input(4000);
  // Runs from -6000 to 5997 without repeating a value, so a lost, doubled or shifted block shows
  // in the comparison.
  for (size_t i = 0; i < input.size(); ++i) input[i] = int16_t(3 * i - 6000);
  // Written before the open, since the driver opens its input file with the device.
  folder.Put("in.raw", std::string(reinterpret_cast<const char*>(input.data()), input.size() * 2));
  std::string error;
  std::unique_ptr<AudioCapture> capture = OpenSdlAudioCapture(22050, 1, error);
  ASSERT_TRUE(capture) << error;
  capture->Start();
  std::vector<int16_t> got;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (got.size() < input.size() && Clock::now() < deadline) {
    int16_t chunk[512];
    const size_t n = capture->Read(chunk, 512);
    got.insert(got.end(), chunk, chunk + n);
    // Read does not wait, so an empty queue needs a pause here to keep the loop from spinning.
    if (n == 0) SDL_Delay(5);
  }
  capture->Stop();
  ASSERT_GE(got.size(), input.size());
  // The last read may go past the input: seven full reads give 3584 samples and an eighth up to
  // 4096, of which 4000 are compared.
  got.resize(input.size());
  EXPECT_EQ(got, input);
}

TEST_F(SdlDiskAudioTest, MissingCaptureDeviceIsReported) {
  std::string error;
  // SetUp names in.raw, but this test does not create it.
  EXPECT_FALSE(OpenSdlAudioCapture(22050, 1, error));  // no input file: no device
  EXPECT_NE(error.find(kNoCaptureDevice), std::string::npos) << error;
}

}  // namespace
}  // namespace platform

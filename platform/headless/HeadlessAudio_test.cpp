/*
 * Drives the headless output and input through the platform's open functions and checks exact
 * samples and end times against a clock that is moved by hand. The first fixture mixes and reads
 * on demand. The second runs a session in which the message loop moves the sound on with the
 * clock, and a third derives from it with that option off.
 */
#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/MessageLoop.h"
#include "platform/RiffWave.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"

namespace platform {
namespace {

class HeadlessAudioTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The missing flag and the capture source are global and would carry over into the next test.
    SetHeadlessAudioOutMissing(false);
    ClearHeadlessCaptureSource();
  }
  std::unique_ptr<AudioCapture> Capture(int rate, int channels) {
    error.clear();
    return OpenAudioCapture(rate, channels, error);
  }
  // Takes up to 8192 frames and shrinks the result to what came. Its size counts samples, so
  // stereo gives two for each frame.
  std::vector<int16_t> ReadAll(AudioCapture& capture) {
    std::vector<int16_t> out(8192 * capture.Channels());
    out.resize(capture.Read(out.data(), 8192) * capture.Channels());
    return out;
  }

  ManualClock clock{1000};
  // Declared after the clock it is built from, and so destroyed before it.
  ScopedClock useClock{clock};
  std::string error;
};

TEST_F(HeadlessAudioTest, OutputRendersOnDemand) {
  std::unique_ptr<AudioOut> out = OpenAudioOut(11025, error);
  ASSERT_TRUE(out) << error;
  HeadlessAudioOut* headless = CurrentHeadlessAudioOut();
  ASSERT_EQ(headless, out.get());
  const int16_t data[] = {300, 400};
  out->Mixer().InitSample(0);
  out->Mixer().SetSampleAddress(0, data, sizeof data);
  out->Mixer().SetPlaybackRate(0, 11025);
  out->Mixer().StartSample(0);
  // Each mono sample goes to both sides, and the third frame is silent because the sound has only
  // two.
  EXPECT_EQ(headless->Render(3), (std::vector<int16_t>{300, 300, 400, 400, 0, 0}));
  out.reset();
  EXPECT_EQ(CurrentHeadlessAudioOut(), nullptr);
}

TEST_F(HeadlessAudioTest, ReleasedOutputIsSilentUntilTakenBack) {
  std::unique_ptr<AudioOut> out = OpenAudioOut(22050, error);
  ASSERT_TRUE(out);
  const int16_t data[] = {5};
  out->Mixer().InitSample(0);
  out->Mixer().SetSampleAddress(0, data, sizeof data);
  out->Mixer().StartSample(0);
  EXPECT_TRUE(out->Release());
  EXPECT_TRUE(out->IsReleased());
  // Mixing while released gives silence without using up the sample: its single value, 5, is still
  // there after Reacquire.
  EXPECT_EQ(CurrentHeadlessAudioOut()->Render(1)[0], 0);
  EXPECT_TRUE(out->Reacquire());
  EXPECT_EQ(CurrentHeadlessAudioOut()->Render(1)[0], 5);
}

TEST_F(HeadlessAudioTest, MissingOutputIsReported) {
  SetHeadlessAudioOutMissing(true);
  EXPECT_FALSE(OpenAudioOut(22050, error));
  EXPECT_EQ(error, "No sound output device was found.");
}

TEST_F(HeadlessAudioTest, BeepSoundsAToneAndIsCounted) {
  std::unique_ptr<AudioOut> out = OpenAudioOut(22050, error);
  ASSERT_TRUE(out);
  ResetBeepCount();
  Beep();
  EXPECT_EQ(BeepCount(), 1);
  // A fifth of a second is 4410 frames, or 8820 samples, of which over 1000 must be non-zero. The
  // whole second mixed next must be silent.
  const std::vector<int16_t> tone = CurrentHeadlessAudioOut()->Render(22050 / 5);
  EXPECT_GT(std::count_if(tone.begin(), tone.end(), [](int16_t s) { return s != 0; }), 1000);
  const std::vector<int16_t> after = CurrentHeadlessAudioOut()->Render(22050);
  EXPECT_EQ(std::count(after.begin(), after.end(), 0), long(after.size())) << "the tone is short";
}

TEST_F(HeadlessAudioTest, NoInputIsReported) {
  EXPECT_FALSE(Capture(22050, 1));
  EXPECT_EQ(error, kNoCaptureDevice);
  SetHeadlessCaptureGenerator([](uint64_t, int) { return int16_t(1); });
  // A source is set now, so this refusal comes from the three channels.
  EXPECT_FALSE(Capture(22050, 3));
  EXPECT_FALSE(error.empty());
}

TEST_F(HeadlessAudioTest, GeneratorIsPacedByTheClock) {
  SetHeadlessCaptureGenerator([](uint64_t frame, int channel) { return int16_t(frame * 2 + channel); });
  std::unique_ptr<AudioCapture> capture = Capture(22050, 2);
  ASSERT_TRUE(capture) << error;
  clock.Advance(500);
  EXPECT_TRUE(ReadAll(*capture).empty()) << "nothing before the start";
  capture->Start();
  clock.Advance(100);
  const std::vector<int16_t> first = ReadAll(*capture);
  // 100 ms at 22050 Hz is 2205 frames; the 500 ms before the start count for nothing.
  ASSERT_EQ(first.size(), 2u * 2205);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 1);
  // The last sample is channel 1 of frame 2204.
  EXPECT_EQ(first.back(), 2 * 2204 + 1);
  capture->Stop();
  clock.Advance(1000);
  EXPECT_TRUE(ReadAll(*capture).empty()) << "nothing while stopped";
  capture->Start();
  clock.Advance(10);
  const std::vector<int16_t> next = ReadAll(*capture);
  // 10 ms is 220.5 frames, rounded down to 220. The first is frame 2205, as the second spent
  // stopped added none.
  ASSERT_EQ(next.size(), 2u * 220);
  EXPECT_EQ(next[0], 2 * 2205) << "a restart continues";
}

TEST_F(HeadlessAudioTest, FileIsCapturedToItsEnd) {
  TempFolder folder;
  std::vector<int16_t> samples(300);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 7);
  const std::vector<uint8_t> image = BuildWaveImage(MakePcmFormat(1, 11025, 16), samples.data(), 600);
  folder.Put("take.wav", std::string(image.begin(), image.end()));
  SetHeadlessCaptureFile(folder.HostPath() + "/take.wav");
  // The file holds 11025 Hz, so asking for 22050 fails at opening.
  EXPECT_FALSE(Capture(22050, 1));
  EXPECT_NE(error.find("is not 16-bit PCM of 1 channels at 22050 Hz"), std::string::npos) << error;
  std::unique_ptr<AudioCapture> capture = Capture(11025, 1);
  ASSERT_TRUE(capture) << error;
  capture->Start();
  // A second makes 11025 frames due, but the file ends after 300.
  clock.Advance(1000);
  EXPECT_EQ(ReadAll(*capture), samples);
  clock.Advance(1000);
  EXPECT_TRUE(ReadAll(*capture).empty());

  folder.Put("bad.wav", "RIFF");
  SetHeadlessCaptureFile(folder.HostPath() + "/bad.wav");
  EXPECT_FALSE(Capture(11025, 1));
  EXPECT_NE(error.find("is not a WAVE file"), std::string::npos) << error;
}

// A run of the program: the output plays on as the loop sees the clock
// move. The sound is 1000 frames at the output's 11025 Hz, 90.7 ms; its end
// is seen at the first frame after it.
class HeadlessAudioClockTest : public ::testing::Test {
 protected:
  explicit HeadlessAudioClockTest(bool follows = true)
      : session({.soundFollowsClock = follows}, 5000), out(OpenAudioOut(11025, error)) {}
  void SetUp() override { ASSERT_TRUE(out) << error; }
  void Start(int32_t loops) {
    AudioMixer& mixer = out->Mixer();
    mixer.InitSample(0);
    mixer.SetSampleAddress(0, sound.data(), uint32_t(sound.size() * 2));
    mixer.SetPlaybackRate(0, 11025);
    mixer.SetLoopCount(0, loops);
    mixer.RegisterEndOfSample(0, [this](int) { ++ends; });
    mixer.StartSample(0);
  }
  // The clock `ms` after the output opened, as the loop's next look at its input finds it.
  void At(uint64_t ms) {
    // The time is absolute, counted from the 5000 ms at which the session starts, so calls do not
    // add up.
    session.Clock().Set(5000 + ms);
    Message m;
    // This look at the queue is what moves the sound on when the option is set. Mixing calls no
    // handler, so Serve must follow for an end to be counted.
    PeekMessage(m, kNoWindow, 0, 0, PM_NOREMOVE);
    out->Mixer().Serve();
  }
  bool Playing() const { return out->Mixer().Status(0) == kSamplePlaying; }

  // The order matters: out is opened in the constructor's initializer list, under the session's
  // clock and with error to write to, so both must exist before it.
  HeadlessSession session;
  std::string error;
  std::unique_ptr<AudioOut> out;
  std::vector<int16_t> sound = std::vector<int16_t>(1000, 100);
  int ends = 0;
};

TEST_F(HeadlessAudioClockTest, ASoundEndsOnceTheClockPassesItsLength) {
  struct Case {
    int32_t loops;
    size_t mixedFirst;  // frames a test mixed on demand first
    uint64_t stillPlayingAt, endedAt;
  };
  // At 90 ms 992 of the 1000 frames are due, at 91 ms 1003. Three passes are 3000 frames: 272 ms
  // gives 2998 and 273 ms gives 3009. The 600 frames mixed first count towards what is due, so
  // they do not move the end.
  for (const Case& c : {Case{1, 0, 90, 91}, Case{1, 600, 90, 91}, Case{3, 0, 272, 273}}) {
    SCOPED_TRACE(testing::Message() << c.loops << " passes, " << c.mixedFirst << " frames mixed first");
    At(0);
    ends = 0;
    Start(c.loops);
    if (c.mixedFirst) CurrentHeadlessAudioOut()->Render(c.mixedFirst);
    At(c.stillPlayingAt);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(ends, 0);
    At(c.endedAt);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(ends, 1);
    // Later looks must not report the same end again.
    At(c.endedAt + 1000);
    EXPECT_EQ(ends, 1);
    // The next case starts where this one's clock is.
    session.Clock().Set(5000);
    // The old output has mixed past this time and would stay still until the clock caught up; a
    // new one counts from here. It is opened before the assignment destroys the old one, so it
    // stays the current output.
    out = OpenAudioOut(11025, error);
  }
}

TEST_F(HeadlessAudioClockTest, ALoopingSoundPlaysOn) {
  // A loop count of 0 repeats without end: after a minute, 661500 frames, the sound is in its
  // 662nd pass.
  Start(0);
  At(60'000);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(ends, 0);
}

TEST_F(HeadlessAudioClockTest, ASoundStoppedMidwayEndsThenAndOnlyThen) {
  Start(1);
  // 441 of the 1000 frames have played by now.
  At(40);
  out->Mixer().EndSample(0);
  out->Mixer().Serve();
  EXPECT_EQ(ends, 1);
  At(1000);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Playing());
}

TEST_F(HeadlessAudioClockTest, AScriptStepAfterAWaitFindsTheSoundPlayedOn) {
  Start(1);
  // Starts as true so that the test also fails if the step never runs.
  bool playingAtStep = true;
  // After 91 ms 1003 frames are due, just past the sound's 1000.
  session.Host().Wait(91);
  session.Host().Do([&] { playingAtStep = Playing(); });
  std::vector<InputEvent> events;
  session.Host().WaitEvents(events, -1);
  EXPECT_FALSE(playingAtStep);
}

class HeadlessAudioOnDemandTest : public HeadlessAudioClockTest {
 protected:
  HeadlessAudioOnDemandTest() : HeadlessAudioClockTest(false) {}
};

TEST_F(HeadlessAudioOnDemandTest, WithoutTheOptionOnlyATestMovesTheSoundOn) {
  Start(1);
  // Time for 11025 frames has passed, yet none was mixed.
  At(1000);
  EXPECT_TRUE(Playing());
  // One frame more than the sound holds takes the mixer past its end; Serve, called in At, then
  // reports it.
  CurrentHeadlessAudioOut()->Render(1001);
  At(1000);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace platform

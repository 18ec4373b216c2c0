/*
 * Exercises recording from the start of a take to the delivered sound, on a headless capture
 * source whose samples are a known function of the frame number. Run moves the clock and serves
 * the timers, Stop saves the take as a numbered file and posts a callback, and
 * DrainPostedCallbacks lets that callback copy what it got into a Result for the checks. The order
 * matters: before the drain a Result is still empty. The last test leaves the headless source and
 * sends a known input through SDL's disk driver instead.
 */
#include "framework/media/XRecordSound.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XErrorBox.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XTimer.h"
#include "framework/media/CRecordMeter.h"
#include "framework/media/SoundRefTesting.h"
#include "framework/media/XMemorySound.h"
#include "platform/AudioCapture.h"
#include "platform/Backend.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/StaleFiles.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

namespace fs = std::filesystem;

// Filled through the reference a Callback holds, so it has to outlive that callback. samples16 has
// meaning for 16-bit sound only; for 8 bits it is sized to half the byte count and left at zero.
struct Result {
  int calls = 0;
  bool gotNone = false;
  std::vector<int16_t> samples16;
  std::vector<uint8_t> samples8;
  int32_t rate = 0, bits = 0;
};

class Callback : public XSoundRecordingCallback {
 public:
  explicit Callback(Result& r) : m_r(r) {}
  // Takes ownership of the sound, which the unique_ptr deletes on leaving. A null sound counts as
  // a call too, so calls and gotNone together tell a lost take from one that was not delivered.
  void OnSoundReady(XMemorySound* sound) override {
    ++m_r.calls;
    if (!sound) {
      m_r.gotNone = true;
      return;
    }
    std::unique_ptr<XMemorySound> owned(sound);
    XMemorySoundRef* ref = sound->GetMemoryRef();
    m_r.rate = ref->GetSamplesPerSecond();
    m_r.bits = ref->GetBitsPerSample();
    XMemHandle image(ref->GetImage());
    XLockGuard lock(image);
    // Skips the 44 bytes of a plain PCM wave header, so that p and n cover the samples alone. The
    // pointer is used only while the lock above is held.
    const auto* p = static_cast<const uint8_t*>(image.GetData()) + 44;
    const size_t n = size_t(image.GetSize() - 44);
    if (m_r.bits == 8) m_r.samples8.assign(p, p + n);
    m_r.samples16.resize(n / 2);
    if (m_r.bits == 16 && n) std::memcpy(m_r.samples16.data(), p, n);
  }

 private:
  Result& m_r;
};

// Writes past `bytes` into a file end the process (SIGXFSZ), without a core.
void LimitFileSize(rlim_t bytes) {
  const rlimit noCore{0, 0};
  // Soft and hard limit are both lowered, for the whole process, so this belongs only in a child
  // process that is meant to die.
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A ramp that repeats after 100 frames, from -15000 at frame 0 to 14700 at frame 99; frame 250
// gives 50 * 300 - 15000 = 0. As it depends on the frame number alone, a test can work out what a
// captured sample has to be.
int16_t Tone(uint64_t frame, int) {
  return int16_t(int(frame % 100) * 300 - 15000);
}

class RecordSoundTest : public sound_ref_testing::SoundRefTest {
 protected:
  RecordSoundTest() {
    platform::SetHeadlessCaptureGenerator(&Tone);
    // The handler captures this fixture, so the destructor has to take it out again before boxes
    // is gone.
    XSetErrorBoxHandler([this](const XString& text) { boxes.push_back(text.c_str()); });
  }
  // The recorder is shared by the whole process: every use still open is released here, so that
  // the next test starts with a count of zero.
  ~RecordSoundTest() override {
    while (XRecordSound::Get().GetUseCount() > 0) XRecordSound::Release();
    DrainPostedCallbacks();
    platform::ClearHeadlessCaptureSource();
    XSetErrorBoxHandler({});
  }
  // Moves the clock on in report periods, serving the timers.
  void Run(int32_t ms) {
    // Goes in whole report periods, so a time that is not a multiple of the period is rounded up.
    // The timers are served after each period, not once at the end, so a take can stop itself in
    // the middle of a run.
    for (int32_t t = 0; t < ms; t += CSoundRecord::kReportPeriod) {
      Advance(CSoundRecord::kReportPeriod);
      XTimerMgr::IdleAll();
    }
  }
  fs::path TakeFolder() const { return fs::path(temp.HostPath()) / "TempRecSnds"; }
  // A take left by an earlier run under the number the next take gets.
  void PutOldTake(const std::string& bytes) const {
    fs::create_directories(TakeFolder());
    std::ofstream(TakeFolder() / "999998.wav", std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so comparing with a text that is not
  // empty also proves that the file is there.
  std::string Read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The folder has to exist: the iterator throws when it cannot open it.
  size_t Entries() const {
    return size_t(std::distance(fs::directory_iterator(TakeFolder()), fs::directory_iterator()));
  }
  std::vector<std::string> boxes;
};

TEST_F(RecordSoundTest, TakesAreNumberedDownInTheRecordingFolderAndDeletedAtTheLastRelease) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result first, second;
  // The two zeros ask for no particular rate or sample size, so the sound arrives as it was
  // captured, at 22050 samples a second.
  recorder.Record(5000, new Callback(first), 0, 0);
  Run(500);
  recorder.Stop();
  EXPECT_EQ(first.calls, 0);  // posted, not yet run
  DrainPostedCallbacks();
  ASSERT_EQ(first.calls, 1);
  EXPECT_FALSE(first.gotNone);
  EXPECT_EQ(first.rate, 22050);
  ASSERT_EQ(first.samples16.size(), 11025u);
  // 500 ms at 22050 a second are 11025 samples. The step of 97 shares no factor with the ramp's
  // period of 100, so the 114 samples checked cover all of its values.
  for (size_t i = 0; i < first.samples16.size(); i += 97) EXPECT_EQ(first.samples16[i], Tone(i, 0)) << i;
  EXPECT_TRUE(fs::exists(TakeFolder() / "999998.wav"));

  recorder.Record(5000, new Callback(second), 0, 0);
  Run(250);
  recorder.Stop();
  DrainPostedCallbacks();
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(fs::exists(TakeFolder() / "999997.wav"));
  // The stored number stays at 999999 while this use counts its takes down from there, 999998 and
  // then 999997.
  EXPECT_EQ(XPrefs::GetAppPrefs().GetInt(XRecordSound::kSpecialSection, XRecordSound::kLastIdKey, 0), 999999);

  XRecordSound::Initialize();  // a second user
  // Takes the next number down, to show that the last release deletes the takes this use saved and
  // not whatever lies in the folder.
  std::ofstream(TakeFolder() / "999996.wav") << "not ours";
  // One of two uses ends here, so the takes have to stay; the release after it is the last and
  // deletes them.
  XRecordSound::Release();
  EXPECT_TRUE(fs::exists(TakeFolder() / "999998.wav"));
  XRecordSound::Release();
  EXPECT_FALSE(fs::exists(TakeFolder() / "999998.wav"));
  EXPECT_FALSE(fs::exists(TakeFolder() / "999997.wav"));
  EXPECT_TRUE(fs::exists(TakeFolder() / "999996.wav"));
}

// The setting comes from the preference file and may hold the lowest value.
TEST_F(RecordSoundTest, NumbersBelowTheLowestWrapToTheHighest) {
  // One below INT32_MIN does not fit an int32_t, so the count has to wrap to INT32_MAX instead of
  // overflowing.
  XPrefs::GetAppPrefs().SetInt(XRecordSound::kSpecialSection, XRecordSound::kLastIdKey, INT32_MIN);
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  Run(250);
  recorder.Stop();
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.gotNone);
  EXPECT_TRUE(fs::exists(TakeFolder() / "2147483647.wav"));
  EXPECT_EQ(gRecordedSoundID, INT32_MAX);
}

TEST_F(RecordSoundTest, ATakeStopsAtTheFirstReportAtOrAfterItsMaximum) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(600, new Callback(r), 0, 0);
  Run(500);
  EXPECT_TRUE(recorder.IsRecording());
  EXPECT_NEAR(recorder.GetProgress(), 500.0 / 600, 1e-9);
  Run(250);  // 750 ms: the report past the limit
  EXPECT_FALSE(recorder.IsRecording());
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  // The take is cut to its maximum: 600 ms are 13230 samples, although the stop came only with the
  // report at 750 ms.
  EXPECT_EQ(r.samples16.size(), size_t(22050 * 600 / 1000));
}

TEST_F(RecordSoundTest, PauseAndResumeAppendWithoutACallbackAtThePause) {
  OpenDevice();
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  // Recording and output exclude each other: the output device opened above is inactive during the
  // take and active again after Stop.
  EXPECT_FALSE(CSoundDevice::IsActive());
  Run(250);
  recorder.Pause();
  EXPECT_TRUE(recorder.IsPaused());
  DrainPostedCallbacks();
  EXPECT_EQ(r.calls, 0);
  Run(1000);  // nothing is captured while paused
  recorder.Resume();
  EXPECT_FALSE(CSoundDevice::IsActive());
  Run(250);
  recorder.Stop();
  EXPECT_TRUE(CSoundDevice::IsActive());
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  // Each 250 ms part gives 5512 samples, the half sample being dropped, so the sum is 11024 and
  // not the 11025 of an unbroken 500 ms.
  ASSERT_EQ(r.samples16.size(), size_t(2 * (22050 / 4)));
  // Index 5512 is the first sample after the pause. Had the source run on for the 1000 ms between,
  // a later frame of the ramp would stand here.
  EXPECT_EQ(r.samples16[5512], Tone(5512, 0));  // the capture goes on where it paused
}

TEST_F(RecordSoundTest, TheTakeIsConvertedToWhatWasAskedFor) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  platform::TraceCapture trace;
  recorder.Record(5000, new Callback(r), 11025, 8);
  Run(250);
  recorder.Stop();
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.rate, 11025);
  EXPECT_EQ(r.bits, 8);
  // 250 ms give 5512 captured samples, and halving the rate leaves 2756.
  EXPECT_EQ(r.samples8.size(), size_t(22050 / 4 / 2));
  // Eight-bit samples are unsigned, so the value is shifted up before its high byte is taken:
  // (-15000 + 32767) >> 8 = 17767 >> 8 = 69.
  EXPECT_EQ(r.samples8[0], uint8_t((Tone(0, 0) + 32767) >> 8));
  EXPECT_TRUE(trace.Contains("Sample converting from: 22050 kHz/16 bit to 11025 kHz/ 8 bit"));
}

TEST_F(RecordSoundTest, ATakeAlreadyInTheWantedShapeIsNotConverted) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  platform::TraceCapture trace;
  // Names the capture's own rate and size outright instead of passing zeros, so it is the
  // comparison with the captured shape that has to skip the conversion.
  recorder.Record(5000, new Callback(r), CSoundRecord::kRate, CSoundRecord::kBits);
  Run(250);
  recorder.Stop();
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  EXPECT_EQ(r.rate, CSoundRecord::kRate);
  EXPECT_EQ(r.samples16.size(), size_t(22050 / 4));
  EXPECT_FALSE(trace.Contains("Sample converting"));
}

TEST_F(RecordSoundTest, AnAbortedTakePostsNothing) {
  OpenDevice();
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  Run(250);
  recorder.Abort();
  DrainPostedCallbacks();
  EXPECT_EQ(r.calls, 0);
  EXPECT_TRUE(CSoundDevice::IsActive());
  // The list of saved takes shows that nothing was written either, not only that no callback came.
  EXPECT_TRUE(recorder.GetSavedTakes().empty());
}

// Each callback reads the file saved for it, even when a later take was
// saved before it ran.
TEST_F(RecordSoundTest, EachCallbackReadsItsOwnTake) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result a, b;
  recorder.Record(5000, new Callback(a), 0, 0);
  Run(250);
  recorder.Stop();
  recorder.Record(5000, new Callback(b), 0, 0);
  Run(500);
  recorder.Stop();
  // Both takes are saved before either callback runs. If a callback read the newest file, the
  // first result would hold 11025 samples like the second, not 5512.
  DrainPostedCallbacks();
  EXPECT_EQ(a.samples16.size(), size_t(22050 / 4));
  EXPECT_EQ(b.samples16.size(), size_t(22050 / 2));
}

TEST_F(RecordSoundTest, WithoutAMicrophoneTheUserIsToldAndTheOutputComesBack) {
  OpenDevice();
  // Removes the generator the fixture installed, which leaves the backend without an input.
  platform::ClearHeadlessCaptureSource();
  XRecordSound& recorder = XRecordSound::Initialize();
  EXPECT_EQ(recorder.GetLevel(), -1.0);
  Result r;
  // Kept in a pointer of its own because Record throws and the test then has to delete it.
  auto* callback = new Callback(r);
  EXPECT_THROW(recorder.Record(5000, callback, 0, 0), CNotSupportedException);
  delete callback;  // a refused take leaves the callback to its caller
  EXPECT_TRUE(CSoundDevice::IsActive());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(platform::kNoCaptureDevice), std::string::npos) << boxes[0];
  EXPECT_FALSE(recorder.IsRecording());
}

TEST_F(RecordSoundTest, ALostTakeGivesTheCallbackNone) {
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  Run(250);
  recorder.Stop();
  // The file goes between the save and the callback, so the callback finds nothing to load and has
  // to report a null sound.
  fs::remove(TakeFolder() / "999998.wav");
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  EXPECT_TRUE(r.gotNone);
}

// A full disk: the user is told, the old file of that number is kept whole,
// no half file stays, and the callback gets none.
TEST_F(RecordSoundTest, ATakeThatDoesNotFitKeepsTheOldFileAndTellsTheUser) {
  PutOldTake("an earlier take");
  XRecordSound& recorder = XRecordSound::Initialize();
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  Run(500);
  {
    // The 500 ms take has 22050 bytes of samples, far more than the 1000 given here. The scope
    // covers Stop alone, so that later file work is not hit.
    platform::ScopedWriteFailure full(1000);
    recorder.Stop();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The recording could not be saved.");
  // A take that failed to save must not be listed, or the last release would delete the earlier
  // file of the same number.
  EXPECT_TRUE(recorder.GetSavedTakes().empty());
  EXPECT_EQ(Read(TakeFolder() / "999998.wav"), "an earlier take");
  // The only entry is the old file, so the failed write left no temporary file beside it.
  EXPECT_EQ(Entries(), 1u);
  DrainPostedCallbacks();
  ASSERT_EQ(r.calls, 1);
  EXPECT_TRUE(r.gotNone);
  XRecordSound::Release();
  EXPECT_EQ(Read(TakeFolder() / "999998.wav"), "an earlier take");  // not this use's take
}

// The program dies in the middle of writing a take (the write past a file
// size limit kills it): the file of that number is the old one or none,
// never half a take, and the next start sweeps the temporary file away.
TEST_F(RecordSoundTest, ATakeCutOffByADeathLeavesTheOldFileOrNone) {
  for (const bool hadOld : {true, false}) {
    SCOPED_TRACE(hadOld);
    // Clears what the round before left, so that the second round really starts without an old
    // file.
    fs::remove_all(TakeFolder());
    if (hadOld) PutOldTake("an earlier take");
    // The statement runs in a child process, so only its changes on disk reach the checks below.
    // The take needs more than 22050 bytes, so a limit of 4096 cuts it in the middle; reaching
    // exit(0) would mean the write survived and would fail the check for the signal.
    EXPECT_EXIT(
        {
          XRecordSound& recorder = XRecordSound::Initialize();
          Result r;
          recorder.Record(5000, new Callback(r), 0, 0);
          Run(500);
          LimitFileSize(4096);
          recorder.Stop();
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    if (hadOld)
      EXPECT_EQ(Read(TakeFolder() / "999998.wav"), "an earlier take");
    else
      EXPECT_FALSE(fs::exists(TakeFolder() / "999998.wav"));
    // At least one file swept proves that the child died with its temporary file still there, and
    // not before it began to write.
    EXPECT_GE(platform::RemoveStaleTemporaryFiles(temp.HostPath()), 1);
    EXPECT_EQ(Entries(), hadOld ? 1u : 0u);
  }
}

TEST_F(RecordSoundTest, TheMeterShowsThePeakOfTheLastBlock) {
  XRecordSound& recorder = XRecordSound::Initialize();
  EXPECT_EQ(recorder.GetLevel(), -1.0);  // nothing captured yet
  Result r;
  recorder.Record(5000, new Callback(r), 0, 0);
  Run(250);
  // The ramp reaches further down than up, -15000 against 14700, so the peak is the size of its
  // lowest value over 32768, about 0.458.
  EXPECT_NEAR(recorder.GetLevel(), 15000 / 32768.0, 1e-9);
  recorder.Stop();
}

// The real SDL capture path on SDL's disk driver, reading a known input.
TEST(RecordSoundSdlTest, RecordsTheInputFileThroughSdl) {
  platform::TempFolder folder;
  std::vector<int16_t> input(6000);
  // A rising line from -12000 to 17995 in which no value occurs twice, so a lost, repeated or
  // shifted block cannot pass the comparison at the end.
  for (size_t i = 0; i < input.size(); ++i) input[i] = int16_t(5 * i - 12000);
  folder.Put("in.raw", std::string(reinterpret_cast<const char*>(input.data()), input.size() * 2));
  // The driver and its files are named before SelectBackend, so that they are in place when SDL
  // opens its audio.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder.HostPath() + "/out.raw").c_str(), 1);
  setenv("SDL_DISKAUDIOFILEIN", (folder.HostPath() + "/in.raw").c_str(), 1);
  setenv("BRISKO_PLATFORM", "sdl", 1);
  platform::SelectBackend(0, nullptr);
  {
    // Uses the recorder itself, without the shared XRecordSound. The block ends its life before
    // the backend is switched back.
    CSoundRecord recorder;
    recorder.Create();
    // The maximum of 60 seconds is far above the 6000 samples, about 272 ms, so the take does not
    // end by itself.
    ASSERT_TRUE(recorder.Record(60000)) << recorder.GetErrorText().c_str();
    // Without a deadline a driver that delivers nothing would hang the test; this way the size
    // check further down fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (recorder.GetSamples().size() < input.size() && std::chrono::steady_clock::now() < deadline) {
      // Called by hand, as no timer manager is served in this loop.
      recorder.OnPositionTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the disk driver reads at playback pace
    }
    recorder.Stop();
    ASSERT_TRUE(recorder.Save(XFilePath((folder / "take.wav").c_str())));
  }
  setenv("BRISKO_PLATFORM", "headless", 1);
  platform::SelectBackend(0, nullptr);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIOFILEIN");

  const std::string take = folder.Contents("take.wav");
  platform::WaveFormat format;
  platform::RiffChunk data;
  ASSERT_EQ(platform::ParseWave(reinterpret_cast<const uint8_t*>(take.data()), take.size(), format, data), 0);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(format.channels, 1);
  // The take may run on past the input, so only a lower bound is asked for and the first 6000
  // samples are compared.
  ASSERT_GE(data.size, input.size() * 2);
  std::vector<int16_t> got(input.size());
  std::memcpy(got.data(), take.data() + data.offset, got.size() * 2);
  EXPECT_EQ(got, input);
}

}  // namespace

/*
 * Drives a CMilesSound device against a headless audio output, where sound advances only when a
 * test renders frames. A test opens the device, starts readers or stream buffers, renders, and
 * lets an idle pass turn the recorded ends into events. The shared event log, the count of deleted
 * readers and the fillers' counters then show what was reported, in which order and how often.
 * Device settings, headless switches and prefs outlive a single device, so the fixture resets them
 * around each test, and settings that must apply at opening are made before Open.
 */
#include "framework/media/CMilesSound.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/XPrefs.h"
#include "framework/media/CSoundStreamFiller.h"
#include "framework/media/SoundTesting.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using sound_testing::CountedReader;
using sound_testing::Deleted;
using sound_testing::Event;
using sound_testing::Events;

// A stream's filler: buffers in flight, and whether it was finished.
class CountingFiller : public CSoundStreamFiller {
 public:
  // Each call takes one buffer off the count, and the call that finds none left finishes the
  // stream and returns true. With inFlight at 2 the calls return false, false and true, so done
  // ends at 3 and finished at 1.
  bool OnBufferDone() override {
    ++done;
    if (inFlight == 0) {
      Finish();
      return true;
    }
    --inFlight;
    return false;
  }
  void Finish() override { ++finished; }
  int inFlight = 0;
  int done = 0;
  int finished = 0;
};

class MilesSoundTest : public ::testing::Test {
 protected:
  MilesSoundTest() {
    CSoundDevice::ResetState();
    sound_testing::ResetLog();
  }
  // The device goes first, while the state and prefs it was opened with still exist. The headless
  // switches are global, so one left on would make a later test fail to open or reacquire its
  // output.
  ~MilesSoundTest() override {
    CSoundDevice::Destroy(device);
    CSoundDevice::ResetState();
    platform::SetHeadlessAudioOutMissing(false);
    platform::SetHeadlessReacquireFails(false);
    XPrefs::DeleteSingletons();
  }
  // Opens the device, active, with eight channels.
  void Open() {
    ASSERT_EQ(CSoundDevice::Create(CSoundDeviceClass::kMilesSound, device), 0);
    device->AddClient(&sound_testing::LogEvent);
    CSoundDevice::Activate(device, true);
    ASSERT_EQ(device->SetNumChannels(8), 0);
  }
  // The cast holds only after Open, which creates a kMilesSound device.
  CMilesSound& Miles() { return *static_cast<CMilesSound*>(device); }
  // Plays out `frames` of the output, then the idle pass.
  void Render(size_t frames) {
    platform::CurrentHeadlessAudioOut()->Render(frames);
    device->OnIdle();
  }
  // The two events that close a sound, in this device's order: finished (1), then released (2).
  // CNoSound reports them the other way round.
  static std::vector<Event> Ended(const CSoundReader* reader, int32_t channel) {
    return {{reader, channel, 1}, {reader, channel, 2}};
  }

  platform::TempFolder temp;
  platform::HeadlessSession session{{}, 1000};
  CSoundDevice* device = nullptr;
};

TEST_F(MilesSoundTest, AWholeSoundStartsFinishesAndIsReleased) {
  Open();
  EXPECT_EQ(device->GetCapabilities(), CMilesSound::kCapabilities);
  auto* reader = new CountedReader(100);
  ASSERT_EQ(device->Play(reader, 2, 0), 0);
  EXPECT_EQ(Events(), (std::vector<Event>{{reader, 2, 0}}));
  EXPECT_EQ(device->IsChannelPlaying(2), 1);
  EXPECT_EQ(device->IsChannelPlaying(kAnyChannel), 1);
  // An idle pass with nothing rendered must add no event, since an end is recorded by the mixer
  // and not by the pass.
  device->OnIdle();
  EXPECT_EQ(Events().size(), 1u);  // still playing
  Render(4096);
  // Drops the start event checked above, so that only the closing pair is compared.
  Events().erase(Events().begin());
  EXPECT_EQ(Events(), Ended(reader, 2));
  EXPECT_EQ(Deleted(), 1);
  EXPECT_EQ(device->IsChannelPlaying(2), 0);
}

TEST_F(MilesSoundTest, AChannelKeepsItsLevelsForEverySoundItStarts) {
  Open();
  platform::AudioMixer& mixer = Miles().GetOutput()->Mixer();
  ASSERT_EQ(device->SetChannelVolume(2, 50), 0);
  ASSERT_EQ(device->SetChannelPan(2, -10000), 0);
  // The second round shows that the levels survive the end of one sound and the fresh set-up of
  // the sample for the next.
  for (int play = 0; play < 2; ++play) {
    ASSERT_EQ(device->Play(new CountedReader(100), 2, 0), 0);
    // 50 x 127 / 100 is 63.5, cut to 63; the pan of -10000 becomes -12700 by the same factor.
    EXPECT_EQ(mixer.Volume(2), 63) << play;
    EXPECT_EQ(mixer.Pan(2), -12700) << play;
    Render(4096);
  }
  // A channel nobody set plays at the full level, centred.
  ASSERT_EQ(device->Play(new CountedReader(100), 4, 0), 0);
  EXPECT_EQ(mixer.Volume(4), 127);
  EXPECT_EQ(mixer.Pan(4), 0);
  // A stream keeps the pan and plays at its own volume.
  CountingFiller filler;
  const uint8_t chunk[64] = {};
  ASSERT_EQ(device->OnPlayStream(&filler, chunk, 64, 2, platform::MakePcmFormat(1, 22050, 16)), 0);
  EXPECT_EQ(mixer.Volume(2), 100);
  EXPECT_EQ(mixer.Pan(2), -12700);
  // The filler is a local and dies before the fixture destroys the device, so the stream has to
  // end here, while the filler can still be called.
  device->Silence(kAllChannels);
}

TEST_F(MilesSoundTest, SilenceEndsASoundAtOnceOnAnyChannel) {
  Open();
  auto* reader = new CountedReader(100000);
  ASSERT_EQ(device->Play(reader, 0, 0), 0);
  Events().clear();
  // Nothing is rendered and no idle pass runs, so both closing events and the deletion must come
  // from within Silence.
  EXPECT_EQ(device->Silence(0), 0);
  EXPECT_EQ(Events(), Ended(reader, 0));
  EXPECT_EQ(Deleted(), 1);
}

TEST_F(MilesSoundTest, ALoopingSoundEndsOnlyBySilence) {
  Open();
  auto* reader = new CountedReader(50);
  ASSERT_EQ(device->Play(reader, 1, kPlayLoop), 0);
  Events().clear();
  // Each round renders far more than the reader holds, so a sound without kPlayLoop would have
  // ended in the first one.
  for (int i = 0; i < 5; ++i) Render(4096);
  EXPECT_TRUE(Events().empty());
  device->Silence(kAllChannels);
  EXPECT_EQ(Events(), Ended(reader, 1));
}

TEST_F(MilesSoundTest, AnInactiveDeviceRefusesWithOneRelease) {
  Open();
  CSoundDevice::Activate(device, false);
  auto* reader = new CountedReader(10);
  EXPECT_EQ(device->Play(reader, 0, 0), sound_result::kInactive);
  // A refused play gives a release without a start, and the device still deletes the reader, so
  // the caller must not.
  EXPECT_EQ(Events(), (std::vector<Event>{{reader, 0, 2}}));
  EXPECT_EQ(Deleted(), 1);
  EXPECT_EQ(device->StopStream(kAllChannels), sound_result::kFailed);
  EXPECT_EQ(device->IsStreamActive(), 0);
}

TEST_F(MilesSoundTest, DontCarePlaysTakeTheSpareSampleOneAtATime) {
  Open();
  int32_t channel = kAnyChannel;
  EXPECT_EQ(device->ResolveChannel(channel), 0);
  // Channels are numbered 0 to 7, so the spare ninth sample has index 8.
  EXPECT_EQ(channel, 8);
  auto* first = new CountedReader(100000);
  auto* second = new CountedReader(100000);
  ASSERT_EQ(device->Play(first, kAnyChannel, 0), 0);
  ASSERT_EQ(device->Play(second, kAnyChannel, 0), 0);
  // The first is ended and released before the second starts there.
  EXPECT_EQ(Events(), (std::vector<Event>{{first, 8, 0}, {first, 8, 1}, {first, 8, 2}, {second, 8, 0}}));
  EXPECT_EQ(Deleted(), 1);
  // Closing ends the spare sample's sound as well.
  CSoundDevice::Destroy(device);
  EXPECT_EQ(Deleted(), 2);
}

TEST_F(MilesSoundTest, SampleIndicesBeyondTheSamplesAreRefused) {
  Open();
  device->SetNumChannels(12);  // wrapped: the device is told 8
  auto* reader = new CountedReader(10);
  // Channel 9 lies within the 12 asked for but past the last sample index, 8. The reader is
  // released all the same.
  EXPECT_EQ(device->Play(reader, 9, 0), sound_result::kBadChannel);
  EXPECT_EQ(Events(), (std::vector<Event>{{reader, 9, 2}}));
  EXPECT_EQ(device->SetChannelVolume(9, 50), sound_result::kBadChannel);
  EXPECT_EQ(device->SetChannelPan(-1, 0), sound_result::kBadChannel);
  EXPECT_EQ(device->SetChannelVolume(3, 50), 0);
  EXPECT_EQ(Miles().GetOutput()->Mixer().Volume(3), 63);
  EXPECT_EQ(device->SetChannelPan(3, -10000), 0);
  EXPECT_EQ(Miles().GetOutput()->Mixer().Pan(3), -12700);
}

TEST_F(MilesSoundTest, TheDriverFormatIsSnappedFromTheOutputFormat) {
  // Set before Open because the driver's shape is chosen when the device opens. Only the rate
  // changes, from 48000 to 44100; 8 bits and two channels pass through.
  CSoundDevice::SetOutputFormat(nullptr, platform::MakePcmFormat(2, 48000, 8));
  Open();
  const CMilesSound::DriverFormat& f = Miles().GetDriverFormat();
  EXPECT_EQ(f.rate, 44100);
  EXPECT_EQ(f.bits, 8);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(Miles().GetOutput()->Mixer().Rate(), 44100);
}

TEST_F(MilesSoundTest, NoDriverShowsTheErrorAndCreatesNothing) {
  platform::SetHeadlessAudioOutMissing(true);
  EXPECT_EQ(CSoundDevice::Create(CSoundDeviceClass::kMilesSound, device), sound_result::kFailed);
  EXPECT_EQ(device, nullptr);
  // A reference to the live list, so the last check below also sees a box added by the second
  // attempt.
  const auto& boxes = session.Host().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, CMilesSound::kErrorTitle);
  EXPECT_EQ(boxes[0].text, CMilesSound::kErrorText);

  // An opener that tells the user itself gets the failure without the box.
  CSoundDevice::SetOpenerTellsFailure(true);
  EXPECT_EQ(CSoundDevice::Create(CSoundDeviceClass::kMilesSound, device), sound_result::kFailed);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MilesSoundTest, AFailedReacquireIsRetriedEveryIdlePass) {
  Open();
  CSoundDevice::Activate(device, false);
  EXPECT_FALSE(Miles().IsDriverHeld());
  platform::SetHeadlessReacquireFails(true);
  // Activation cannot get the output back here, so the device is active without holding it. The
  // idle passes then try again: the first fails, and the second succeeds once the switch is off.
  CSoundDevice::Activate(device, true);
  EXPECT_FALSE(Miles().IsDriverHeld());
  device->OnIdle();
  EXPECT_FALSE(Miles().IsDriverHeld());
  platform::SetHeadlessReacquireFails(false);
  device->OnIdle();
  EXPECT_TRUE(Miles().IsDriverHeld());
}

TEST_F(MilesSoundTest, TheMasterGainIsTheWaveOutVolume) {
  CSoundDevice::SetWaveVolume({50, 100});
  Open();
  // Each side is a 16-bit half: 50 percent gives 0x8000 in the low word, 100 percent gives 0xFFFF
  // in the high word. The volume was set before the device existed, so opening must apply it.
  EXPECT_EQ(Miles().GetOutput()->Mixer().MasterGain(), 0xFFFF8000u);
  CSoundDevice::SetWaveVolume({0, 0});
  EXPECT_EQ(Miles().GetOutput()->Mixer().MasterGain(), 0u);
}

TEST_F(MilesSoundTest, ManyEndsInOnePassAreAllProcessed) {
  Open();
  // Streams on channels 0..4 with two buffers each; whole sounds on 5..8.
  std::vector<uint8_t> chunks(10 * 64, 3);
  CountingFiller fillers[5];
  const platform::WaveFormat format = platform::MakePcmFormat(1, 22050, 16);
  for (int32_t c = 0; c < 5; ++c) {
    ASSERT_EQ(device->OnPlayStream(&fillers[c], &chunks[128 * c], 64, c, format), 0);
    ASSERT_EQ(device->OnPlayStream(&fillers[c], &chunks[128 * c + 64], 64, c, format), 0);
    // Set to the two buffers just handed over: their reports count it down to 0, and a third
    // report finishes the stream.
    fillers[c].inFlight = 2;
  }
  EXPECT_EQ(device->IsStreamActive(), 1);
  // Kept only as addresses to compare with the log; the device has deleted the readers by the time
  // they are checked.
  std::vector<CSoundReader*> readers;
  for (int32_t c : {5, 6, 7, kAnyChannel}) {  // the last takes the spare sample 8
    readers.push_back(new CountedReader(10));
    ASSERT_EQ(device->Play(readers.back(), c, 0), 0);
  }
  Events().clear();
  // Renders without the fixture's idle pass, so the ends of all nine samples pile up before a
  // single pass handles them.
  platform::CurrentHeadlessAudioOut()->Render(4096);
  device->OnIdle();  // the buffers and the sounds
  device->OnIdle();  // the streams' last report: nothing left in flight
  for (const CountingFiller& f : fillers) {
    EXPECT_EQ(f.done, 3);
    EXPECT_EQ(f.finished, 1);
  }
  ASSERT_EQ(Events().size(), 8u);
  // The pass reports the sounds in sample order, 5 to 8, each with finished directly before
  // released, which puts sound i at entries 2i and 2i + 1.
  for (size_t i = 0; i < readers.size(); ++i) {
    EXPECT_EQ(Events()[2 * i], (Event{readers[i], int32_t(5 + i), 1}));
    EXPECT_EQ(Events()[2 * i + 1], (Event{readers[i], int32_t(5 + i), 2}));
  }
  EXPECT_EQ(Deleted(), 4);
  EXPECT_EQ(device->IsChannelPlaying(kAnyChannel), 0);
  EXPECT_EQ(device->IsStreamActive(), 0);
}

TEST_F(MilesSoundTest, StreamsStopAndRefuseWhatTheyCannotPlay) {
  Open();
  const uint8_t a[64] = {}, b[64] = {}, c[64] = {};
  CountingFiller filler;
  const platform::WaveFormat format = platform::MakePcmFormat(1, 22050, 16);
  EXPECT_EQ(device->OnPlayStream(&filler, a, 64, 3, platform::MakePcmFormat(1, 22050, 4)),
            sound_result::kNotSupported);
  ASSERT_EQ(device->OnPlayStream(&filler, a, 64, 3, format), 0);
  ASSERT_EQ(device->OnPlayStream(&filler, b, 64, 3, format), 0);
  // Both buffers busy: the stream ends, the channel is free, and it failed.
  EXPECT_EQ(device->OnPlayStream(&filler, c, 64, 3, format), sound_result::kFailed);
  // The count is 1 and not 2, so the refused 4-bit format above did not finish the filler; only
  // the overfull stream did.
  EXPECT_EQ(filler.finished, 1);
  EXPECT_EQ(device->IsChannelPlaying(3), 0);
  EXPECT_EQ(device->IsStreamActive(), 0);

  ASSERT_EQ(device->OnPlayStream(&filler, a, 64, 3, format), 0);
  EXPECT_EQ(device->StopStream(3), 0);
  EXPECT_EQ(filler.finished, 2);
  EXPECT_EQ(device->StopStream(3), sound_result::kFailed);  // nothing left to stop
}

TEST_F(MilesSoundTest, TheStreamChunkSizeIsReadOnceAndKeptInRange) {
  EXPECT_EQ(CMilesSound::GetStreamChunkSize(), 96 * 1024);
  // The file is looked at only after the prefs object is gone, and the next size is read through a
  // new one.
  XPrefs::DeleteSingletons();
  EXPECT_NE(temp.Contents("Prefs.ini").find("Streaming Chunk Size Kilobytes = 96"), std::string::npos);
  struct Case {
    const char* text;
    int32_t bytes;
  } cases[] = {{"0", 4 * 1024}, {"-5", 4 * 1024}, {"2000000000", 1024 * 1024}, {"128", 128 * 1024}};
  // Values below 4 rise to 4 and those above 1024 drop to it. 2000000000 kilobytes would not fit
  // in 32 bits as bytes, so that case also shows that the limit is not applied to an overflowed
  // product.
  for (const Case& c : cases) {
    temp.Put("Prefs.ini", std::string("[Special]\r\nStreaming Chunk Size Kilobytes = ") + c.text + "\r\n");
    // The size is kept for the whole process; without this each case would get the 96 KB read
    // first.
    CMilesSound::ForgetStreamChunkSize();
    EXPECT_EQ(CMilesSound::GetStreamChunkSize(), c.bytes) << c.text;
    XPrefs::DeleteSingletons();
  }
}

}  // namespace

/*
 * Checks the device base class through a probe that logs its calls and returns results set by the
 * test, and checks the silent device as well. Covered are channel numbering, reader ownership on
 * refused plays, fallback when a device cannot be opened, activation, output format and managed
 * volume. Much of this lives in process-wide state, so the fixture resets that state before and
 * after each test. Order matters within a test, since later steps build on the volume, format or
 * activation left by earlier ones.
 */
#include "framework/media/CSoundDevice.h"

#include <gtest/gtest.h>

#include "framework/media/CNoSound.h"
#include "framework/media/SoundTesting.h"
#include "platform/RiffWave.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using sound_testing::CountedReader;
using sound_testing::Deleted;
using sound_testing::Event;
using sound_testing::Events;

// A device of eight channels that logs what it is told.
class ProbeDevice : public CSoundDevice {
 public:
  CSoundDeviceClass GetClass() const override { return CSoundDeviceClass::kMilesSound; }
  int32_t GetMaxNumChannels(int32_t& maximum) const override {
    maximum = 8;
    return 0;
  }
  int32_t OnSetNumChannels(int32_t n) override {
    told.push_back(n);
    return 0;
  }
  int32_t OnSetOutputFormat() override {
    // Logs the format in force at the moment of the call, which lets a test see both the attempted
    // format and the one restored after a failure.
    CSoundDevice::GetOutputFormat(nullptr, seen.emplace_back());
    return formatResult;
  }
  int32_t OnOpenDevice() override { return openResult; }
  int32_t OnActivate(bool active) override {
    activations.push_back(active);
    return 0;
  }
  // The probe does not take the reader over, so a test sets a nonzero playResult and leaves Play
  // to delete it.
  int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) override { return playResult; }

  std::vector<int32_t> told;
  std::vector<platform::WaveFormat> seen;
  std::vector<bool> activations;
  int32_t formatResult = 0;
  int32_t openResult = 0;
  int32_t playResult = 0;
};

class SoundDeviceTest : public ::testing::Test {
 protected:
  SoundDeviceTest() {
    // State from an earlier test, such as a registered maker or the active flag, would otherwise
    // leak into this one.
    CSoundDevice::ResetState();
    sound_testing::ResetLog();
  }
  ~SoundDeviceTest() override { CSoundDevice::ResetState(); }
  platform::HeadlessSession session{{}, 1000};
};

TEST_F(SoundDeviceTest, AChannelCountAboveTheMaximumIsWrapped) {
  ProbeDevice device;
  EXPECT_EQ(device.SetNumChannels(12), 0);
  EXPECT_EQ(device.told, (std::vector<int32_t>{8}));
  // The device was told 8, but the count kept is the 12 asked for, and wrapping goes by that.
  EXPECT_EQ(device.GetNumChannels(), 12);
  int32_t channel = 9;
  EXPECT_EQ(device.ValidateChannel(channel, kAnyChannel), 0);
  // 9 is below 12 and stays as it is, although the device has just eight channels.
  EXPECT_EQ(channel, 9);
  channel = 12;
  EXPECT_EQ(device.ValidateChannel(channel, kAnyChannel), 0);
  // 12 % 12 is 0, written back through the reference.
  EXPECT_EQ(channel, 0);

  EXPECT_EQ(device.SetNumChannels(-1), sound_result::kBadChannel);
  EXPECT_EQ(device.GetNumChannels(), 12);
  device.SetWrap(false);
  // Without wrapping 9 exceeds the maximum of 8. The refusal leaves the count at 12, so channel 12
  // is just out of range below.
  EXPECT_EQ(device.SetNumChannels(9), sound_result::kBadChannel);
  channel = 12;
  EXPECT_EQ(device.ValidateChannel(channel, kAnyChannel), sound_result::kBadChannel);
}

TEST_F(SoundDeviceTest, ChannelsValidateByTheirSpecialNumbers) {
  ProbeDevice device;
  int32_t channel = 0;
  EXPECT_EQ(device.ValidateChannel(channel, kAnyChannel), sound_result::kBadChannel);  // no channels yet
  channel = kAllChannels;
  EXPECT_EQ(device.ValidateChannel(channel, kAllChannels), 0);
  device.SetNumChannels(8);
  struct Case {
    // Each special number is valid for its own operation alone: -1 for Play, -2 for Silence. The
    // 11 is kBadChannel.
    int32_t channel, allowed, result;
  } cases[] = {{-1, kAnyChannel, 0},   {-2, kAllChannels, 0}, {-2, kAnyChannel, 11},
               {-1, kAllChannels, 11}, {-7, kAnyChannel, 11}, {7, kAnyChannel, 0}};
  for (const Case& c : cases) {
    channel = c.channel;
    EXPECT_EQ(device.ValidateChannel(channel, c.allowed), c.result) << c.channel << " " << c.allowed;
  }
  int32_t first = 0, last = 0;
  CSoundDevice::GetChannelRange(kAllChannels, 8, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(device.CheckChannelIndex(8), 0);
  EXPECT_EQ(device.CheckChannelIndex(9), sound_result::kBadChannel);
}

TEST_F(SoundDeviceTest, AFailedPlayReleasesTheReaderOnce) {
  ProbeDevice device;
  device.AddClient(&sound_testing::LogEvent);
  device.AddClient(nullptr);
  EXPECT_EQ(device.Play(nullptr, 0, 0), sound_result::kBadChannel);  // no channels, no reader
  device.SetNumChannels(8);
  EXPECT_EQ(device.Play(nullptr, 0, 0), sound_result::kBadChannel);
  // With no reader there is nothing to release, so clients hear nothing.
  EXPECT_TRUE(Events().empty());

  device.playResult = sound_result::kInactive;
  // Play owns the reader from the call on. Afterwards the pointer serves for comparison only,
  // because the object is gone.
  auto* reader = new CountedReader(10);
  EXPECT_EQ(device.Play(reader, 3, 0), sound_result::kInactive);
  EXPECT_EQ(Events(), (std::vector<Event>{{reader, 3, 2}}));
  EXPECT_EQ(Deleted(), 1);
  // The base device plays no files.
  EXPECT_EQ(device.Play(new CSoundFileReader("C:\\a.wav"), 1, 0), sound_result::kNotSupported);
}

TEST_F(SoundDeviceTest, TheSilentDeviceReportsEverySoundAtOnce) {
  CSoundDevice* device = nullptr;
  ASSERT_EQ(CSoundDevice::Create(CSoundDeviceClass::kNoSound, device), 0);
  device->AddClient(&sound_testing::LogEvent);
  EXPECT_EQ(device->GetCapabilities(), CNoSound::kCapabilities);
  EXPECT_EQ(device->SetNumChannels(1000), 0);
  auto* reader = new CountedReader(10);
  EXPECT_EQ(device->Play(reader, 5, 0), 0);
  // The silent device sends started, released and finished, in that order, before Play returns.
  EXPECT_EQ(Events(), (std::vector<Event>{{reader, 5, 0}, {reader, 5, 2}, {reader, 5, 1}}));
  EXPECT_EQ(Deleted(), 1);
  // A bad channel releases the reader as any refused play does, so whatever
  // it carries is freed.
  CNoSound unset;
  unset.AddClient(&sound_testing::LogEvent);
  sound_testing::ResetLog();
  auto* refused = new CountedReader(4);
  // No channel count was set on this device, so even channel 0 is bad, and the reader gets the
  // release event alone.
  EXPECT_EQ(unset.Play(refused, 0, 0), sound_result::kBadChannel);
  EXPECT_EQ(Events(), (std::vector<Event>{{refused, 0, 2}}));
  EXPECT_EQ(Deleted(), 1);
  EXPECT_EQ(CSoundDevice::Destroy(device), 0);
  EXPECT_EQ(device, nullptr);
}

TEST_F(SoundDeviceTest, CreationFallsBackAndCleansUp) {
  ProbeDevice* made = nullptr;
  int32_t openResult = 0;
  // Captures by reference, so changing openResult below affects the next device made. The
  // fixture's reset drops this maker before the locals it refers to could be used by another test.
  CSoundDevice::RegisterMaker(CSoundDeviceClass::kMilesSound, [&] {
    auto device = std::make_unique<ProbeDevice>();
    device->openResult = openResult;
    made = device.get();
    return device;
  });
  CSoundDevice* device = nullptr;
  ASSERT_EQ(CSoundDevice::Create(device), 0);
  EXPECT_EQ(device, made);

  // From here each probe fails to open. Recreate destroys the old device, tries the class asked
  // for, then the previous one, which is the same class here, and ends with the silent device.
  openResult = 1;
  // The class fails, so does the previous one: the silent device, whose Create answers.
  EXPECT_EQ(CSoundDevice::Recreate(CSoundDeviceClass::kMilesSound, device), 0);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetClass(), CSoundDeviceClass::kNoSound);
  CSoundDevice::Destroy(device);
  EXPECT_EQ(CSoundDevice::Create(CSoundDeviceClass::kMilesSound, device), 1);
  // Create has closed and deleted the failed device itself, so the caller has nothing to clean up.
  EXPECT_EQ(device, nullptr);

  // A maker that yields no object gives kNotMade, unlike an open that fails, whose own code is
  // passed on.
  CSoundDevice::RegisterMaker(CSoundDeviceClass::kMilesSound, [] { return nullptr; });
  EXPECT_EQ(CSoundDevice::Create(CSoundDeviceClass::kMilesSound, device), sound_result::kNotMade);
  EXPECT_EQ(CSoundDevice::Destroy(device), 0);
}

TEST_F(SoundDeviceTest, ActivationIsToldOnlyOnChange) {
  ProbeDevice device;
  EXPECT_EQ(CSoundDevice::Activate(&device, false), 0);  // already inactive
  EXPECT_EQ(CSoundDevice::Activate(&device, true), 0);
  EXPECT_EQ(CSoundDevice::Activate(&device, true), 0);
  // Of the three calls one changed the state, so the device was told once.
  EXPECT_EQ(device.activations, (std::vector<bool>{true}));
  // A device opened while active is told so.
  ProbeDevice other;
  // The program is still active from the steps above, so Open itself passes the activation on.
  EXPECT_EQ(other.Open(), 0);
  EXPECT_EQ(other.activations, (std::vector<bool>{true}));
}

TEST_F(SoundDeviceTest, TheOutputFormatDefaultsAndRollsBack) {
  platform::WaveFormat format;
  EXPECT_EQ(CSoundDevice::GetOutputFormat(nullptr, format), 0);
  EXPECT_EQ(format, platform::MakePcmFormat(1, 22050, 16));
  // One channel of 16 bits makes 2 bytes a frame, and 22050 frames a second make 44100 bytes.
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(format.avgBytesPerSec, 44100u);

  ProbeDevice device;
  EXPECT_EQ(CSoundDevice::SetOutputFormat(&device, format), 0);
  EXPECT_TRUE(device.seen.empty());  // the same format: nothing to tell

  const platform::WaveFormat stereo = platform::MakePcmFormat(2, 44100, 16);
  device.formatResult = 1;
  // The probe refuses both calls, yet the stored format still returns to the old one, since the
  // rollback does not depend on the device's answer.
  EXPECT_EQ(CSoundDevice::SetOutputFormatFromWave(&device, 2, 44100, 16), 1);
  ASSERT_EQ(device.seen.size(), 2u);
  EXPECT_EQ(device.seen[0], stereo);
  EXPECT_EQ(device.seen[1], format);  // the old one again
  CSoundDevice::GetOutputFormat(&device, format);
  EXPECT_EQ(format, platform::MakePcmFormat(1, 22050, 16));

  // From a RIFF image; a broken one changes nothing.
  const int16_t samples[4] = {};
  const std::vector<uint8_t> image = platform::BuildWaveImage(stereo, samples, sizeof samples);
  device.formatResult = 0;
  EXPECT_EQ(CSoundDevice::SetOutputFormatFromWave(&device, image.data(), int32_t(image.size())), 0);
  CSoundDevice::GetOutputFormat(&device, format);
  EXPECT_EQ(format, stereo);
  // Twenty bytes hold the 12-byte RIFF header and one 8-byte chunk header, which leaves no room
  // for a format.
  EXPECT_NE(CSoundDevice::SetOutputFormatFromWave(&device, image.data(), 20), 0);
  // The unsigned literal selects the overload that takes a resource id.
  EXPECT_NE(CSoundDevice::SetOutputFormatFromWave(&device, 7u), 0);  // no such resource
  CSoundDevice::GetOutputFormat(&device, format);
  EXPECT_EQ(format, stereo);
}

TEST_F(SoundDeviceTest, ManagedVolumeFollowsActivation) {
  CSoundDevice::SetWaveVolume({80, 60});  // the system's own
  XPoint volume{30, 40};
  // Inactive, so 30 and 40 are just recorded as the program's volume and wave-out is left alone.
  ASSERT_TRUE(CSoundDevice::ManageSysVolume(true, false, volume));
  XPoint now;
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{80, 60}));  // inactive: the system's stands

  // Saves 80 and 60 as the system's volume, then applies 30 and 40. No device is needed for this.
  CSoundDevice::Activate(nullptr, true);
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{30, 40}));
  XPoint asked;
  // Wave-out stands at 30 and 40, so reading it would give the program's own volume; the answer
  // comes from the saved copy and becomes the program's volume too.
  CSoundDevice::ManageSysVolume(true, true, asked);  // again while active: the saved one survives
  EXPECT_EQ(asked, (XPoint{80, 60}));
  // Managing and active, so this takes effect at once while the saved 80 and 60 stay untouched for
  // the deactivation.
  CSoundDevice::SetAppVolume({50, 50});
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{50, 50}));
  CSoundDevice::Activate(nullptr, false);
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{80, 60}));

  // Management never on: nothing is put back (no saved volume of 0).
  CSoundDevice::ResetState();
  CSoundDevice::SetWaveVolume({70, 70});
  CSoundDevice::Activate(nullptr, true);
  volume = {10, 10};
  // Turning management off while active tries to put the system's volume back. None was saved, so
  // wave-out keeps 70, and the 10 is merely recorded.
  CSoundDevice::ManageSysVolume(false, false, volume);
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{70, 70}));
  // 70 + 50 is 120, held at 100 on both sides.
  CSoundDevice::AdjustWaveVolume(50);
  CSoundDevice::GetWaveVolume(now);
  EXPECT_EQ(now, (XPoint{100, 100}));
}

TEST_F(SoundDeviceTest, WithoutVolumeControlNothingChanges) {
  CSoundDevice::SetHasVolumeControl(false);
  XPoint volume{10, 10};
  // The refusal comes before anything is written, so neither the managing flag nor the caller's
  // volume changes, even with get set.
  EXPECT_FALSE(CSoundDevice::ManageSysVolume(true, true, volume));
  EXPECT_FALSE(CSoundDevice::IsManagingVolume());
  EXPECT_EQ(volume, (XPoint{10, 10}));
  EXPECT_EQ(ProbeDevice().GetCapabilities(), 0u);
}

}  // namespace

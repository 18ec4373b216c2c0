/*
 * Plays a temporary folder of generated wave files as if it were an audio CD and checks what the
 * static XCDAudio interface reports and what reaches the headless output. The fixture writes a
 * two-track disc and names its folder, and each test then calls Open itself, since a folder has to
 * be set before it can be opened. Play position follows a manual clock while sound is sampled
 * separately by rendering frames, so time moves only when a test advances it. The closing test
 * skips the disc and hands wave images straight to XCDTrackDisc::ReadTrack.
 */
#include "framework/media/XCDTrackDisc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/GraphicsTesting.h"
#include "framework/media/XCDAudio.h"
#include "platform/Clock.h"
#include "platform/RiffWave.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

constexpr int kRate = 8000;

// A 16-bit mono track of ms milliseconds of one constant sample.
std::string TrackImage(int ms, int16_t value = 8000, int rate = kRate) {
  // Widened to size_t before multiplying, so a long track cannot overflow int. For 500 ms at 8000
  // Hz this gives 8000 * 500 / 1000 = 4000 samples.
  const std::vector<int16_t> samples(size_t(rate) * size_t(ms) / 1000, value);
  const std::vector<uint8_t> image = platform::BuildWaveImage(
      platform::MakePcmFormat(1, rate, 16), samples.data(), samples.size() * sizeof(int16_t));
  return std::string(image.begin(), image.end());
}

// The tracks hold one constant nonzero value, so a single nonzero sample is proof of playing and
// an all-zero buffer is proof of silence.
bool AnySound(const std::vector<int16_t>& frames) {
  for (int16_t s : frames)
    if (s != 0) return true;
  return false;
}

class CDTrackDiscTest : public ::testing::Test {
 protected:
  // Track 1 covers 0 to 1000 ms and track 2 covers 1000 to 1500 ms; the positions expected in the
  // tests follow from these two lengths. The disc is left unopened so that a test can change the
  // folder first.
  void SetUp() override {
    Put("CD Audio/Track01.wav", TrackImage(1000));
    Put("CD Audio/Track02.wav", TrackImage(500));
    XCDAudio::SetDiscFolder(XDirPath((folder / "CD Audio").c_str()));
  }
  // XCDAudio and the missing-output switch are process-wide and outlast the fixture, so both are
  // put back for the next test. This runs before the members are destroyed, so Close still finds
  // the headless backend in place.
  void TearDown() override {
    XCDAudio::Close();
    XCDAudio::SetDiscFolder(XDirPath());
    platform::SetHeadlessAudioOutMissing(false);
  }
  // Writes a file below the temporary folder, making its folder.
  void Put(const std::string& relative, const std::string& bytes) {
    // Folders that already exist are no error here, so several tracks can be put in the same
    // folder one after another.
    std::filesystem::create_directories(
        std::filesystem::path(folder.HostPath() + "/" + relative).parent_path());
    folder.Put(relative, bytes);
  }
  // Rendering does not move the play position: the first test renders 64 frames and still finds
  // the position at exactly the time the clock was advanced.
  std::vector<int16_t> Render(size_t frames) { return platform::CurrentHeadlessAudioOut()->Render(frames); }

  ScopedHeadlessBackend headless;
  platform::TempFolder folder;
  // Starts away from zero, so a position that wrongly used the raw clock reading instead of the
  // time since play began would show up. Declared before scopedClock, which refers to it and must
  // be destroyed first.
  platform::ManualClock clock{5000};
  platform::ScopedClock scopedClock{clock};
};

TEST_F(CDTrackDiscTest, TracksLieEndToEndAndPlayThroughTheMixer) {
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetTrackCount(), 2);
  uint32_t start = 0, end = 0;
  // Track numbers start at 1, and both times count in milliseconds from the start of the disc, not
  // of the track.
  XCDAudio::GetTrackInfo(2, start, end);
  EXPECT_EQ(start, 1000u);
  EXPECT_EQ(end, 1500u);
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusStopped);
  EXPECT_FALSE(AnySound(Render(64)));

  EXPECT_EQ(XCDAudio::PlayTrack(2), XCDAudio::kStatusPlaying);
  EXPECT_TRUE(AnySound(Render(64)));
  EXPECT_EQ(XCDAudio::GetCurrentTrack(), 2);
  // Track 2 starts at 1000, so 200 ms into it the disc position is 1200.
  clock.Advance(200);
  EXPECT_EQ(XCDAudio::GetPosition(), 1200u);
  // 200 + 300 ms is the whole length of track 2. Reaching the end exactly already counts as
  // stopped, and the position rests at the end, 1500.
  clock.Advance(300);
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusStopped);
  EXPECT_EQ(XCDAudio::GetPosition(), 1500u);
  EXPECT_FALSE(AnySound(Render(64)));
}

TEST_F(CDTrackDiscTest, PausesAndResumesWhereItWas) {
  ASSERT_TRUE(XCDAudio::Open());
  XCDAudio::PlayRange(0, 1500);
  EXPECT_EQ(XCDAudio::GetCurrentTrack(), 1);
  clock.Advance(900);
  EXPECT_EQ(XCDAudio::Pause(), XCDAudio::kStatusPaused);
  // Time spent paused must not count, so the position stays at 900 however long the pause lasts.
  clock.Advance(5000);
  EXPECT_EQ(XCDAudio::GetPosition(), 900u);
  EXPECT_FALSE(AnySound(Render(64)));
  EXPECT_EQ(XCDAudio::Resume(), XCDAudio::kStatusPlaying);
  // Play goes on from the paused position: 900 + 200 = 1100, with the 5000 ms of the pause left
  // out.
  clock.Advance(200);
  // Across the boundary of the tracks.
  EXPECT_EQ(XCDAudio::GetPosition(), 1100u);
  EXPECT_EQ(XCDAudio::GetCurrentTrack(), 2);
  EXPECT_EQ(XCDAudio::Stop(), XCDAudio::kStatusStopped);
  EXPECT_FALSE(AnySound(Render(64)));
}

TEST_F(CDTrackDiscTest, VolumeReachesTheMixer) {
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetVolume(), 100);
  // Set before anything plays, so the play started afterwards has to pick the volume up.
  EXPECT_EQ(XCDAudio::SetVolume(0), 0);
  XCDAudio::PlayTrack(1);
  EXPECT_FALSE(AnySound(Render(64)));
  // Raised while the track is already playing; the sound must return without a new play call.
  EXPECT_EQ(XCDAudio::SetVolume(100), 100);
  EXPECT_TRUE(AnySound(Render(64)));
}

TEST_F(CDTrackDiscTest, NoFolderNoTracksOrNoOutputIsNoDrive) {
  XCDAudio::SetDiscFolder(XDirPath());
  EXPECT_FALSE(XCDAudio::Open());
  XCDAudio::SetDiscFolder(XDirPath((folder / "Elsewhere").c_str()));
  EXPECT_FALSE(XCDAudio::Open());
  // The file has the right name but no readable wave in it, which leaves the disc without a first
  // track.
  Put("Empty/Track01.wav", "not a wave");
  XCDAudio::SetDiscFolder(XDirPath((folder / "Empty").c_str()));
  EXPECT_FALSE(XCDAudio::Open());
  // Back to the good folder, so that the missing output is the one reason left for Open to fail.
  XCDAudio::SetDiscFolder(XDirPath((folder / "CD Audio").c_str()));
  platform::SetHeadlessAudioOutMissing(true);
  EXPECT_FALSE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusError);
}

TEST_F(CDTrackDiscTest, TheDiscEndsAtAGapOrAnotherFormat) {
  Put("Disc/Track01.wav", TrackImage(100));
  // The differing sample rate ends the disc after track 1. Track 3 matches track 1 again but lies
  // behind the break, so it is not counted.
  Put("Disc/Track02.wav", TrackImage(100, 8000, 11025));
  Put("Disc/Track03.wav", TrackImage(100));
  XCDAudio::SetDiscFolder(XDirPath((folder / "Disc").c_str()));
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetTrackCount(), 1);
  XCDAudio::Close();
  // A header's bytes-per-second word is not part of how the track plays.
  std::string sloppy = TrackImage(100);
  // In the header the low byte of this word is at offset 28: 12 bytes of RIFF header, 8 of chunk
  // header, then 8 into the format. 8000 Hz * 2 bytes = 16000 becomes 16001, and both tracks must
  // still count as one format.
  sloppy[28] = char(sloppy[28] + 1);
  Put("Loose/Track01.wav", TrackImage(100));
  Put("Loose/Track02.wav", sloppy);
  XCDAudio::SetDiscFolder(XDirPath((folder / "Loose").c_str()));
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetTrackCount(), 2);
  XCDAudio::Close();
  Put("Gap/Track01.wav", TrackImage(100));
  // Track 2 is absent, so the numbering breaks off and track 3 is never part of the disc.
  Put("Gap/Track03.wav", TrackImage(100));
  XCDAudio::SetDiscFolder(XDirPath((folder / "Gap").c_str()));
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetTrackCount(), 1);
}

TEST_F(CDTrackDiscTest, TracksThatAreNoFilesOrOverstateTheirDataAreSafe) {
  // The data chunk claims 4 GiB; what the file holds is played.
  std::string overstated = TrackImage(200);
  // Offset 42 is the size field of the data chunk: 12 + 8 + 18 bytes of format, then the 4 letters
  // of the chunk's name.
  overstated.replace(42, 4, "\xFF\xFF\xFF\xFF");
  Put("Odd/Track01.wav", overstated);
  // Neither waits for a writer nor reads a folder.
  ASSERT_EQ(::mkfifo((folder.HostPath() + "/Odd/Track02.wav").c_str(), 0600), 0);
  std::filesystem::create_directories(folder.HostPath() + "/Odd/Track03.wav");
  XCDAudio::SetDiscFolder(XDirPath((folder / "Odd").c_str()));
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetTrackCount(), 1);
  // Preset to values that differ from the expected end, so a call that writes nothing fails the
  // check below.
  uint32_t start = 1, end = 1;
  XCDAudio::GetTrackInfo(1, start, end);
  EXPECT_EQ(end, 200u);
  XCDAudio::Close();
  std::filesystem::remove(folder.HostPath() + "/Odd/Track01.wav");
  // The pipe now stands where the first track is looked for. With no usable first track there is
  // no disc, so Open must fail, and must return at all.
  std::filesystem::rename(folder.HostPath() + "/Odd/Track02.wav", folder.HostPath() + "/Odd/Track01.wav");
  EXPECT_FALSE(XCDAudio::Open());
}

TEST_F(CDTrackDiscTest, RangesAreKeptOnTheDisc) {
  ASSERT_TRUE(XCDAudio::Open());
  // Past the end of the disc: nothing to play.
  EXPECT_EQ(XCDAudio::PlayRange(4000, 9000), XCDAudio::kStatusStopped);
  EXPECT_EQ(XCDAudio::GetPosition(), 1500u);
  // The end is cut from 9000 to 1500, leaving 100 ms to play; advancing by 150 goes past it.
  EXPECT_EQ(XCDAudio::PlayRange(1400, 9000), XCDAudio::kStatusPlaying);
  clock.Advance(150);
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusStopped);
  // Valid numbers here are 1 and 2. Those on either side start nothing and report stopped.
  EXPECT_EQ(XCDAudio::PlayTrack(0), XCDAudio::kStatusStopped);
  EXPECT_EQ(XCDAudio::PlayTrack(3), XCDAudio::kStatusStopped);
}

TEST(CDTrackReadTest, AcceptsOnlyPlainPcm) {
  const std::string good = TrackImage(10);
  XCDTrackDisc::Track track;
  ASSERT_TRUE(XCDTrackDisc::ReadTrack(reinterpret_cast<const uint8_t*>(good.data()), good.size(), track));
  // The samples are held as bytes: 10 ms at 8000 Hz is 80 samples of 2 bytes each, 160 in all.
  EXPECT_EQ(track.samples.size(), 160u);
  // A well-formed image whose format tag alone rules it out. Its 16 data bytes are borrowed from
  // the good image and their content does not matter.
  platform::WaveFormat adpcm = platform::MakePcmFormat(1, kRate, 4);
  adpcm.formatTag = platform::kWaveFormatImaAdpcm;
  const std::vector<uint8_t> other = platform::BuildWaveImage(adpcm, good.data(), 16);
  EXPECT_FALSE(XCDTrackDisc::ReadTrack(other.data(), other.size(), track));
  // With a rate of zero the data has no length in time, so the track is refused although its tag
  // is PCM.
  const std::vector<uint8_t> noRate =
      platform::BuildWaveImage(platform::MakePcmFormat(2, 0, 16), good.data(), 16);
  EXPECT_FALSE(XCDTrackDisc::ReadTrack(noRate.data(), noRate.size(), track));
  EXPECT_FALSE(XCDTrackDisc::ReadTrack(nullptr, 0, track));
}

}  // namespace

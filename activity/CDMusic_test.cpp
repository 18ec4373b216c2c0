/*
 * Runs the CD music functions against a fake device that XCDAudio gets through its opener. A test
 * writes the state, position and current track into the fixture's Drive record and reads back from
 * it the stop and play calls that reached the device. Comparing that log with the returned status
 * shows which requests were answered from the flags alone.
 */
#include "activity/CDMusic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/media/XCDAudio.h"

namespace {

// Kept in the fixture and not in the device, because the device is handed over with its unique_ptr
// and may be destroyed while the test still reads the calls.
struct Drive {
  std::vector<std::string> calls;
  uint32_t state = XCDAudioDevice::kStopped;
  uint32_t position = 0;
  uint32_t currentTrack = 0;
};

class FakeDrive : public XCDAudioDevice {
 public:
  explicit FakeDrive(Drive& drive) : m_drive(drive) {}
  uint32_t Stop() override { return Log("stop"); }
  uint32_t Pause() override { return m_drive.state; }
  uint32_t Resume() override { return m_drive.state; }
  uint32_t Play(uint32_t start, uint32_t) override { return Log("play " + std::to_string(start)); }
  uint32_t Status() override { return m_drive.state; }
  uint32_t TrackCount() override { return 3; }
  void TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) override {
    // Track 3 runs from 300 to 350, so "play 300" in the log tells which track was asked for.
    start = track * 100;
    end = start + 50;
  }
  uint32_t Position() override { return m_drive.position; }
  uint32_t CurrentTrack() override { return m_drive.currentTrack; }
  void Eject() override {}
  void Retract() override {}
  uint32_t Volume() override { return 0; }
  uint32_t SetVolume(uint32_t volume) override { return volume; }

 private:
  uint32_t Log(const std::string& call) {
    m_drive.calls.push_back(call);
    return m_drive.state;
  }
  Drive& m_drive;
};

class CDMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XCDAudio::SetOpener([this]() -> std::unique_ptr<XCDAudioDevice> {
      // A null device makes OpenCDMusic answer false.
      if (missing) return nullptr;
      return std::make_unique<FakeDrive>(drive);
    });
  }
  void TearDown() override {
    // The play and open flags outlive a test, so the drive is closed here, while the opener is
    // still set.
    CloseCDMusic();
    XCDAudio::SetOpener(nullptr);
  }

  Drive drive;
  bool missing = false;
};

TEST_F(CDMusicTest, EveryCallBeforeAnOpenIsNeutral) {
  missing = true;
  EXPECT_FALSE(OpenCDMusic());
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusError);
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusError);
  EXPECT_EQ(GetCDMusicPosition(), 0u);
  EXPECT_FALSE(CloseCDMusic());
}

TEST_F(CDMusicTest, PlaysOnceUntilStopped) {
  ASSERT_TRUE(OpenCDMusic());
  drive.position = 77;
  EXPECT_EQ(GetCDMusicPosition(), 77u);
  // Nothing was asked to play yet, so this is answered from the flag and leaves no "stop" in the
  // log.
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusStopped);
  drive.state = XCDAudioDevice::kPlaying;
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusPlaying);
  // Refused because track 3 still counts as playing: the log keeps its single entry.
  EXPECT_EQ(PlayCDMusicTrack(2), XCDAudio::kStatusPlaying);
  EXPECT_EQ(drive.calls, std::vector<std::string>{"play 300"});
  drive.state = XCDAudioDevice::kStopped;
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusStopped);
  EXPECT_EQ(drive.calls.back(), "stop");
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusStopped);
  EXPECT_EQ(drive.calls.size(), 2u);
}

// A drive in error still counts a request as playing, and a stop only
// reaches it when it has a track.
TEST_F(CDMusicTest, ADriveInErrorPlaysNothing) {
  ASSERT_TRUE(OpenCDMusic());
  drive.state = XCDAudioDevice::kError;
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusError);
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusPlaying);
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusError);
  EXPECT_TRUE(drive.calls.empty());
  // The stop above cleared the flag although it never reached the drive, so this request gets as
  // far as the status check again and sets the flag for the next stop.
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusError);
  drive.currentTrack = 3;
  EXPECT_EQ(StopCDMusic(), XCDAudio::kStatusError);
  EXPECT_EQ(drive.calls, std::vector<std::string>{"stop"});
}

TEST_F(CDMusicTest, AClosedDriveRefusesUntilOpenedAndThenPlaysAfresh) {
  ASSERT_TRUE(OpenCDMusic());
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusStopped);
  EXPECT_TRUE(CloseCDMusic());
  EXPECT_FALSE(CloseCDMusic());
  EXPECT_EQ(PlayCDMusicTrack(3), XCDAudio::kStatusError);
  EXPECT_EQ(GetCDMusicPosition(), 0u);
  ASSERT_TRUE(OpenCDMusic());
  // Closing ended the play, so the track starts again.
  drive.calls.clear();
  PlayCDMusicTrack(3);
  EXPECT_EQ(drive.calls, std::vector<std::string>{"play 300"});
}

}  // namespace

/*
 * Checks the XCDAudio functions against a drive double: neutral answers without a drive, flags,
 * track ranges, volumes, and opening and closing. The fixture installs an opener that builds a
 * FakeDrive over the fixture's DriveLog, so the log can still be read after Close has deleted the
 * drive. The drive behind the functions is process-wide, so each test has to leave none open for
 * the next.
 */
#include "framework/media/XCDAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A drive that logs its calls and answers what the test sets.
struct DriveLog {
  std::vector<std::string> calls;
  uint32_t state = XCDAudioDevice::kStopped;
  uint32_t volume = 0;
  uint32_t lastSetVolume = 0;
  // Start at 99 so that a call of Play(0, 0) can be told from no call at all.
  uint32_t playStart = 99, playEnd = 99;
  int opens = 0;
};

class FakeDrive : public XCDAudioDevice {
 public:
  // Keeps a reference only, so the log must outlive the drive.
  explicit FakeDrive(DriveLog& log) : m_log(log) {}
  uint32_t Stop() override { return Log("stop"); }
  uint32_t Pause() override { return Log("pause"); }
  uint32_t Resume() override { return Log("resume"); }
  uint32_t Play(uint32_t start, uint32_t end) override {
    m_log.playStart = start;
    m_log.playEnd = end;
    return Log("play");
  }
  uint32_t Status() override { return Log("status"); }
  uint32_t TrackCount() override { return 2; }
  void TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) override {
    m_log.calls.push_back("info");
    // Made-up ranges that differ by track: track 2 gives 2000 to 2500.
    start = track * 1000;
    end = track * 1000 + 500;
  }
  uint32_t Position() override { return 1234; }
  uint32_t CurrentTrack() override { return 2; }
  void Eject() override { m_log.calls.push_back("eject"); }
  void Retract() override { m_log.calls.push_back("retract"); }
  uint32_t Volume() override { return m_log.volume; }
  uint32_t SetVolume(uint32_t volume) override {
    // Kept apart from the volume in force, which a test may overwrite to feed GetVolume.
    m_log.lastSetVolume = volume;
    return m_log.volume = volume;
  }

 private:
  // Answers the state unchanged whatever the call was, so the test alone decides what XCDAudio has
  // to translate.
  uint32_t Log(const char* call) {
    m_log.calls.push_back(call);
    return m_log.state;
  }
  DriveLog& m_log;
};

class CDAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs at Open, not here, so a test can still set missing in its body.
    XCDAudio::SetOpener([this]() -> std::unique_ptr<XCDAudioDevice> {
      ++log.opens;
      if (missing) return nullptr;
      return std::make_unique<FakeDrive>(log);
    });
  }
  // The opener holds this fixture's address and must not stay installed after it. Replacing it
  // also closes a drive left open, whose stop is logged while the log still exists.
  void TearDown() override { XCDAudio::SetOpener(nullptr); }

  DriveLog log;
  bool missing = false;
};

TEST_F(CDAudioTest, WithoutADriveEveryFunctionIsNeutral) {
  missing = true;
  EXPECT_FALSE(XCDAudio::Open());
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::PlayTrack(1), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::PlayRange(0, 10), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::Stop(), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::Pause(), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::Resume(), XCDAudio::kStatusError);
  EXPECT_EQ(XCDAudio::GetTrackCount(), 0);
  EXPECT_EQ(XCDAudio::GetPosition(), 0u);
  EXPECT_EQ(XCDAudio::GetCurrentTrack(), 0);
  EXPECT_EQ(XCDAudio::GetVolume(), 0);
  EXPECT_EQ(XCDAudio::SetVolume(50), 0);
  EXPECT_FALSE(XCDAudio::Eject());
  EXPECT_FALSE(XCDAudio::Retract());
  EXPECT_FALSE(XCDAudio::Close());
  // Start at 7 to show that both are overwritten with 0 even without a drive.
  uint32_t start = 7, end = 7;
  XCDAudio::GetTrackInfo(1, start, end);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(CDAudioTest, StatesMapToFlags) {
  // The last two states are unknown to the mapping and must come out as errors.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 1}, {0xFFFFFFFF, 1}};
  ASSERT_TRUE(XCDAudio::Open());
  for (auto [state, flag] : cases) {
    log.state = state;
    EXPECT_EQ(XCDAudio::GetStatus(), flag) << state;
    EXPECT_EQ(XCDAudio::Stop(), flag) << state;
    EXPECT_EQ(XCDAudio::Pause(), flag) << state;
    EXPECT_EQ(XCDAudio::Resume(), flag) << state;
    EXPECT_EQ(XCDAudio::PlayRange(1, 2), flag) << state;
  }
}

TEST_F(CDAudioTest, PlaysATrackByItsRange) {
  ASSERT_TRUE(XCDAudio::Open());
  XCDAudio::PlayTrack(2);
  EXPECT_EQ(log.playStart, 2000u);
  EXPECT_EQ(log.playEnd, 2500u);
  // Drops the calls made for track 2, so the check below shows that track 0 never asked for its
  // range.
  log.calls.clear();
  XCDAudio::PlayTrack(0);
  EXPECT_EQ(log.playStart, 0u);
  EXPECT_EQ(log.playEnd, 0u);
  EXPECT_EQ(log.calls, std::vector<std::string>{"play"});
  EXPECT_EQ(XCDAudio::GetTrackCount(), 2);
  EXPECT_EQ(XCDAudio::GetCurrentTrack(), 2);
  EXPECT_EQ(XCDAudio::GetPosition(), 1234u);
}

TEST_F(CDAudioTest, VolumesConvertAndAreClamped) {
  ASSERT_TRUE(XCDAudio::Open());
  // What the caller asks, what the drive must receive and what comes back. Asking for 1 sends 1 *
  // 127 / 100 = 1 but answers 1 * 100 / 127 = 0; values outside 0..100 are clamped before scaling.
  const struct {
    int32_t asked;
    uint32_t drive;
    int32_t answer;
  } cases[] = {{100, 127, 100}, {50, 63, 49}, {1, 1, 0},        {0, 0, 0},
               {250, 127, 100}, {-5, 0, 0},   {32867, 127, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(XCDAudio::SetVolume(c.asked), c.answer) << c.asked;
    EXPECT_EQ(log.lastSetVolume, c.drive) << c.asked;
  }
  log.volume = 127;
  EXPECT_EQ(XCDAudio::GetVolume(), 100);
  log.volume = 64;
  // 64 * 100 / 127 is 50.39, rounded down.
  EXPECT_EQ(XCDAudio::GetVolume(), 50);
}

TEST_F(CDAudioTest, OpensOnceAndClosesOnce) {
  ASSERT_TRUE(XCDAudio::Open());
  ASSERT_TRUE(XCDAudio::Open());
  EXPECT_EQ(log.opens, 1);
  EXPECT_TRUE(XCDAudio::Eject());
  EXPECT_TRUE(XCDAudio::Retract());
  EXPECT_TRUE(XCDAudio::Close());
  // Close stops the drive before deleting it; the second Open added no call.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"eject", "retract", "stop"}));
  EXPECT_FALSE(XCDAudio::Close());
}

}  // namespace

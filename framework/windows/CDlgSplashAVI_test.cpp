/*
 * Drives the splash dialog and the About box on a headless host with a scripted clock, mouse and
 * keyboard, and checks how each run ends. The fixture puts a fake decoder behind the movie player,
 * so a test shapes the video by changing the fields of one shared movie record. DoModal blocks
 * until the dialog closes, so a test queues its waits and actions on the host first and reads
 * results, clock and recorded rectangles afterwards. One test swaps in the real movie decoders and
 * plays a file it has just written.
 */
#include "framework/windows/CDlgSplashAVI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "framework/windows/CDlgAbout.h"
#include "platform/HostPaths.h"
#include "platform/MessageBox.h"
#include "platform/MovieWindow.h"
#include "platform/Palette.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

using platform::HeadlessHost;
using platform::MouseButton;

// A movie of a given length whose pictures are one colour; it opens only
// files that exist.
struct FakeMovie {
  int64_t lengthMs = 2000;
  int64_t lengthWhilePlaying = -1;  // the length it claims once it shows pictures (-1: the same)
  int64_t failAtMs = -1;            // the time from which pictures fail
  platform::Size size{320, 240};
  uint8_t color = 7;
  int opened = 0;
};

// Holds the movie by reference, so a change a test makes to the record is seen by a decoder that
// is already open.
class FakeDecoder : public platform::MovieDecoder {
 public:
  explicit FakeDecoder(FakeMovie& movie) : m_movie(movie) {}
  bool Open(const std::string& hostPath, std::string& error) override {
    if (!std::ifstream(hostPath).good()) {
      error = "no such movie";
      return false;
    }
    ++m_movie.opened;
    m_open = true;
    return true;
  }
  platform::Size GetSize() const override { return m_movie.size; }
  // The answer can change once GetFrame has been called: with lengthMs 1000 and lengthWhilePlaying
  // 100000000 it is 1000 before the first picture and 100000000 after it.
  int64_t GetLengthMs() const override {
    return m_movie.lengthWhilePlaying >= 0 && m_shown ? m_movie.lengthWhilePlaying : m_movie.lengthMs;
  }
  bool GetFrame(int64_t ms, platform::PixelBuffer& frame) override {
    // Set before the failure check, so a picture that fails also switches the length.
    m_shown = true;
    if (m_movie.failAtMs >= 0 && ms >= m_movie.failAtMs) return false;
    frame = platform::PixelBuffer(m_movie.size);
    for (int y = 0; y < frame.Height(); ++y) std::fill_n(frame.Row(y), frame.Width(), m_movie.color);
    return true;
  }

 private:
  FakeMovie& m_movie;
  bool m_open = false;
  bool m_shown = false;
};

// Records what the player reports on its way to the dialog.
class RecordingSplash : public CDlgSplashAVI {
 public:
  // The rectangle is taken before the base class handles the notification. The player must exist
  // by then, as it is used without a check.
  void OnSize(platform::WindowHandle window) override {
    rects.push_back(GetPlayer()->GetRect());
    CDlgSplashAVI::OnSize(window);
  }
  // The base class is not called, so an error is only collected for the test to read.
  void OnError(const XString& text) override { errors.push_back(text.c_str()); }
  std::vector<platform::Rect> rects;
  std::vector<std::string> errors;
};

class SplashTest : public ::testing::Test {
 protected:
  SplashTest() : main(platform::TestWindow::Main()) {
    // The factory captures the fixture and reads the movie when a decoder is made, so a test may
    // still change the movie after construction, up to DoModal and beyond. The former factory is
    // kept for the destructor.
    previous = platform::SetMovieDecoderFactory([this] { return std::make_unique<FakeDecoder>(movie); });
    std::ofstream(temp.HostPath() + "/Logo.avi") << "movie";
    splash.SetVideoPath((temp / "Logo.avi").c_str());
  }
  // The installed factory points into this fixture and must not outlive it. Restoring also undoes
  // the factories that single tests install.
  ~SplashTest() override { platform::SetMovieDecoderFactory(previous); }
  HeadlessHost& Host() { return session.Host(); }
  uint64_t Now() { return session.Clock().NowMilliseconds(); }
  // The movie window, once the player has made it.
  platform::WindowHandle MovieWindow() {
    return splash.GetPlayer() && splash.GetPlayer()->GetMovieWindow()
               ? splash.GetPlayer()->GetMovieWindow()->GetWindow()
               : platform::kNoWindow;
  }

  // Members are built in this order and destroyed in reverse, so the session exists before the
  // window and the dialog and goes after them.
  platform::HeadlessSession session;
  platform::TempFolder temp;
  platform::TestWindow main;
  FakeMovie movie;
  platform::MovieDecoderFactory previous;
  RecordingSplash splash;
};

TEST_F(SplashTest, TheVideoPlaysCentredToItsEnd) {
  uint8_t shown = 0;
  bool started = false;
  // These steps only queue up here; they run while DoModal below pumps the host. At 1000 ms the
  // 2000 ms video is halfway through.
  Host().Wait(1000);
  Host().Do([&] {
    shown = platform::Session::Get().Windows().Buffer()->At(320, 240);
    started = splash.IsStarted();
  });
  EXPECT_EQ(splash.DoModal(), platform::IDOK);
  EXPECT_TRUE(started);
  EXPECT_EQ(shown, 7);
  EXPECT_GE(Now(), 2000u);
  EXPECT_LT(Now(), 3000u);
  ASSERT_FALSE(splash.rects.empty());
  // The 320 by 240 picture has its middle at (320, 240): 320 - 160 = 160 and 240 - 120 = 120 give
  // the top left corner. The pixel sampled above is that same middle point.
  EXPECT_EQ(splash.rects.back(), (platform::Rect{160, 120, 480, 360}));
  // Player and callback are gone with the dialog.
  EXPECT_EQ(splash.GetPlayer(), nullptr);
  EXPECT_EQ(GetCurrentAVICallback(), nullptr);
  EXPECT_FALSE(platform::IsWindow(splash.GetSafeHwnd()));
}

TEST_F(SplashTest, ClicksAndKeysOnTheVideoAbortIt) {
  struct Case {
    const char* what;
    std::function<void(HeadlessHost&)> input;
  } cases[] = {
      {"left press", [](HeadlessHost& h) { h.Press(MouseButton::left); }},
      {"left release", [](HeadlessHost& h) { h.Release(MouseButton::left); }},
      {"right press", [](HeadlessHost& h) { h.Press(MouseButton::right); }},
      {"middle press", [](HeadlessHost& h) { h.Press(MouseButton::middle); }},
      {"middle release", [](HeadlessHost& h) { h.Release(MouseButton::middle); }},
      {"key down", [](HeadlessHost& h) { h.KeyDown(platform::VK_ESCAPE); }},
      {"key up", [](HeadlessHost& h) { h.KeyUp(platform::VK_SPACE); }},
  };
  for (const Case& c : cases) {
    RecordingSplash dialog;
    dialog.SetVideoPath((temp / "Logo.avi").c_str());
    // The clock runs on from case to case, so each run is measured from its own start.
    const uint64_t start = Now();
    // The point lies inside the centred picture, which spans 160 to 480 across and 120 to 360
    // down, so the clicks land on the video.
    Host().MoveMouse({300, 200});
    Host().Wait(500);
    c.input(Host());
    EXPECT_EQ(dialog.DoModal(), 0) << c.what;
    // Input comes after 500 ms, so an end within 1000 ms can only be the abort, not the end of the
    // 2000 ms video.
    EXPECT_LT(Now() - start, 1000u) << c.what;
    while (!Host().ScriptDone()) platform::Session::Get().PumpHost(true, -1);
    // The script may still hold steps when the dialog closes. The loop above finishes them and
    // this empties the queue, so that no leftover message reaches the next case's dialog.
    platform::DrainMessages();
  }
}

TEST_F(SplashTest, OtherMessagesOnTheVideoDoNotAbortIt) {
  std::vector<uint32_t> aborted, passed;
  Host().Wait(300);
  Host().Do([&] {
    const platform::WindowHandle video = MovieWindow();
    // A right release, double clicks and clicks on the right of the frame go on.
    for (uint32_t message : {platform::WM_RBUTTONUP, platform::WM_LBUTTONDBLCLK, platform::WM_RBUTTONDBLCLK,
                             platform::WM_MBUTTONDBLCLK, 0x00A4u, 0x00A5u, platform::WM_MOUSEMOVE}) {
      // SendMessage returns after the message has been handled, so IsEnded can be asked at once.
      // The messages that must pass come first, because the dialog has to be still running when
      // each is tried.
      platform::SendMessage(video, message, 0, 0);
      (splash.IsEnded() ? aborted : passed).push_back(message);
    }
    // A press on the frame does abort.
    platform::SendMessage(video, 0x00A1, 0, 0);
    if (splash.IsEnded()) aborted.push_back(0x00A1);
  });
  EXPECT_EQ(splash.DoModal(), 0);
  EXPECT_EQ(passed.size(), 7u);
  EXPECT_EQ(aborted, (std::vector<uint32_t>{0x00A1}));
}

TEST_F(SplashTest, ASecondSizeNotificationCentresTheVideoAgain) {
  Host().Wait(300);
  Host().Do([&] {
    platform::MoveWindow(MovieWindow(), {0, 0, 320, 240}, false);
    // Posted rather than sent, so the dialog handles it on a later turn of its loop; the second
    // wait leaves time for that before the abort.
    platform::PostMessage(splash.GetPlayer()->GetNotifyWindow()->GetWindow(), platform::MCIWNDM_NOTIFYSIZE,
                          MovieWindow(), 0);
  });
  Host().Wait(300);
  Host().Do([&] { splash.OnAbort(); });
  EXPECT_EQ(splash.DoModal(), 0);
  // One notification comes from the start of the video and at least one from the message posted
  // above.
  ASSERT_GE(splash.rects.size(), 2u);
  EXPECT_EQ(splash.rects.back(), (platform::Rect{160, 120, 480, 360}));
}

TEST_F(SplashTest, AVideoThatCannotPlayEndsTheSplashAtOnce) {
  splash.SetVideoPath((temp / "Missing.avi").c_str());
  EXPECT_EQ(splash.DoModal(), 0);
  // No time may pass at all: the dialog has to give up before the scripted clock moves.
  EXPECT_EQ(Now(), 0u);
  EXPECT_EQ(splash.GetPlayer(), nullptr);
  EXPECT_EQ(GetCurrentAVICallback(), nullptr);

  // Without movie playback there is no player window at all.
  platform::SetMovieDecoderFactory({});
  RecordingSplash without;
  without.SetVideoPath((temp / "Logo.avi").c_str());
  EXPECT_EQ(without.DoModal(), 0);
  EXPECT_EQ(Now(), 0u);
}

TEST_F(SplashTest, PicturesThatFailStopTheVideo) {
  // Pictures before 500 ms succeed, so the failure hits a video that is already playing, and the
  // run must end before its 2000 ms are over.
  movie.failAtMs = 500;
  EXPECT_NE(splash.DoModal(), CDialog::kFailed);
  EXPECT_LT(Now(), 1500u);
  ASSERT_FALSE(splash.errors.empty());
  EXPECT_NE(splash.errors[0].find("cannot be played"), std::string::npos);
}

TEST_F(SplashTest, AVideoThatNeverEndsIsEndedPastItsLength) {
  movie.lengthMs = 1000;
  // The decoder claims the huge length only after its first picture, so the dialog has to go by
  // the 1000 ms it was told at the start, plus kOverrunMs.
  movie.lengthWhilePlaying = 100000000;
  EXPECT_EQ(splash.DoModal(), 0);
  EXPECT_GE(Now(), 1000u + CDlgSplashAVI::kOverrunMs);
  EXPECT_LT(Now(), 1000u + CDlgSplashAVI::kOverrunMs + 1000u);
}

TEST_F(SplashTest, QuittingDuringTheSplashEndsItAndQuitsLater) {
  Host().Wait(300);
  Host().Do([] { platform::PostQuitMessage(3); });
  EXPECT_EQ(splash.DoModal(), platform::IDCANCEL);
  platform::Message m;
  // GetMessage answers false for a quit message. Finding it here with its code 3 shows that the
  // dialog's own loop did not swallow it.
  EXPECT_FALSE(platform::GetMessage(m));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(SplashTest, TheMovieLibraryPlaysARealVideoToItsEnd) {
  platform::RgbImage green;
  green.width = 64;
  green.height = 48;
  for (int i = 0; i < 64 * 48; ++i) green.rgb.insert(green.rgb.end(), {0, 255, 0});
  std::string error;
  // Fifteen pictures at ten a second last about 1500 ms, which the time bounds below allow for;
  // the sample at 700 ms falls in the middle.
  ASSERT_TRUE(platform::WriteAviMovie(temp.HostPath() + "/Real.avi",
                                      std::vector<platform::RgbImage>(15, green), 10, error))
      << error;
  // Replaces the fake factory of the fixture, which would paint its one colour whatever the file
  // holds.
  platform::InstallMovieDecoders();
  splash.SetVideoPath((temp / "Real.avi").c_str());
  uint8_t shown = 0;
  Host().Wait(700);
  Host().Do([&] { shown = platform::Session::Get().Windows().Buffer()->At(320, 240); });
  EXPECT_EQ(splash.DoModal(), platform::IDOK);
  EXPECT_GE(Now(), 1400u);
  EXPECT_LT(Now(), 2500u);
  platform::PaletteEntry entry{};
  // The screen buffer holds palette indexes, so the sampled byte is looked up in the system
  // palette before it is compared with green.
  platform::GetSystemPaletteEntries(shown, 1, &entry);
  EXPECT_EQ(entry, (platform::PaletteEntry{0, 255, 0, 0}));
  // 64 by 48 about the middle (320, 240): 320 - 32 = 288 and 240 - 24 = 216, up to 352 and 264.
  EXPECT_EQ(splash.rects.back(), (platform::Rect{288, 216, 352, 264}));
}

TEST_F(SplashTest, TheAboutBoxShowsTheNameAndVersion) {
  // The answer is queued beforehand, because the message box waits for one inside DoModal.
  Host().AnswerMessageBox(platform::IDOK);
  CDlgAbout about;
  EXPECT_EQ(about.DoModal(), platform::IDOK);
  ASSERT_EQ(Host().MessageBoxes().size(), 1u);
  const auto& box = Host().MessageBoxes()[0];
  EXPECT_EQ(box.caption, "About Brisko");
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Brisko Version 1.0");
  // The mask leaves only the button set, so an icon flag does not matter here.
  EXPECT_EQ(box.type & platform::MB_TYPEMASK, platform::MB_OK);
}

}  // namespace

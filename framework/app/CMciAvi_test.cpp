/*
 * Runs the movie back end against a headless window session, with a simulated clock and decoders
 * that follow a script. The fixture installs the decoder, the back end and a recording sound
 * service, writes small movie files, and puts the former ones back at the end. A test makes a view
 * that passes its messages to the players, starts a movie, lets time go by with Run, and compares
 * the logged events, sound switches and palettes. A second fixture brings back the platform's own
 * decoders for files that are broken.
 */
#include "framework/app/CMciAvi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppTesting.h"
#include "framework/app/XChannelMediaServices.h"
#include "framework/app/XMediaServices.h"
#include "framework/media/CNoSound.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/XMovie.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/MovieWindow.h"
#include "platform/Palette.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

// A movie of a length whose pictures are one colour; files that do not
// exist or hold "damaged" are refused, and pictures fail from failAtMs.
struct MovieScript {
  // The length in simulated time; a file whose text holds "short" gets half of it, 500 ms by
  // default.
  int64_t lengthMs = 1000;
  // A negative value means that no picture fails.
  int64_t failAtMs = -1;
  platform::Size size{80, 60};
  std::vector<platform::PaletteEntry> shownIn;  // entry 11 of the palette at each picture
};

class ScriptedDecoder : public platform::MovieDecoder {
 public:
  explicit ScriptedDecoder(MovieScript& script) : m_script(script) {}
  bool Open(const std::string& hostPath, std::string& error) override {
    std::ifstream in(hostPath);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // An opened but empty file passes this test; a missing one does not.
    if (!in.good() && text.empty()) return false;
    if (text.find("damaged") != std::string::npos) {
      error = "damaged";
      return false;
    }
    m_length = text.find("short") != std::string::npos ? m_script.lengthMs / 2 : m_script.lengthMs;
    return true;
  }
  platform::Size GetSize() const override { return m_script.size; }
  int64_t GetLengthMs() const override { return m_length; }
  bool GetFrame(int64_t ms, platform::PixelBuffer& frame) override {
    if (m_script.failAtMs >= 0 && ms >= m_script.failAtMs) return false;
    platform::PaletteEntry entries[platform::kPaletteSize];
    platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries);
    // Entry 11 tells the palettes apart: the movie's own colours have (0, 0, 51) there.
    m_script.shownIn.push_back(entries[11]);
    frame = platform::PixelBuffer(m_script.size);
    return true;
  }

 private:
  MovieScript& m_script;
  int64_t m_length = 0;
};

// Records the sound device's activation.
class RecordingMedia : public ZSilentMedia {
 public:
  void ActivateDevice(bool active) override { calls.push_back(active); }
  std::vector<bool> calls;
};

// Logs the events of its back end.
class LoggingMovie : public XMovie {
 public:
  using XMovie::XMovie;
  int OnEvent(int code) override {
    events.push_back(code);
    return code;
  }
  // The cast holds because the fixture makes CMciAvi the back end maker before a movie is made.
  CMciAvi& Player() const { return *static_cast<CMciAvi*>(GetBackEnd()); }
  std::vector<int> events;
};

class MciAviTest : public ::testing::Test {
 protected:
  MciAviTest() {
    previousDecoders =
        platform::SetMovieDecoderFactory([this] { return std::make_unique<ScriptedDecoder>(script); });
    // Install leaves an existing maker alone, so the old one is taken out first, and kept for the
    // destructor.
    previousMaker = XMovie::SetBackEndMaker(nullptr);
    CMciAvi::Install();
    previousMedia = XMediaServices::Install(&media);
    // 1.avi runs the full 1000 ms and 2.avi 500 ms; bad.avi is refused by the decoder.
    std::ofstream(temp.HostPath() + "/1.avi") << "movie";
    std::ofstream(temp.HostPath() + "/2.avi") << "short movie";
    std::ofstream(temp.HostPath() + "/bad.avi") << "damaged";
    XMovie::SetMovieFolder(temp.Path().c_str());
  }
  ~MciAviTest() override {
    XMovie::SetMovieFolder("");
    XMediaServices::Install(previousMedia);
    XMovie::SetBackEndMaker(previousMaker);
    platform::SetMovieDecoderFactory(previousDecoders);
  }

  // A view that hands its messages to the players first, as the shell's does.
  std::unique_ptr<platform::TestWindow> MakeView(platform::WindowSpec spec = platform::TestWindow::Main()) {
    auto view = std::make_unique<platform::TestWindow>(spec);
    platform::WindowHandle handle = view->Handle();
    view->SetHandler(
        [handle](uint32_t m, platform::WParam w, platform::LParam l) -> std::optional<platform::LResult> {
          MciDispatchViewMessage(handle, m, w, l);
          return std::nullopt;
        });
    return view;
  }
  // Time goes by and the messages are dispatched.
  void Run(uint32_t ms) {
    // Time moves in steps of 10 ms, with the messages of a step dispatched before the next. The
    // limit of 100 messages a step keeps a window that goes on posting from hanging the test.
    for (uint32_t t = 0; t < ms; t += 10) {
      session.Clock().Advance(10);
      platform::Message m;
      for (int n = 0; n < 100 && platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE);
           ++n)
        platform::DispatchMessage(m);
    }
  }
  // A size left at (0, 0) makes the player use the natural size, and the position is (10, 20)
  // throughout.
  std::unique_ptr<LoggingMovie> Movie(int id, platform::WindowHandle view, uint32_t flags = 0,
                                      XPoint size = XPoint()) {
    return std::make_unique<LoggingMovie>(id, view, XPoint(10, 20), size, flags);
  }

  // Declared first and so destroyed last, after the other members of the fixture.
  platform::HeadlessSession session;
  platform::TempFolder temp;
  MovieScript script;
  RecordingMedia media;
  XMediaServices* previousMedia = nullptr;
  platform::MovieDecoderFactory previousDecoders;
  XMovie::BackEndMaker previousMaker;
};

TEST_F(MciAviTest, AMoviePlaysToItsEndWithTheSoundDeviceOff) {
  auto view = MakeView();
  auto movie = Movie(1, view->Handle());
  EXPECT_EQ(movie->GetSize(), XPoint(80, 60));  // (0, 0): the natural size
  EXPECT_TRUE(media.calls.empty());
  movie->Play();
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_EQ(movie->events, std::vector<int>{XMovie::kStarted});
  EXPECT_EQ(media.calls, std::vector<bool>{false});
  const platform::WindowHandle window = movie->Player().GetMovieWindow()->GetWindow();
  EXPECT_EQ(platform::GetParent(window), view->Handle());
  EXPECT_TRUE(platform::IsWindowVisible(window));
  EXPECT_EQ(platform::ScreenToClient(view->Handle(), platform::GetWindowRect(window).TopLeft()),
            (platform::Point{10, 20}));
  // 500 ms is half of the movie; the 700 ms below bring the time to 1200, past the end at 1000.
  Run(500);
  EXPECT_TRUE(movie->IsPlaying());
  Run(700);
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(movie->events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
  // On again at the end, though the movie stays open for another play.
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
  // The end of the play released the sound hold, so closing must not switch the device on a second
  // time.
  movie.reset();
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
}

TEST_F(MciAviTest, AStoppedMovieIsToldOnceAndTheLateNoticeChangesNothing) {
  auto view = MakeView();
  auto movie = Movie(1, view->Handle(), 0, XPoint(40, 30));
  EXPECT_EQ(movie->GetSize(), XPoint(40, 30));
  movie->Play();
  Run(100);
  movie->Play();  // while playing: nothing
  movie->Stop();
  // The first Stop has cleared the playing state, so this one sends no second kStopped.
  movie->Stop();
  Run(2000);  // the aborted notice arrives
  EXPECT_EQ(movie->events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));  // on again at the stop
  // Rewound, it plays again from the start, to its end.
  movie->Rewind();
  EXPECT_EQ(movie->Player().GetMovieWindow()->GetPosition(), 0);
  movie->Play();
  Run(1200);
  EXPECT_EQ(movie->events,
            (std::vector<int>{XMovie::kStarted, XMovie::kStopped, XMovie::kStarted, XMovie::kStopped}));
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true, false, true}));  // off for each play only
}

TEST_F(MciAviTest, TwoPlayersInOneViewAreToldApart) {
  auto view = MakeView();
  auto longer = Movie(1, view->Handle());
  auto shorter = Movie(2, view->Handle());
  const uint16_t a = longer->Player().GetDeviceId(), b = shorter->Player().GetDeviceId();
  EXPECT_NE(a, b);
  EXPECT_EQ(MciFindPlayer(view->Handle(), a), &longer->Player());
  EXPECT_EQ(MciFindPlayer(view->Handle(), b), &shorter->Player());
  EXPECT_EQ(MciGetPlayers(view->Handle()).size(), 2u);
  // Both hold the sound off, but the device hears a single call because only the first hold
  // switches it.
  longer->Play();
  shorter->Play();
  // A notice for a device the view has not is ignored.
  const uint16_t stranger = static_cast<uint16_t>(std::max(a, b) + 1);
  platform::SendMessage(view->Handle(), platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, stranger);
  // The short movie ends at 500 ms and the long one at 1000, so at 700 exactly one still runs; the
  // next 500 ms end the other.
  Run(700);
  EXPECT_TRUE(longer->IsPlaying());
  EXPECT_FALSE(shorter->IsPlaying());
  EXPECT_EQ(media.calls, std::vector<bool>{false});  // one still plays
  Run(500);
  EXPECT_FALSE(longer->IsPlaying());
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
  shorter.reset();
  EXPECT_EQ(MciGetPlayers(view->Handle()).size(), 1u);
  longer.reset();
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
  EXPECT_TRUE(MciGetPlayers(view->Handle()).empty());
}

TEST_F(MciAviTest, AMovieThatCannotBeOpenedRaisesItsException) {
  auto view = MakeView();
  try {
    // No 7.avi was written, so Open stops at its file check, before a movie window is made.
    Movie(7, view->Handle());
    ADD_FAILURE() << "a missing movie opened";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, -1);
  }
  try {
    // This file exists but the decoder refuses it: kInvalidFile, which becomes hardIO.
    LoggingMovie movie((temp / "bad.avi").c_str(), view->Handle(), XPoint(), XPoint(), 0);
    ADD_FAILURE() << "a damaged movie opened";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
  }
  // An auto-delete player that cannot open throws and deletes nothing.
  EXPECT_THROW(new CMciAvi((temp / "bad.avi").c_str(), view->Handle(), XPoint(), XPoint(), 0, nullptr, true),
               CFileException);
  // Without a decoder no movie window can be made. 1.avi exists, so the exception comes from the
  // missing device and not from the file.
  platform::SetMovieDecoderFactory({});
  EXPECT_THROW(Movie(1, view->Handle()), CNotSupportedException);
  // After all these failures no player is left in the table and the sound was not touched.
  EXPECT_TRUE(MciGetPlayers(view->Handle()).empty());
  EXPECT_TRUE(media.calls.empty());
}

TEST_F(MciAviTest, OpenErrorsBecomeTheirExceptions) {
  EXPECT_NO_THROW(CMciAvi::ThrowMciError(0));
  EXPECT_THROW(CMciAvi::ThrowMciError(CMciAvi::kOutOfMemory), CMemoryException);
  EXPECT_THROW(CMciAvi::ThrowMciError(CMciAvi::kUnsupportedFunction), CNotSupportedException);
  EXPECT_THROW(CMciAvi::ThrowMciError(CMciAvi::kDeviceNotInstalled), CNotSupportedException);
  // The last two have no case of their own in ThrowMciError and show that its default is hardIO.
  for (const auto& [error, cause] : {std::pair{CMciAvi::kFileNotFound, CFileException::fileNotFound},
                                     std::pair{CMciAvi::kDeviceNotReady, CFileException::hardIO},
                                     std::pair{CMciAvi::kInvalidFile, CFileException::hardIO}}) {
    try {
      CMciAvi::ThrowMciError(error);
      ADD_FAILURE() << error;
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, cause) << error;
    }
  }
}

TEST_F(MciAviTest, APictureThatFailsEndsThePlayInsteadOfHanging) {
  script.failAtMs = 300;
  auto view = MakeView();
  auto movie = Movie(1, view->Handle());
  movie->Play();
  // 600 ms is past the failure at 300 but short of the normal end at 1000, so only the failed
  // picture can have ended the play.
  Run(600);
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(movie->events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
}

TEST_F(MciAviTest, AMovieInItsOwnColoursGivesThePaletteBackAfterwards) {
  // Own colours take effect only with a back end that holds a palette; without one, PlayAt leaves
  // the palette alone.
  apptest::TestBackEnd backEnd;
  // One colour in all entries makes entry 11 easy to tell: red 200 is the program's, red 0 with
  // blue 51 the movie's.
  std::vector<XColor> program(XColorTable::kMaxEntries, XColor(200, 100, 50));
  backEnd.SetPalette(program.data(), XColorTable::kMaxEntries, true);
  auto view = MakeView();
  auto own = Movie(1, view->Handle(), XMovie::kOwnPalette);
  EXPECT_EQ(own->Player().GetPaletteMode(), 0u);
  own->Play();
  Run(200);
  ASSERT_FALSE(script.shownIn.empty());
  EXPECT_EQ(script.shownIn.back().blue, 51);  // the movie's own colours while it plays
  Run(1000);
  platform::PaletteEntry entries[platform::kPaletteSize];
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries);
  EXPECT_EQ(entries[11].red, 200);  // the program's again
  // A movie in the program's colours leaves the palette alone.
  const size_t changes = backEnd.palettes.size();
  script.shownIn.clear();
  auto plain = Movie(2, view->Handle());
  EXPECT_EQ(plain->Player().GetPaletteMode(), CMciAvi::kRealizeInBackground | CMciAvi::kApplicationPalette);
  plain->Play();
  Run(700);
  EXPECT_EQ(backEnd.palettes.size(), changes);
  ASSERT_FALSE(script.shownIn.empty());
  EXPECT_EQ(script.shownIn.back().red, 200);
}

TEST_F(MciAviTest, AViewThatGoesClosesItsPlayers) {
  auto view = MakeView();
  auto movie = Movie(1, view->Handle());
  movie->Play();
  // Destroying the view sends WM_DESTROY, which closes the player. The movie object still owns it,
  // so it can be asked afterwards, and its device id is back to 0.
  view.reset();
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(movie->Player().GetDeviceId(), 0);
  EXPECT_EQ(movie->events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
}

TEST_F(MciAviTest, AnAutoDeletePlayerGoesWhenItsPlayEnds) {
  auto view = MakeView();
  // No unique_ptr here: the player deletes itself at the end of its play, so the pointer must not
  // be used after Run. The table is asked by view instead.
  auto* player = new CMciAvi((temp / "1.avi").c_str(), view->Handle(), XPoint(), XPoint(), 0, nullptr, true);
  player->Play();
  EXPECT_EQ(MciGetPlayers(view->Handle()).size(), 1u);
  Run(1200);  // the sanitizer build sees a leak or a double delete
  EXPECT_TRUE(MciGetPlayers(view->Handle()).empty());
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
}

TEST_F(MciAviTest, TheViewTableHoldsFiveViewsAndFreesAViewsEntryWithItsLastPlayer) {
  platform::TestWindow frame(platform::TestWindow::Main());
  std::vector<std::unique_ptr<platform::TestWindow>> views;
  std::vector<std::unique_ptr<LoggingMovie>> movies;
  // One view more than the table holds: the first five take the entries, and the sixth movie opens
  // without one.
  for (int i = 0; i < kMciViews + 1; ++i) {
    views.push_back(MakeView(platform::TestWindow::Child(frame, {0, 0, 100, 100})));
    movies.push_back(Movie(1, views.back()->Handle()));
  }
  EXPECT_TRUE(MciGetPlayers(views[kMciViews]->Handle()).empty());  // no room: plays unrouted
  // Its view has no other player, so the entry becomes free and the sixth view can take it.
  movies[0].reset();
  auto late = Movie(2, views[kMciViews]->Handle());
  // One and not two: the earlier movie of this view was refused at its opening and is not entered
  // later.
  EXPECT_EQ(MciGetPlayers(views[kMciViews]->Handle()).size(), 1u);
}

// A device that logs what it is told of its activation.
class ActivationLog : public CNoSound {
 public:
  int32_t OnActivate(bool active) override {
    calls.push_back(active);
    return 0;
  }
  std::vector<bool> calls;
};

TEST_F(MciAviTest, APlayingMovieHoldsTheChannelsDeviceInactiveUntilItEnds) {
  ActivationLog device;
  CSoundDevice* previousDevice = CSoundChannel::GetStaticSoundDevice();
  const bool wasActive = CSoundDevice::IsActive();
  CSoundChannel::SetStaticSoundDevice(&device);
  // Replaces the recording service with the one that drives the sound channels, so the hold
  // reaches a device. The fixture's destructor puts the former service back.
  XMediaServices::Install(&XChannelMediaServices::Get());
  CSoundDevice::Activate(&device, true);  // the program is in front
  // Drops the call made by the activation above, so the log starts with the movie.
  device.calls.clear();
  auto view = MakeView();
  auto movie = Movie(1, view->Handle());
  EXPECT_TRUE(CSoundDevice::IsActive());
  movie->Play();
  EXPECT_FALSE(CSoundDevice::IsActive());
  Run(1200);
  ASSERT_FALSE(movie->IsPlaying());
  // The pane keeps its movie; the program's sounds play again all the same.
  EXPECT_TRUE(CSoundDevice::IsActive());
  EXPECT_EQ(device.calls, (std::vector<bool>{false, true}));
  // A second play on the same open movie takes a hold of its own, this time released by Stop
  // instead of by the end.
  movie->Rewind();
  movie->Play();
  EXPECT_FALSE(CSoundDevice::IsActive());
  movie->Stop();
  EXPECT_TRUE(CSoundDevice::IsActive());
  movie.reset();
  EXPECT_TRUE(CSoundDevice::IsActive());
  EXPECT_EQ(device.calls, (std::vector<bool>{false, true, false, true}));
  // The device is a local of this test and must be out of use before it goes.
  CSoundDevice::Activate(nullptr, wasActive);
  CSoundChannel::SetStaticSoundDevice(previousDevice);
}

// Files of the movie library that are no movies, or broken ones.
class MciAviLibraryTest : public MciAviTest {
 protected:
  MciAviLibraryTest() {
    // The base fixture has just installed the scripted decoder; it is taken out so that the
    // platform's own decoders read the files. The base destructor restores what was there before
    // both.
    platform::SetMovieDecoderFactory({});
    platform::InstallMovieDecoders();
    std::vector<platform::RgbImage> frames(10);
    for (size_t i = 0; i < frames.size(); ++i) {
      frames[i].width = 32;
      frames[i].height = 24;
      // Ten grey pictures from 0 to 180, so the values stay within a byte.
      frames[i].rgb.assign(32 * 24 * 3, uint8_t(i * 20));
    }
    std::string error;
    EXPECT_TRUE(platform::WriteAviMovie(temp.HostPath() + "/good.avi", frames, 10, error)) << error;
    std::ifstream in(temp.HostPath() + "/good.avi", std::ios::binary);
    movie.assign(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(temp.HostPath() + "/" + name, std::ios::binary) << bytes;
  }
  std::string movie;
};

TEST_F(MciAviLibraryTest, BrokenFilesRaiseTheirExceptionAndNeverHang) {
  std::string noise(8192, '\0');
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (char& c : noise) c = char((seed = seed * 1103515245 + 12345) >> 16);
  std::string garbled = movie;
  // The first 400 bytes stay as they are; after them every seventh byte is changed.
  for (size_t i = 400; i < garbled.size(); i += 7) garbled[i] ^= 0x5A;
  Put("zero.avi", "");
  Put("noise.avi", noise);
  Put("header.avi", movie.substr(0, 12));
  Put("cut.avi", movie.substr(0, movie.size() / 3));
  Put("garbled.avi", garbled);
  // Opening a pipe without a writer for reading can block for good, so this entry shows that the
  // open does not wait on it.
  ASSERT_EQ(::mkfifo((temp.HostPath() + "/fifo.avi").c_str(), 0666), 0);
  std::filesystem::create_directory(temp.HostPath() + "/folder.avi");
  auto view = MakeView();
  // Only the missing file fails the check for existence. The pipe and the folder do exist, so they
  // get as far as the movie window and end as hardIO like the broken files.
  for (const auto& [name, cause] :
       {std::pair{"missing.avi", CFileException::fileNotFound}, std::pair{"zero.avi", CFileException::hardIO},
        std::pair{"noise.avi", CFileException::hardIO}, std::pair{"header.avi", CFileException::hardIO},
        std::pair{"cut.avi", CFileException::hardIO}, std::pair{"garbled.avi", CFileException::hardIO},
        std::pair{"fifo.avi", CFileException::hardIO}, std::pair{"folder.avi", CFileException::hardIO}}) {
    try {
      LoggingMovie m((temp / name).c_str(), view->Handle(), XPoint(), XPoint(), 0);
      ADD_FAILURE() << name << " opened";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, cause) << name;
    }
    // Checked after each file, so a mapping left behind is reported with the name of the file that
    // caused it.
    EXPECT_FALSE(platform::IsMovieLibraryMapped()) << name;
  }
  EXPECT_TRUE(MciGetPlayers(view->Handle()).empty());
  EXPECT_TRUE(media.calls.empty());
}

TEST_F(MciAviLibraryTest, AMovieCutNearItsEndPlaysWhatItHoldsAndStops) {
  // Ten bytes are missing at the end, so the file still opens with its full picture size.
  Put("end.avi", movie.substr(0, movie.size() - 10));
  auto view = MakeView();
  {
    LoggingMovie m((temp / "end.avi").c_str(), view->Handle(), XPoint(), XPoint(), 0);
    EXPECT_EQ(m.GetSize(), XPoint(32, 24));
    m.Play();
    Run(3000);
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_EQ(m.events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
  }
  // Checked after the block, since the movie and its player must be gone before the mapping can
  // be.
  EXPECT_FALSE(platform::IsMovieLibraryMapped());
  EXPECT_EQ(media.calls, (std::vector<bool>{false, true}));
}

}  // namespace

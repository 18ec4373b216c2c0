/*
 * Runs movie panes against a fake back end that records the path, position and calls of a movie. A
 * test makes a pane, gives it an XPaneMovie bound to that same pane, drives the pane, then checks
 * what reached the back end and which events came up to the pane. The movie holds a reference to
 * its pane, so the pane has to exist before its movie is made.
 */
#include "framework/panes/XMoviePane.h"

#include <gtest/gtest.h>

#include "framework/media/MovieTesting.h"
#include "framework/panes/ControlTesting.h"

using namespace panes_testing;

namespace {

// Logs the events that reach it.
class LoggingMoviePane : public XMoviePane {
 public:
  using XMoviePane::XMoviePane;
  void OnMovieEvent(int code) override { events.push_back(code); }
  std::vector<int> events;
};

// The panes under test are locals of each test, so they are gone before root and holder, which
// delete the children they still have.
class MoviePaneTest : public ControlTest {
 protected:
  ScopedFakeMovies movies{XPoint(64, 48)};
  XPane holder{XMakeCode("Hold"), &root, XRect(10, 20, 300, 300)};
};

TEST_F(MoviePaneTest, AMovieOfThePaneTakesItsPlaceAndSize) {
  LoggingMoviePane pane(XMakeCode("Mov1"), &holder, XRect(5, 6, 105, 86));
  pane.SetMovie(std::make_unique<XPaneMovie>(3, pane, 0));
  EXPECT_EQ(movies.LastPath(), "3.avi");
  EXPECT_EQ(pane.GetMovie()->GetSize(), XPoint(100, 80));
  // The holder stands at (10, 20), so the pane's (5, 6) is (15, 26) in the window; moved to (0,
  // 0), the pane lies on the holder's own corner.
  EXPECT_EQ(movies.Last()->GetPosition(), XPoint(15, 26));  // in the window
  EXPECT_EQ(pane.GetFrame(), XRect(5, 6, 105, 86));
  pane.MoveTo(XPoint(0, 0), false);
  EXPECT_EQ(movies.Last()->GetPosition(), XPoint(10, 20));
}

TEST_F(MoviePaneTest, WithTheSizeFlagThePaneTakesTheMoviesOwnSize) {
  LoggingMoviePane pane(XMakeCode("Mov1"), &root, XRect(5, 6, 5, 6));  // no size: the movie's own
  // The fake movies are 64 by 48, so the corner (5, 6) gives a right and bottom of 69 and 54.
  pane.SetMovie(std::make_unique<XPaneMovie>("clip.avi", pane, XMovie::kTakeMovieSize));
  EXPECT_EQ(pane.GetFrame(), XRect(5, 6, 69, 54));
}

TEST_F(MoviePaneTest, EveryPlayStartsFromTheBeginningAndOnlyOnce) {
  LoggingMoviePane pane(XMakeCode("Mov1"), &root, XRect(0, 0, 64, 48));
  pane.Play();  // no movie yet: nothing
  EXPECT_FALSE(pane.IsPlaying());
  pane.SetMovie(std::make_unique<XPaneMovie>("clip.avi", pane, 0));
  FakeMovieBackEnd& movie = *movies.Last();
  pane.Play();
  movie.Advance(10);
  pane.Play();
  pane.Rewind();  // nothing while it plays
  EXPECT_EQ(movie.GetPlays(), 1);
  EXPECT_TRUE(pane.IsPlaying());
  pane.Stop();
  pane.Play();
  // Each effective Play stops and rewinds before it plays; the lone stop between the two groups is
  // the pane's Stop. The second Play and the Rewind left no call, and play@0 after Advance(10)
  // shows that the position went back.
  EXPECT_EQ(movie.GetCalls(),
            (std::vector<std::string>{"stop", "rewind", "play@0", "stop", "stop", "rewind", "play@0"}));
  movie.Finish();
  // The stop that opens each Play gives no event, since nothing is playing then.
  EXPECT_EQ(pane.events,
            (std::vector<int>{XMovie::kStarted, XMovie::kStopped, XMovie::kStarted, XMovie::kStopped}));
  EXPECT_FALSE(pane.IsPlaying());
}

TEST_F(MoviePaneTest, AnAutoPaneIsShownOnlyWhileItsMoviePlays) {
  XAutoMoviePane pane(XMakeCode("Auto"), &root, XRect(0, 0, 64, 48));
  EXPECT_FALSE(pane.IsVisible());
  pane.SetMovie(std::make_unique<XPaneMovie>("clip.avi", pane, 0));
  pane.Play();
  EXPECT_TRUE(pane.IsVisible());
  movies.Last()->Finish();
  EXPECT_FALSE(pane.IsVisible());
  pane.Play();
  // A movie replaced while it plays is stopped, so the pane hides again.
  pane.SetMovie(nullptr);
  EXPECT_FALSE(pane.IsVisible());
  EXPECT_FALSE(pane.IsPlaying());
}

TEST_F(MoviePaneTest, APaneComesBackFromItsRecordWithoutItsMovie) {
  XMoviePane pane(XMakeCode("Mov1"), &root, XRect(3, 4, 70, 60));
  pane.SetMovie(std::make_unique<XPaneMovie>("clip.avi", pane, 0));
  auto copy = RoundTrip<XMoviePane>(pane);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetClassTag(), XMoviePane::kClassTag);
  EXPECT_EQ(copy->GetID(), XMakeCode("Mov1"));
  EXPECT_EQ(copy->GetFrame(), XRect(3, 4, 70, 60));
  EXPECT_EQ(copy->GetMovie(), nullptr);

  XAutoMoviePane hidden(XMakeCode("Auto"), &root, XRect(0, 0, 8, 8));
  auto autoCopy = RoundTrip<XAutoMoviePane>(hidden);
  ASSERT_TRUE(autoCopy);
  EXPECT_EQ(autoCopy->GetClassTag(), XAutoMoviePane::kClassTag);
  EXPECT_FALSE(autoCopy->IsVisible());  // as its record says
  // Only the visible flag changes here, so the second round trip shows that the reading
  // constructor keeps the flag and does not hide the pane.
  hidden.Show(true, false);
  EXPECT_TRUE(RoundTrip<XAutoMoviePane>(hidden)->IsVisible());
}

}  // namespace

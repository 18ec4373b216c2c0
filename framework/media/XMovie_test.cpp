/*
 * Tests which names are taken for movies, how an id becomes a path, and when play and stop reach
 * the back end. A scoped fake stands in for the real back end and keeps the last path and the
 * calls made. The movie folder and the maker are program-wide, so a test that changes one puts it
 * back.
 */
#include "framework/media/XMovie.h"

#include <gtest/gtest.h>

#include "framework/media/MovieTesting.h"
#include "platform/Exceptions.h"

namespace {

// A path and whether it should be taken for a movie's name.
struct NameCase {
  const char* path;
  bool movie;
};

// Only the file part is tested, in upper case.
constexpr NameCase kNames[] = {{"clip.avi", true},
                               {"CLIP.AVI", true},
                               {"intro.mov", true},
                               {"C:\\films\\Intro.Mov", true},
                               {"old.avi.bak", true},
                               {"clip.mpg", false},
                               {"C:\\movies.avi\\readme.txt", false},
                               {"", false}};

TEST(XMovieTest, OnlyTheFilePartIsTestedInUpperCase) {
  ScopedFakeMovies movies;
  for (const NameCase& c : kNames) {
    EXPECT_EQ(XMovie::IsMovieName(c.path), c.movie) << c.path;
    if (c.movie) {
      EXPECT_NO_THROW(XMovie(c.path, platform::kNoWindow, XPoint(), XPoint(), 0)) << c.path;
      EXPECT_EQ(movies.LastPath(), c.path);
      continue;
    }
    // The catch is written out because the cause inside the exception is tested too, not just its
    // type.
    try {
      XMovie movie(c.path, platform::kNoWindow, XPoint(), XPoint(), 0);
      ADD_FAILURE() << c.path << " made a movie";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::genericException) << c.path;
    }
  }
}

TEST(XMovieTest, AnIdNamesItsFileInTheMovieFolder) {
  ScopedFakeMovies movies;
  XMovie first(7, platform::kNoWindow, XPoint(), XPoint(), 0);
  EXPECT_EQ(movies.LastPath(), "7.avi");
  XMovie::SetMovieFolder("C:\\Films");
  XMovie second(12, platform::kNoWindow, XPoint(), XPoint(), 0);
  // Set back to empty for the tests that follow; the second movie has already been opened with its
  // full path.
  XMovie::SetMovieFolder("");
  EXPECT_EQ(movies.LastPath(), "C:\\Films\\12.avi");
}

TEST(XMovieTest, PlayAndStopOnlyChangeWhatNeedsChanging) {
  ScopedFakeMovies movies(XPoint(80, 60));
  XMovie movie("a.avi", platform::kNoWindow, XPoint(5, 6), XPoint(), XMovie::kOwnPalette);
  // The back end belongs to the movie, so this reference is good only as long as the movie lives.
  FakeMovieBackEnd& backEnd = *movies.Last();
  EXPECT_EQ(movie.GetSize(), XPoint(80, 60));  // (0, 0): the natural size
  EXPECT_EQ(movie.GetFlags(), XMovie::kOwnPalette);
  // Nothing plays yet, so the stop must not reach the back end at all; likewise the second Play
  // below adds no call.
  movie.Stop();
  EXPECT_TRUE(backEnd.GetCalls().empty());
  movie.Play();
  movie.Play();
  EXPECT_EQ(backEnd.GetPlays(), 1);
  EXPECT_TRUE(movie.IsPlaying());
  movie.Stop();
  EXPECT_FALSE(movie.IsPlaying());
  movie.SetPosition(XPoint(9, 10));
  EXPECT_EQ(backEnd.GetPosition(), XPoint(9, 10));
}

TEST(XMovieTest, WithoutABackEndNoMovieIsMade) {
  // No fake is installed here: the maker itself is taken out, and put back at the end.
  const XMovie::BackEndMaker previous = XMovie::SetBackEndMaker(nullptr);
  EXPECT_THROW(XMovie("a.avi", platform::kNoWindow, XPoint(), XPoint(), 0), CNotSupportedException);
  XMovie::SetBackEndMaker(previous);
}

}  // namespace

#pragma once
// Panes that own one movie and play it at their place in the window. A
// movie pane plays from the start every time; an auto movie pane made in
// code is hidden except while its movie plays. Their records are the plain
// pane's, under 'MovP' and 'AMov'; the movie is not stored.

#include <cstdint>
#include <memory>

#include "framework/media/XMovie.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XReanimator.h"

class XMoviePane : public XBasicPane {
 public:
  static constexpr uint32_t kClassTag = 0x4D6F7650;  // 'MovP'

  XMoviePane(uint32_t id, XPane* parent, const XRect& frame);
  explicit XMoviePane(XInStream& s);
  // Deletes the movie.
  ~XMoviePane() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  // The movie follows the pane.
  void SetFrame(const XRect& frame, bool redraw) override;

  // Deletes the current movie (stopped first, so its pane hears it) and
  // keeps the new one; with XMovie::kTakeMovieSize the pane takes its size.
  virtual void SetMovie(std::unique_ptr<XMovie> movie);
  // From the start; nothing while playing or without a movie.
  virtual void Play();
  virtual bool IsPlaying() const;
  virtual void Stop();
  // Nothing while playing.
  virtual void Rewind();
  // XMovie::kStarted or kStopped, from the pane's movie.
  virtual void OnMovieEvent(int code) {}

  XMovie* GetMovie() const { return m_movie.get(); }

 private:
  std::unique_ptr<XMovie> m_movie;
};

class XAutoMoviePane : public XMoviePane {
 public:
  static constexpr uint32_t kClassTag = 0x414D6F76;  // 'AMov'

  // Hidden until its movie starts.
  XAutoMoviePane(uint32_t id, XPane* parent, const XRect& frame);
  // Visible as the record says.
  explicit XAutoMoviePane(XInStream& s) : XMoviePane(s) {}

  uint32_t GetClassTag() const override { return kClassTag; }
  // Shown while the movie plays.
  void OnMovieEvent(int code) override;
};

// The movie of a pane: it plays in the pane's window at the pane's place
// and size, and passes its events to the pane.
class XPaneMovie : public XMovie {
 public:
  XPaneMovie(const XString& path, XMoviePane& pane, uint32_t flags);
  XPaneMovie(int32_t id, XMoviePane& pane, uint32_t flags);

  int OnEvent(int code) override;

 private:
  XMoviePane& m_pane;
};

class MoviePaneClassCreatorFunctor : public XClassCreator<XMoviePane> {};
class AutoMoviePaneClassCreatorFunctor : public XClassCreator<XAutoMoviePane> {};

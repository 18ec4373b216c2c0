#pragma once
// A scripted video back end for the tests of movies and the panes that
// play them: it plays nothing, reports started and stopped as a player
// does, and ends when the test says so.

#include <string>
#include <vector>

#include "framework/media/XMovie.h"

class FakeMovieBackEnd : public WMovieBase {
 public:
  FakeMovieBackEnd(XMovie* listener, XPoint position, XPoint size)
      : m_listener(listener), m_position(position), m_size(size) {}

  XRect GetBounds() const override { return XRect(0, 0, m_size.x, m_size.y); }
  XPoint GetSize() const override { return m_size; }
  void SetPosition(int32_t h, int32_t v) override { m_position = XPoint(h, v); }
  bool IsPlaying() const override { return m_playing; }
  void Play() override {
    ++m_plays;
    m_calls.push_back("play@" + std::to_string(m_frame));
    m_playing = true;
    if (m_listener) m_listener->OnEvent(XMovie::kStarted);
  }
  void Stop() override {
    m_calls.push_back("stop");
    if (!m_playing) return;
    m_playing = false;
    if (m_listener) m_listener->OnEvent(XMovie::kStopped);
  }
  void Rewind() override {
    Stop();
    m_calls.push_back("rewind");
    m_frame = 0;
  }
  // Some pictures go by, then the movie plays to its end.
  void Advance(int frames) { m_frame += frames; }
  void Finish() {
    if (!m_playing) return;
    m_playing = false;
    if (m_listener) m_listener->OnEvent(XMovie::kStopped);
  }

  XPoint GetPosition() const { return m_position; }
  int GetPlays() const { return m_plays; }
  const std::vector<std::string>& GetCalls() const { return m_calls; }

 private:
  XMovie* m_listener;
  XPoint m_position;
  XPoint m_size;
  bool m_playing = false;
  int m_plays = 0;
  int m_frame = 0;
  std::vector<std::string> m_calls;
};

// Installs a maker of fake back ends of the natural size for its lifetime;
// the last one made is at hand.
class ScopedFakeMovies {
 public:
  explicit ScopedFakeMovies(XPoint naturalSize = XPoint(64, 48)) {
    m_previous = XMovie::SetBackEndMaker([this, naturalSize](const XString& path,
                                                             platform::WindowHandle window, XPoint position,
                                                             XPoint size, uint32_t, XMovie* listener) {
      m_lastPath = path.c_str();
      m_lastWindow = window;
      auto backEnd = std::make_unique<FakeMovieBackEnd>(listener, position,
                                                        size.x == 0 || size.y == 0 ? naturalSize : size);
      m_last = backEnd.get();
      return backEnd;
    });
  }
  ~ScopedFakeMovies() { XMovie::SetBackEndMaker(std::move(m_previous)); }

  FakeMovieBackEnd* Last() const { return m_last; }
  const std::string& LastPath() const { return m_lastPath; }
  platform::WindowHandle LastWindow() const { return m_lastWindow; }

 private:
  XMovie::BackEndMaker m_previous;
  FakeMovieBackEnd* m_last = nullptr;
  std::string m_lastPath;
  platform::WindowHandle m_lastWindow = platform::kNoWindow;
};

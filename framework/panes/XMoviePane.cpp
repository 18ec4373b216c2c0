/*
 * Shows a movie inside a pane, which owns it and keeps it at the pane's place in the window.
 * XPaneMovie takes its window, origin and size from the pane when built and passes its events back
 * to it. XAutoMoviePane uses those events to be visible just while the movie runs.
 */
#include "framework/panes/XMoviePane.h"

#include "framework/graphics/XPaneHost.h"

namespace {

// A pane without a host gives kNoWindow, so the pane should be in its window before a movie is
// built for it.
platform::WindowHandle WindowOf(XBasicPane& pane) {
  XPaneHost* host = pane.GetPaneHost();
  return host ? host->GetSystemWindow() : platform::kNoWindow;
}

XPoint SizeOf(const XBasicPane& pane) {
  return XPoint(pane.GetWidth(), pane.GetHeight());
}

}  // namespace

XMoviePane::XMoviePane(uint32_t id, XPane* parent, const XRect& frame) : XBasicPane(id, parent, frame) {}

XMoviePane::XMoviePane(XInStream& s) : XBasicPane(s) {}

XMoviePane::~XMoviePane() = default;

void XMoviePane::SetFrame(const XRect& frame, bool redraw) {
  XBasicPane::SetFrame(frame, redraw);
  // The movie is placed in the window, so nested panes count too.
  if (m_movie) m_movie->SetPosition(GetGlobalOrigin());
}

void XMoviePane::SetMovie(std::unique_ptr<XMovie> movie) {
  // The old movie is stopped before the assignment destroys it.
  if (m_movie) m_movie->Stop();
  m_movie = std::move(movie);
  if (m_movie && (m_movie->GetFlags() & XMovie::kTakeMovieSize)) {
    const XPoint size = m_movie->GetSize();
    Resize(XSize(size.x, size.y), true);
  }
}

void XMoviePane::Play() {
  // A playing movie isn't restarted; otherwise playback begins from the start.
  if (!m_movie || m_movie->IsPlaying()) return;
  m_movie->Rewind();
  m_movie->Play();
}

bool XMoviePane::IsPlaying() const {
  return m_movie && m_movie->IsPlaying();
}

void XMoviePane::Stop() {
  if (IsPlaying()) m_movie->Stop();
}

void XMoviePane::Rewind() {
  if (!m_movie || m_movie->IsPlaying()) return;
  m_movie->Stop();
  m_movie->Rewind();
}

XAutoMoviePane::XAutoMoviePane(uint32_t id, XPane* parent, const XRect& frame)
    : XMoviePane(id, parent, frame) {
  Hide(true);
}

void XAutoMoviePane::OnMovieEvent(int code) {
  if (code == XMovie::kStarted) Show(true, true);
  if (code == XMovie::kStopped) Hide(true);
  XMoviePane::OnMovieEvent(code);
}

// Keeps a reference to the pane, which must outlive the movie.
XPaneMovie::XPaneMovie(const XString& path, XMoviePane& pane, uint32_t flags)
    : XMovie(path, WindowOf(pane), pane.GetGlobalOrigin(), SizeOf(pane), flags), m_pane(pane) {}

XPaneMovie::XPaneMovie(int32_t id, XMoviePane& pane, uint32_t flags)
    : XMovie(id, WindowOf(pane), pane.GetGlobalOrigin(), SizeOf(pane), flags), m_pane(pane) {}

int XPaneMovie::OnEvent(int code) {
  // The base's answer is returned whatever the pane does with the event.
  const int answer = XMovie::OnEvent(code);
  m_pane.OnMovieEvent(code);
  return answer;
}

#pragma once
// The video player of the start-up video: one movie window, a hidden
// notification window that receives the movie window's notifications, and
// the current callback (ZAVIPlayCallback.h) to which it passes them. Any
// mouse press, a left or middle release, or a key going down or up on the
// video is reported as an abort and goes no further.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/XString.h"
#include "platform/Geometry.h"
#include "platform/MovieWindow.h"
#include "platform/Window.h"

class CAVIPlay;

// The owner of the movie window's notifications: a hidden child of the main
// window, far outside it.
class ZAVINotifyWnd {
 public:
  static constexpr uint32_t kControlId = 21024;
  static constexpr platform::Rect kRect{-2000, -2000, -1990, -1990};

  explicit ZAVINotifyWnd(CAVIPlay& player);
  ~ZAVINotifyWnd();
  ZAVINotifyWnd(const ZAVINotifyWnd&) = delete;
  ZAVINotifyWnd& operator=(const ZAVINotifyWnd&) = delete;

  platform::WindowHandle GetWindow() const { return m_window; }

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam);

  CAVIPlay& m_player;
  platform::WindowHandle m_window = platform::kNoWindow;
};

class CAVIPlay {
 public:
  // The movie window's style: a bordered pop-up without play bar or menu,
  // that shows its name and notifies mode, position, size and errors.
  static constexpr uint32_t kMovieStyle = 0x9080D71A;
  static constexpr uint32_t kTimerMs = 250;
  static constexpr size_t kMaxErrorText = 255;

  // Without movie playback there is no movie window, and every call fails.
  CAVIPlay();
  // Stops, closes the movie window and deletes the notification window.
  ~CAVIPlay();
  CAVIPlay(const CAVIPlay&) = delete;
  CAVIPlay& operator=(const CAVIPlay&) = delete;

  bool HasMovieWindow() const { return m_movie != nullptr; }
  bool Open(const XString& path);
  bool Play();
  // Answers true.
  bool Stop();
  // The movie window in the middle of the screen, shown on top with the
  // keyboard focus.
  void CenterOnScreen();

  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused; }
  const XString& GetLastError() const { return m_lastError; }
  int32_t GetElapsed() const { return m_elapsed; }
  // The length as told when playback stopped.
  int64_t GetMediaLength() const { return m_mediaLength; }
  // The open movie's length now.
  int64_t GetMovieLength() const { return m_movie ? m_movie->GetLength() : 0; }
  const platform::Rect& GetRect() const { return m_rect; }
  platform::MovieWindow* GetMovieWindow() const { return m_movie.get(); }
  ZAVINotifyWnd* GetNotifyWindow() const { return m_notify.get(); }

  // The notifications, as the notification window receives them.
  void HandleNotification(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // The mode's name ("MCI_MODE_STOP" ...), empty for an unknown mode.
  static XString ModeName(int32_t mode);

 private:
  friend std::unique_ptr<CAVIPlay> CreateAVIPlayer();
  // The movie window's procedure in front of its own: clicks and keys abort.
  platform::LResult AbortFilter(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);
  void TakeSize();

  bool m_playing = false;
  bool m_paused = false;
  std::unique_ptr<platform::MovieWindow> m_movie;
  std::unique_ptr<ZAVINotifyWnd> m_notify;
  XString m_lastError;
  int32_t m_elapsed = 0;
  uint32_t m_startTime = 0;
  int64_t m_mediaLength = 0;
  platform::Rect m_rect;
  platform::WindowProc m_movieProc;
};

// A player with its notification window, its abort filter, timers of
// 250 ms and the time counted in milliseconds.
std::unique_ptr<CAVIPlay> CreateAVIPlayer();

#pragma once
// A window that plays a movie, in the manner of the system's movie-window
// class: it is opened on a file, played, stopped and sought, and tells its
// owner window what happens through notification messages, posted to it:
// opening posts the media and size notifications; the mode and the
// position are looked at on the window's notification timer, which runs
// while a movie is open, and a change of mode is told then. The picture
// changes at the movie's own rate.
//
// The pictures come from a movie decoder of the back-end. Without one (no
// movie library on the machine) no movie window can be made, and callers go
// on without the movie.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/Png.h"

namespace platform {

// Notifications to the owner window. wParam is the movie window.
constexpr uint32_t MCIWNDM_NOTIFYMODE = WM_USER + 200;   // lParam: the new mode
constexpr uint32_t MCIWNDM_NOTIFYPOS = WM_USER + 201;    // lParam: the position
constexpr uint32_t MCIWNDM_NOTIFYSIZE = WM_USER + 202;   // the movie's size is known
constexpr uint32_t MCIWNDM_NOTIFYMEDIA = WM_USER + 203;  // a movie was opened or closed
constexpr uint32_t MCIWNDM_NOTIFYERROR = WM_USER + 205;  // lParam: the error code

// The end of a play started with a completion target, posted to it.
// wParam is how it ended, lParam the movie window's device id.
constexpr uint32_t MM_MCINOTIFY = 0x3B9;
constexpr WParam MCI_NOTIFY_SUCCESSFUL = 1;  // played to its end
constexpr WParam MCI_NOTIFY_SUPERSEDED = 2;  // played again while playing
constexpr WParam MCI_NOTIFY_ABORTED = 4;     // stopped
constexpr WParam MCI_NOTIFY_FAILURE = 8;     // a picture could not be decoded

// Modes.
constexpr int32_t MCI_MODE_NOT_READY = 524;
constexpr int32_t MCI_MODE_STOP = 525;
constexpr int32_t MCI_MODE_PLAY = 526;
constexpr int32_t MCI_MODE_RECORD = 527;
constexpr int32_t MCI_MODE_SEEK = 528;
constexpr int32_t MCI_MODE_PAUSE = 529;
constexpr int32_t MCI_MODE_OPEN = 530;

// Error codes of the notifications.
constexpr int32_t kMovieErrorOpen = 1;
constexpr int32_t kMovieErrorDecode = 2;

// What the back-end's movie library gives: the pictures of one movie.
class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;
  // Opens the movie at the host path; false, with the reason, when it is
  // missing or cannot be played.
  virtual bool Open(const std::string& hostPath, std::string& error) = 0;
  virtual Size GetSize() const = 0;
  virtual int64_t GetLengthMs() const = 0;
  // The picture shown at the time, in indices of the system palette; false
  // when it cannot be decoded.
  virtual bool GetFrame(int64_t ms, PixelBuffer& frame) = 0;
  // How often the picture changes while the movie plays.
  virtual uint32_t GetFrameIntervalMs() const { return 40; }
};

// Makes the decoders of the movie library (FFmpeg) the back-end's.
void InstallMovieDecoders();
// A decoder of the movie library, for a caller that wants one of its own.
std::unique_ptr<MovieDecoder> CreateLibraryMovieDecoder();

// Writes RGB pictures (all of one size) as an AVI movie at the host path,
// at the given rate. False, with the reason, when it cannot.
bool WriteAviMovie(const std::string& hostPath, const std::vector<RgbImage>& frames, int framesPerSecond,
                   std::string& error);

using MovieDecoderFactory = std::function<std::unique_ptr<MovieDecoder>()>;
// Installs the back-end's decoders (an empty factory: none); answers the
// previous factory. Movie playback is there while a factory is.
MovieDecoderFactory SetMovieDecoderFactory(MovieDecoderFactory factory);
bool HasMoviePlayback();
// Whether the movie library is mapped now: only while a movie is open or
// being written.
bool IsMovieLibraryMapped();

class MovieWindow {
 public:
  // A hidden child window of the parent (or of the main window), or null
  // when there is no movie playback or no window to put it in.
  static std::unique_ptr<MovieWindow> Create(WindowHandle parent, uint32_t style);
  // Destroys the window.
  ~MovieWindow();
  MovieWindow(const MovieWindow&) = delete;
  MovieWindow& operator=(const MovieWindow&) = delete;

  WindowHandle GetWindow() const { return m_window; }
  // Where notifications go (none: nowhere).
  void SetOwner(WindowHandle owner) { m_owner = owner; }
  // The periods of the position timer while the program is active and while
  // it is not.
  void SetTimers(uint32_t activeMs, uint32_t inactiveMs);
  // Only "ms" is known; false for another format.
  bool SetTimeFormat(const std::string& format);
  // The open movie's device id, 0 without one; no two movie windows open
  // at once share one.
  uint32_t GetDeviceId() const { return m_decoder ? m_deviceId : 0; }
  // Where the end of each play is told by MM_MCINOTIFY (none: nowhere).
  void SetCompletionTarget(WindowHandle target) { m_completion = target; }

  // Opens the movie at a program path; the size and media notifications
  // follow. False, with an error notification, when it cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool Seek(int64_t ms);
  bool Play();
  bool Stop();
  int32_t GetMode() const { return m_mode; }
  int64_t GetLength() const;
  int64_t GetPosition() const;
  // The last error's text, cut to `size` - 1 characters.
  std::string GetError(size_t size) const;
  Size GetMovieSize() const;
  // The path of the open movie, empty without one.
  const std::string& GetMediaName() const { return m_path; }

  // The notification timer's turn: the position while playing and a
  // changed mode are told.
  void Tick();
  // The picture timer's turn while playing: the position and the picture
  // move on, and the movie stops at its end.
  void Advance();

 private:
  MovieWindow(WindowHandle window, MovieDecoderFactory factory);
  static LResult Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
  void SetMode(int32_t mode);
  void Complete(WParam how);
  void Notify(uint32_t message, LParam lParam);
  void Paint();
  void Fail(int32_t code, const std::string& text);
  void StartTimer();
  void StartFrameTimer();

  WindowHandle m_window;
  WindowHandle m_owner = kNoWindow;
  WindowHandle m_completion = kNoWindow;
  uint32_t m_deviceId;
  std::unique_ptr<MovieDecoder> m_decoder;
  MovieDecoderFactory m_factory;
  std::string m_path;
  int32_t m_mode = MCI_MODE_NOT_READY;
  int64_t m_position = 0;
  int32_t m_notifiedMode = MCI_MODE_NOT_READY;
  uint32_t m_playStart = 0;  // the tick count at position 0 while playing
  uint32_t m_activeMs = 500;
  uint32_t m_inactiveMs = 500;
  std::string m_error;
  PixelBuffer m_frame{Size{}};
};

}  // namespace platform

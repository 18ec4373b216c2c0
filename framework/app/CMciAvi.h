#pragma once
// The video back end of movies: a movie window of the platform layer, a
// child of the view it plays in. It places and starts the movie, shows it
// in its own colours or the program's, holds the sound device off while a
// movie plays, and turns the movie window's completion
// notices into started and stopped events for its movie. A per-view table
// routes the view's paint, destroy and completion messages to the players
// of that view; the view passes every message through
// MciDispatchViewMessage.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/media/WMovieBase.h"
#include "platform/Messages.h"

class XMovie;

namespace platform {
class MovieWindow;
}

class CMciAvi : public WMovieBase {
 public:
  enum Notification { ePostOpen, ePostClose, ePrePlay, eAbortPlay, ePostPlay, ePostStop };
  // Palette modes.
  static constexpr uint32_t kRealizeInBackground = 1;
  static constexpr uint32_t kApplicationPalette = 2;
  // The errors of an open, as ThrowMciError maps them.
  static constexpr int kOutOfMemory = 264;
  static constexpr int kUnsupportedFunction = 274;
  static constexpr int kFileNotFound = 275;
  static constexpr int kDeviceNotReady = 276;
  static constexpr int kInvalidFile = 296;
  static constexpr int kDeviceNotInstalled = 306;
  static constexpr int64_t kPreAllocation = 2097152;

  // Opens the movie in the window (none: the program's view). Throws what
  // ThrowMciError makes of an open's error; nothing is left behind then,
  // auto-delete or not. An auto-delete player is made with new and deletes
  // itself once closed or stopped.
  CMciAvi(const XString& path, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags,
          XMovie* listener, bool autoDelete);
  // Without a movie to tell.
  CMciAvi(const XString& path, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags);
  // Closes the device; the movie hears nothing more.
  ~CMciAvi() override;
  CMciAvi(const CMciAvi&) = delete;
  CMciAvi& operator=(const CMciAvi&) = delete;

  XRect GetBounds() const override;
  XPoint GetSize() const override { return m_size; }
  void SetPosition(int32_t h, int32_t v) override { m_position = XPoint(h, v); }
  bool IsPlaying() const override { return m_playing; }
  void Play() override { PlayStored(0); }
  void Stop() override;
  void Rewind() override;

  // Closes an open device first; 0 or the error.
  virtual int Open(platform::WindowHandle window, const XString& file);
  virtual int Close() { return CloseDevice(true); }
  // A non-zero mode replaces the palette mode.
  virtual int PlayStored(uint32_t mode) { return PlayAt(m_position, m_size, mode); }
  virtual int PlayAt(XPoint position, XPoint size, uint32_t mode);
  virtual void OnNotify(Notification n);

  // A message of the owner view: destroy closes, paint redraws the movie,
  // the end of a play stops it.
  void OwnerWindowProcFilter(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // The movie's natural size; kDeviceNotReady without an open device.
  int GetSourceSize(XPoint& size) const;

  uint16_t GetDeviceId() const { return m_deviceId; }
  platform::WindowHandle GetOwnerWindow() const { return m_owner; }
  uint32_t GetPaletteMode() const { return m_paletteMode; }
  uint32_t GetFlags() const { return m_flags; }
  // The movie window, while open.
  platform::MovieWindow* GetMovieWindow() const { return m_movie.get(); }

  // 0 returns; else the exception of the error.
  static void ThrowMciError(int error);
  // Makes this the back end of XMovie.
  static void Install();
  // The name of a notification, as the traces write it.
  static const char* NotificationName(Notification n);

 private:
  int CloseDevice(bool notify);
  void Notify(Notification n);
  void BlackOut();
  void RestorePalette();
  // The colours shown before the movie's own, for a view without a module.
  void SaveColors();
  void HoldSoundOff();
  void LetSoundOn();

  bool m_autoDelete = false;
  uint16_t m_deviceId = 0;
  platform::WindowHandle m_owner = platform::kNoWindow;
  bool m_playing = false;
  uint32_t m_paletteMode = 0;
  XPoint m_position;
  XPoint m_size;
  uint32_t m_flags = 0;
  XMovie* m_listener = nullptr;
  std::unique_ptr<platform::MovieWindow> m_movie;
  bool m_holdsSoundOff = false;
  std::vector<XColor> m_savedColors;
  bool* m_gone = nullptr;  // set when the player is deleted inside a call
};

// The view table: 5 views, each with its players by device id.
constexpr int kMciViews = 5;
// False when every entry belongs to another view or the id is taken.
bool MciRegisterPlayer(CMciAvi* player);
void MciUnregisterPlayer(CMciAvi* player);
CMciAvi* MciFindPlayer(platform::WindowHandle view, uint16_t deviceId);
// Empty for a view without players.
std::vector<CMciAvi*> MciGetPlayers(platform::WindowHandle view);
// Paint and destroy to every player of the view, a completion to the player
// of its device id; other messages are not for the players.
void MciDispatchViewMessage(platform::WindowHandle view, uint32_t message, platform::WParam wParam,
                            platform::LParam lParam);

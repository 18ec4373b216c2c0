#pragma once
// The start-up video as a modal dialog. It ends with IDOK when the video
// has played to its end, and with 0 when a click or key aborts it, when
// there is no video to play (no movie playback, a file that cannot be
// opened or started), or when the video runs far past its length: start-up
// never waits on a video that does not end.

#include <cstdint>
#include <memory>

#include "framework/core/XString.h"
#include "framework/windows/CAVIPlay.h"
#include "framework/windows/CDialog.h"
#include "framework/windows/ZAVIPlayCallback.h"

class CDlgSplashAVI : public CDialog {
 public:
  static constexpr uint32_t kTemplateId = 1136;
  // How long the video may run past its length, and how long one of
  // unknown length may run.
  static constexpr int64_t kOverrunMs = 5000;
  static constexpr int64_t kUnknownLengthMs = 60000;
  static constexpr uint32_t kWatchTimerMs = 500;

  explicit CDlgSplashAVI(platform::WindowHandle parent = platform::kNoWindow);
  ~CDlgSplashAVI() override;

  virtual void SetVideoPath(const XString& path) { m_videoPath = path; }
  virtual void SetPlayOnce(bool once) { m_playOnce = once; }
  virtual void OnError(const XString& text) {}
  // The stop of a player neither playing nor paused ends the dialog with
  // IDOK; the play mode marks the video started.
  virtual void OnModeChange(const XString& modeName, int32_t mode);
  virtual void OnPosition(int32_t elapsedMs) {}
  virtual void OnMedia(const XString& mediaName) {}
  virtual void OnSize(platform::WindowHandle window) {}
  // Stops the video and ends the dialog with 0.
  virtual void OnAbort();

  const XString& GetVideoPath() const { return m_videoPath; }
  bool IsStarted() const { return m_started; }
  bool GetPlayOnce() const { return m_playOnce; }
  CAVIPlay* GetPlayer() const { return m_player.get(); }

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;

 private:
  // Deletes the player and the callback; the callback stops being current.
  void DeletePlayer();

  std::unique_ptr<ZAVICallback> m_callback;
  std::unique_ptr<CAVIPlay> m_player;
  bool m_playOnce = true;
  XString m_videoPath;
  bool m_started = false;
  uint32_t m_deadline = 0;  // the tick count by which the video must have ended
};

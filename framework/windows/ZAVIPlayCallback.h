#pragma once
// What the video player reports, and to whom: one process-wide callback is
// the current one, and every player reports to it.

#include <cstdint>

#include "framework/core/XString.h"
#include "platform/Messages.h"

class CDlgSplashAVI;

class ZAVIPlayCallback {
 public:
  // A callback that goes stops being the current one.
  virtual ~ZAVIPlayCallback();
  virtual void OnError(const XString& text) = 0;
  virtual void OnModeChange(const XString& modeName, int32_t mode) = 0;
  virtual void OnPosition(int32_t elapsedMs) = 0;
  virtual void OnMedia(const XString& mediaName) = 0;
  virtual void OnSize(platform::WindowHandle window) = 0;
  // A click or key on the video.
  virtual void OnAbort() = 0;
};

// The callback the players report to (null: none); answers the previous one.
ZAVIPlayCallback* SetCurrentAVICallback(ZAVIPlayCallback* callback);
ZAVIPlayCallback* GetCurrentAVICallback();

// Passes every report on to a splash dialog's operation of the same name.
class ZAVICallback : public ZAVIPlayCallback {
 public:
  explicit ZAVICallback(CDlgSplashAVI* dialog) : m_dialog(dialog) {}
  void SetDialog(CDlgSplashAVI* dialog) { m_dialog = dialog; }

  void OnError(const XString& text) override;
  void OnModeChange(const XString& modeName, int32_t mode) override;
  void OnPosition(int32_t elapsedMs) override;
  void OnMedia(const XString& mediaName) override;
  void OnSize(platform::WindowHandle window) override;
  void OnAbort() override;

 private:
  CDlgSplashAVI* m_dialog;
};

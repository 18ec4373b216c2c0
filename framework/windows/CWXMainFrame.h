#pragma once
// The frame of the framework's one view: the main window. It covers the
// screen or sits as an ordinary window, may switch the display to a fixed
// mode while the program is active, drives the framework's timers and the
// sound service from its timer, paints the area around the view with a
// backdrop picture, re-realises the palette, filters system commands and
// turns accelerators into commands. The shell's frame derives from it.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/windows/CWXWnd.h"
#include "platform/Geometry.h"

class CWAcceleratorTable;
class CWXView;

class CWXMainFrame : public CWXWnd {
 public:
  static constexpr uint32_t kViewId = 0xE900;
  static constexpr uint32_t kFirstControlBar = 0xE800;
  static constexpr uint32_t kLastControlBar = 0xE8FF;
  static constexpr uint32_t kSoundIdleIntervalKey = 30022;
  static constexpr int32_t kDefaultSoundIdleInterval = 50;

  using ViewMaker = std::function<std::unique_ptr<CWXView>()>;

  CWXMainFrame();
  ~CWXMainFrame() override;

  // Creates the frame window with the title (the style as PreCreateWindow
  // makes it) and, while it is created, the view the maker makes. False
  // when either could not be made.
  bool LoadFrame(const XString& title, ViewMaker makeView);

  // The backdrop picture's bitmap id (0: none) and the display modes to
  // try while active (candidates 1 to 3; false when there is none).
  virtual int32_t GetBackdropPictureId() { return 0; }
  virtual bool GetDisplayMode(int candidate, int32_t& width, int32_t& height, int32_t& bitsPerPixel) {
    return false;
  }

  // A zero width or height restores the desktop's own mode; bits per pixel
  // 0 leaves them as they are. True when the display took the mode.
  bool ChangeDisplayMode(int32_t height, int32_t width, int32_t bitsPerPixel, uint32_t flags);
  // Called for every activation change and when display switching changes:
  // false (nothing done) unless switching is on; otherwise switches to the
  // first candidate that the display takes (active) or back (inactive),
  // except once after the screen saver started. Answers whether the state
  // is still the one asked for afterwards.
  bool ApplyDisplayMode(bool active);
  // Unless forced, nothing while resizing is not allowed or the value is
  // the current one. Hides the control bars while covering, then places.
  void SetCoverDesktop(bool cover, bool force);
  // (-border, -border, screen + border): border 2 while covering.
  platform::Rect GetFrameRect() const;
  // Covering: to the frame rectangle; otherwise kept inside the screen.
  void PlaceWindow();
  // The size given to the view (640 x 480 at first, for the process); lays
  // the frame out again when it has a view.
  void SetViewSize(int32_t width, int32_t height);
  static XSize GetViewSize();
  // Centres the view (at the view size) in the client area.
  void RecalcLayout();
  CWXView* GetActiveView() const { return m_view.get(); }

  // Accelerators of the frame become commands; true when the message was one.
  virtual bool PreTranslateMessage(const platform::Message& message);
  // The frame's own commands; false for one it does not handle.
  virtual bool OnCommand(uint32_t id);

  bool IsNoMenu() const { return m_noMenu; }
  bool IsResizingAllowed() const { return m_allowResizing; }
  void SetResizingAllowed(bool allowed) { m_allowResizing = allowed; }
  bool IsCoverDesktop() const { return m_coverDesktop; }
  bool IsDisplaySwitching() const { return m_displaySwitching; }
  void SetDisplaySwitching(bool on) { m_displaySwitching = on; }
  bool IsActiveState() const { return m_active; }
  bool IsSkipOnce() const { return m_skipOnce; }

  // The interval of the timer's sound service, from WM_CREATE on.
  static uint32_t GetSoundIdleInterval();
  // Back to "never" (tests).
  static void ResetSoundIdleInterval();

 protected:
  // The window's style and place before it is made.
  virtual void PreCreateWindow(platform::WindowSpec& spec);
  // WM_CREATE: -1 fails the creation.
  virtual int OnCreate();
  virtual const CWAcceleratorTable& GetAccelerators() const;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;
  void OnWindowGone() override;

 private:
  void OnActivateApp(bool active);
  void OnTimer();
  bool OnEraseBackground(platform::DeviceContext* dc);
  platform::LResult OnPaletteQuery();
  bool OnSysCommand(uint32_t command);
  void ShowControlBars(bool show);
  void RouteCommand(uint32_t id);

  bool m_noMenu = true;
  bool m_allowResizing = false;
  bool m_coverDesktop = true;
  bool m_displaySwitching = true;
  bool m_active = false;
  bool m_skipOnce = false;
  bool m_inLayout = false;
  ViewMaker m_makeView;
  std::unique_ptr<CWXView> m_view;
};

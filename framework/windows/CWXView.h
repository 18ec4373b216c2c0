#pragma once
// The window the framework draws into: it owns the framework window
// (XWindow) standing for it, turns mouse and key messages into framework
// events, translating key presses as a US keyboard does and passing typed
// characters above 127 on as themselves, and hands painting to the
// framework window. The shell's view derives from it.

#include <cstdint>
#include <functional>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XEvent.h"
#include "framework/windows/CWXWnd.h"

class XWindow;

class CWXView : public CWXWnd {
 public:
  // The typed characters (WM_CHAR) that arrive as a press and a release:
  // the Western code page above ASCII.
  static constexpr platform::WParam kFirstTypedCharacter = 128;
  static constexpr platform::WParam kLastTypedCharacter = 255;

  // What the movie players see of the view's messages before it does.
  using MovieHook =
      std::function<void(platform::WindowHandle view, uint32_t message, platform::WParam, platform::LParam)>;

  CWXView();
  // A framework window that no module took over goes with the view.
  ~CWXView() override;

  // Creates the view as the child of the frame with the id, at the view
  // size; false when the window could not be made.
  bool Create(platform::WindowHandle frame, uint32_t id);
  // The framework window (none once the view's window is gone, or once the
  // application has deleted it).
  XWindow* GetFrameworkWindow() const;
  // Forwards to the frame when it is the framework's main frame.
  void SetViewSize(int32_t width, int32_t height);
  // The view's own commands; the base has none.
  virtual bool OnCommand(uint32_t id) { return false; }

  static void SetMovieHook(MovieHook hook);

 protected:
  // The style before the window is made: no border.
  virtual void PreCreateWindow(platform::WindowSpec& spec);
  // Paints through the framework window, in the context's clip box.
  virtual void OnDraw(platform::DeviceContext* dc);
  // WM_CREATE: -1 fails the creation.
  virtual int OnCreate();
  // The framework window standing for the view, made when its window is.
  virtual XWindow* CreateFrameworkWindow();
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;
  void OnWindowGone() override;

 private:
  void OnMouse(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // A key event to the framework window; the character goes with a press.
  void OnKey(uint32_t message, platform::WParam wParam, platform::LParam lParam, int32_t character);
  // The key table's character for the key with the keyboard's state now.
  static int32_t KeyCharacter(platform::WParam vk);
  XEventMessage MakePart(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                         int32_t clickCount) const;

  // The window in use, cleared when the view's window goes; and the window
  // made, which the view deletes when no module took it over. Both forget
  // it when the application deletes it.
  XCmdTargetWatch m_window;
  XCmdTargetWatch m_made;
};

// Fills the window's client area with black; 1 when it was filled, 0 when
// there is no such window.
int BlackenWindow(platform::WindowHandle window);

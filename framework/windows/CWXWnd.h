#pragma once
// A window of the window layer owned by a C++ object: the layer's messages
// go to the object's WindowProc, and the object destroys its window when it
// goes. The frame and the view are such objects.

#include <cstdint>

#include "platform/Messages.h"
#include "platform/Window.h"

class CWXWnd {
 public:
  CWXWnd() = default;
  virtual ~CWXWnd();
  CWXWnd(const CWXWnd&) = delete;
  CWXWnd& operator=(const CWXWnd&) = delete;

  // Creates the window with this object's procedure; false when the layer
  // refused it (WM_CREATE answered -1, or the parent is gone).
  bool CreateEx(platform::WindowSpec spec);
  void DestroyWindow();
  platform::WindowHandle GetSafeHwnd() const { return m_hwnd; }
  bool IsWindow() const { return m_hwnd != platform::kNoWindow && platform::IsWindow(m_hwnd); }
  // The object of a window made here, or null.
  static CWXWnd* FromHandle(platform::WindowHandle window);

 protected:
  // The window's messages; the base gives them the default handling.
  virtual platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // The default handling of the message being handled.
  platform::LResult Default();
  // The window is gone (after WM_DESTROY): the handle is cleared.
  virtual void OnWindowGone() {}

 private:
  platform::LResult Dispatch(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                             platform::LParam lParam);

  platform::WindowHandle m_hwnd = platform::kNoWindow;
  uint32_t m_message = 0;
  platform::WParam m_wParam = 0;
  platform::LParam m_lParam = 0;
};

/*
 * Ties a platform window to a C++ object. CreateEx hands the platform a procedure that captures
 * the object, Dispatch records each message and passes it to the virtual WindowProc, and Default
 * repeats the recorded message to the platform. WM_DESTROY ends the tie by clearing the handle.
 */
#include "framework/windows/CWXWnd.h"

#include "platform/Session.h"

CWXWnd::~CWXWnd() {
  // The derived parts are gone: the window's last messages get the default.
  if (IsWindow()) platform::DestroyWindow(m_hwnd);
}

bool CWXWnd::CreateEx(platform::WindowSpec spec) {
  spec.data = this;
  spec.proc = [this](platform::WindowHandle h, uint32_t m, platform::WParam w, platform::LParam l) {
    return Dispatch(h, m, w, l);
  };
  const platform::WindowHandle made = platform::CreateWindow(spec);
  // On success the handle is already set, because Dispatch stores it with each message. A refused
  // creation may have delivered messages too, so the stale handle is cleared.
  if (made == platform::kNoWindow) m_hwnd = platform::kNoWindow;
  return made != platform::kNoWindow;
}

void CWXWnd::DestroyWindow() {
  if (IsWindow()) platform::DestroyWindow(m_hwnd);
}

CWXWnd* CWXWnd::FromHandle(platform::WindowHandle window) {
  if (!platform::Session::Current() || !platform::IsWindow(window)) return nullptr;
  return static_cast<CWXWnd*>(platform::GetWindowData(window));
}

platform::LResult CWXWnd::WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  return platform::DefWindowProc(m_hwnd, message, wParam, lParam);
}

platform::LResult CWXWnd::Default() {
  return platform::DefWindowProc(m_hwnd, m_message, m_wParam, m_lParam);
}

platform::LResult CWXWnd::Dispatch(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam) {
  m_hwnd = window;
  const uint32_t savedMessage = m_message;
  const platform::WParam savedW = m_wParam;
  const platform::LParam savedL = m_lParam;
  m_message = message;
  m_wParam = wParam;
  m_lParam = lParam;
  // A handler can cause a nested Dispatch. The destructor puts the outer message back, even after
  // an exception, so Default still means the right one.
  struct Restore {
    CWXWnd& w;
    uint32_t m;
    platform::WParam wp;
    platform::LParam lp;
    ~Restore() {
      w.m_message = m;
      w.m_wParam = wp;
      w.m_lParam = lp;
    }
  } restore{*this, savedMessage, savedW, savedL};
  const platform::LResult result = WindowProc(message, wParam, lParam);
  if (message == platform::WM_DESTROY) {
    m_hwnd = platform::kNoWindow;
    OnWindowGone();
  }
  return result;
}

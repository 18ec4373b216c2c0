#pragma once
// Windows of the window layer: one top-level window (the main window, shown
// by the back-end's native window) and child windows inside it. Each window
// has a procedure that receives its messages, an update area that is
// painted through WM_PAINT, and draws through device contexts over the main
// window's 8-bit buffer. There is no non-client area: a window's rectangle
// is its client rectangle.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"

namespace platform {

using WindowProc = std::function<LResult(WindowHandle, uint32_t, WParam, LParam)>;

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

struct WindowSpec {
  WindowHandle parent = kNoWindow;
  std::string title;  // in the program's 8-bit character set
  uint32_t style = WS_OVERLAPPEDWINDOW;
  Rect rect;          // screen coordinates, or the parent's client coordinates for a child
  uint32_t id = 0;    // a child's id
  WindowProc proc;    // none: DefWindowProc
  void* data = nullptr;
};

// Creates a window and sends it WM_CREATE (answering -1 fails the creation),
// then WM_SIZE. Answers kNoWindow when the creation failed or the parent is
// not a window. A second top-level window throws CNotSupportedException.
WindowHandle CreateWindow(const WindowSpec& spec);
// Sends WM_DESTROY to the window, then destroys its children. Destroying the
// main window posts WM_QUIT: the program ends with its window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// Answers whether the window was visible before.
bool ShowWindow(WindowHandle window, bool show);
// The window and all its parents are visible.
bool IsWindowVisible(WindowHandle window);
WindowHandle GetParent(WindowHandle window);
// The window's children, the top one first (the order Windows lists them in).
std::vector<WindowHandle> GetChildWindows(WindowHandle window);
WindowHandle GetDlgItem(WindowHandle parent, uint32_t id);
uint32_t GetDlgCtrlID(WindowHandle window);
uint32_t GetWindowStyle(WindowHandle window);
void SetWindowStyle(WindowHandle window, uint32_t style);
std::string GetWindowText(WindowHandle window);
void SetWindowText(WindowHandle window, const std::string& text);
void* GetWindowData(WindowHandle window);
void SetWindowData(WindowHandle window, void* data);
// Installs a new procedure; answers the old one (to chain to).
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
// The top-level window with this title, or none.
WindowHandle FindWindow(const std::string& title);
WindowHandle GetMainWindow();

// rect: screen coordinates for the main window, parent client coordinates
// for a child. Sends WM_MOVE and WM_SIZE as they change.
bool MoveWindow(WindowHandle window, const Rect& rect, bool repaint);
Rect GetWindowRect(WindowHandle window);  // screen coordinates
Rect GetClientRect(WindowHandle window);  // (0, 0, width, height)
Point ClientToScreen(WindowHandle window, Point p);
Point ScreenToClient(WindowHandle window, Point p);
// The deepest visible window under a screen point, or none.
WindowHandle WindowFromPoint(Point screen);

// The main window while the program is the active one, else none.
WindowHandle GetActiveWindow();
// Keyboard messages go to the focus window (the main window when none is set).
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// While a window holds the capture every mouse message goes to it, in its
// client coordinates, wherever the mouse is (outside: negative or beyond).
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// Painting. The update area is kept as one rectangle.
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool ValidateRect(WindowHandle window, const Rect* rect);
bool GetUpdateRect(WindowHandle window, Rect* rect);
// Sends WM_PAINT at once when something is to be painted.
bool UpdateWindow(WindowHandle window);

struct PaintInfo {
  DeviceContext* dc = nullptr;
  Rect paint;          // the area to paint
  bool erase = false;  // the background still needs erasing
};
// Takes the update area (sending WM_ERASEBKGND with the context as wParam
// when an erase was asked for) and answers a context clipped to it.
DeviceContext* BeginPaint(WindowHandle window, PaintInfo& info);
void EndPaint(WindowHandle window, const PaintInfo& info);
// A context on the window's client area, the area of its visible children
// left out; kNoWindow gives one on the whole screen.
DeviceContext* GetDC(WindowHandle window);
// Shows what the context drew and frees it; answers 0 for a context that
// was not handed out.
int ReleaseDC(WindowHandle window, DeviceContext* dc);

// Gets a context and releases it at the end of a scope.
class ScopedDC {
 public:
  explicit ScopedDC(WindowHandle window) : m_window(window), m_dc(GetDC(window)) {}
  ~ScopedDC() {
    if (m_dc) ReleaseDC(m_window, m_dc);
  }
  ScopedDC(const ScopedDC&) = delete;
  ScopedDC& operator=(const ScopedDC&) = delete;
  DeviceContext* get() const { return m_dc; }
  DeviceContext* operator->() const { return m_dc; }

 private:
  WindowHandle m_window;
  DeviceContext* m_dc;
};

// The default handling: WM_PAINT validates, WM_ERASEBKGND fills with black,
// WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

}  // namespace platform

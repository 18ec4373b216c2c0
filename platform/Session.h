#pragma once
// The state of the window layer for one run of the program: the back-end,
// the message queue and timers, the windows, the input state, the system
// palette and the cursors. The calls of the layer work on the current
// session; tests make one per case (see headless/HeadlessSession.h).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/Backend.h"
#include "platform/Cursor.h"
#include "platform/DeviceContext.h"
#include "platform/Host.h"
#include "platform/InputRouter.h"
#include "platform/MessageQueue.h"
#include "platform/Palette.h"
#include "platform/TimerList.h"
#include "platform/WindowTable.h"

namespace platform {

class LogicalPalette;

class Session {
 public:
  // Becomes the current session (one at a time).
  explicit Session(std::unique_ptr<Host> host);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  static Session* Current();
  // The current session; throws CNotSupportedException when there is none.
  static Session& Get();

  Host& GetHost() { return *m_host; }
  MessageQueue& Queue() { return m_queue; }
  TimerList& Timers() { return m_timers; }
  WindowTable& Windows() { return m_windows; }
  InputRouter& Input() { return m_input; }
  const SystemPalette& GetSystemPalette() const { return m_palette; }

  // A message stamped with the time and cursor position of now.
  Message MakeMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) const;
  // Collects the back-end's input (waiting up to timeoutMs when asked).
  void PumpHost(bool wait, int timeoutMs);
  // Takes the next message as PeekMessage describes.
  bool TakeMessage(Message& out, WindowHandle filter, uint32_t first, uint32_t last, bool remove);
  // How long the loop may wait before a timer falls due (-1: no timer runs).
  int WaitTimeout(WindowHandle filter, uint32_t first, uint32_t last);
  void PostQuit(int exitCode);
  // Calls a window's procedure, the current message set for the time of the call.
  LResult CallWindow(WindowHandle window, const Message& message);
  const Message& CurrentMessage() const { return m_current; }
  const Message& LastTaken() const { return m_lastTaken; }

  // Activation of the program.
  bool IsActive() const { return m_active; }
  void SetActive(bool active);
  WindowHandle Focus() const { return m_focus; }
  void SetFocusWindow(WindowHandle window) { m_focus = window; }

  // The screen and the native window.
  Size ScreenSize();
  void SetDisplayMode(std::optional<Size> mode);
  bool DisplayModeSwitched() const { return m_displayMode.has_value(); }
  // Brings the native window to the main window's state and shows it all.
  void SyncNativeWindow();
  Frame CurrentFrame() const;
  // Shows rectangles of the main window's buffer (none: all of it).
  void Present(const std::vector<Rect>& bufferRects);

  // Device contexts handed out.
  DeviceContext* AddDC(std::unique_ptr<DeviceContext> dc);
  std::unique_ptr<DeviceContext> TakeDC(DeviceContext* dc);

  // Palettes.
  int RealizePalette(LogicalPalette* palette);
  void AnimateRealized(LogicalPalette* palette, int start, int count);
  void ForgetPalette(LogicalPalette* palette);
  LogicalPalette* RealizedPalette() const { return m_realized; }

  // Cursors.
  struct CursorState {
    std::map<uint32_t, std::unique_ptr<Cursor>> system;
    std::map<uint32_t, std::unique_ptr<Cursor>> program;
    std::vector<std::unique_ptr<Cursor>> made;
    CursorHandle current = nullptr;
    int showCount = 0;
    uint32_t frameworkId = 0;  // the id XSetCursor set last (one run of the program: one session)
  };
  CursorState& Cursors() { return m_cursors; }
  void ShowCurrentCursor();

 private:
  // Lets other threads wake the loop (platform::Wakeup) while the host lives.
  struct Waker {
    std::mutex mutex;
    Host* host = nullptr;
  };
  std::function<void()> WakeHandler() const;
  void PaletteChanged();

  std::unique_ptr<Host> m_host;
  std::shared_ptr<Waker> m_waker;
  Session* m_previous;
  MessageQueue m_queue;
  TimerList m_timers;
  WindowTable m_windows;
  InputRouter m_input;
  SystemPalette m_palette;
  LogicalPalette* m_realized = nullptr;
  CursorState m_cursors;
  std::optional<int> m_quit;
  Message m_current;
  Message m_lastTaken;
  bool m_active = false;
  WindowHandle m_focus = kNoWindow;
  std::optional<Size> m_displayMode;
  std::map<DeviceContext*, std::unique_ptr<DeviceContext>> m_dcs;
};

// A session on the back-end that SelectBackend chose.
std::unique_ptr<Session> OpenSession();

}  // namespace platform

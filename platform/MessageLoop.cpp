/*
 * Implements the message calls on top of the session, which owns the queue, the windows and the
 * timers. Calls that look for messages pump the host first, so that fresh input is queued before
 * they search. Taken messages go to window procedures through DispatchMessage, while SendMessage
 * calls the procedure directly and bypasses the queue.
 */
#include "platform/MessageLoop.h"

#include "platform/Clock.h"
#include "platform/Session.h"
#include "platform/Window.h"

namespace platform {

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  Session& s = Session::Get();
  if (window != kNoWindow && !s.Windows().Find(window)) return false;
  s.Queue().Post(s.MakeMessage(window, message, wParam, lParam));
  return true;
}

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  Session& s = Session::Get();
  if (!s.Windows().Find(window)) return 0;
  // Starts from the message taken last so that the sent one inherits its time and cursor position;
  // the other fields are overwritten.
  Message m = s.LastTaken();
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return s.CallWindow(window, m);
}

bool PeekMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last, uint32_t flags) {
  Session& s = Session::Get();
  s.PumpHost(false, 0);
  return s.TakeMessage(message, window, first, last, (flags & PM_REMOVE) != 0);
}

bool GetMessage(Message& message, WindowHandle window, uint32_t first, uint32_t last) {
  Session& s = Session::Get();
  s.PumpHost(false, 0);
  // A wait can end with nothing that passes the filter, so the search is repeated after each one.
  // The timeout is worked out anew each time for the same filter.
  while (!s.TakeMessage(message, window, first, last, true))
    s.PumpHost(true, s.WaitTimeout(window, first, last));
  return message.message != WM_QUIT;
}

bool TranslateMessage(const Message&) { return false; }

LResult DispatchMessage(const Message& message) {
  Session& s = Session::Get();
  // A message of the loop itself has no procedure to go to.
  if (message.hwnd == kNoWindow) return 0;
  return s.CallWindow(message.hwnd, message);
}

void PostQuitMessage(int exitCode) { Session::Get().PostQuit(exitCode); }

void WaitMessage() {
  Session& s = Session::Get();
  Message m;
  s.PumpHost(false, 0);
  while (!s.TakeMessage(m, kNoWindow, 0, 0, false)) s.PumpHost(true, s.WaitTimeout(kNoWindow, 0, 0));
}

size_t RemoveMessages(WindowHandle window, uint32_t first, uint32_t last) {
  Session& s = Session::Get();
  s.PumpHost(false, 0);
  WindowTable& windows = s.Windows();
  // With kNoWindow the window test is skipped, so messages without a window are removed too.
  return s.Queue().Remove([&](const Message& m) {
    return (window == kNoWindow || windows.IsSelfOrDescendant(m.hwnd, window)) &&
           InMessageRange(m.message, first, last);
  });
}

Message GetCurrentMessage() { return Session::Get().CurrentMessage(); }
uint32_t GetMessageTime() { return Session::Get().LastTaken().time; }
Point GetMessagePos() { return Session::Get().LastTaken().pt; }

bool SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs) {
  Session& s = Session::Get();
  if (!s.Windows().Find(window)) return false;
  s.Timers().Set(window, id, periodMs, CurrentClock().NowMilliseconds());
  return true;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  Session& s = Session::Get();
  bool killed = s.Timers().Kill(window, id);
  // A WM_TIMER of the timer may not follow its end.
  s.Queue().Remove(
      [&](const Message& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
  return killed;
}

}  // namespace platform

/*
 * Runs the message loop and the start and exit steps around it. Run alternates idle passes with
 * PumpMessage, which leaves its message in m_message for the IsIdleMessage check that follows. A
 * false from PumpMessage ends the loop through ExitInstance.
 */
#include "platform/WinApp.h"

#include "platform/MessageLoop.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace platform {

namespace {
WinApp* g_app = nullptr;
}  // namespace

WinApp::WinApp() : m_previous(g_app) {
  g_app = this;
}

WinApp::~WinApp() {
  // Puts back the application that was current before, so nested objects must end in reverse
  // order.
  g_app = m_previous;
}

WinApp* WinApp::Current() {
  return g_app;
}

bool WinApp::PumpMessage() {
  GetMessage(m_message);
  // Read before PreTranslateMessage, which gets the message by reference and could change it.
  bool quit = m_message.message == WM_QUIT;
  if (quit) m_exitCode = static_cast<int>(m_message.wParam);
  bool handled = PreTranslateMessage(m_message);
  if (quit) return false;
  if (!handled) {
    TranslateMessage(m_message);
    DispatchMessage(m_message);
  }
  return true;
}

bool WinApp::IsIdleMessage(const Message& message) {
  if (message.message == WM_MOUSEMOVE || message.message == WM_NCMOUSEMOVE) {
    if (message.pt == m_lastMovePoint) return false;
    m_lastMovePoint = message.pt;
    return true;
  }
  return message.message != WM_PAINT;
}

int WinApp::Run() {
  bool idle = true;
  long count = 0;
  Message peeked;
  for (;;) {
    // A false from OnIdle ends the passes even with no message waiting; PumpMessage below then
    // waits in GetMessage.
    while (idle && !PeekMessage(peeked, kNoWindow, 0, 0, PM_NOREMOVE))
      if (!OnIdle(count++)) idle = false;
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(m_message)) {
        idle = true;
        count = 0;
      }
    } while (PeekMessage(peeked, kNoWindow, 0, 0, PM_NOREMOVE));
  }
}

LResult WinApp::ProcessWndProcException(CException& e, const Message& message) {
  XTrace("XException", "%s escaped the window procedure during message 0x%x.\n", e.what(), message.message);
  return message.message == WM_CREATE ? -1 : 0;
}

int RunApplication(WinApp& app) {
  if (!app.InitApplication()) return app.GetStartFailureCode();
  if (!app.InitInstance()) {
    if (WindowHandle main = GetMainWindow()) DestroyWindow(main);
    const int code = app.ExitInstance();
    // The default ExitInstance answers 0 when no WM_QUIT was pumped, and the start failure code
    // then takes its place.
    return code != 0 ? code : app.GetStartFailureCode();
  }
  return app.Run();
}

}  // namespace platform

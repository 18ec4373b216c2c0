#pragma once
// The application object and its message loop, with the hooks the
// framework's application overrides. The loop calls OnIdle while no message
// waits (until it answers false), and pumps messages otherwise; a message
// that is not idle traffic (a paint, or a mouse move that did not move)
// starts the idle passes again from count 0.

#include "platform/Exceptions.h"
#include "platform/Messages.h"

namespace platform {

class WinApp {
 public:
  // Becomes the current application (one at a time).
  WinApp();
  virtual ~WinApp();
  WinApp(const WinApp&) = delete;
  WinApp& operator=(const WinApp&) = delete;

  static WinApp* Current();

  virtual bool InitApplication() { return true; }
  virtual bool InitInstance() { return true; }
  // Runs the loop until WM_QUIT; answers ExitInstance's code.
  virtual int Run();
  // Sees every message taken, WM_QUIT included, before it is dispatched;
  // true keeps it from being dispatched.
  virtual bool PreTranslateMessage(Message& message) { return false; }
  // Takes one message (waiting for it) and dispatches it; false at WM_QUIT.
  virtual bool PumpMessage();
  // One idle pass; true asks for another.
  virtual bool OnIdle(long count) { return false; }
  // Answers the exit code (by default WM_QUIT's).
  virtual int ExitInstance() { return m_exitCode; }
  // An exception escaped a window procedure during the message; answers the
  // message's result. By default traced, -1 for WM_CREATE, else 0.
  virtual LResult ProcessWndProcException(CException& e, const Message& message);
  // Whether the message starts the idle passes again.
  virtual bool IsIdleMessage(const Message& message);

  // The message taken last by the loop.
  const Message& CurrentLoopMessage() const { return m_message; }

  // The exit code of a start that failed: 1 unless the application said
  // otherwise (a second copy that gives way to the first ends with 0).
  int GetStartFailureCode() const { return m_startFailureCode; }

 protected:
  void SetStartFailureCode(int code) { m_startFailureCode = code; }

 private:
  Message m_message;
  Point m_lastMovePoint{-1, -1};
  int m_exitCode = 0;
  int m_startFailureCode = 1;
  WinApp* m_previous;
};

// The program's course: InitApplication, then InitInstance, then the loop.
// A failed InitApplication ends at once; a failed InitInstance destroys the
// main window and ends through ExitInstance. Answers the exit code; a failed
// start answers ExitInstance's code when it is not 0, else the start
// failure code.
int RunApplication(WinApp& app);

}  // namespace platform

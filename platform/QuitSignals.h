#pragma once
// SIGTERM and SIGINT (log-out, a service manager's stop, Ctrl-C) end the
// program as a quit does: the message loop takes WM_QUIT with code 0 within
// moments, whatever it was doing, so the preferences are saved and the lock
// released on the way out. A message box that is up when the signal comes
// is taken down and answers its back-out button. A second signal while the
// first is still being handled ends the process at once.

namespace platform {

// Installs the handlers (once; later calls do nothing).
void InstallQuitSignals();
// A signal came and no loop has taken it yet: true once, then false.
bool TakeQuitSignal();
// A signal came (it stays true).
bool QuitSignalled();

// While it lives, a box shown on this thread by a child process of it (as
// the X11 message box is) is ended by a quit signal.
class ScopedSignalledBox {
 public:
  ScopedSignalledBox();
  ~ScopedSignalledBox();
  ScopedSignalledBox(const ScopedSignalledBox&) = delete;
  ScopedSignalledBox& operator=(const ScopedSignalledBox&) = delete;
};

// For tests: forgets a signal that came, as at the start.
void ResetQuitSignalForTesting();

}  // namespace platform

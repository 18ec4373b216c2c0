#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/Wakeup.h"

namespace platform {

namespace {

std::atomic<bool> g_signalled{false};
std::atomic<bool> g_untaken{false};
std::atomic<long> g_boxThread{0};
int g_pipe[2] = {-1, -1};

// Ends the children of the box's thread, which show the box: a signal they
// would catch as ours, so nothing but SIGKILL ends them. Only calls that a
// signal handler may make.
void EndBoxChildren() {
  const long tid = g_boxThread.load();
  if (tid == 0) return;
  char path[64] = "/proc/self/task/";
  char digits[24];
  int n = 0;
  for (long t = tid; t > 0 && n < 20; t /= 10) digits[n++] = char('0' + t % 10);
  size_t at = 16;
  while (n > 0) path[at++] = digits[--n];
  for (const char* rest = "/children"; *rest;) path[at++] = *rest++;
  path[at] = 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char text[256];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  long pid = 0;
  for (ssize_t i = 0; i < got; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      pid = pid * 10 + (text[i] - '0');
      continue;
    }
    if (pid > 0) ::kill(pid_t(pid), SIGKILL);
    pid = 0;
  }
  if (pid > 0) ::kill(pid_t(pid), SIGKILL);
}

void OnSignal(int number) {
  const int saved = errno;
  if (g_signalled.exchange(true)) {
    // Asked twice: the first is not getting through.
    ::signal(number, SIG_DFL);
    ::raise(number);
    return;
  }
  g_untaken = true;
  EndBoxChildren();
  const char byte = 1;
  if (g_pipe[1] >= 0) [[maybe_unused]]
    ssize_t ignored = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

// Wakes the loop from a thread of its own: the wake-up is not a call a
// signal handler may make.
void WatchPipe() {
  char byte;
  while (true) {
    const ssize_t got = ::read(g_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    Wakeup();
  }
}

}  // namespace

void InstallQuitSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (::pipe2(g_pipe, O_CLOEXEC) == 0) std::thread(WatchPipe).detach();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

bool TakeQuitSignal() {
  return g_untaken.exchange(false);
}

bool QuitSignalled() {
  return g_signalled.load();
}

ScopedSignalledBox::ScopedSignalledBox() {
  g_boxThread = long(::syscall(SYS_gettid));
}

ScopedSignalledBox::~ScopedSignalledBox() {
  g_boxThread = 0;
}

void ResetQuitSignalForTesting() {
  g_signalled = false;
  g_untaken = false;
}

}  // namespace platform

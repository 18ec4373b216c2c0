// Hands a finished document to the system's print spooler. The spooler is
// started with an argument vector: the printer's name and the title are
// arguments of their own, never text for a shell to read.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/Printer.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kMaxMessage = 4096;

std::atomic<int> g_timeLimit{30000};

// Reads what is there of the child's error output; open turns false at
// its end.
void Drain(int messages, bool& open, std::string& said) {
  char buffer[512];
  while (open) {
    const ssize_t n = ::read(messages, buffer, sizeof buffer);
    if (n > 0) {
      if (said.size() < kMaxMessage) said.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) open = false;
    return;
  }
}

// Collects what the child says on its error output and waits for it to end,
// at most the time limit. False when it is still running then.
bool WaitFor(pid_t child, int messages, int& status, std::string& said) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(g_timeLimit.load());
  const int flags = ::fcntl(messages, F_GETFL);
  if (flags >= 0) ::fcntl(messages, F_SETFL, flags | O_NONBLOCK);
  // Where the system has it, the child's end is waited on with the pipe.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  bool open = true;
  bool finished = false;
  for (;;) {
    Drain(messages, open, said);
    const pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child || (r < 0 && errno != EINTR)) {
      Drain(messages, open, said);
      finished = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd fds[2];
    nfds_t count = 0;
    if (open) fds[count++] = {messages, POLLIN, 0};
    if (ended >= 0) fds[count++] = {ended, POLLIN, 0};
    const long long most = ended >= 0 ? INT32_MAX : 20;
    ::poll(fds, count, static_cast<int>(std::min<long long>(left, most)));
  }
  if (ended >= 0) ::close(ended);
  return finished;
}

std::string FirstLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

void SetSpoolTimeLimit(int milliseconds) {
  g_timeLimit = milliseconds < 0 ? 0 : milliseconds;
}

int GetSpoolTimeLimit() {
  return g_timeLimit;
}

bool SpoolPdf(const std::string& hostPath, const PrinterSettings& settings, const std::string& title,
              std::string& error) {
  std::vector<std::string> arguments = GetSpoolCommand();
  if (!settings.printerName.empty()) {
    arguments.push_back("-d");
    arguments.push_back(settings.printerName);
  }
  if (!title.empty()) {
    arguments.push_back("-t");
    arguments.push_back(title);
  }
  arguments.push_back(hostPath);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  int messages[2];
  if (::pipe2(messages, O_CLOEXEC) != 0) {
    error = "The printer could not be reached.";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
  pid_t child = 0;
  const int rc = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(messages[1]);
  if (rc != 0) {
    ::close(messages[0]);
    error = "The printer could not be reached: the print spooler \"" + arguments.front() +
            "\" could not be started.";
    return false;
  }

  int status = 0;
  std::string said;
  if (!WaitFor(child, messages[0], status, said)) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(messages[0]);
    error = "The printer could not be reached: the print spooler \"" + arguments.front() +
            "\" did not finish in time.";
    return false;
  }
  ::close(messages[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = "The printer could not be reached.";
  if (!said.empty()) error += " " + FirstLine(said);
  return false;
}

}  // namespace platform

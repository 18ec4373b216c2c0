// Hands a finished document to the system's print spooler. The spooler is
// started with an argument vector: the printer's name and the title are
// arguments of their own, never text for a shell to read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Printer.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kMaxMessage = 4096;

std::string FirstLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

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

  std::string said;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(messages[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (said.size() < kMaxMessage) said.append(buffer, static_cast<size_t>(n));
  }
  ::close(messages[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = "The printer could not be reached.";
  if (!said.empty()) error += " " + FirstLine(said);
  return false;
}

}  // namespace platform

/*
 * Finds Xvfb on the PATH, forks and runs it, and learns its display number through a pipe whose
 * write end the child inherits. The constructor blocks until that number has arrived or the wait
 * is given up, so m_display is settled when it returns. The destructor ends the child and then
 * removes its frame buffer folder.
 */
#include "platform/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// Xvfb writes its display number once it takes connections.
std::string ReadDisplay(int fd) {
  std::string number;
  pollfd p{fd, POLLIN, 0};
  // The 10 seconds are granted anew for each byte, not once for the whole number.
  while (::poll(&p, 1, 10000) > 0) {
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return ":" + number;
    number += c;
  }
  return {};
}

}  // namespace

std::string XvfbServer::FindProgram() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

XvfbServer::XvfbServer(int width, int height, bool keepFrameBuffer) {
  const std::string program = FindProgram();
  if (program.empty()) return;
  if (keepFrameBuffer) {
    char pattern[] = "/tmp/brisko-xvfb-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    m_dir = pattern;
  }
  int fds[2];
  if (::pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The child knows the pipe by the same number: fork copies the descriptors and exec keeps them
  // open.
  const std::string displayFd = std::to_string(fds[1]);
  m_pid = ::fork();
  if (m_pid == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    if (keepFrameBuffer)
      ::execl(program.c_str(), program.c_str(), "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
              "-fbdir", m_dir.c_str(), "-nolisten", "tcp", "-ac", static_cast<char*>(nullptr));
    else
      ::execl(program.c_str(), program.c_str(), "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-ac", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // With the parent's write end closed, a child that exits early gives end of file here instead of
  // a full wait.
  if (m_pid > 0) m_display = ReadDisplay(fds[0]);
  ::close(fds[0]);
}

XvfbServer::~XvfbServer() {
  // Without a child m_pid is -1, and kill(-1) would signal every process the user may signal.
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
}

}  // namespace platform

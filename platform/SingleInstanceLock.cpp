#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Exceptions.h"
#include "platform/HostPaths.h"

namespace platform {

namespace {

// The application folder as a host path.
std::string HostApplicationFolder() {
  std::string folder = ApplicationFolder();
  std::string host;
  if (int err = ToHostPath(folder, host)) CFileException::ThrowErrno(err, folder);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name, const std::string& folder) {
  std::string dir = folder.empty() ? HostApplicationFolder() : folder;
  m_path = dir + "/" + name + ".lock";
  m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0) CFileException::ThrowErrno(errno, m_path);
  if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
    m_acquired = true;
    // The holder's process id, for people looking at the file.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0) (void)!::write(m_fd, pid.data(), pid.size());
    return;
  }
  int err = errno;
  if (err == EWOULDBLOCK) return;
  ::close(m_fd);
  m_fd = -1;
  CFileException::ThrowErrno(err, m_path);
}

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace platform

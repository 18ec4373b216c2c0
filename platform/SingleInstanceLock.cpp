#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// The lock files this process holds. Record locks do not tell one holder
// in a process from another, and closing any descriptor of the file drops
// the process's lock, so a second lock in the process never opens it.
struct HeldFiles {
  std::mutex mutex;
  std::vector<std::pair<dev_t, ino_t>> files;

  bool Holds(const struct stat& st) const {
    return std::find(files.begin(), files.end(), std::make_pair(st.st_dev, st.st_ino)) != files.end();
  }
};

HeldFiles& Held() {
  static HeldFiles held;
  return held;
}

bool IsOwnPlainFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

bool IsAlive(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

struct flock WholeFile() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;  // l_start 0, l_len 0: the whole file
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name, const std::string& folder) {
  std::string dir = folder.empty() ? HostApplicationFolder() : folder;
  m_path = dir + "/" + name + ".lock";
  HeldFiles& held = Held();
  std::lock_guard<std::mutex> guard(held.mutex);
  struct stat st;
  if (::lstat(m_path.c_str(), &st) == 0 && held.Holds(st)) return;
  OpenOwnFile();
  if (!TakeLock()) {
    Close();
    return;
  }
  if (::fstat(m_fd, &st) == 0) held.files.emplace_back(st.st_dev, st.st_ino);
  m_acquired = true;
  // The holder's process id, for people looking at the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(m_fd, 0) == 0) (void)!::pwrite(m_fd, pid.data(), pid.size(), 0);
}

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd < 0) return;
  HeldFiles& held = Held();
  std::lock_guard<std::mutex> guard(held.mutex);
  struct stat st;
  if (m_acquired && ::fstat(m_fd, &st) == 0)
    held.files.erase(std::remove(held.files.begin(), held.files.end(), std::make_pair(st.st_dev, st.st_ino)),
                     held.files.end());
  Close();
}

void SingleInstanceLock::OpenOwnFile() {
  // No link is followed, and a FIFO in the file's place does not block.
  m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (m_fd < 0) CFileException::ThrowErrno(errno == ELOOP ? EACCES : errno, m_path);
  struct stat st;
  if (::fstat(m_fd, &st) == 0 && IsOwnPlainFile(st)) return;
  Close();
  CFileException::ThrowErrno(EACCES, m_path);
}

// A holder that has gone meanwhile (its lock on its way out) is taken over;
// a live one keeps the lock.
bool SingleInstanceLock::TakeLock() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock lock = WholeFile();
    if (::fcntl(m_fd, F_SETLK, &lock) == 0) return true;
    const int err = errno;
    if (err != EACCES && err != EAGAIN) {
      Close();
      CFileException::ThrowErrno(err, m_path);
    }
    struct flock holder = WholeFile();
    if (::fcntl(m_fd, F_GETLK, &holder) != 0) return false;
    // A holder in another process namespace shows as 0: it may well run.
    if (holder.l_type != F_UNLCK && (holder.l_pid <= 0 || IsAlive(holder.l_pid))) return false;
  }
  return false;
}

void SingleInstanceLock::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace platform

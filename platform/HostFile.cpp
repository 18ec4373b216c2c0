/*
 * Opens, reads, writes, resizes and closes host files through a descriptor, and keeps a
 * process-wide registry of which object has which file open. Open translates the program path,
 * opens a regular file, checks it against the other openers' share modes and only then truncates
 * and registers it; Close takes the entry out again. Transfers run from the object's own position
 * through pread and pwrite, so the descriptor's own offset plays no part. Writes and reservations
 * also consult process-wide atomics, which the Scoped classes set to imitate a full disk or a file
 * system without reservations.
 */
#include "platform/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/HostPaths.h"

namespace platform {
namespace {

using FileKey = std::pair<dev_t, ino_t>;

// One successful open of a file. The pointer is only compared, to find the entry again in
// Unregister.
struct Opener {
  const HostFile* file;
  HostFile::Access access;
  HostFile::Share share;
  std::string host;  // the host path it was opened by
};

// Guards Registry(). It is not recursive, so code that holds it must not call Close,
// IsHostFileOpen or IsHostFileOpenBelow, which take it themselves.
std::mutex g_registryMutex;

// Keyed by device and inode, so different paths and hard links to one file meet in the same list.
// A key must go with its last opener, because IsHostFileOpen looks only for the key and not into
// the list.
std::map<FileKey, std::vector<Opener>>& Registry() {
  static std::map<FileKey, std::vector<Opener>> registry;
  return registry;
}

bool Reads(HostFile::Access a) {
  return a != HostFile::Access::write;
}
bool Writes(HostFile::Access a) {
  return a != HostFile::Access::read;
}
bool LetsRead(HostFile::Share s) {
  return s == HostFile::Share::denyWrite || s == HostFile::Share::denyNone;
}
bool LetsWrite(HostFile::Share s) {
  return s == HostFile::Share::denyRead || s == HostFile::Share::denyNone;
}

// The Windows rule: each side's access must be allowed by the other's share.
bool Compatible(const Opener& a, HostFile::Access access, HostFile::Share share) {
  // Example: a is open for reading with denyWrite and the newcomer wants readWrite. Reading
  // passes, but denyWrite does not let others write, so the second test refuses it.
  if (Reads(access) && !LetsRead(a.share)) return false;
  if (Writes(access) && !LetsWrite(a.share)) return false;
  if (Reads(a.access) && !LetsRead(share)) return false;
  if (Writes(a.access) && !LetsWrite(share)) return false;
  return true;
}

// The caller holds g_registryMutex. The object does not keep its key, so the whole registry is
// searched; one hit is enough, since Open closes the object before registering it again.
void Unregister(const HostFile* file) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    auto& openers = it->second;
    auto pos = std::find_if(openers.begin(), openers.end(), [&](const Opener& o) { return o.file == file; });
    if (pos == openers.end()) continue;
    openers.erase(pos);
    if (openers.empty()) registry.erase(it);
    return;
  }
}

// Write-failure injection.
std::atomic<bool> g_failWrites{false};
// Bytes that may still be written while g_failWrites is set, counted over all files together.
std::atomic<uint64_t> g_writeBudget{0};
std::atomic<int> g_writeErr{ENOSPC};
std::atomic<int> g_writeFailures{0};

// How many of n bytes may be written now; 0 with a failure pending.
size_t WriteAllowance(size_t n) {
  if (!g_failWrites.load()) return n;
  uint64_t budget = g_writeBudget.load();
  // With a budget of 10 and n of 16, 10 bytes are allowed and the budget falls to 0; the next call
  // answers 0, which Write turns into the failure.
  const size_t allowed = static_cast<size_t>(std::min<uint64_t>(budget, n));
  g_writeBudget.store(budget - allowed);
  return allowed;
}

std::atomic<bool> g_reserveUnsupported{false};

// The errno a reservation growing the file by `growth` bytes meets now.
int ReservationFault(uint64_t growth) {
  // The budget is compared but not spent, since the writes that follow use it up: with 100 left,
  // growth by 100 passes and growth by 101 fails.
  if (!g_failWrites.load() || growth <= g_writeBudget.load()) return 0;
  ++g_writeFailures;
  return g_writeErr.load();
}

// The errno of a file that is not regular.
int NotRegularError(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : EACCES;
}

}  // namespace

int OpenRegularHostFile(const std::string& hostPath, int flags, unsigned mode) {
  struct stat st;
  return OpenRegularHostFile(hostPath, flags, mode, st);
}

int OpenRegularHostFile(const std::string& hostPath, int flags, unsigned mode, struct stat& st) {
  // A failing stat is no error here: the file may be missing and about to be created, and
  // otherwise the open reports the cause.
  if (::stat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = NotRegularError(st.st_mode);
    return -1;
  }
  // Non-blocking, in case a FIFO took the name since the look.
  int fd;
  do {
    fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // Asks the descriptor, not the name, so st describes the very file opened. HostFile::Open takes
  // the registry key and the length from it.
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (!err && !S_ISREG(st.st_mode)) err = NotRegularError(st.st_mode);
  // The status flags are the ones asked for: no need to read them back.
  if (!err && !(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) err = errno;
  if (err) {
    ::close(fd);
    // The close may have changed errno, so the first error is put back for the caller.
    errno = err;
    return -1;
  }
  return fd;
}

bool IsRegularHostFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HostFile::~HostFile() {
  Close();
}

void HostFile::ThrowErrno(int err) const {
  CFileException::ThrowErrno(err, m_path);
}

void HostFile::Open(const std::string& path, Access access, Share share, bool createIfMissing,
                    bool truncate) {
  // An object can be opened again; the old file is closed and unregistered first. The path is set
  // before the first step that can fail, because ThrowErrno names it.
  Close();
  m_path = path;
  m_position = 0;
  m_openedLength = 0;
  m_access = access;

  std::string host;
  if (int err = ToHostPath(path, host)) ThrowErrno(err);

  int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
  if (createIfMissing) flags |= O_CREAT;

  // Held from the open until the entry is added. Otherwise two threads could both pass the share
  // check before either was listed.
  std::lock_guard<std::mutex> lock(g_registryMutex);
  struct stat st;
  const int fd = OpenRegularHostFile(host, flags, 0666, st);
  if (fd < 0) ThrowErrno(errno);
  // Makes an empty list for a file nobody has open, and the check below then has nothing to
  // compare.
  auto& openers = Registry()[{st.st_dev, st.st_ino}];
  for (const auto& other : openers) {
    if (Compatible(other, access, share)) continue;
    ::close(fd);
    if (openers.empty()) Registry().erase({st.st_dev, st.st_ino});
    CFileException::ThrowOsError(kErrorSharingViolation, m_path);
  }
  // Emptied only after the share check, so a refused open changes nothing.
  if (truncate && Writes(access) && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    if (openers.empty()) Registry().erase({st.st_dev, st.st_ino});
    ThrowErrno(err);
  }
  openers.push_back({this, access, share, host});
  // Set only now, so after a refused open the object still counts as closed.
  m_fd = fd;
  // The status was taken before the truncation, so its size no longer holds for an emptied file.
  m_openedLength = truncate && Writes(access) ? 0 : static_cast<uint64_t>(st.st_size);
}

int HostFile::Close() noexcept {
  if (m_fd < 0) return 0;
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Unregister(this);
  }
  const int result = ::close(m_fd) == 0 ? 0 : errno;
  // Cleared even when the close failed: Linux has freed the number by then, and a second close
  // could hit a file another thread has just opened.
  m_fd = -1;
  return result;
}

size_t HostFile::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  if (m_fd < 0) ThrowErrno(EBADF);
  if (!Reads(m_access)) ThrowErrno(EACCES);  // as the system answers for a handle without the right
  size_t done = 0;
  // A short read does not mean the end; only a read of 0 bytes does. At offset 6 of a 10-byte file
  // with n of 8, the first pass gets 4, the second 0, and the answer is 4.
  while (done < n) {
    const ssize_t got =
        ::pread(m_fd, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t HostFile::Read(void* buffer, size_t n) {
  const size_t got = ReadAt(m_position, buffer, n);
  m_position += got;
  return got;
}

void HostFile::Write(const void* data, size_t n) {
  if (m_fd < 0) ThrowErrno(EBADF);
  if (!Writes(m_access)) ThrowErrno(EACCES);
  size_t done = 0;
  while (done < n) {
    // Asked anew on each pass, so a write that crosses the limit first puts down what is still
    // allowed and fails on the next pass.
    const size_t allowed = WriteAllowance(n - done);
    if (allowed == 0) {
      ++g_writeFailures;
      ThrowErrno(g_writeErr.load());
    }
    const ssize_t put =
        ::pwrite(m_fd, static_cast<const char*>(data) + done, allowed, static_cast<off_t>(m_position + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      m_position += done;
      ThrowErrno(errno);
    }
    done += static_cast<size_t>(put);
  }
  m_position += done;
}

uint64_t HostFile::Seek(int64_t offset, Origin origin) {
  if (m_fd < 0) ThrowErrno(EBADF);
  int64_t base = 0;
  if (origin == Origin::current) base = static_cast<int64_t>(m_position);
  if (origin == Origin::end) base = static_cast<int64_t>(GetLength());
  // From the end of a 100-byte file, an offset of -30 gives 70. A target past the end is accepted,
  // and the file does not grow until something is written there.
  const int64_t target = base + offset;
  if (target < 0) CFileException::ThrowOsError(131, m_path);  // a seek before the start
  m_position = static_cast<uint64_t>(target);
  return m_position;
}

uint64_t HostFile::GetLength() const {
  if (m_fd < 0) ThrowErrno(EBADF);
  struct stat st;
  if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<uint64_t>(st.st_size);
}

void HostFile::SetLength(uint64_t length) {
  if (m_fd < 0) ThrowErrno(EBADF);
  if (!Writes(m_access)) ThrowErrno(EACCES);
  // A file of that length already is left alone: ext4 takes cutting a file
  // to nothing as a replacement of its contents and starts writing it to the
  // disk at its close, which makes every new file cost a disk write and its
  // deletion wait for it.
  if (length != GetLength() && ::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
  m_position = length;
}

bool HostFile::Reserve(uint64_t length) {
  if (m_fd < 0) ThrowErrno(EBADF);
  if (!Writes(m_access)) ThrowErrno(EACCES);
  if (g_reserveUnsupported.load()) return false;
  const uint64_t current = GetLength();
  if (length <= current) return true;
  if (int err = ReservationFault(length - current)) ThrowErrno(err);
  // Not ftruncate: a sparse file holds nothing and succeeds on a full disk.
  int err;
  // posix_fallocate answers its error as the result and does not set errno. It also lengthens a
  // shorter file to `length`.
  do {
    err = ::posix_fallocate(m_fd, 0, static_cast<off_t>(length));
  } while (err == EINTR);
  // These say that reserving is not possible here, so the caller can go on without it; other
  // errors are real failures and throw.
  if (err == EOPNOTSUPP || err == EINVAL || err == ENOSYS) return false;
  if (err) ThrowErrno(err);
  return true;
}

void HostFile::Flush() {
  if (m_fd < 0) ThrowErrno(EBADF);
  // EINVAL means the descriptor does not support syncing, which counts as done.
  if (::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

bool IsHostFileOpen(const std::string& hostPath) {
  struct stat st;
  // Looks the file up by identity, so it is found under another path or through a link too. A path
  // without a status answers false.
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_registryMutex);
  return Registry().count({st.st_dev, st.st_ino}) != 0;
}

bool IsHostFileOpenBelow(const std::string& hostFolder) {
  std::string prefix = hostFolder;
  // The closing slash keeps neighbours apart: "/a/b/" is no prefix of "/a/bc/x", while "/a/b"
  // would be.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::lock_guard<std::mutex> lock(g_registryMutex);
  for (const auto& [key, openers] : Registry())
    for (const auto& o : openers)
      if (o.host.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

ScopedWriteFailure::ScopedWriteFailure(uint64_t allowBytes, int err) {
  g_writeBudget.store(allowBytes);
  g_writeErr.store(err);
  g_writeFailures.store(0);
  // Switched on last, so a thread that sees the switch also sees the new budget, error and count.
  g_failWrites.store(true);
}

ScopedWriteFailure::~ScopedWriteFailure() {
  g_failWrites.store(false);
}

// Refused reservations are counted as well.
int ScopedWriteFailure::Failures() const {
  return g_writeFailures.load();
}

ScopedReservationUnsupported::ScopedReservationUnsupported() {
  g_reserveUnsupported.store(true);
}

ScopedReservationUnsupported::~ScopedReservationUnsupported() {
  g_reserveUnsupported.store(false);
}

}  // namespace platform

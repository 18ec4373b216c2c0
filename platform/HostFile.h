#pragma once
// An open file of the host, named by a program path (see HostPaths.h).
// Failures throw CFileException with the cause of the system's error and the
// program path as the file name.
//
// Reads and writes are positioned (pread/pwrite) at the object's own
// position, so two objects, or two threads each with its own range, never
// disturb each other. The process keeps a registry of its open files: share
// modes are checked against it the way the Windows platform does, and a file
// that is open cannot be deleted, renamed or replaced (HostFileSystem.h).

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

namespace platform {

class HostFile {
 public:
  enum class Access { read, write, readWrite };
  // What other openers of the same file may do meanwhile.
  enum class Share { exclusive, denyWrite, denyRead, denyNone };
  enum class Origin { begin, current, end };

  HostFile() = default;
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Opens an existing file, or creates a missing one when asked. An existing
  // file is emptied only with `truncate`. Only a regular file opens: a
  // folder, FIFO, socket or device raises access denied (5) without
  // waiting (see OpenRegularHostFile).
  void Open(const std::string& path, Access access, Share share, bool createIfMissing, bool truncate = false);
  bool IsOpen() const { return m_fd >= 0; }
  // Closes; never throws. Answers 0 or the errno of the close.
  int Close() noexcept;

  // Reads up to n bytes at the position and advances it; fewer bytes only at
  // the end of the file.
  size_t Read(void* buffer, size_t n);
  // Reads up to n bytes at an offset; the position does not move.
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const;
  // Writes all n bytes at the position and advances it.
  void Write(const void* data, size_t n);
  // Moves the position; a position before the start raises a bad seek.
  uint64_t Seek(int64_t offset, Origin origin);
  uint64_t GetPosition() const { return m_position; }
  uint64_t GetLength() const;
  // The length the file had when opened, from the status the open took
  // anyway: no call to the system. For readers of files nobody writes.
  uint64_t GetOpenedLength() const { return m_openedLength; }
  // Cuts or extends the file; the position moves to the new length.
  void SetLength(uint64_t length);
  // Makes the disk hold the first `length` bytes of the file for it, so
  // that writing them cannot run out of space; the file grows to at least
  // that length and the position stays. A full disk raises disk full (13).
  // Answers false, changing nothing, where the file system cannot reserve.
  bool Reserve(uint64_t length);
  // Makes the written bytes reach the disk.
  void Flush();

  const std::string& GetPath() const { return m_path; }

 private:
  [[noreturn]] void ThrowErrno(int err) const;

  int m_fd = -1;
  uint64_t m_position = 0;
  uint64_t m_openedLength = 0;
  Access m_access = Access::read;
  std::string m_path;
};

// open(2) of a host path that takes only a regular file (a missing one is
// created with O_CREAT): anything else fails with EISDIR for a folder and
// EACCES for a FIFO, socket or device, checked before the open and again on
// the open descriptor, so the open never blocks on a FIFO nor touches a
// device. Answers the descriptor (close-on-exec) or -1 with errno set.
int OpenRegularHostFile(const std::string& hostPath, int flags, unsigned mode = 0666);
// The same, giving the status of the file opened.
int OpenRegularHostFile(const std::string& hostPath, int flags, unsigned mode, struct stat& opened);
// True when the host path names a regular file (after symbolic links).
bool IsRegularHostFile(const std::string& hostPath);

// True when the host file (a host path) is open through a HostFile of this
// process.
bool IsHostFileOpen(const std::string& hostPath);
// True when a file below the host folder is open through a HostFile of this
// process.
bool IsHostFileOpenBelow(const std::string& hostFolder);

// While it lives, host writes fail with `err` once `allowBytes` bytes have
// been written (the write that crosses the limit writes up to it first),
// and so does a reservation that would grow a file by more than is left.
// For tests of a full disk.
class ScopedWriteFailure {
 public:
  explicit ScopedWriteFailure(uint64_t allowBytes = 0, int err = ENOSPC);
  ~ScopedWriteFailure();
  ScopedWriteFailure(const ScopedWriteFailure&) = delete;
  ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
  // The number of writes that failed.
  int Failures() const;
};

// While it lives, reservations answer that the file system cannot make
// them (tests of such a file system).
class ScopedReservationUnsupported {
 public:
  ScopedReservationUnsupported();
  ~ScopedReservationUnsupported();
  ScopedReservationUnsupported(const ScopedReservationUnsupported&) = delete;
  ScopedReservationUnsupported& operator=(const ScopedReservationUnsupported&) = delete;
};

}  // namespace platform

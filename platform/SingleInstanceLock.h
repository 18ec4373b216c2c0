#pragma once
// Keeps a second copy of the program from running: the first copy holds an
// exclusive record lock on a file in the application folder for as long as
// it runs, and writes its process id into it. A record lock belongs to the
// process alone: a child it forks (a message box, a spooler) never holds
// it, and it goes with the process, so a crash or a kill never leaves it
// behind for the next copy.
//
// The file is ours: a link, or anything but a regular file of this user
// with no other name, is refused rather than opened or cut down.

#include <string>

namespace platform {

class SingleInstanceLock {
 public:
  // Tries to take the lock of "<folder>/<name>.lock" (folder: a host path;
  // empty: the application folder). Throws CFileException when the file
  // cannot be opened or is not the program's own. A second lock of the same
  // file in the same process is not acquired either.
  explicit SingleInstanceLock(const std::string& name, const std::string& folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False when another copy holds the lock.
  bool Acquired() const { return m_acquired; }
  const std::string& Path() const { return m_path; }

 private:
  void OpenOwnFile();
  bool TakeLock();
  void Close();

  std::string m_path;
  int m_fd = -1;
  bool m_acquired = false;
};

}  // namespace platform

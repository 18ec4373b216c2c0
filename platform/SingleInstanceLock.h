#pragma once
// Keeps a second copy of the program from running: the first copy holds an
// exclusive lock on a file in the application folder for as long as it runs.
// The lock goes with the process, so a crash never leaves it behind.

#include <string>

namespace platform {

class SingleInstanceLock {
 public:
  // Tries to take the lock of "<folder>/<name>.lock" (folder: a host path;
  // empty: the application folder). Throws CFileException when the file
  // cannot be opened.
  explicit SingleInstanceLock(const std::string& name, const std::string& folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False when another copy holds the lock.
  bool Acquired() const { return m_acquired; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_acquired = false;
};

}  // namespace platform

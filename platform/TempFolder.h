#pragma once
// A fresh host folder for a test, removed with everything in it when the
// object goes. While it lives it is also the program's application folder
// (BRISKO_HOME), so no test touches the user's own files.

#include <string>

#include "platform/Exceptions.h"

namespace platform {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder as a host path, without a trailing slash.
  const std::string& HostPath() const { return m_host; }
  // The folder as a program path ("C:\tmp\brisko-..."), without a trailing
  // backslash.
  const std::string& Path() const { return m_path; }
  // A program path below the folder ("a\b" gives Path() + "\a\b").
  std::string operator/(const std::string& relative) const { return m_path + "\\" + relative; }

  // Writes or reads a host file below the folder ("a/b" is HostPath() + "/a/b").
  // Writing makes the folders on the way, and throws std::runtime_error when
  // the file cannot be written, so a fixture never goes on without it.
  void Put(const std::string& relative, const std::string& text) const;
  std::string Contents(const std::string& relative) const;

 private:
  std::string m_host;
  std::string m_path;
  std::string m_previousHome;
  bool m_hadHome = false;
};

// The cause of the file exception that `f` throws, or -1 when it throws none.
template <typename F>
int FileCauseOf(F f) {
  try {
    f();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return -1;
}

}  // namespace platform

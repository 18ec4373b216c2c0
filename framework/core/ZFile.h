#pragma once
// The file of the INI document: an XFile that can also try to open without
// raising, so that a caller can retry while another opener holds it.

#include <string>

#include "framework/core/XFile.h"
#include "platform/Exceptions.h"

class ZFile : public XFile {
 public:
  explicit ZFile(const XString& path) : XFile(path) {}
  ZFile(const XDirPath& folder, const XString& name) : XFile(folder, name) {}
  ~ZFile() override;

  // One attempt to open in a mode of XFile (0 read, 1 write, 2 read and
  // write; the writing modes create a missing file). Answers whether the
  // file is now open; a failure is only remembered.
  bool TryOpen(int16_t mode);
  // Raises the failure of the last attempt (generic when there was none).
  [[noreturn]] void ThrowOpenFailure() const;
  // Whether waiting may cure the last failure: another opener holds the
  // file. A folder in its place, a missing right or a read-only volume stay.
  bool MayOpenLater() const;

 private:
  int m_lastCause = CFileException::genericException;
  int32_t m_lastOsError = -1;
  std::string m_lastReason;
};

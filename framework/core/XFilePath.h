#pragma once
// A file path: a folder path and a file name. The join counts only the
// folder and the name against the 260-character limit.

#include "framework/core/XDirPath.h"

class XFilePath : public XString {
 public:
  XFilePath() = default;
  XFilePath(const XString& path) : XString(path) {}  // NOLINT: paths are strings
  XFilePath(const char* path) : XString(path) {}     // NOLINT
  // folder + "\" + name; no separator after an empty folder or one that ends
  // with a backslash or slash.
  XFilePath(const XDirPath& folder, const XString& name);
  XFilePath(const XFilePath&) = default;
  XFilePath& operator=(const XFilePath&) = default;
  using XString::operator=;

  // The text before the last backslash, or the whole text without one.
  XDirPath GetDirectory() const;
  // The text after the last backslash, or the whole text without one.
  XString GetFileName() const;
  char GetDriveLetter() const { return XGetDriveLetter(*this); }
};

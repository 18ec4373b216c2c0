#pragma once
// A folder path: a string with backslash separators and an optional drive
// letter ("C:\data\pics"). A folder made by a join has no trailing backslash.
// Joins refuse results longer than the system's 260 characters: the user is
// told (message 30024) and CFileException bad path (3) is raised.

#include "framework/core/XString.h"

class XDirPath : public XString {
 public:
  // The longest path a join makes.
  static constexpr uint32_t kMaxPath = 260;

  XDirPath() = default;
  XDirPath(const XString& path) : XString(path) {}  // NOLINT: paths are strings
  XDirPath(const char* path) : XString(path) {}     // NOLINT
  // parent + "\" + name; no separator after an empty parent or one that ends
  // with a backslash.
  XDirPath(const XDirPath& parent, const XString& name);
  XDirPath(const XDirPath&) = default;
  XDirPath& operator=(const XDirPath&) = default;
  using XString::operator=;

  // The text before the last backslash, or the whole text without one.
  XDirPath GetParent() const;
  // The text after the last backslash, or the whole text without one.
  XString GetName() const;
  // The upper-case drive letter of "X:\..."; XRangeException otherwise.
  char GetDriveLetter() const;
};

// The drive letter of a path that starts with "X:\"; XRangeException otherwise.
char XGetDriveLetter(const XString& path);

// Tells the user that a path is too long and raises bad path (3).
[[noreturn]] void XThrowPathTooLong();

// The folder of the program's writable files, with its trailing backslash.
// On this platform that is the user's own folder for the program (see
// platform::ApplicationFolder), where the program's files are kept.
XDirPath GetApplicationDirectory();

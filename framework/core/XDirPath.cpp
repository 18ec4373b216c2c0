/*
 * Joins and splits backslash paths as plain text, without touching the disk. A failed join shows
 * the error box before it throws.
 */
#include "framework/core/XDirPath.h"

#include <cctype>

#include "framework/core/XErrorBox.h"
#include "framework/core/XStringTable.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"

namespace {

// "A file path is too long to be handled by the system.  Aborting..."
constexpr uint32_t kPathTooLongText = 30024;

}  // namespace

XDirPath::XDirPath(const XDirPath& parent, const XString& name) : XString(parent) {
  const uint32_t last = parent.rfind('\\');
  if (parent.length() != 0 && last != parent.length() - 1) append(1, '\\');
  append(name);
  // Checked on the finished text, separator included: 200 + 1 + 59 characters pass, one more
  // throws.
  if (length() > kMaxPath) XThrowPathTooLong();
}

XDirPath XDirPath::GetParent() const {
  const uint32_t last = rfind('\\');
  // The backslash goes too, so the parent of "C:\x" is "C:", which GetDriveLetter rejects.
  return last == npos ? *this : XDirPath(Mid(0, last));
}

XString XDirPath::GetName() const {
  const uint32_t last = rfind('\\');
  return last == npos ? XString(*this) : Mid(last + 1);
}

char XDirPath::GetDriveLetter() const {
  return XGetDriveLetter(*this);
}

char XGetDriveLetter(const XString& path) {
  if (path.length() > 2 && path[1] == ':' && path[2] == '\\') {
    // The cast matters because toupper is undefined for negative char values.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (letter >= 'A' && letter <= 'Z') return letter;
  }
  throw XRangeException();
}

void XThrowPathTooLong() {
  XShowErrorBox(XLoadString(kPathTooLongText));
  throw CFileException(CFileException::badPath, -1);
}

XDirPath GetApplicationDirectory() {
  return XDirPath(platform::ApplicationFolder().c_str());
}

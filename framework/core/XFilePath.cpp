/*
 * Joins a folder and a name into a path and splits a path at its last backslash; a forward slash
 * does not split.
 */
#include "framework/core/XFilePath.h"

XFilePath::XFilePath(const XDirPath& folder, const XString& name) {
  // Added in 64 bits, so long lengths cannot wrap past the check.
  if (static_cast<uint64_t>(folder.length()) + name.length() > XDirPath::kMaxPath) XThrowPathTooLong();
  assign(folder);
  const char last = folder.length() ? folder[folder.length() - 1] : '\\';
  if (last != '\\' && last != '/') append(1, '\\');
  append(name);
}

XDirPath XFilePath::GetDirectory() const {
  const uint32_t last = rfind('\\');
  return last == npos ? XDirPath(*this) : XDirPath(Mid(0, last));
}

XString XFilePath::GetFileName() const {
  const uint32_t last = rfind('\\');
  return last == npos ? XString(*this) : Mid(last + 1);
}

/*
 * Turns a resource type and id into a file path in one folder and serves existence, size, bytes
 * and refs from that file. The calls share GetFilePath, so the naming rule stands in one place. No
 * result is kept between calls.
 */
#include "framework/core/XFileResourceFetcher.h"

#include <cstdio>

#include "framework/core/XFileResourceRef.h"
#include "framework/core/XFileSystem.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr XResId kLowestId = 128;
constexpr XResId kHighestId = 99999999;

// A folder without a drive letter, such as a relative one, counts as drive C.
char DriveOf(const XDirPath& folder) {
  const bool lettered = folder.length() >= 2 && folder[1] == ':';
  return lettered ? char(folder[0]) : 'C';
}

}  // namespace

XString GetResourceTypeName(XResType type) {
  // The first character sits in the top byte; the lowest byte, the fourth character, is dropped.
  const char chars[3] = {char(type >> 24), char(type >> 16), char(type >> 8)};
  return XString(chars, 3);
}

XFileResourceFetcher::XFileResourceFetcher(const XDirPath& folder, uint32_t tag)
    : XResourceFetcher(tag ? tag : kDefaultTag), m_folder(folder) {}

XFilePath XFileResourceFetcher::GetFilePath(XResType type, XResId id) const {
  // Only warns: the path is still built and the file can be found.
  if (id < kLowestId || id > kHighestId)
    XTrace("XWarning", "Invalid resource ID ('%s', %d)\n", XResTypeChars(type).c_str(), id);
  // The longest text, "-2147483648.", takes 12 characters and the end mark.
  char number[16];
  std::snprintf(number, sizeof number, "%d.", id);
  // Trailing spaces of a short type do not belong to the name (the system
  // drops them too); what is left of the type may be any bytes.
  XString extension = GetResourceTypeName(type);
  while (extension.length() > 0 && extension[extension.length() - 1] == ' ')
    extension.remove(extension.length() - 1);
  // Made legal before the join, so a separator among the type's characters cannot become part of
  // the path.
  const XString name = XFileSystem::MakeLegalFileName(XString(number) + extension, DriveOf(m_folder), 255);
  return XFilePath(m_folder, name);
}

bool XFileResourceFetcher::Has(XResType type, XResId id) {
  return XFileSystem::FileExists(GetFilePath(type, id));
}

int32_t XFileResourceFetcher::GetSize(XResType type, XResId id) {
  const XFilePath path = GetFilePath(type, id);
  // Checked first, so that a missing file gives the cause "file not found".
  if (!XFileSystem::FileExists(path)) throw CFileException(CFileException::fileNotFound, -1, path.c_str());
  const uint32_t size = XFileSystem::GetFileSize(path);
  if (size > uint32_t(INT32_MAX)) throw CFileException(CFileException::invalidFile, -1, path.c_str());
  return int32_t(size);
}

void XFileResourceFetcher::Read(XResType type, XResId id, void* buffer) {
  // The buffer must have room for GetSize bytes, as the whole file is read into it.
  const int32_t size = GetSize(type, id);
  ZHostResourceFile file(GetFilePath(type, id));
  file.Open();
  file.ReadAt(0, buffer, uint32_t(size));
}

XResourceRef* XFileResourceFetcher::Load(XResType type, XResId id) {
  return new XFileResourceRef(GetFilePath(type, id));
}

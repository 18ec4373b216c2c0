// The module list as the file cache reads it from its folder: byte 0 bit 0
// makes the file sparse and far larger than the cap; the bytes up to the
// first newline after byte 0 name the module sought, the rest is the file.
// The read either refuses the file with a file exception or gives names
// parsed from bytes that were in it; it never allocates for the file's
// claimed size beyond the cap.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/XFileCache.h"
#include "framework/core/XPtrList.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

void WriteList(const std::string& host, const uint8_t* bytes, size_t n, bool huge) {
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) __builtin_trap();
  if (n && ::write(fd, bytes, n) != static_cast<ssize_t>(n)) __builtin_trap();
  if (huge && ::ftruncate(fd, off_t{3} << 30) != 0) __builtin_trap();
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > XFileCache::kMaxListFileBytes) return FuzzRefused();
  static platform::TempFolder folder;
  static const bool made = [] {
    ::mkdir((folder.HostPath() + "/src").c_str(), 0777);
    ::mkdir((folder.HostPath() + "/cache").c_str(), 0777);
    return true;
  }();
  (void)made;

  const bool huge = (data[0] & 1) != 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t rest = size - 1;
  const void* newline = std::memchr(text, '\n', rest);
  const size_t nameLength = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) : 0;
  const size_t bodyAt = newline ? nameLength + 1 : 0;
  WriteList(folder.HostPath() + "/src/" + XFileCache::GetListFileName().c_str(), data + 1 + bodyAt,
            rest - bodyAt, huge);

  XFileCache cache(XDirPath((folder / "src").c_str()), XDirPath((folder / "cache").c_str()));
  XPtrList<XString> files;
  bool progress = false;
  try {
    cache.ReadModuleList(XString(text, static_cast<uint32_t>(nameLength)), files, progress);
  } catch (const CFileException&) {
    FuzzRefused();
    return 0;
  }
  if (huge) __builtin_trap();  // the cap must have refused it
  for (XPosition p = files.GetHeadPosition(); p;)
    if (files.GetNext(p).length() > rest) __builtin_trap();
  return 0;
}

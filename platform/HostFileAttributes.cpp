/*
 * Translates between the Windows attribute bits and the mode bits of the host. Both public calls
 * resolve the path and take its status through Stat first.
 */
#include "platform/HostFileAttributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/HostPaths.h"

namespace platform {
namespace {

int Stat(const std::string& path, std::string& host, struct stat& st) {
  if (int err = ToHostPath(path, host)) return err;
  return ::stat(host.c_str(), &st) == 0 ? 0 : errno;
}

}  // namespace

int GetFileAttributes(const std::string& path, uint32_t& attributes) {
  std::string host;
  struct stat st;
  if (int err = Stat(path, host, st)) return err;
  attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kFileAttributeDirectory;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kFileAttributeReadOnly;
  // Normal stands only alone: a writable file gives 0x80, a folder without write bits 0x11.
  if (attributes == 0) attributes = kFileAttributeNormal;
  return 0;
}

int SetFileAttributes(const std::string& path, uint32_t attributes) {
  std::string host;
  struct stat st;
  if (int err = Stat(path, host, st)) return err;
  // Drops the file type and keeps the permission, set-id and sticky bits, so chmod puts back all
  // but the write bits unchanged.
  mode_t mode = st.st_mode & 07777;
  if (attributes & kFileAttributeReadOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return ::chmod(host.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace platform

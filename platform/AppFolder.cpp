/*
 * Chooses the folder for a user's writable files from the environment and creates it on request,
 * parents first.
 */
#include "platform/AppFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Exceptions.h"

namespace platform {

namespace {

// The value of an environment variable when it holds an absolute path.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  // Trailing slashes go, so /srv/data// gives /srv/data; a lone / stays.
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void MakeFolder(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return;
    CFileException::ThrowErrno(ENOTDIR, path);
  }
  size_t slash = path.find_last_of('/');
  // Recurses until a parent exists; slash > 0 stops it at the root.
  if (slash != std::string::npos && slash > 0) MakeFolder(path.substr(0, slash));
  // EEXIST is accepted, since another process may have made the folder after the stat; 0700 keeps
  // it to its owner.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) CFileException::ThrowErrno(errno, path);
}

}  // namespace

std::string ApplicationFolder() {
  if (std::string home = AbsoluteEnv("BRISKO_HOME"); !home.empty()) return home;
  if (std::string data = AbsoluteEnv("XDG_DATA_HOME"); !data.empty()) return data + "/brisko";
  std::string home = AbsoluteEnv("HOME");
  if (home.empty()) home = "/tmp";
  return home + "/.local/share/brisko";
}

std::string EnsureApplicationFolder() {
  std::string folder = ApplicationFolder();
  MakeFolder(folder);
  return folder;
}

}  // namespace platform

#include "platform/HostPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/FolderNameCache.h"

namespace platform {
namespace {

std::mutex g_drivesMutex;

// Host folders by upper-case drive letter, each ending with '/'.
std::map<char, std::string>& Drives() {
  static std::map<char, std::string> drives{{'C', "/"}};
  return drives;
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string CurrentHostFolder() {
  std::vector<char> buf(PATH_MAX);
  if (!::getcwd(buf.data(), buf.size())) return "/";
  return buf.data();
}

std::vector<std::string> SplitComponents(const std::string& text, size_t from) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = from; i < text.size(); ++i) {
    if (IsPathSeparator(text[i])) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += text[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// "." and ".." taken within the drive, as the system does for full paths.
std::vector<std::string> Normalise(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(p);
  }
  return out;
}

bool Exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

// Joins the components to the base, taking an existing entry of another case
// where the exact name is missing.
std::string Resolve(const std::string& base, const std::vector<std::string>& parts, bool trailing) {
  std::string exact = base;
  for (size_t i = 0; i < parts.size(); ++i) exact += (i ? "/" : "") + parts[i];
  if (trailing && !parts.empty()) exact += '/';
  if (parts.empty() || Exists(exact)) return exact;

  // Mostly the folder is spelt right and only the last name is missing or
  // of another case: one look at the folder, not one at every level.
  const std::string& last = parts.back();
  std::string folder = base;
  for (size_t i = 0; i + 1 < parts.size(); ++i) folder += parts[i] + "/";
  struct stat st;
  if (last != "." && last != ".." && ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0) {
    std::string name = last;
    std::string match;
    if (!(trailing && Exists(folder + last)) && FolderNameCache::Find(folder, last, match, st)) name = match;
    return folder + name + (trailing ? "/" : "");
  }

  std::string current = base;
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    if (resolving && name != "." && name != ".." && !Exists(current + name)) {
      std::string match;
      if (FolderNameCache::Find(current, name, match))
        name = match;
      else
        resolving = false;  // nothing can exist below a missing name
    }
    current += name;
    if (i + 1 < parts.size() || trailing) current += '/';
  }
  return current;
}

}  // namespace

void SetDriveRoot(char letter, const std::string& hostFolder) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper < 'A' || upper > 'Z') return;
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  if (hostFolder.empty())
    Drives().erase(upper);
  else
    Drives()[upper] = WithTrailingSlash(hostFolder);
}

std::string GetDriveRoot(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  auto it = Drives().find(upper);
  return it == Drives().end() ? std::string() : it->second;
}

void ResetDriveRoots() {
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  Drives() = {{'C', "/"}};
}

int ToHostPath(const std::string& path, std::string& host) {
  if (path.empty()) return ENOENT;
  const bool trailing = IsPathSeparator(path.back());
  const bool hasDrive =
      path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  if (!hasDrive && path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return ENOTDIR;

  if (!hasDrive && !IsPathSeparator(path[0])) {
    // Relative to the host's current folder; ".." keeps its meaning there.
    host = Resolve("", SplitComponents(path, 0), trailing);
    return 0;
  }
  const std::string root = GetDriveRoot(hasDrive ? path[0] : 'C');
  if (root.empty()) return ENOTDIR;
  host = Resolve(root, Normalise(SplitComponents(path, hasDrive ? 2 : 0)), trailing);
  return 0;
}

std::string FromHostPath(const std::string& host) {
  std::string absolute = host;
  if (absolute.empty() || absolute[0] != '/') absolute = WithTrailingSlash(CurrentHostFolder()) + absolute;
  const std::string probe = WithTrailingSlash(absolute);

  char letter = 0;
  std::string root;
  {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    for (const auto& [drive, folder] : Drives()) {
      if (probe.compare(0, folder.size(), folder) != 0 || folder.size() <= root.size()) continue;
      letter = drive;
      root = folder;
    }
  }
  if (!letter) return absolute;  // no drive holds it (C: was unmapped)

  std::string result{letter, ':', '\\'};
  for (const auto& part :
       Normalise(SplitComponents(absolute.substr(std::min(root.size(), absolute.size())), 0)))
    result += part + '\\';
  if (result.size() > 3 && absolute.back() != '/') result.pop_back();
  return result;
}

std::string ExecutableHostPath() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), PATH_MAX);
  if (n <= 0) return CurrentHostFolder() + "/brisko";
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ExecutablePath() {
  return FromHostPath(ExecutableHostPath());
}

namespace {

// The application folder as an absolute host path, without a trailing slash.
std::string ApplicationHostFolder() {
  std::string folder;
  if (const char* home = std::getenv("BRISKO_HOME"); home && *home) {
    folder = home;
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    folder = std::string(data) + "/brisko";
  } else {
    const char* user = std::getenv("HOME");
    if (!user || !*user) {
      const passwd* pw = ::getpwuid(::getuid());
      user = pw ? pw->pw_dir : "/tmp";
    }
    folder = std::string(user) + "/.local/share/brisko";
  }
  if (folder[0] != '/') folder = WithTrailingSlash(CurrentHostFolder()) + folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes the missing levels; a failure shows when the folder is used.
void MakeLevels(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    ::mkdir(folder.substr(0, slash).c_str(), 0777);
    if (slash == std::string::npos) break;
  }
}

}  // namespace

std::string ApplicationFolder() {
  const std::string folder = ApplicationHostFolder();
  MakeLevels(folder);
  std::string result = FromHostPath(folder);
  if (result.back() != '\\') result += '\\';
  return result;
}

std::string SettleApplicationFolder() {
  const std::string folder = ApplicationHostFolder();
  const std::string named = "The folder \"" + folder + "\" cannot hold the program's files: ";
  // The program's paths take a backslash for a separator.
  if (folder.find('\\') != std::string::npos) return named + "its name holds a backslash.";
  MakeLevels(folder);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return named + std::strerror(errno) + ".";
  if (!S_ISDIR(st.st_mode)) return named + "it is not a folder.";
  // A file made and removed again: the one test that a read-only file
  // system, a read-only folder and a missing right all fail.
  std::string probe = folder + "/.brisko-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return named + std::strerror(errno) + ".";
  ::close(fd);
  ::unlink(probe.c_str());
  // Fixed once, so that a change of the current folder cannot move it.
  ::setenv("BRISKO_HOME", folder.c_str(), 1);
  return {};
}

}  // namespace platform

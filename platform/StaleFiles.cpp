/*
 * Deletes leftover temporary files from a folder and the folders directly inside it, with both
 * passes going through RemoveIn. A name must match a pattern, then lstat must show a regular file,
 * and only then is it unlinked. Entries that cannot be examined or deleted are skipped silently,
 * so the result counts successful deletions alone.
 */
#include "platform/StaleFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

bool HasPrefix(const std::string& name, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  return name.size() >= n && ::strncasecmp(name.c_str(), prefix, n) == 0;
}

bool HasSuffix(const std::string& name, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  // The length test comes first because a longer suffix would make the offset wrap. For
  // "~brFF.tmp" the comparison starts at 9 - 4 = 5.
  return name.size() >= n && ::strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
}

bool IsStale(const std::string& name, bool inTemp) {
  if (HasPrefix(name, "~br") && HasSuffix(name, ".tmp")) return true;
  return inTemp && HasPrefix(name, "print-") && HasSuffix(name, ".pdf");
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  // The list is complete before RemoveIn unlinks anything, so deletions never disturb a directory
  // being read.
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int RemoveIn(const std::string& folder, bool inTemp) {
  int removed = 0;
  for (const std::string& name : Names(folder)) {
    if (!IsStale(name, inTemp)) continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& hostFolder) {
  int removed = RemoveIn(hostFolder, false);
  for (const std::string& name : Names(hostFolder)) {
    const std::string path = hostFolder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    removed += RemoveIn(path, ::strcasecmp(name.c_str(), "Temp") == 0);
  }
  return removed;
}

}  // namespace platform

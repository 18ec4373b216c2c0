/*
 * Compares places on disk after realpath has resolved links and dot parts, so two spellings of one
 * place match. A path that does not exist resolves to empty, and then the comparisons answer
 * false.
 */
#include "platform/PathContainment.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "platform/HostPaths.h"

namespace platform {
namespace {

// The host path with every link resolved; empty when it does not exist.
std::string Resolved(const std::string& path) {
  std::string host;
  if (ToHostPath(path, host) != 0) return {};
  std::unique_ptr<char, decltype(&::free)> real(::realpath(host.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

bool IsStrictlyInside(const std::string& path, const std::string& folder) {
  const std::string inner = Resolved(path);
  std::string outer = Resolved(folder);
  if (inner.empty() || outer.empty()) return false;
  // The slash keeps /data/movies2 from counting as inside /data/movies; the root already ends in
  // one.
  if (outer.back() != '/') outer += '/';
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

bool IsSameLocation(const std::string& a, const std::string& b) {
  const std::string first = Resolved(a);
  return !first.empty() && first == Resolved(b);
}

bool IsSymbolicLink(const std::string& path) {
  std::string host;
  if (ToHostPath(path, host) != 0) return false;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  struct stat st {};
  // A trailing slash would make lstat follow the link, hence the trimming above.
  return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace platform

/*
 * Lists shared objects by scanning this process's memory map; the set folds an object's several
 * mappings into one path.
 */
#include "platform/ProcessMaps.h"

#include <fstream>

namespace platform {

std::set<std::string> MappedSharedObjects(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    // The columns before the path hold no slash, so the first one starts it; anonymous mappings
    // have none.
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") == std::string::npos) continue;
    if (part.empty() || path.find(part) != std::string::npos) found.insert(path);
  }
  return found;
}

std::set<std::string> MappedMovieLibraries() {
  std::set<std::string> found;
  for (const char* name : {"libavformat", "libavcodec", "libavutil", "libswscale"})
    found.merge(MappedSharedObjects(name));
  return found;
}

}  // namespace platform

#pragma once
// Whether a path lies inside a folder once links are followed. Callers that
// delete whole trees check their target with it, so that no link and no
// ".." can turn a deletion onto files outside the folder it belongs to.

#include <string>

namespace platform {

// True when both program paths exist and the first, with every link on the
// way resolved, is strictly below the second (not the folder itself).
bool IsStrictlyInside(const std::string& path, const std::string& folder);

// True when both program paths exist and name the same file or folder once
// every link on the way is resolved.
bool IsSameLocation(const std::string& a, const std::string& b);

// True when the program path names a symbolic link itself.
bool IsSymbolicLink(const std::string& path);

}  // namespace platform

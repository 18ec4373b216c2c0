#pragma once
// The Windows attribute bits of a file, as far as the host can keep them.
// Read-only stands for "nobody may write" (no write bit in the mode); the
// other permission bits of the host are kept as they are. Each call answers
// 0 or an errno value.

#include <cstdint>
#include <string>

namespace platform {

enum FileAttribute : uint32_t {
  kFileAttributeReadOnly = 0x01,
  kFileAttributeDirectory = 0x10,
  kFileAttributeNormal = 0x80,  // none of the others
};

// Follows symbolic links.
int GetFileAttributes(const std::string& path, uint32_t& attributes);
// Only the read-only bit can be changed: set, it takes every write bit
// away; clear, it gives the owner the right to write.
int SetFileAttributes(const std::string& path, uint32_t attributes);

}  // namespace platform

#pragma once
// Host files for the copier and cache tests: made with a pattern that
// differs per byte and per file, and read back whole.

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/ZFileCopier.h"
#include "platform/HostFileSystem.h"
#include "platform/HostPaths.h"

namespace copytest {

inline std::string Host(const std::string& path) {
  std::string host;
  platform::ToHostPath(path, host);
  return host;
}

inline std::string Pattern(size_t n, int seed = 1) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + size_t(seed) * 7 + i / 251) & 0xFF);
  return bytes;
}

// Writes the bytes into the file named by a program path.
inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(Host(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Get(const std::string& path) {
  std::ifstream in(Host(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(Host(path).c_str(), &st) == 0;
}

inline void SetMode(const std::string& path, mode_t mode) {
  ::chmod(Host(path).c_str(), mode);
}

inline mode_t GetMode(const std::string& path) {
  struct stat st;
  ::stat(Host(path).c_str(), &st);
  return st.st_mode & 07777;
}

// The names of the files (not folders) in a host folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& hostFolder) {
  std::vector<platform::HostDirEntry> entries;
  platform::ListDirectory(hostFolder, entries);
  std::vector<std::string> names;
  for (const auto& e : entries)
    if (!e.isDirectory) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// A copier read hook that ends the process the way a crash or a kill
// would, in the middle of a copy.
inline void KillAtThirdChunk(ZFileCopier&, int32_t chunk) {
  if (chunk == 2) ::raise(SIGKILL);
}

}  // namespace copytest

#pragma once
// Host files for the copier and cache tests: made with a pattern that
// differs per byte and per file, and read back whole.

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace copytest

#pragma once
// Comparing names the way the Windows file system does: ASCII letters
// without regard to case, every other byte as it is, whatever the locale.

#include <cstdint>

inline char XAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool XEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (XAsciiLower(*a) != XAsciiLower(*b)) return false;
    if (*a == '\0') return true;
  }
}

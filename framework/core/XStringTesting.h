#pragma once
// Lets GoogleTest show an XString as its text in failure messages.

#include <ostream>
#include <string>

#include "framework/core/XString.h"

inline void PrintTo(const XString& s, std::ostream* os) {
  *os << '"' << std::string(s.c_str(), s.length()) << '"';
}

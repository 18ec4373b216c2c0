#pragma once
// Resource identity: a four-character type whose big-endian bytes are the
// characters ('PCX ' is 0x50435820) and a signed 32-bit id, always in that order.

#include <cstdint>
#include <string>

using XResType = uint32_t;
using XResId = int32_t;

// The type of a four-character code written as text, e.g. XMakeResType("PCX ").
constexpr XResType XMakeResType(const char (&code)[5]) {
  return (XResType(uint8_t(code[0])) << 24) | (XResType(uint8_t(code[1])) << 16) |
         (XResType(uint8_t(code[2])) << 8) | XResType(uint8_t(code[3]));
}

// The four characters of a type, in reading order.
inline std::string XResTypeChars(XResType type) {
  return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// Orders resource keys by type as an unsigned number, then id as a signed one:
// negative, zero or positive like a three-way comparison.
constexpr int XCompareResKeys(XResType typeA, XResId idA, XResType typeB, XResId idB) {
  if (typeA != typeB) return typeA < typeB ? -1 : 1;
  if (idA != idB) return idA < idB ? -1 : 1;
  return 0;
}

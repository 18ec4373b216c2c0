#pragma once
// Free functions around XString: length-prefixed strings and four-character
// codes, size texts, ASCII case conversion, character counts and tokens.

#include <cstdint>

#include "framework/core/XString.h"

// The bytes of a length-prefixed string (a length byte, then the bytes).
// Null gives the empty string.
XString PStringToXString(const unsigned char* pstring);
// A length-prefixed copy of s, cut to 255 bytes, in the next of 8 rotating
// 256-byte slots: a result stays valid for the next seven calls.
unsigned char* XStringToPString(const XString& s);

// A four-character code from its text: XMakeCode("PCX ") is 0x50435820.
constexpr uint32_t XMakeCode(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// The code's four bytes in big-endian order as a NUL-terminated text, in the
// next of 4 rotating slots: 'PCX ' gives "PCX ".
const char* XCodeToString(uint32_t code);
// The first four bytes of s in memory order, without swapping (missing
// bytes of a shorter string count as 0). Not the inverse of XCodeToString
// on a little-endian machine.
uint32_t XStringToCode(const XString& s);

// "10239 bytes", "10 KB", " 1.00 MB".
XString XByteCountText(uint32_t n);

// Copies with ASCII letters converted; other bytes are kept.
XString XStringToUpper(const XString& s);
XString XStringToLower(const XString& s);

uint32_t XCountChar(const XString& s, char ch);
XString XReplaceChar(const XString& s, char from, char to);
// s without its leading bytes that occur in the set.
XString XSkipLeading(const XString& s, const char* set);
// The parts before and after the first occurrence of the separator; both
// empty when it does not occur.
XString XStringBefore(const XString& s, const char* separator);
XString XStringAfter(const XString& s, const char* separator);
// Splits the next token off s: s keeps what follows it, without leading
// delimiters. "10, 20" with ", " gives "10" and leaves "20".
XString XNextToken(XString& s, const char* delimiters);

// Raises CMemoryException for a null pointer.
void XThrowIfNull(const void* pointer);

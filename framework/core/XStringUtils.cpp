/*
 * Converts strings to and from length-prefixed and four-byte forms, words byte counts, and cuts
 * strings into parts. The functions that answer an XString build a new one and leave their input
 * alone, except XNextToken, which consumes its argument. The two that answer a raw pointer hand
 * out static buffers in rotation, so a caller must copy a result that has to outlive a full turn
 * of the ring.
 */
#include "framework/core/XStringUtils.h"

#include <cstring>

#include "framework/core/XNumberText.h"
#include "framework/core/XOsError.h"
#include "platform/Exceptions.h"

namespace {

constexpr int kPStringSlots = 8;
constexpr int kCodeSlots = 4;

// Main thread only, like every caller of the rings.
unsigned char g_pstrings[kPStringSlots][256];
int g_nextPString = 0;
char g_codes[kCodeSlots][5];
int g_nextCode = 0;

// ASCII only, whatever the process locale says.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

XString MapBytes(const XString& s, char (*convert)(char)) {
  XString result(s);
  for (uint32_t i = 0; i < result.length(); ++i) result[i] = convert(result[i]);
  return result;
}

}  // namespace

XString PStringToXString(const unsigned char* pstring) {
  if (!pstring) return XString();
  return XString(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

unsigned char* XStringToPString(const XString& s) {
  unsigned char* slot = g_pstrings[g_nextPString];
  g_nextPString = (g_nextPString + 1) % kPStringSlots;
  // The length has to fit in one byte: 300 bytes are cut to 255, which together with the length
  // byte fill the 256-byte slot exactly. No NUL is added, and bytes past the length may be left
  // from an earlier turn.
  uint32_t n = s.length() > 255 ? 255 : s.length();
  slot[0] = static_cast<unsigned char>(n);
  std::memcpy(slot + 1, s.c_str(), n);
  return slot;
}

const char* XCodeToString(uint32_t code) {
  char* slot = g_codes[g_nextCode];
  g_nextCode = (g_nextCode + 1) % kCodeSlots;
  // Shifts of 24, 16, 8 and 0 put the high byte first on any machine: 0x50435820 starts with 0x50,
  // 'P'.
  for (int i = 0; i < 4; ++i) slot[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  slot[4] = 0;
  return slot;
}

uint32_t XStringToCode(const XString& s) {
  // Starting from 0 supplies the padding when fewer than four bytes are copied.
  uint32_t code = 0;
  std::memcpy(&code, s.c_str(), s.length() < 4 ? s.length() : 4);
  return code;
}

XString XByteCountText(uint32_t n) {
  // Both integer branches stay far below the int32_t limit, so the casts cannot turn negative. The
  // KB division drops the remainder: 1048575 gives 1023 KB, not 1024.
  if (n < 10240) return XLongToString(static_cast<int32_t>(n), -1, ' ') + " bytes";
  if (n < 1048576) return XLongToString(static_cast<int32_t>(n / 1024), -1, ' ') + " KB";
  return XDoubleToString(n / 1048576.0, 5, -1, ' ') + " MB";
}

XString XStringToUpper(const XString& s) {
  return MapBytes(s, AsciiUpper);
}
XString XStringToLower(const XString& s) {
  return MapBytes(s, AsciiLower);
}

uint32_t XCountChar(const XString& s, char ch) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < s.length(); ++i)
    if (s[i] == ch) ++count;
  return count;
}

XString XReplaceChar(const XString& s, char from, char to) {
  XString result(s);
  for (uint32_t i = 0; i < result.length(); ++i)
    if (result[i] == from) result[i] = to;
  return result;
}

XString XSkipLeading(const XString& s, const char* set) {
  if (!set || !*set) return s;
  uint32_t first = s.find_first_not_of(set);
  return first == XString::npos ? XString() : s.Mid(first);
}

XString XStringBefore(const XString& s, const char* separator) {
  if (!separator) return XString();
  uint32_t at = s.find(separator);
  return at == XString::npos ? XString() : s.Mid(0, at);
}

XString XStringAfter(const XString& s, const char* separator) {
  if (!separator) return XString();
  uint32_t at = s.find(separator);
  // Skips the whole separator: in "key==v" the match is at 3 and the rest starts at 5.
  return at == XString::npos ? XString() : s.Mid(at + static_cast<uint32_t>(std::strlen(separator)));
}

XString XNextToken(XString& s, const char* delimiters) {
  if (!delimiters || !*delimiters) {
    // No delimiters: the whole rest is the token.
    XString token(s);
    s = XString();
    return token;
  }
  uint32_t a = s.find_first_not_of(delimiters);
  // The byte at a is known not to be a delimiter, so the search starts after it. For " ,7,,8 "
  // with ", " a is 2 and b is 3: the token is "7", and the rest ",,8 " becomes "8 " once its
  // leading delimiters go. When s holds nothing but delimiters, a is npos, the token stays empty
  // and s ends up empty too.
  uint32_t b = s.find_first_of(delimiters, a == XString::npos ? 0 : a + 1);
  XString token;
  if (a != XString::npos) token = s.Mid(a, b == XString::npos ? XString::npos : b - a);
  // Must come after the token is cut, since a and b are positions in the old s.
  s = (b == XString::npos) ? XString() : s.Mid(b);
  s = XSkipLeading(s, delimiters);
  return token;
}

void XThrowIfNull(const void* pointer) {
  if (!pointer) XThrowOsError(8);
}

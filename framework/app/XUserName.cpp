/*
 * Turns a typed name into one that can serve as a file name, and checks and trims names. Encoding
 * works byte by byte and may lengthen the name; the 8.3 shortening runs after it, and only on
 * Win32s, so it sees the escapes and may cut through them.
 */
#include "framework/app/XUserName.h"

#include <cstdio>
#include <cstring>

#include "framework/app/CSysInfo.h"

namespace {

constexpr const char kKeptPunctuation[] = "$%'`-@{}~!#()&_^. ";
constexpr const char kNotIn83[] = "\"/\\[]:;=";
constexpr const char kBlanks[] = " \t\r\n\v\f";

// Compares ASCII ranges, so the locale has no say and accented letters are escaped.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Fits83(const XString& name) {
  if (name.length() == 0 || name.find_first_of(kNotIn83) != XString::npos || name.find(' ') != XString::npos)
    return false;
  const uint32_t dot = name.find('.');
  if (dot == XString::npos) return name.length() <= 8;
  if (dot == 0 || name.find('.', dot + 1) != XString::npos) return false;
  // For "ABC.INI" the dot is at 3, which leaves 7 - 3 - 1 = 3 characters of extension.
  return dot <= 8 && name.length() - dot - 1 <= 3;
}

}  // namespace

void EncodeUserName(XString& name) {
  XString encoded;
  for (uint32_t i = 0; i < name.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '#') {
      encoded += "##";
    } else if (IsLetter(c) || (c != 0 && std::strchr(kKeptPunctuation, c))) {
      encoded += static_cast<char>(c);
    } else {
      // Room for '#', two digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "#%02x", c);
      encoded += hex;
    }
  }
  name = encoded;
}

void ShortenTo83(XString& name) {
  if (Fits83(name)) return;
  bool changed = false, lastDotSeen = false;
  XString text = name;
  // Walks backwards so that the first dot met is the last in the name, the one that starts the
  // extension. Other dots, and a leading one, become spaces, which the next loop drops.
  for (uint32_t i = text.length(); i-- > 0;) {
    const char c = text[i];
    if (std::strchr(kNotIn83, c)) {
      text[i] = '_';
      changed = true;
    } else if (c == '.') {
      if (lastDotSeen || i == 0) {
        text[i] = ' ';
        changed = true;
      }
      lastDotSeen = true;
    }
  }
  XString squeezed;
  for (uint32_t i = 0; i < text.length(); ++i) {
    if (text[i] == ' ')
      changed = true;
    else
      squeezed += text[i];
  }
  const uint32_t dot = squeezed.rfind('.');
  XString base = dot == XString::npos ? squeezed : squeezed.Mid(0, dot);
  XString extension;
  // Four characters: the dot and up to three after it.
  if (dot != XString::npos) extension = squeezed.Mid(dot, 4);
  // A removed or replaced character forces the "~1" even on a short base: "a.b.c.INI" gives
  // "abc~1.INI". Cutting the extension alone does not.
  if (changed || base.length() > 8) base = base.Mid(0, 6) + "~1";
  name = base + extension;
}

void EncodeUserFileName(XString& name) {
  EncodeUserName(name);
  if (CSysInfo().IsWin32s()) ShortenTo83(name);
}

bool IsPlainFileName(const XString& name) {
  if (name.length() == 0 || name == "." || name == "..") return false;
  for (uint32_t i = 0; i < name.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

XString TrimUserName(const XString& name) {
  const uint32_t first = name.find_first_not_of(kBlanks);
  // An empty or all-blank name has no first character to keep.
  if (first == XString::npos) return XString();
  const uint32_t last = name.find_last_not_of(kBlanks);
  return name.Mid(first, last - first + 1);
}

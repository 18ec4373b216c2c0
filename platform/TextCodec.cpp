/*
 * Converts text between the 8-bit code page and UTF-8, one character at a time through its Unicode
 * number. Codes 0x80-0x9F go through kHigh in both directions; the others equal their Unicode
 * number. Each byte yields a character on the way to UTF-8, while the way back may drop some.
 */
#include "platform/TextCodec.h"

namespace platform {

namespace {

// The characters of 0x80-0x9F (0: none there).
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are enough, as the largest value passed is 0xFFFD. The euro sign 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int CodeOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // U+20AC sits at index 0 and gives 0x80; U+0081 matches no slot and gives -1.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char32_t u = c;
    if (c >= 0x80 && c < 0xA0) u = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
    AppendUtf8(out, u);
  }
  return out;
}

std::vector<uint8_t> Utf8ToCp1252(const std::string& text) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = text[i];
    // The lead byte's high bits give the length: 0xE4 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 gives 0.
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      unsigned char cont = text[i + k];
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length]) ok = false;  // an overlong form
    // A malformed sequence costs one byte only, so the 'A' in C3 41 is still read as a character.
    i += ok ? length : 1;
    if (!ok) continue;
    int code = CodeOf(c);
    if (code >= 0) out.push_back(static_cast<uint8_t>(code));
  }
  return out;
}

}  // namespace platform

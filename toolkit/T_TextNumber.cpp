/*
 * Prints numbers into the text and reads them back. Writers format into a local buffer and replace
 * the characters; the numeric readers share one scan into 64 bits, and the result is then narrowed
 * to the type asked for.
 */
#include "toolkit/T_TextNumber.h"

#include <cstdio>
#include <cstring>

namespace {

// Direct comparisons also work for negative char values, which isspace does not accept without a
// cast.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Optional sign and decimal digits after leading blanks, as the C readers
// take them; the magnitude saturates instead of overflowing.
int64_t ScanDecimal(const char* s, int32_t n, bool allowMinus) {
  int32_t i = 0;
  while (i < n && IsBlank(s[i])) ++i;
  bool negative = false;
  // The sign is consumed here, so a sign without digits after it gives 0.
  if (i < n && (s[i] == '+' || (allowMinus && s[i] == '-'))) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    // The cap is one above UINT32_MAX, so the readers can still tell that a value is too large,
    // and the next multiplication by ten stays far within 64 bits.
    if (value > 0x100000000) value = 0x100000000;
  }
  return negative ? -value : value;
}

}  // namespace

void T_TextNumber::Reserve() {
  if (GetLength() <= 40)
    T_Text::Reserve(41);
  else
    SetLength(40);
}

uint32_t T_TextNumber::ToFourCharCode() const {
  uint32_t code = 0;
  for (int32_t i = 0; i < 4; ++i) code = (code << 8) | GetChar(i);
  return code;
}

void T_TextNumber::FromFourCharCode(uint32_t code) {
  char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
  SetChars(bytes, 4);
}

bool T_TextNumber::IsNumber() const {
  for (int32_t i = 0; i < GetLength(); ++i) {
    char c = GetChars()[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0 && GetLength() > 1) continue;
    return false;
  }
  return true;
}

void T_TextNumber::SetLong(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%ld", long(value));
  SetChars(buf, int32_t(std::strlen(buf)));
}

void T_TextNumber::SetShort(int16_t value) {
  // The longest value, "-32768", takes seven bytes with its closing zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%hd", value);
  SetChars(buf, int32_t(std::strlen(buf)));
}

void T_TextNumber::SetUnsigned(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", unsigned(value));
  SetChars(buf, int32_t(std::strlen(buf)));
}

void T_TextNumber::SetCharCode(char value) {
  SetChars(&value, 1);
}

int32_t T_TextNumber::GetLong() const {
  int64_t v = ScanDecimal(GetChars(), GetLength(), true);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

int16_t T_TextNumber::GetShort() const {
  // Held at the 32-bit limits first, then cut: 70000 gives 4464, and 99999999999 gives the low
  // half of 0x7FFFFFFF, which is -1.
  return int16_t(uint16_t(uint32_t(GetLong())));
}

uint32_t T_TextNumber::GetUnsigned() const {
  int64_t v = ScanDecimal(GetChars(), GetLength(), true);
  if (v > UINT32_MAX) return UINT32_MAX;
  return uint32_t(v);  // a minus wraps, as "%u" reads it
}

char T_TextNumber::GetCharCode() const {
  return char(GetChar(0));
}

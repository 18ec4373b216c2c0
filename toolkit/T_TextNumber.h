#pragma once
// A text used as a small work text: numbers printed and read back in the
// forms "%ld", "%hd", "%u" and "%c", and four-character codes.

#include <cstdint>

#include "toolkit/T_Text.h"

class T_TextNumber : public T_Text {
 public:
  using T_Text::T_Text;
  using T_Text::operator=;

  // Room for 40 characters; a longer text is cut to 40.
  void Reserve();

  // The first four bytes, big-endian; bytes past the end read as 0.
  uint32_t ToFourCharCode() const;
  void FromFourCharCode(uint32_t code);
  // Digits only, a leading '-' allowed before at least one more character;
  // the empty text counts.
  bool IsNumber() const;

  void SetLong(int32_t value);
  void SetShort(int16_t value);
  void SetUnsigned(uint32_t value);
  void SetCharCode(char value);

  // Leading blanks are skipped and reading stops at the first character
  // that does not fit; nothing read gives 0. A value past the type's range
  // is held at its limit ("%hd" keeps the low 16 bits of the 32-bit value).
  int32_t GetLong() const;
  int16_t GetShort() const;
  uint32_t GetUnsigned() const;
  // The first character, 0 for the empty text.
  char GetCharCode() const;
};

#pragma once
// Numbers to text and back. Integers are right-aligned in a field of a given
// width with a fill character; floating-point numbers fill their field with
// an automatic precision. A field too narrow for its number is filled with
// asterisks, never widened. Widths and precisions of -1 are automatic.
// Text is always read and written in the C locale.

#include <bit>
#include <cstdint>
#include <limits>

#include "framework/core/XString.h"

// A quiet NaN and positive infinity, as the parsers answer them.
inline constexpr double XNaN = std::bit_cast<double>(uint64_t{0xFFF8000000000000});
inline constexpr double XInfinity = std::numeric_limits<double>::infinity();

// The digits of the value's magnitude in base 2 to 16 (upper-case letters).
XString XFormatDigits(int32_t value, int base, int16_t width, char fill);
XString XLongToString(int32_t value, int16_t width, char fill);
XString XIntToString(int value, int16_t width, char fill);
XString XShortToString(int16_t value, int16_t width, char fill);

XString XShortToHex(uint16_t value);     // 4 digits
XString XLongToHex(uint32_t value);      // 8 digits
XString XShortToBinary(uint16_t value);  // 16 digits
XString XLongToBinary(uint32_t value);   // 32 digits

// Decimal, or binary after '%' and hexadecimal after '$', with an optional
// sign; the blank character is removed from both ends. Anything else raises
// XStrToIntException (badCharacter, tooLarge or tooSmall).
int16_t XStringToShort(const XString& s, char blank);
int XStringToInt(const XString& s, char blank);
int32_t XStringToLong(const XString& s, char blank);

// The pad stands in front of a non-negative number and fills the field.
XString XDoubleToString(double value, int16_t width, int16_t precision, char pad);
XString XDoubleToFixedString(double value, int16_t width, int16_t precision, char pad);
// Here a precision counts significant digits.
XString XDoubleToExpString(double value, int16_t width, int16_t precision, char pad);

// Also reads "NAN", "INF", "+INF" and "-INF"; raises XDomainException for
// text that is not one number.
double XStringToDouble(const XString& s, char blank);

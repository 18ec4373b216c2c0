/*
 * Converts integers with digit loops of its own and doubles with snprintf and strtod. Integer
 * output funnels into XFormatDigits, and the integer parsers share ParseInteger with different
 * ranges. Double output goes through DoubleToNotation, which picks a precision, prints, and
 * answers asterisks when the result is too long; XDoubleToString relies on those asterisks to know
 * when to switch to exponent notation.
 */
#include "framework/core/XNumberText.h"

#include <locale.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"

namespace {

constexpr uint32_t npos = XString::npos;

// Stands in the sign's place while measuring, so that positive and negative
// numbers measure alike; never fills.
constexpr char kMeasureMarker = 't';

// ---- integers ----

int DigitCount(int32_t value, int base) {
  // Starts at 1 so that zero counts one digit. Dividing the value as it is, without negating it,
  // keeps -2147483648 in range.
  int digits = 1;
  for (int32_t v = value / base; v != 0; v /= base) ++digits;
  return digits;
}

XString Stars(int width) {
  return XString(static_cast<uint32_t>(std::max(width, 0)), '*');
}

int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (base == 16) {
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  }
  return d < base ? d : -1;
}

// The bytes of s without the blank at either end.
struct Trimmed {
  const char* begin;
  const char* end;
};

// The result points into s, so s must outlive it. Text made only of blanks gives an empty range.
Trimmed TrimBlank(const XString& s, char blank) {
  const char* text = s.c_str();
  const uint32_t first = s.find_first_not_of(blank);
  if (first == npos) return {text, text};
  const uint32_t last = s.find_last_not_of(&blank, npos, 1);
  return {text + first, text + last + 1};
}

int32_t ParseInteger(const XString& s, char blank, int32_t minimum, int32_t maximum) {
  auto [p, end] = TrimBlank(s, blank);
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int base = 10;
  if (p < end && *p == '%') {
    base = 2;
    ++p;
  } else if (p < end && *p == '$') {
    base = 16;
    ++p;
  }
  // Catches empty text, a lone sign and a lone prefix, which the loop would otherwise read as 0.
  if (p == end) throw XStrToIntException(XStrToIntException::badCharacter);

  int32_t result = 0;
  for (; p < end; ++p) {
    const int d = DigitValue(*p, base);
    if (d < 0) throw XStrToIntException(XStrToIntException::badCharacter);
    if (!negative) {
      // Tested before multiplying, so that result cannot overflow. With maximum 32767 and result
      // 3276, the digit 7 allows up to 32760 / 10 = 3276 and passes; the digit 8 allows only 32759
      // / 10 = 3275 and throws.
      if (result > (maximum - d) / base) throw XStrToIntException(XStrToIntException::tooLarge);
      result = result * base + d;
    } else {
      // Negative numbers count downwards, so the minimum is reached without passing through a
      // positive number that does not fit: from -3276, the digit 8 gives -32768.
      if (result < (minimum + d) / base) throw XStrToIntException(XStrToIntException::tooSmall);
      result = result * base - d;
    }
  }
  return result;
}

// ---- floating point ----

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The C library's number text must not follow the user's locale.
class CLocaleScope {
 public:
  // uselocale changes the calling thread only and answers the locale to restore. If the C locale
  // could not be made, m_previous stays null and nothing is restored.
  CLocaleScope() : m_previous(CLocale() ? uselocale(CLocale()) : nullptr) {}
  ~CLocaleScope() {
    if (m_previous) uselocale(m_previous);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_previous;
};

// printf into a buffer of the measured size: very large values in fixed
// notation take hundreds of characters.
std::vector<char> Print(const char* format, int width, int precision, double value) {
  CLocaleScope cLocale;
  const int n = std::snprintf(nullptr, 0, format, width, precision, value);
  if (n < 0) return {};
  // snprintf's count leaves out the NUL it writes, so the buffer has one more byte, dropped again
  // below.
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::snprintf(text.data(), text.size(), format, width, precision, value);
  text.pop_back();
  return text;
}

// One value through printf, trimmed, with the pad in the sign's place of a
// non-negative number and in front up to the width.
XString FormatValue(const char* format, int width, int precision, double value, char pad) {
  const std::vector<char> text = Print(format, width, precision, value);
  auto begin = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
  auto end =
      std::find_if(text.rbegin(), std::make_reverse_iterator(begin), [](char c) { return c != ' '; }).base();
  XString result;
  // -0 prints with its minus sign, so it takes no pad either.
  if (!std::signbit(value)) result += pad;
  result.append(text.data() + (begin - text.begin()), static_cast<uint32_t>(end - begin));
  if (pad != kMeasureMarker && width >= 0 && result.length() < static_cast<uint32_t>(width))
    result.insert(0, static_cast<uint32_t>(width) - result.length(), pad);
  return result;
}

XString FitWidth(XString text, int width) {
  if (width >= 0 && text.length() > static_cast<uint32_t>(width)) return Stars(width);
  return text;
}

struct Notation {
  const char* measure;  // printf format for the integer part
  const char* print;    // printf format that keeps the point
  bool significant;     // the precision argument counts significant digits
};

constexpr Notation kFixed = {"%*.*f", "%#*.*f", false};
constexpr Notation kExponent = {"%*.*e", "%#*.*e", true};

XString DoubleToNotation(const Notation& notation, double value, int width, int precision, char pad) {
  // NaN and infinity are not filled out to the width: NaN in a field of 6 is just the pad and
  // "NAN".
  if (std::isnan(value)) return FitWidth(XString(1, pad) + "NAN", width);
  if (std::isinf(value)) return FitWidth(value > 0 ? XString(1, pad) + "INF" : XString("-INF"), width);

  if (width < 0) {
    // No field to fill: printf's own default precision.
    precision = precision < 0 ? 6 : std::max(precision - (notation.significant ? 1 : 0), 0);
  } else if (precision < 0) {
    // Measures the number without decimals; what remains after one place for the point goes to
    // decimals. For 1.5 in 5 places, "t2" has length 2, so 5 - 2 - 1 = 2 decimals; 123456 measures
    // 7 and gives -3, hence asterisks.
    const XString measured = FormatValue(notation.measure, 16, 0, value, kMeasureMarker);
    precision = width - static_cast<int>(measured.length()) - 1;
  } else if (notation.significant) {
    precision -= 1;
  }
  if (precision < 0) return Stars(width);
  return FitWidth(FormatValue(notation.print, width, precision, value, pad), width);
}

}  // namespace

// ---- integers to text ----

XString XFormatDigits(int32_t value, int base, int16_t width, char fill) {
  // Base 0 would divide by zero, and base 1 would never end the digit loops.
  base = std::clamp(base, 2, 16);
  const int digits = DigitCount(value, base);
  const int field = width < 0 ? digits : width;
  if (field < digits) return Stars(field);
  XString result(static_cast<uint32_t>(field), fill);
  int i = field;
  int32_t v = value;
  do {
    // The remainder of a negative value is negative or zero, so each digit takes its absolute
    // value; the whole value is never negated, which -2147483648 would not survive.
    const int d = std::abs(v % base);
    result[static_cast<uint32_t>(--i)] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    v /= base;
  } while (v != 0);
  return result;
}

XString XLongToString(int32_t value, int16_t width, char fill) {
  const int digits = DigitCount(value, 10);
  const bool negative = value < 0;
  const int field = width < 0 ? digits + (negative ? 1 : 0) : width;
  if (!negative) return XFormatDigits(value, 10, static_cast<int16_t>(field), fill);
  if (field < digits + 1) return Stars(field);  // no room for the sign
  // XFormatDigits leaves out the sign, so it replaces a fill character: -42 in 6 places filled
  // with '0' is first "000042", then index 6 - 2 - 1 = 3 makes it "000-42".
  XString result = XFormatDigits(value, 10, static_cast<int16_t>(field), fill);
  result[static_cast<uint32_t>(field - digits - 1)] = '-';  // right before the digits
  return result;
}

XString XIntToString(int value, int16_t width, char fill) {
  return XLongToString(value, width, fill);
}

XString XShortToString(int16_t value, int16_t width, char fill) {
  return XLongToString(value, width, fill);
}

XString XShortToHex(uint16_t value) {
  return XFormatDigits(value, 16, 4, '0');
}

XString XLongToHex(uint32_t value) {
  // Split into halves because XFormatDigits takes a signed value and prints its magnitude:
  // 0x80000001 in one piece would come out as 7FFFFFFF.
  return XShortToHex(static_cast<uint16_t>(value >> 16)) + XShortToHex(static_cast<uint16_t>(value));
}

XString XShortToBinary(uint16_t value) {
  return XFormatDigits(value, 2, 16, '0');
}

XString XLongToBinary(uint32_t value) {
  return XShortToBinary(static_cast<uint16_t>(value >> 16)) + XShortToBinary(static_cast<uint16_t>(value));
}

// ---- text to integers ----

int16_t XStringToShort(const XString& s, char blank) {
  return static_cast<int16_t>(ParseInteger(s, blank, -32768, 32767));
}

int XStringToInt(const XString& s, char blank) {
  return ParseInteger(s, blank, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t XStringToLong(const XString& s, char blank) {
  return ParseInteger(s, blank, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// ---- floating point ----

XString XDoubleToFixedString(double value, int16_t width, int16_t precision, char pad) {
  return DoubleToNotation(kFixed, value, width, precision, pad);
}

XString XDoubleToExpString(double value, int16_t width, int16_t precision, char pad) {
  return DoubleToNotation(kExponent, value, width, precision, pad);
}

XString XDoubleToString(double value, int16_t width, int16_t precision, char pad) {
  XString fixed = XDoubleToFixedString(value, width, precision, pad);
  if (fixed != Stars(width)) return fixed;  // a pad of '*' is no overflow
  // Fixed notation counts decimals and exponent notation significant digits, so one more keeps the
  // same decimals: 2 becomes 3, as in 1.23e+03.
  const int significant = precision == -1 ? -1 : precision + 1;
  return DoubleToNotation(kExponent, value, width, significant, pad);
}

double XStringToDouble(const XString& s, char blank) {
  auto [begin, end] = TrimBlank(s, blank);
  const XString text(begin, static_cast<uint32_t>(end - begin));
  if (text == "NAN") return XNaN;
  if (text == "INF" || text == "+INF") return XInfinity;
  if (text == "-INF") return -XInfinity;
  if (text.length() == 0) throw XDomainException();
  const char first = text[0];
  // Stops text such as "inf" or a leading tab, which strtod itself would accept. "e5" passes here,
  // but strtod then reads nothing and the check on stop throws.
  if (!(first >= '0' && first <= '9') && !std::memchr("+-.Ee", first, 5)) throw XDomainException();

  // One number and nothing after it (a NUL inside the text counts as something).
  char* stop = nullptr;
  double value;
  {
    CLocaleScope cLocale;
    value = std::strtod(text.c_str(), &stop);
  }
  if (stop != text.c_str() + text.length()) throw XDomainException();
  // strtod answers HUGE_VAL on overflow, so "1e999" reads as infinity instead of failing.
  if (value == HUGE_VAL) return XInfinity;
  if (value == -HUGE_VAL) return -XInfinity;
  return value;
}

/*
 * Checks the conversions mostly with tables of inputs and expected results, each run through a
 * loop. Integer formatting and parsing come first, then doubles, then a run under a locale with a
 * decimal comma. Failed parsing is checked down to the exception's code for integers and by
 * exception type for doubles.
 */
#include "framework/core/XNumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>

#include "framework/core/XStringTesting.h"
#include "platform/Exceptions.h"

namespace {

// Written as a difference because 2147483648 does not fit a 32-bit int.
constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kMax = 2147483647;

// Copies by length, so a NUL inside the text is kept and an early end cannot hide a difference.
std::string Text(const XString& s) {
  return std::string(s.c_str(), s.length());
}

TEST(XNumberTextIntegers, FieldsFillOrShowAsterisks) {
  // Width -1 takes the room the number needs. -42 needs three places, so width 2 gives asterisks;
  // 0 in width 0 gives empty text, since there is no place even for an asterisk.
  struct Row {
    int32_t value;
    int16_t width;
    char fill;
    const char* want;
  } rows[] = {
      {0, -1, ' ', "0"},      {kMin, -1, ' ', "-2147483648"}, {kMax, -1, ' ', "2147483647"},
      {7, 3, '0', "007"},     {1234, 3, ' ', "***"},          {-5, 1, ' ', "*"},
      {-42, -1, ' ', "-42"},  {-42, 6, '0', "000-42"},        {-42, 2, ' ', "**"},
      {-42, 3, ' ', "-42"},   {42, 5, ' ', "   42"},          {0, 0, ' ', ""},
      {-12, 5, '1', "11-12"},  // the sign goes right before the digits, whatever the fill
  };
  for (const auto& r : rows)
    EXPECT_EQ(Text(XLongToString(r.value, r.width, r.fill)), r.want) << r.value << " width " << r.width;

  EXPECT_EQ(XIntToString(-7, 3, ' '), " -7");
  EXPECT_EQ(XShortToString(-32768, -1, ' '), "-32768");
  // Only the magnitude is printed, with no sign, even for the lowest value.
  EXPECT_EQ(XFormatDigits(-255, 16, -1, ' '), "FF");
  EXPECT_EQ(XFormatDigits(kMin, 16, -1, ' '), "80000000");
  EXPECT_EQ(XFormatDigits(10, 2, 6, '.'), "..1010");
}

TEST(XNumberTextIntegers, HexAndBinaryHaveFixedWidths) {
  EXPECT_EQ(XShortToHex(0xBEEF), "BEEF");
  EXPECT_EQ(XShortToHex(0x1), "0001");
  EXPECT_EQ(XLongToHex(0xDEADBEEF), "DEADBEEF");
  EXPECT_EQ(XLongToHex(0x80000000), "80000000");
  EXPECT_EQ(XShortToBinary(5), "0000000000000101");
  EXPECT_EQ(XLongToBinary(0x80000001), "1" + XString(30, '0') + "1");
}

TEST(XNumberTextIntegers, ParsingChecksDigitsAndRange) {
  using Parser = std::function<int32_t(const XString&)>;
  const Parser toLong = [](const XString& s) { return XStringToLong(s, ' '); };
  const Parser toShort = [](const XString& s) { return XStringToShort(s, ' '); };
  const Parser toInt = [](const XString& s) { return XStringToInt(s, ' '); };
  // Must differ from the exception codes in the table, or a row that expects a failure would be
  // taken for a successful one.
  constexpr int ok = -1;
  struct Row {
    XString text;
    const Parser& parse;
    int code;  // ok, or the exception's code
    int32_t value;
  } rows[] = {
      {"  42  ", toLong, ok, 42},
      {"+7", toLong, ok, 7},
      {"-0", toLong, ok, 0},
      {"-2147483648", toLong, ok, kMin},
      {"2147483647", toInt, ok, kMax},
      {"-$7F", toLong, ok, -127},
      {"$7fffffff", toLong, ok, kMax},
      {"%101", toLong, ok, 5},
      {"", toLong, XStrToIntException::badCharacter, 0},
      {"   ", toLong, XStrToIntException::badCharacter, 0},
      {"-", toLong, XStrToIntException::badCharacter, 0},
      {"$", toLong, XStrToIntException::badCharacter, 0},
      {"12 3", toLong, XStrToIntException::badCharacter, 0},
      {"--5", toLong, XStrToIntException::badCharacter, 0},
      {"%2", toLong, XStrToIntException::badCharacter, 0},
      {"0x10", toLong, XStrToIntException::badCharacter, 0},
      {XString("1\0", 2), toLong, XStrToIntException::badCharacter, 0},
      {"2147483648", toLong, XStrToIntException::tooLarge, 0},
      {"$FFFFFFFF", toLong, XStrToIntException::tooLarge, 0},
      {"-2147483649", toLong, XStrToIntException::tooSmall, 0},
      {"-32768", toShort, ok, -32768},
      {"32768", toShort, XStrToIntException::tooLarge, 0},
      {"-32769", toShort, XStrToIntException::tooSmall, 0},
  };
  for (const auto& r : rows) {
    if (r.code == ok) {
      EXPECT_EQ(r.parse(r.text), r.value) << Text(r.text);
      continue;
    }
    // Caught by hand because the code inside the exception is compared too. ADD_FAILURE is reached
    // only when the parser returns.
    try {
      r.parse(r.text);
      ADD_FAILURE() << "no exception for '" << Text(r.text) << "'";
    } catch (const XStrToIntException& e) {
      EXPECT_EQ(e.m_code, r.code) << Text(r.text);
    }
  }
}

TEST(XNumberTextDoubles, ParsingReadsOneNumber) {
  struct Row {
    const char* text;
    double want;
  } rows[] = {
      {" 1.4 ", 1.4},    {"INF", XInfinity}, {"+INF", XInfinity},  {"-INF", -XInfinity},
      {"-1e3", -1000.0}, {".5", 0.5},        {"1e999", XInfinity}, {"-1e999", -XInfinity},
  };
  for (const auto& r : rows) EXPECT_EQ(XStringToDouble(r.text, ' '), r.want) << r.text;
  // NaN is unequal to itself, so its bits are compared.
  EXPECT_EQ(std::bit_cast<uint64_t>(XStringToDouble("NAN", ' ')), 0xFFF8000000000000u);

  // Only the given blank, here a space, is trimmed: the tab in "1.4\t" stays and strtod stops
  // before it. "inf" and "nan" fail because the names are matched in upper case.
  for (const char* bad : {"inf", "nan", "1.4x", "", "   ", "e5", "-", "1.4\t", "1 2", "x1"})
    EXPECT_THROW(XStringToDouble(bad, ' '), XDomainException) << bad;
  EXPECT_THROW(XStringToDouble(XString("1\0", 2), ' '), XDomainException);
}

TEST(XNumberTextDoubles, FormattingFillsTheField) {
  using Format = XString (*)(double, int16_t, int16_t, char);
  const Format any = XDoubleToString, fixed = XDoubleToFixedString, exp = XDoubleToExpString;
  // 1234567 in 8 places shows the switch of notation: the sign's place and seven digits leave no
  // room for the point, so exponent notation takes over. There "1e+06" with the sign's place
  // measures 6, which leaves 8 - 6 - 1 = 1 decimal.
  struct Row {
    Format format;
    double value;
    int16_t width;
    int16_t precision;
    const char* want;
  } rows[] = {
      {any, 1.5, 5, -1, " 1.50"},         {any, 123.4, 5, -1, " 123."},
      {any, 123456.0, 5, -1, "*****"},    {any, 1234567.0, 8, -1, " 1.2e+06"},
      {any, XNaN, 3, -1, "***"},          {fixed, -0.5, 6, 2, " -0.50"},
      {fixed, -2.5, 4, -1, "-2.5"},       {fixed, 0.0, 5, -1, " 0.00"},
      {fixed, -0.0, 5, -1, "-0.00"},      {fixed, 3.14159, 5, 3, "*****"},
      {fixed, XNaN, 3, -1, "***"},        {fixed, XNaN, 6, -1, " NAN"},
      {fixed, XInfinity, 4, -1, " INF"},  {fixed, -XInfinity, 4, -1, "-INF"},
      {fixed, 1e300, 5, -1, "*****"},     {fixed, 1e300, 5, 2, "*****"},
      {fixed, 1.5, -1, -1, " 1.500000"},  {fixed, 1.5, -1, 2, " 1.50"},
      {exp, 1234.5, 10, 3, "  1.23e+03"}, {exp, -1234.5, 9, 3, "-1.23e+03"},
      {exp, 1234.5, 9, -1, " 1.23e+03"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Text(r.format(r.value, r.width, r.precision, ' ')), r.want)
        << r.value << " width " << r.width << " precision " << r.precision;

  EXPECT_EQ(XDoubleToString(1.5, 5, -1, '*'), "*1.50");  // a starred pad is not an overflow

  // Far wider than any fixed buffer: 301 digits, the point and 97 decimals.
  const XString wide = XDoubleToFixedString(1e300, 400, -1, ' ');
  // The sign's place and 301 digits measure 302, so 400 - 302 - 1 = 97 decimals fill the field
  // exactly.
  EXPECT_EQ(wide.length(), 400u);
  EXPECT_EQ(Text(wide).substr(0, 2), " 1");
  // Index 0 is the pad and 1 to 301 are the digits.
  EXPECT_EQ(wide[302], '.');
}

// Restores the process locale even when a check throws.
class LocaleRestorer {
 public:
  // The string setlocale returns may be overwritten by a later call, so it is copied.
  LocaleRestorer() : m_saved(std::setlocale(LC_ALL, nullptr)) {}
  ~LocaleRestorer() { std::setlocale(LC_ALL, m_saved.c_str()); }

 private:
  std::string m_saved;
};

TEST(XNumberTextDoubles, TextIgnoresTheUserLocale) {
  LocaleRestorer restore;
  const char* comma = nullptr;
  // setlocale returns null for a locale that is not installed; spellings differ between systems,
  // so several are tried.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if ((comma = std::setlocale(LC_ALL, name))) break;
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(XDoubleToString(1.5, 5, -1, ' '), " 1.50");
  EXPECT_EQ(XStringToDouble("1.5", ' '), 1.5);
  // In the C locale strtod stops at the comma, which leaves text after the number.
  EXPECT_THROW(XStringToDouble("1,5", ' '), XDomainException);
}

}  // namespace

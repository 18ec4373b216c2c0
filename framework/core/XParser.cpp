/*
 * Reads integers and delimited strings from a text through one XScanner, which keeps the position
 * and the line number. XParser owns the scanner and lends it to its XIntegerParser, so both
 * advance the same position. Errors found here are thrown as XParserException with the scanner's
 * line number, or 0 when an integer parser has no scanner.
 */
#include "framework/core/XParser.h"

#include <limits>

#include "platform/Exceptions.h"

namespace {
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
char AsciiLower(uint8_t c) {
  return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}
}  // namespace

void XPlugInParser::Fail(const char* message) {
  throw XParserException(message, m_scanner ? m_scanner->GetLineNumber() : 0);
}

int32_t XIntegerParser::ReadLong() {
  if (!m_scanner) throw XParserException("no text to read", 0);
  XScanner& in = *m_scanner;
  in.PrepareAndSkip();
  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Advance();
  }
  // Skips again, so whatever the scanner skips may stand between the sign and the digits.
  in.PrepareAndSkip();
  if (!IsDigit(in.Peek())) Fail("A number was expected.");
  int32_t value = 0;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  for (uint8_t c = in.Peek(); IsDigit(c); c = in.Peek()) {
    int32_t d = c - '0';
    in.Advance();
    if (!negative) {
      // Tested before multiplying: at 214748364 the digit 7 still fits, but 8 lowers the limit to
      // 214748363 and fails.
      if (value > (kMax - d) / 10) Fail("The number is too large.");
      value = value * 10 + d;
    } else {
      // Negative values count downwards, so that -2147483648 can be read.
      if (value < (kMin + d) / 10) Fail("The number is too small.");
      value = value * 10 - d;
    }
  }
  return value;
}

int16_t XIntegerParser::ReadShort() {
  int32_t value = ReadLong();
  if (value > std::numeric_limits<int16_t>::max()) Fail("The number is too large.");
  if (value < std::numeric_limits<int16_t>::min()) Fail("The number is too small.");
  return static_cast<int16_t>(value);
}

XParser::XParser(const XSizedHandle& text)
    : m_scanner(std::make_unique<XScanner>(text)), m_integers(std::make_unique<XIntegerParser>()) {
  m_integers->SetScanner(m_scanner.get());
}

void XParser::SyntaxError() {
  throw XParserException("Syntax error.", m_scanner->GetLineNumber());
}

void XParser::RaiseSyntaxError() {
  SyntaxError();
  // An override that returns still ends the read.
  throw XParserException("Syntax error.", m_scanner->GetLineNumber());
}

bool XParser::AtEnd() {
  m_scanner->PrepareAndSkip();
  return m_scanner->AtEnd();
}

XString XParser::ReadDelimitedString(bool lowerCase, char delimiter) {
  XScanner& in = *m_scanner;
  in.PrepareAndSkip();
  const uint8_t mark = static_cast<uint8_t>(delimiter);
  if (in.AtEnd() || in.Peek() != mark) RaiseSyntaxError();
  in.Advance();
  int32_t length = 0;
  // Looks ahead without advancing, so the string is measured before it is copied. Two delimiters
  // in a row give length 0 and an empty string.
  for (;; ++length) {
    if (in.GetPosition() + length >= in.GetByteCount()) {
      in.Advance(length);  // the error is reported where the text ended
      RaiseSyntaxError();
    }
    if (in.Peek(length) == mark) break;
  }
  XString text;
  try {
    text.assign(static_cast<uint32_t>(length), ' ');
  } catch (const CException&) {
    throw XParserException("The text could not be read.", in.GetLineNumber());
  }
  for (int32_t i = 0; i < length; ++i) {
    uint8_t c = in.Peek(i);
    text[static_cast<uint32_t>(i)] = lowerCase ? AsciiLower(c) : static_cast<char>(c);
  }
  // Advances only now, because Peek(i) above counts from the first character of the string.
  in.Advance(length);
  in.Advance();  // the closing delimiter
  return text;
}

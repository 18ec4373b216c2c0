/*
 * Runs the parser and the scanner over short literal texts. MakeText turns a string into a sized
 * handle by installing a temporary source, and the tests then read values and compare them, the
 * scanner's position or the line carried by the exception. The parser tests check delimited
 * strings, the limits of both integer widths and the end of the text. The scanner tests check the
 * separator table, reads outside the text and line counting, which starts at 0.
 */
#include "framework/core/XParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/XStringTesting.h"
#include "platform/Exceptions.h"

namespace {

// A sized handle holding the text, read through a one-off source.
XSizedHandle MakeText(const std::string& text) {
  // The source only refers to the caller's string and lives on this stack frame, so it must not
  // stay installed after the function returns.
  struct Source : XSizedHandleSource {
    explicit Source(const std::string& t) : text(t) {}
    int32_t GetResourceSize(uint32_t, int32_t) override { return static_cast<int32_t>(text.size()); }
    void ReadResource(uint32_t, int32_t, void* buffer) override {
      std::memcpy(buffer, text.data(), text.size());
    }
    const std::string& text;
  } source(text);
  XSizedHandleSource* previous = XSetSizedHandleSource(&source);
  XSizedHandle handle(0x54455820, 1);
  // Puts the former source back before the local one is destroyed; otherwise the global setting
  // would point at a dead object.
  XSetSizedHandleSource(previous);
  return handle;
}

// The line number of the exception a read raises, or -1 when none does.
template <class Read>
int32_t ErrorLine(Read read) {
  try {
    read();
  } catch (const XParserException& e) {
    return e.m_line;
  }
  // Lines count from 0, so -1 cannot be mistaken for a reported line.
  return -1;
}

TEST(Parser, ReadsTheCreditsText) {
  // The empty string between the two others must come out as an entry of its own and not end the
  // loop. The blanks after the last string must be skipped by AtEnd, or a fourth read would raise.
  XParser parser(MakeText("  \"a\" \"\"\r\n\t\"&b\"  \r\n"));
  std::vector<std::string> lines;
  while (!parser.AtEnd()) lines.push_back(parser.ReadDelimitedString(false, '"').c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "&b"}));
  EXPECT_TRUE(parser.AtEnd());
}

TEST(Parser, BlanksOnlyAndAnEmptyTextAreAtTheEnd) {
  EXPECT_TRUE(XParser(MakeText(" \t\r\n\v\f")).AtEnd());
  EXPECT_TRUE(XParser(MakeText("")).AtEnd());
}

TEST(Parser, DelimitedStringsKeepSeparatorsAndMayLowerCase) {
  // The second read follows the first without a call of AtEnd, so the read itself has to skip the
  // blank between the strings.
  XParser parser(MakeText("'Mixed Case\tText' '\xC9T\xC9'"));
  EXPECT_EQ(parser.ReadDelimitedString(true, '\''), "mixed case\ttext");
  EXPECT_EQ(parser.ReadDelimitedString(true, '\''), "\xC9t\xC9") << "only ASCII letters change";
}

TEST(Parser, SyntaxErrorsCarryTheLine) {
  EXPECT_EQ(ErrorLine([] { XParser(MakeText("word \"x\"")).ReadDelimitedString(false, '"'); }), 0);
  EXPECT_EQ(ErrorLine([] { XParser(MakeText("\"open")).ReadDelimitedString(false, '"'); }), 0);
  // Errors on the third line of a text with CR LF line ends are on line 2.
  EXPECT_EQ(ErrorLine([] {
              // Two line ends come before the x, and each CR LF pair counts once, which gives 2.
              XParser p(MakeText("\"one\"\r\n\"two\"\r\n  x"));
              while (!p.AtEnd()) p.ReadDelimitedString(false, '"');
            }),
            2);
  EXPECT_EQ(ErrorLine([] {
              // Two line ends precede the open string and a third lies inside it, hence 3 and not
              // the 2 where the string begins.
              XParser p(MakeText("\"one\"\r\n\r\n\"never closed\r\n"));
              while (!p.AtEnd()) p.ReadDelimitedString(false, '"');
            }),
            3)
      << "an unclosed string is reported where the text ends";
}

TEST(Parser, LongNumbersCoverExactly32Bits) {
  // The value column is ignored for rows that raise. The rows take both limits and the first
  // number beyond each, separators after a sign, and signs without digits. The last row exceeds 64
  // bits too, so a wider accumulator alone would not catch it.
  struct Row {
    const char* text;
    int32_t value;
    bool raises;
  } rows[] = {
      {"-2147483648", INT32_MIN, false},
      {"2147483647", INT32_MAX, false},
      {"2147483648", 0, true},
      {"-2147483649", 0, true},
      {"- 12", -12, false},
      {"+ 7", 7, false},
      {"  0042", 42, false},
      {"+x", 0, true},
      {"-", 0, true},
      {"", 0, true},
      {"99999999999999999999", 0, true},
  };
  for (const auto& r : rows) {
    XParser parser(MakeText(r.text));
    if (r.raises) {
      EXPECT_THROW(parser.ReadLong(), XParserException) << r.text;
    } else {
      EXPECT_EQ(parser.ReadLong(), r.value) << r.text;
    }
  }
}

TEST(Parser, ANumberEndsAtTheFirstNonDigit) {
  XParser parser(MakeText("12ab 7"));
  EXPECT_EQ(parser.ReadLong(), 12);
  // Two digits were consumed, so the position is 2 and the letter is still there for the next
  // read.
  EXPECT_EQ(parser.GetScanner().GetPosition(), 2);
  EXPECT_EQ(parser.GetScanner().Peek(), 'a');
}

TEST(Parser, ShortNumbersCover16Bits) {
  EXPECT_EQ(XParser(MakeText("-32768")).ReadShort(), -32768);
  EXPECT_EQ(XParser(MakeText("32767")).ReadShort(), 32767);
  EXPECT_THROW(XParser(MakeText("32768")).ReadShort(), XParserException);
  EXPECT_THROW(XParser(MakeText("-32769")).ReadShort(), XParserException);
  // Short and long reads share one scanner: each goes on where the last stopped, across blanks and
  // line ends.
  XParser parser(MakeText("1 -2\r\n3"));
  EXPECT_EQ(parser.ReadShort(), 1);
  EXPECT_EQ(parser.ReadShort(), -2);
  EXPECT_EQ(parser.ReadLong(), 3);
  EXPECT_TRUE(parser.AtEnd());
}

// A scanner whose separators are commas instead of white space.
class CommaScanner : public XScanner {
 public:
  using XScanner::XScanner;
  // Counts the calls of the override, to show when the table is built.
  int asked = 0;
  bool IsSeparator(uint8_t byte) override {
    ++asked;
    return byte == ',';
  }
};

TEST(Scanner, TheSeparatorTableIsFilledOnceFromTheOverride) {
  // The three commas are skipped and the blank at position 3 stops the scan, since the override
  // does not count it as a separator. The 256 calls are one for each byte value.
  CommaScanner scanner(MakeText(",,, x,"));
  scanner.PrepareAndSkip();
  EXPECT_EQ(scanner.GetPosition(), 3);
  EXPECT_EQ(scanner.Peek(), ' ');
  EXPECT_EQ(scanner.asked, 256);
  // Moves from 3 to 5, the last comma; the second skip then reaches the end at 6 without asking
  // the override again.
  scanner.Advance(2);
  scanner.PrepareAndSkip();
  EXPECT_EQ(scanner.asked, 256);
  EXPECT_TRUE(scanner.AtEnd());
}

TEST(Scanner, PeekOutsideTheTextAndLineNumbers) {
  // A lone CR ends a line here. Position 0 has none up to it, position 1 is itself a CR and gives
  // 1, and the whole text has two.
  XScanner scanner(MakeText("a\rb\r"));
  EXPECT_EQ(scanner.Peek(-1), 0);
  EXPECT_EQ(scanner.Peek(3), '\r');
  EXPECT_EQ(scanner.Peek(4), 0);
  EXPECT_EQ(scanner.GetLineNumber(), 0);
  scanner.Advance(1);
  EXPECT_EQ(scanner.GetLineNumber(), 1) << "the current byte counts";
  scanner.Advance(10);
  EXPECT_EQ(scanner.GetLineNumber(), 2) << "past the end counts the whole text";
  scanner.Reset(MakeText("z"));
  EXPECT_EQ(scanner.GetPosition(), 0);
  EXPECT_EQ(scanner.Peek(), 'z');
}

}  // namespace

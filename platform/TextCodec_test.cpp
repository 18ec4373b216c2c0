/*
 * Checks both conversions against exact bytes: a round trip for characters the code page has, and
 * omission for input that is malformed or has no code there.
 */
#include <gtest/gtest.h>

#include "platform/TextCodec.h"

namespace platform {
namespace {

TEST(TextCodec, CodePageTextBecomesUtf8AndBack) {
  std::string text = "Caf\xe9 \x80 \x99!";
  std::string utf8 = Cp1252ToUtf8(text);
  EXPECT_EQ(utf8, "Caf\xc3\xa9 \xe2\x82\xac \xe2\x84\xa2!");
  std::vector<uint8_t> back = Utf8ToCp1252(utf8);
  EXPECT_EQ(std::string(back.begin(), back.end()), text);
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xef\xbf\xbd");  // a code with no character
}

TEST(TextCodec, MalformedAndForeignCharactersAreLeftOut) {
  EXPECT_EQ(Utf8ToCp1252("a\xff" "b"), (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(Utf8ToCp1252("\xc3"), (std::vector<uint8_t>{}));               // cut short
  EXPECT_EQ(Utf8ToCp1252("\xc1\x81"), (std::vector<uint8_t>{}));           // an overlong 'A'
  // Both sequences are well formed, three and four bytes long, but the code page lacks their
  // characters, so only 'x' stays.
  EXPECT_EQ(Utf8ToCp1252("\xe4\xb8\xad\xf0\x9f\x98\x80x"), (std::vector<uint8_t>{'x'}));
}

}  // namespace
}  // namespace platform

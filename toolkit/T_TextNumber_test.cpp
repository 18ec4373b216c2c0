/*
 * Checks number texts by round trips and by tables of odd input, such as a lone sign, trailing
 * letters, an empty text and values out of range.
 */
#include "toolkit/T_TextNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(T_TextNumber, IsNumber) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"", true},    {"0", true},   {"-12", true}, {"-", false},
               {"1a", false}, {"+1", false}, {"1-", false}};
  for (const Case& c : cases) EXPECT_EQ(T_TextNumber(c.text).IsNumber(), c.number) << c.text;
}

TEST(T_TextNumber, FourCharCodesNeverReadPastTheText) {
  T_TextNumber t;
  t.FromFourCharCode(0x74616220);
  EXPECT_EQ(std::string(t.GetChars(), 4), "tab ");
  EXPECT_EQ(t.ToFourCharCode(), 0x74616220u);
  EXPECT_EQ(T_TextNumber("ab").ToFourCharCode(), 0x61620000u);
  // The first byte is negative where char is signed; widened with its sign, it would spoil the
  // other bits of the code.
  EXPECT_EQ(T_TextNumber("\xFF\x01\x02\x03xyz").ToFourCharCode(), 0xFF010203u);
}

TEST(T_TextNumber, PrintsAndReadsNumbers) {
  T_TextNumber t;
  // Written as a difference because 2147483648 does not fit an int before the minus is applied.
  t.SetLong(-2147483647 - 1);
  EXPECT_STREQ(t.GetChars(), "-2147483648");
  EXPECT_EQ(t.GetLong(), -2147483647 - 1);
  t.SetShort(-300);
  EXPECT_STREQ(t.GetChars(), "-300");
  t.SetUnsigned(4000000000u);
  EXPECT_EQ(t.GetUnsigned(), 4000000000u);
  t.SetCharCode('z');
  EXPECT_EQ(t.GetCharCode(), 'z');
  struct Case {
    const char* text;
    int32_t value;
  } reads[] = {{"  42x", 42}, {"", 0}, {"abc", 0}, {"-7", -7}, {"+5", 5}, {"99999999999", 2147483647},
               {"-", 0}};
  for (const Case& c : reads) EXPECT_EQ(T_TextNumber(c.text).GetLong(), c.value) << c.text;
  // 70000 - 65536 = 4464, so the value wraps instead of stopping at 32767.
  EXPECT_EQ(T_TextNumber("70000").GetShort(), int16_t(70000 & 0xFFFF));
  EXPECT_EQ(T_TextNumber("").GetCharCode(), 0);
}

TEST(T_TextNumber, ReserveKeepsFortyCharacters) {
  // Ten characters over the limit are cut, while a short text keeps its contents.
  T_TextNumber t(std::string(50, '7').c_str());
  t.Reserve();
  EXPECT_EQ(t.GetLength(), 40);
  T_TextNumber small("12");
  small.Reserve();
  EXPECT_STREQ(small.GetChars(), "12");
}

}  // namespace

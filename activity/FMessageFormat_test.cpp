#include "activity/FMessageFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const XString& s) {
  return std::string(s.c_str(), s.length());
}

TEST(FMessageFormatTest, OnlyTheFirstMarkOfTheKindTakesTheValue) {
  struct Case {
    const char* text;
    const char* withNumber;  // 42 put in
    const char* withString;  // "Ann" put in
  } const cases[] = {
      {"Page %d of 36", "Page 42 of 36", "Page %d of 36"},
      {"%ld pages", "42 pages", "%ld pages"},
      {"Hello %s!", "Hello %s!", "Hello Ann!"},
      {"%d and %d", "42 and %d", "%d and %d"},
      {"%s or %s", "%s or %s", "Ann or %s"},
      // Marks that would read what was never given stay as they are.
      {"%n%x%p%08d %.*s", "%n%x%p%08d %.*s", "%n%x%p%08d %.*s"},
      {"100%% sure", "100% sure", "100% sure"},
      {"ends in %", "ends in %", "ends in %"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(FormatMessageNumber(c.text, 42)), c.withNumber) << c.text;
    EXPECT_EQ(S(FormatMessageString(c.text, "Ann")), c.withString) << c.text;
  }
  EXPECT_EQ(S(FormatMessageNumber("%d", -7)), "-7");
}

TEST(FMessageFormatTest, ALongNameIsCutToTheRoomOfAMessage) {
  const std::string name(500, 'x');
  const XString out = FormatMessageString("Goodbye, %s. See you soon.", XString(name.c_str()));
  EXPECT_EQ(out.length(), kMaxMessageLength);
  EXPECT_EQ(S(out), "Goodbye, " + std::string(kMaxMessageLength - 9, 'x'));
  // A name with marks of its own is put in as it is, never read as a format.
  EXPECT_EQ(S(FormatMessageString("Hi %s", "%s%d%n")), "Hi %s%d%n");
  const std::string text(300, 'a');
  EXPECT_EQ(FormatMessageNumber(XString(text.c_str()), 1).length(), kMaxMessageLength);
}

}  // namespace

/*
 * Checks the encoding, the plain-name test, the 8.3 shortening and the trimming on fixed examples.
 * Shortening is tested directly through a table, and once more through EncodeUserFileName under a
 * fake Win32s host. That last test changes the version data CSysInfo keeps, so it reloads the data
 * around each change of host.
 */
#include "framework/app/XUserName.h"

#include <gtest/gtest.h>

#include "framework/app/CSysInfo.h"
#include "framework/core/XStringTesting.h"
#include "platform/HostSystem.h"

namespace {

// EncodeUserName works in place; this copy lets a test write input and result on one line.
XString Encoded(const XString& name) {
  XString s = name;
  EncodeUserName(s);
  return s;
}

TEST(UserNameTest, EncodingKeepsLettersAndTheSafePunctuation) {
  // The space is kept, '2' (code 0x32) is escaped, and the '#' is doubled.
  EXPECT_EQ(Encoded("Tom 2#"), "Tom #32##");
  EXPECT_EQ(Encoded("$%'`-@{}~!()&_^. "), "$%'`-@{}~!()&_^. ");
  EXPECT_EQ(Encoded("a7"), "a#37");
  // Bytes above 127 stay distinct.
  EXPECT_EQ(Encoded("\xE9"), "#e9");
  EXPECT_EQ(Encoded("\xEB"), "#eb");
  EXPECT_EQ(Encoded(""), "");
}

TEST(UserNameTest, EncodedNamesCannotLeaveTheirFolder) {
  EXPECT_EQ(Encoded("..\\..\\x"), "..#5c..#5cx");
  EXPECT_EQ(Encoded("a/b:c"), "a#2fb#3ac");
  EXPECT_EQ(Encoded(XString("a\nb\x01", 4)), "a#0ab#01");
  // The length is passed because a plain literal would end at the zero byte.
  EXPECT_EQ(Encoded(XString("a\0b", 3)), "a#00b");
  // Each input holds something IsPlainFileName refuses as typed, so a pass shows that the encoding
  // removed it. The ".INI" stands for the extension a caller adds afterwards.
  for (const char* typed : {"..\\..\\x", "a/b", "\x7F", "C:x", "\t"}) {
    XString name = typed;
    EncodeUserFileName(name);
    EXPECT_TRUE(IsPlainFileName(name + ".INI")) << typed;
  }
  EXPECT_FALSE(IsPlainFileName(".."));
  EXPECT_FALSE(IsPlainFileName(""));
  EXPECT_FALSE(IsPlainFileName("a\\b"));
  // 0x1F is the last control character below the space.
  EXPECT_FALSE(IsPlainFileName("a\x1f"));
}

TEST(UserNameTest, ShorteningMakesEightThreeNames) {
  struct Case {
    const char* name;
    const char* shortened;
  } cases[] = {
      {"ABC.INI", "ABC.INI"},               // fits already
      {"Christopher.INI", "Christ~1.INI"},  // base too long
      {"Tom #32##.INI", "Tom#32~1.INI"},    // spaces removed
      {"a.b.c.INI", "abc~1.INI"},           // inner dots
      {".hidden", "hidden~1"},              // a leading dot is no extension
      {"x=y;z.INI", "x_y_z~1.INI"},         // characters 8.3 names cannot hold
      {"abc.defg", "abc.def"},              // the extension keeps three characters
      {"LONGNAMEHERE", "LONGNA~1"},         // no extension
  };
  // Where the result ends in "~1", six characters of the base remain: "Tom #32##" loses its space,
  // becomes "Tom#32##" and is cut to "Tom#32".
  for (const Case& c : cases) {
    XString name = c.name;
    ShortenTo83(name);
    EXPECT_STREQ(name.c_str(), c.shortened) << c.name;
  }
}

// The version and platform answers make CSysInfo report Win32s; the others are fixed values that
// complete the interface.
class Win32sHost : public platform::HostSystem {
 public:
  uint32_t GetVersion() override { return 0x80000a03u; }  // not NT, 3.10
  uint32_t GetPlatformId() override { return platform::kPlatformWin32s; }
  bool GetMemoryStatus(platform::HostMemoryStatus&) override { return false; }
  bool GetDiskFreeSpace(char, platform::DiskSpace&) override { return false; }
  uint32_t GetLogicalDrives() override { return 4; }
  uint32_t GetDriveType(char) override { return platform::kDriveFixed; }
  uint32_t WaveOutGetNumDevs() override { return 0; }
  bool WaveOutGetDevCaps(int32_t) override { return false; }
  bool CanPlayAviVideo() override { return false; }
};

TEST(UserNameTest, FileNamesAreShortenedOnlyOnWin32s) {
  // Starts from the current host's data, whatever was loaded before.
  CSysInfo::ReloadVersionData();
  XString name = "Christopher";
  EncodeUserFileName(name);
  EXPECT_EQ(name, "Christopher");

  Win32sHost host;
  {
    platform::ScopedHostSystem scoped(host);
    // The replaced host takes effect only once the version data is read again.
    CSysInfo::ReloadVersionData();
    name = "Christopher";
    EncodeUserFileName(name);
    // Eleven characters without a dot: the base is over eight, so six stay and "~1" follows.
    EXPECT_EQ(name, "Christ~1");
  }
  // The fake host is out of scope here; reloading keeps its answers from reaching later tests.
  CSysInfo::ReloadVersionData();
}

TEST(UserNameTest, TrimmingRemovesSurroundingBlanks) {
  EXPECT_EQ(TrimUserName("  Ann \t"), "Ann");
  EXPECT_EQ(TrimUserName(" \r\n "), "");
  EXPECT_EQ(TrimUserName("A b"), "A b");
}

}  // namespace

/*
 * Drives the preference store through real ini files in a temporary folder and checks both the
 * values read back and the exact bytes on disk. The fixture points the shared stores at a fake
 * user. Most read tests write a file first and open a store on it. The write tests let a store go
 * out of scope, which saves it, and then open a second store or read the raw file. The shared
 * stores are saved when they are deleted, when the user changes and at process exit, so the order
 * of those steps matters here.
 */
#include "framework/core/XPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/XCurrentUserSource.h"
#include "framework/core/XLockable.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XStringTesting.h"
#include "platform/Clock.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"

namespace {

// Ids of the string table that name sections and keys.
constexpr uint32_t kGeneral = 30015;
constexpr uint32_t kGeneralToo = 30002;
constexpr uint32_t kSpecial = 30013;
constexpr uint32_t kVersion = 1040;
constexpr uint32_t kCurrentUser = 30016;
constexpr uint32_t kCustomVolume = 1028;
constexpr uint32_t kSoundSal = 1039;
constexpr uint32_t kFullScreen = 1037;
constexpr uint32_t kResourcePath = 1036;
constexpr uint32_t kSoundIdle = 30022;

// A colour as the graphics layer has it.
struct TestColor {
  TestColor(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}
  uint8_t GetRed() const { return red; }
  uint8_t GetGreen() const { return green; }
  uint8_t GetBlue() const { return blue; }
  bool operator==(const TestColor&) const = default;
  uint8_t red, green, blue;
};

// Stands in for the sign-in state. An empty name means that nobody is signed in, so a test signs a
// user in or out by assigning the two strings.
class FakeUser : public XCurrentUserSource {
 public:
  bool HasCurrentUser() override { return !name.empty(); }
  XString GetCurrentUserName() override { return name.c_str(); }
  XDirPath GetCurrentUserFolder() override { return folder.c_str(); }
  std::string name;
  std::string folder;
};

class XPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared stores outlive a single test, so any that remain are dropped before the fake user
    // takes over.
    XPrefs::DeleteSingletons();
    previousUser = XSetCurrentUserSource(&user);
  }
  void TearDown() override {
    // Deleting the shared stores saves them, so it comes first, while the fake user is still
    // installed and the temporary folder still exists.
    XPrefs::DeleteSingletons();
    XSetCurrentUserSource(previousUser);
  }

  std::string HostPath(const std::string& name) const { return temp.HostPath() + "/" + name; }
  // Binary mode keeps the \r\n pairs as given on every platform. Get() reads the same way, so the
  // tests can compare line ends byte by byte.
  void Put(const std::string& bytes, const std::string& name = "Test.ini") {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name = "Test.ini") const {
    std::ifstream in(HostPath(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool Exists(const std::string& name) const { return std::ifstream(HostPath(name)).good(); }
  XFilePath Path(const std::string& name = "Test.ini") const { return XFilePath((temp / name).c_str()); }
  // A store on a file with one section "Special" holding the lines.
  std::unique_ptr<XPrefs> StoreWith(const std::string& lines) {
    // The section line is written here, so the caller passes only key lines, each with its own
    // \r\n. The file has to exist before the store opens it.
    Put("[Special]\r\n" + lines);
    return std::make_unique<XPrefs>(Path());
  }

  platform::TempFolder temp;
  platform::ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed before that clock.
  platform::ScopedClock useClock{clock};
  FakeUser user;
  XCurrentUserSource* previousUser = nullptr;
};

// ---- reads ----

TEST_F(XPrefsTest, BooleansAreTrueOrFalseInAnyCase) {
  auto prefs = StoreWith(
      "Full Access = True\r\nFull Screen = FALSE\r\nSkip Splash Screen = yes\r\n"
      "Ignore Memory Requirements = \"true\"\r\n");
  EXPECT_TRUE(prefs->GetBool(kSpecial, 1035, false));
  EXPECT_FALSE(prefs->GetBool(kSpecial, kFullScreen, true));
  // "yes" is neither word, so the default comes back. Asking with both defaults shows that the
  // text itself decides nothing.
  EXPECT_TRUE(prefs->GetBool(kSpecial, 1034, true));
  EXPECT_FALSE(prefs->GetBool(kSpecial, 1034, false));
  EXPECT_TRUE(prefs->GetBool(kSpecial, 1084, true));
  EXPECT_TRUE(prefs->GetBool(kSpecial, 1041, true));  // missing
}

TEST_F(XPrefsTest, IntegersAreCutToTheirWidthThenClamped) {
  auto prefs = StoreWith(
      "Sound SAL = 70000\r\nCustom Volume = -1\r\nFull Access = junk\r\n"
      "Full Screen = 3000000000\r\nSound Idle Interval = -1294967296\r\n");
  EXPECT_EQ(prefs->GetShort(kSpecial, kSoundSal, 0, -5, 5), 5);  // 70000 cut to 16 bits is 4464
  EXPECT_EQ(prefs->GetShort(kSpecial, kSoundSal, 0), 4464);
  // -1 cut to 8 unsigned bits is 255, which already lies within 0..255. Clamping before the cut
  // would have given 0.
  EXPECT_EQ(prefs->GetUChar(kSpecial, kCustomVolume, 0, 0, 255), 255);
  EXPECT_EQ(prefs->GetChar(kSpecial, kCustomVolume, 0), -1);
  EXPECT_EQ(prefs->GetUShort(kSpecial, kCustomVolume, 0), 65535);
  EXPECT_EQ(prefs->GetInt(kSpecial, kCustomVolume, 0, 0, 100), 0);
  // 70000 passes the minimum of 10 and is then lowered to 5, so the maximum has the last word when
  // the limits cross.
  EXPECT_EQ(prefs->GetInt(kSpecial, kSoundSal, 0, 10, 5), 5);  // a minimum above the maximum
  EXPECT_EQ(prefs->GetInt(kSpecial, 1035, 17), 17);
  EXPECT_EQ(prefs->GetInt(kSpecial, kFullScreen, 17), 17);  // too large for 32 bits
  // The file holds the signed form of the same 32 bits: -1294967296 + 4294967296 = 3000000000. The
  // limits of the next call are compared as unsigned numbers too.
  EXPECT_EQ(prefs->GetULong(kSpecial, kSoundIdle, 0), 3000000000u);
  EXPECT_EQ(prefs->GetULong(kSpecial, kSoundIdle, 0, 0, 2000000000u), 2000000000u);
}

TEST_F(XPrefsTest, OneCharacterTexts) {
  auto prefs = StoreWith("Full Access = x\r\nFull Screen = xy\r\nSound SAL = \xE9\r\n");
  EXPECT_EQ(prefs->GetCharText(kSpecial, 1035, '?'), 'x');
  // Two characters are not a one-character text, so the default is returned rather than the first
  // letter.
  EXPECT_EQ(prefs->GetCharText(kSpecial, kFullScreen, '?'), '?');
  EXPECT_EQ(prefs->GetCharText(kSpecial, kSoundSal, '?', 0, 127), 0);  // signed: 0xE9 is below 0
  EXPECT_EQ(prefs->GetCharText(kSpecial, 1034, '?'), '?');
}

TEST_F(XPrefsTest, StringsLoseTheirQuotes) {
  auto prefs = StoreWith("Full Access = \"quoted text\"\r\nFull Screen = bare text\r\n");
  EXPECT_EQ(prefs->GetString(kSpecial, 1035, "d"), "quoted text");
  EXPECT_EQ(prefs->GetString(kSpecial, kFullScreen, "d"), "bare text");
  // The key is missing, and the default comes back with its quotes: only text read from the file
  // is stripped.
  EXPECT_EQ(prefs->GetString(kSpecial, 1034, "\"as given\""), "\"as given\"");
  // A key given as text finds the same line as its string table id.
  EXPECT_EQ(prefs->GetString(kSpecial, XString("Full Access"), "d"), "quoted text");
}

TEST_F(XPrefsTest, NumberListsKeepTheDefaultForWhatDoesNotRead) {
  auto prefs = StoreWith(
      "Full Access = 1, 2, 3\r\nFull Screen = 5,,6\t7 8\r\nSound SAL = 9, x, 11\r\n"
      "Skip Splash Screen = 300, -2, 7\r\n");
  const XRect def(10, 20, 30, 40);
  // Three numbers fill the first three fields, and the fourth keeps the default's 40.
  EXPECT_EQ(prefs->GetRect(kSpecial, 1035, def), XRect(1, 2, 3, 40));
  // Commas, spaces and tabs all separate, and a run of them counts as one separator: the doubled
  // comma leaves no empty field.
  EXPECT_EQ(prefs->GetRect(kSpecial, kFullScreen, def), XRect(5, 6, 7, 8));
  // Reading stops at the first text that is not a number. The 11 after the x is not used, so the
  // last three fields all stay at their defaults.
  EXPECT_EQ(prefs->GetRect(kSpecial, kSoundSal, def), XRect(9, 20, 30, 40));
  EXPECT_EQ(prefs->GetPoint(kSpecial, kSoundSal, XPoint(1, 1)), XPoint(9, 1));
  EXPECT_EQ(prefs->GetSize(kSpecial, 1041, XSize(4, 5)), XSize(4, 5));
  // A colour field takes the low 8 bits.
  EXPECT_EQ(prefs->GetColor(kSpecial, 1034, TestColor(1, 2, 3)), TestColor(44, 254, 7));
}

// ---- writes ----

TEST_F(XPrefsTest, TypedValuesRoundTripThroughTheFile) {
  {
    // The inner scope ends this store and so writes the file. The second store below can then get
    // its values from disk alone.
    XPrefs prefs(Path());
    prefs.SetBool(kSpecial, 1035, true);
    prefs.SetShort(kSpecial, 1037, -300);
    // Stored through the signed form: 4000000000 - 4294967296 = -294967296, which is the text
    // looked for in the file below.
    prefs.SetULong(kSpecial, 1041, 4000000000u);
    prefs.SetUChar(kSpecial, 1034, 200);
    prefs.SetCharText(kSpecial, 1084, 'Q');
    prefs.SetString(kVersion, kResourcePath, "D:\\Some Path; with \"semicolon\"");  // refused: a quote
    prefs.SetString(kVersion, kResourcePath, "D:\\Some Path; with semicolon");
    prefs.SetRect(kGeneral, 1028, XRect(-1, 2, 300, 400));
    prefs.SetPoint(kGeneral, 5001, XPoint(-7, 8));
    prefs.SetSize(kGeneral, 30018, XSize(640, 480));
    prefs.SetColor(kGeneral, 30014, TestColor(0, 128, 255));
  }
  XPrefs prefs(Path());
  EXPECT_TRUE(prefs.GetBool(kSpecial, 1035, false));
  EXPECT_EQ(prefs.GetShort(kSpecial, 1037, 0), -300);
  EXPECT_EQ(prefs.GetULong(kSpecial, 1041, 0), 4000000000u);
  EXPECT_EQ(prefs.GetUChar(kSpecial, 1034, 0), 200);
  EXPECT_EQ(prefs.GetCharText(kSpecial, 1084, '?'), 'Q');
  // The semicolon comes back as part of the path and does not start a comment, because the value
  // is stored in quotes.
  EXPECT_EQ(prefs.GetString(kVersion, kResourcePath, ""), "D:\\Some Path; with semicolon");
  EXPECT_EQ(prefs.GetRect(kGeneral, 1028, XRect()), XRect(-1, 2, 300, 400));
  EXPECT_EQ(prefs.GetPoint(kGeneral, 5001, XPoint()), XPoint(-7, 8));
  EXPECT_EQ(prefs.GetSize(kGeneral, 30018, XSize()), XSize(640, 480));
  EXPECT_EQ(prefs.GetColor(kGeneral, 30014, TestColor(1, 1, 1)), TestColor(0, 128, 255));
  const std::string text = Get();
  EXPECT_NE(text.find("Full Screen = -300\r\n"), std::string::npos);
  EXPECT_NE(text.find("Display Resolution Switcher = -294967296\r\n"), std::string::npos);
  EXPECT_NE(text.find("Custom Volume = -1, 2, 300, 400\r\n"), std::string::npos);
  EXPECT_NE(text.find("Resource Path = \"D:\\Some Path; with semicolon\"\r\n"), std::string::npos);
}

TEST_F(XPrefsTest, AWriteKeepsTheCommentOfItsLine) {
  const std::string before =
      "[Special]\r\nSound Idle Interval = 50\t; milliseconds\r\nSound SAL = 2 ; mine\r\n";
  Put(before);
  {
    XPrefs prefs(Path());
    prefs.SetInt(kSpecial, kSoundIdle, 50);  // the same value: nothing to write
    // Equality with the stored value is enough to skip the write, so the document stays clean and
    // the line keeps its single tab.
    EXPECT_FALSE(prefs.GetDocument()->IsDirty());
    prefs.SetInt(kSpecial, kSoundSal, 3);
  }
  // The changed line keeps its comment, now set off by two tabs instead of one space. The
  // untouched line is the same byte for byte.
  EXPECT_EQ(Get(), "[Special]\r\nSound Idle Interval = 50\t; milliseconds\r\nSound SAL = 3\t\t; mine\r\n");
}

TEST_F(XPrefsTest, BinaryBlocksAndHandles) {
  std::vector<unsigned char> small(10, 0x3C), big(1000);
  // The bytes run through 0..255 again and again, so a lost, shifted or sign-changed byte shows up
  // in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i);
  {
    XPrefs prefs(Path());
    prefs.SetBinary(kSpecial, 1035, small.data(), 10);
    XMemHandle handle(1000);
    {
      // The lock covers the use of the raw pointer and is released at the end of this block,
      // before the handle is passed to the store.
      XLockGuard lock(handle);
      std::copy(big.begin(), big.end(), static_cast<unsigned char*>(handle.GetData()));
    }
    prefs.SetHandle(kSpecial, kFullScreen, handle);
  }
  // A handle takes two entries: its length under the key's name plus " Size", and its bytes. These
  // 1000 bytes went to a data file of their own, named after the section and the key.
  EXPECT_NE(Get().find("Full Screen Size = 1000\r\n"), std::string::npos);
  EXPECT_TRUE(Exists("Data Special-Full Screen.bin"));

  XPrefs prefs(Path());
  std::vector<unsigned char> back(10);
  EXPECT_TRUE(prefs.GetBinary(kSpecial, 1035, back.data(), 10));
  EXPECT_EQ(back, small);
  XMemHandle handle = prefs.GetHandle(kSpecial, kFullScreen);
  // Has to stop the test on failure, because the comparison below reads 1000 bytes from the block.
  ASSERT_EQ(handle.GetSize(), 1000);
  XLockGuard lock(handle);
  EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(handle.GetData()),
                                       static_cast<unsigned char*>(handle.GetData()) + 1000),
            big);
}

TEST_F(XPrefsTest, AHandleIsEmptyWithoutItsBytes) {
  auto prefs = StoreWith(
      "Full Access Size = 0\r\nFull Access = 0x01\r\n"
      "Full Screen Size = -4\r\nFull Screen = 0x01020304\r\n"
      "Sound SAL Size = 2000000000\r\nSound SAL = 0x0102\r\n"
      "Skip Splash Screen Size = 4\r\nSkip Splash Screen = 0x010203zz\r\n");
  // Each pair fails in its own way: a size of zero, a negative size, a size far beyond the two
  // bytes present, digits that are not hexadecimal, and no entry at all. All of them give an empty
  // handle instead of a partly filled one.
  EXPECT_EQ(prefs->GetHandle(kSpecial, 1035).GetSize(), 0);
  EXPECT_EQ(prefs->GetHandle(kSpecial, kFullScreen).GetSize(), 0);
  EXPECT_EQ(prefs->GetHandle(kSpecial, kSoundSal).GetSize(), 0);  // no room made for bytes that are not there
  EXPECT_EQ(prefs->GetHandle(kSpecial, 1034).GetSize(), 0);
  EXPECT_EQ(prefs->GetHandle(kSpecial, 1041).GetSize(), 0);
}

TEST_F(XPrefsTest, TheEmptyStoreGivesDefaultsAndWritesNothing) {
  // A store made without a path has no file behind it. Setters may still be called, but what they
  // are given is dropped, so the getters below return their defaults.
  XPrefs prefs;
  EXPECT_TRUE(prefs.IsEmpty());
  prefs.SetInt(kSpecial, kSoundSal, 3);
  prefs.SetString(kGeneral, kCurrentUser, "Ann");
  EXPECT_EQ(prefs.GetInt(kSpecial, kSoundSal, -1), -1);
  EXPECT_EQ(prefs.GetString(kGeneral, kCurrentUser, "Guest"), "Guest");
  EXPECT_FALSE(prefs.GetBinary(kSpecial, kSoundSal, nullptr, 0));
  EXPECT_EQ(prefs.GetHandle(kSpecial, kSoundSal).GetSize(), 0);
  // Having nothing to save counts as success.
  EXPECT_TRUE(prefs.Save());
}

TEST_F(XPrefsTest, AHugeValueIsRefusedAndAHugeFileStartsAfresh) {
  {
    XPrefs prefs(Path());
    prefs.SetString(kGeneral, kCurrentUser, XString(70 * 1024 * 1024, 'A'));  // a 70 MB user name
    // The setter returns nothing, so the refusal shows only in the document staying clean. The
    // store remains usable, as the short name that follows proves.
    EXPECT_FALSE(prefs.GetDocument()->IsDirty());
    prefs.SetString(kGeneral, kCurrentUser, "Ann");
  }
  EXPECT_EQ(Get(), "\r\n[General]\r\nCurrent User = \"Ann\"\r\n");

  // One byte above the limit is the smallest size that is too large to load.
  std::filesystem::resize_file(HostPath("Test.ini"), XIniDocument::kMaxTextSize + 1);
  ::testing::internal::CaptureStderr();
  {
    XPrefs prefs(Path());
    EXPECT_EQ(prefs.GetString(kGeneral, kCurrentUser, "Guest"), "Guest");
    prefs.SetString(kGeneral, kCurrentUser, "Bob");
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("moved to \"Test (unreadable).ini\""),
            std::string::npos);
  // The oversized file is kept under a new name instead of being overwritten, and the store
  // carries on from an empty document under the old name.
  EXPECT_TRUE(Exists("Test (unreadable).ini"));
  EXPECT_EQ(Get(), "\r\n[General]\r\nCurrent User = \"Bob\"\r\n");
}

// ---- the shared stores ----

TEST_F(XPrefsTest, EveryKeyOfTheApplicationReadsItsDefaultFromAMissingFile) {
  XPrefs& app = XPrefs::GetAppPrefs();
  EXPECT_EQ(&app, &XPrefs::GetAppPrefs());
  // Has to stop the test on failure, since the next line uses the document.
  ASSERT_FALSE(app.IsEmpty());
  EXPECT_EQ(app.GetDocument()->GetPath(), (temp / "Prefs.ini").c_str());

  struct BoolKey {
    uint32_t section, key;
    bool def;
  };
  for (const BoolKey& k : {BoolKey{kSpecial, 1035, false},
                           {kSpecial, 1037, true},
                           {kSpecial, 1041, true},
                           {kSpecial, 1034, false},
                           {kSpecial, 1084, false},
                           {kGeneral, 5001, true},
                           {kGeneral, 30018, true},
                           {kGeneral, 30014, false}}) {
    // An id without text would name no real key, and the default would then come back for the
    // wrong reason.
    EXPECT_NE(XLoadString(k.key), "") << k.key;
    EXPECT_EQ(app.GetBool(k.section, k.key, k.def), k.def) << k.key;
  }
  struct IntKey {
    uint32_t section, key;
    int32_t def;
  };
  for (const IntKey& k : {IntKey{kSpecial, 1033, -1},
                          {kSpecial, 1039, -1},
                          {kSpecial, 30019, 4},
                          {kSpecial, 31015, 12582912},
                          {kSpecial, 31016, 3145728},
                          {kSpecial, 30022, 50},
                          {kGeneral, 1028, -1}}) {
    EXPECT_NE(XLoadString(k.key), "") << k.key;
    EXPECT_EQ(app.GetInt(k.section, k.key, k.def), k.def) << k.key;
  }
  EXPECT_EQ(app.GetString(kVersion, kResourcePath, "C:"), "C:");
  EXPECT_EQ(app.GetString(kVersion, 1038, "\\Data\\"), "\\Data\\");
  EXPECT_EQ(app.GetString(kGeneral, kCurrentUser, XLoadString(30017)), "Guest");
  EXPECT_EQ(app.GetString(kGeneralToo, XString("Gamma Correction"), "1.4"), "1.4");
  // Reading defaults creates no file. Only the writes that follow do.
  EXPECT_FALSE(Exists("Prefs.ini"));

  // What start-up writes back creates the file when the store goes.
  app.SetInt(kSpecial, 31015, app.GetInt(kSpecial, 31015, 12582912));
  app.SetInt(kSpecial, kSoundIdle, app.GetInt(kSpecial, kSoundIdle, 50));
  app.SetBool(kGeneral, 30014, false);
  app.SetString(kGeneral, kCurrentUser, "Ann");
  // Deleting the store is what saves it, so the file can be compared straight after.
  XPrefs::DeleteSingletons();
  // Sections and keys stand in the order of their first write, with a blank line before each
  // section. Values equal to the caller's default are written as well, because the keys were not
  // in the file yet.
  EXPECT_EQ(Get("Prefs.ini"),
            "\r\n[Special]\r\nPlendor Memory Cap = 12582912\r\nSound Idle Interval = 50\r\n"
            "\r\n[General]\r\nHollin = false\r\nCurrent User = \"Ann\"\r\n");
  // Both ids of "General" name the one section.
  EXPECT_EQ(XPrefs::GetAppPrefs().GetString(kGeneralToo, kCurrentUser, ""), "Ann");
}

TEST_F(XPrefsTest, TheSharedStoresAreSavedAtExit) {
  // The statement runs in a child process. std::exit does not unwind, so neither TearDown nor the
  // fixture's destructor runs there, and the file can only come from work done at exit. The parent
  // then reads it from the folder they share.
  EXPECT_EXIT(
      {
        XPrefs::GetAppPrefs().SetInt(kSpecial, kSoundIdle, 60);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Get("Prefs.ini"), "\r\n[Special]\r\nSound Idle Interval = 60\r\n");
}

TEST_F(XPrefsTest, TheUserStoreFollowsTheSignedInUser) {
  XPrefs& nobody = XPrefs::GetKidPrefs();
  EXPECT_TRUE(nobody.IsEmpty());
  nobody.SetInt(kSpecial, kSoundSal, 1);
  // While the user stays the same, each call returns the same store, even the empty one.
  EXPECT_EQ(&XPrefs::GetKidPrefs(), &nobody);

  platform::MakeDirectory(temp / "Kid00000");
  platform::MakeDirectory(temp / "Kid00001");
  user.name = "Ann";
  user.folder = temp / "Kid00000";
  // Nothing announces a new user: the change is noticed on the next call of GetKidPrefs, which
  // then opens the store in that user's folder.
  XPrefs& ann = XPrefs::GetKidPrefs();
  ASSERT_FALSE(ann.IsEmpty());
  EXPECT_EQ(ann.GetDocument()->GetPath(), (temp / "Kid00000\\Kid Prefs.ini").c_str());
  ann.SetInt(kSpecial, kSoundSal, 2);
  EXPECT_EQ(&XPrefs::GetKidPrefs(), &ann);

  // Signing in as another user saves the previous user's changes first.
  user.name = "Bob";
  user.folder = temp / "Kid00001";
  XPrefs& bob = XPrefs::GetKidPrefs();
  EXPECT_EQ(Get("Kid00000/Kid Prefs.ini"), "\r\n[Special]\r\nSound SAL = 2\r\n");
  // The default comes back, not the 2 set for Ann, so no value passes from one user's store to the
  // next.
  EXPECT_EQ(bob.GetInt(kSpecial, kSoundSal, -1), -1);
  bob.SetInt(kSpecial, kSoundSal, 3);

  user.name.clear();
  // Signing out also takes effect on this call, which saves Bob's changes before it returns the
  // empty store.
  EXPECT_TRUE(XPrefs::GetKidPrefs().IsEmpty());
  EXPECT_EQ(Get("Kid00001/Kid Prefs.ini"), "\r\n[Special]\r\nSound SAL = 3\r\n");

  user.name = "Ann";
  user.folder = temp / "Kid00000";
  // Ann's value now comes from the file written when Bob signed in.
  EXPECT_EQ(XPrefs::GetKidPrefs().GetInt(kSpecial, kSoundSal, -1), 2);

  // Opens the store of a given folder no matter who is signed in: Ann still is, yet Bob's 3 is
  // read. The caller owns the result.
  auto other = XPrefs::CreateKidPrefs((temp / "Kid00001").c_str());
  EXPECT_EQ(other->GetInt(kSpecial, kSoundSal, -1), 3);
}

TEST_F(XPrefsTest, WithoutAnInstalledSourceNobodyIsSignedIn) {
  // With no source at all, the outcome is the same as with a source that reports no user.
  XSetCurrentUserSource(nullptr);
  EXPECT_TRUE(XPrefs::GetKidPrefs().IsEmpty());
  XSetCurrentUserSource(&user);
}

}  // namespace

#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/CommandLine.h"
#include "platform/TempFolder.h"
#include "platform/UserTempFolder.h"

namespace {

using platform::RegistryHive;
using platform::RegistryKey;

class RegistryTest : public ::testing::Test {
 protected:
  // The member `temp` is constructed before this body runs, so its path is already valid here.
  RegistryTest() {
    ::mkdir(MachineFolder().c_str(), 0777);
    platform::SetMachineRegistryFolder(MachineFolder());
  }
  // Without this reset, later tests in the same process would still look in this fixture's folder.
  ~RegistryTest() override { platform::SetMachineRegistryFolder(""); }
  std::string MachineFolder() const { return temp.HostPath() + "/etc"; }
  void WriteApp(const char* text) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before a key
    // is opened.
    std::ofstream(temp.HostPath() + "/HKEY_LOCAL_MACHINE.ini", std::ios::binary) << text;
  }
  void WriteMachine(const char* text) {
    std::ofstream(MachineFolder() + "/HKEY_LOCAL_MACHINE.ini", std::ios::binary) << text;
  }
  // Folds the answer code and the text into one string, so a single comparison covers both. A
  // success that left the value alone would show up as "(untouched)".
  std::string Query(RegistryKey& key, const std::string& name, size_t size = 260) {
    std::string value = "(untouched)";
    const int32_t rc = key.QueryValue(name, value, size);
    return rc == platform::kErrorSuccess ? value : "error " + std::to_string(rc);
  }
  platform::TempFolder temp;
};

TEST_F(RegistryTest, KeysAreSectionsAndValuesAreEntries) {
  WriteApp(
      "; settings\r\n"
      "[Software\\Maker\\Product\\1.0]\r\n"
      "Network Installation = TRUE\r\n"
      "Resource Path=\"C:\\srv\\data\"\r\n"
      "# another comment\r\n"
      "[software\\maker\\other]\r\n"
      "Resource Path=elsewhere\r\n");
  RegistryKey key;
  ASSERT_EQ(key.Open(RegistryHive::localMachine, "SOFTWARE\\Maker\\Product\\1.0", platform::KEY_READ),
            platform::kErrorSuccess);
  EXPECT_EQ(Query(key, "network installation"), "TRUE");
  EXPECT_EQ(Query(key, "Resource Path"), "C:\\srv\\data");
  // 2 is kErrorFileNotFound; 234 below is kErrorMoreData.
  EXPECT_EQ(Query(key, "Missing"), "error 2");
  // The value and its NUL must fit the buffer.
  EXPECT_EQ(Query(key, "Resource Path", 11), "error 234");
  // The text is 11 characters long, so 12 bytes is the smallest buffer that takes it.
  EXPECT_EQ(Query(key, "Resource Path", 12), "C:\\srv\\data");

  RegistryKey missing;
  // A section for a deeper key does not make its parent a key: only the two full section names
  // exist.
  EXPECT_EQ(missing.Open(RegistryHive::localMachine, "Software\\Maker", platform::KEY_READ),
            platform::kErrorFileNotFound);
  EXPECT_EQ(Query(missing, "Resource Path"), "error 2");
  // The other hive has its own file, which this test never writes.
  EXPECT_EQ(missing.Open(RegistryHive::currentUser, "Software\\Maker\\Product\\1.0", platform::KEY_READ),
            platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, TheProgramOnlyReads) {
  WriteApp("[Software\\Maker]\r\nA=1\r\n");
  RegistryKey key;
  EXPECT_EQ(key.Open(RegistryHive::localMachine, "Software\\Maker", platform::KEY_ALL_ACCESS),
            platform::kErrorAccessDenied);
  // KEY_WRITE (0x20006) shares the bit 0x20000 with KEY_READ (0x20019), so a refusal must rest on
  // the changing rights 0x0002 and 0x0004, not on that bit.
  EXPECT_EQ(key.Open(RegistryHive::localMachine, "Software\\Maker", platform::KEY_WRITE),
            platform::kErrorAccessDenied);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.Open(RegistryHive::localMachine, "Software\\Maker", platform::KEY_QUERY_VALUE),
            platform::kErrorSuccess);
}

TEST_F(RegistryTest, MachineWideValuesFillWhatTheApplicationFolderLacks) {
  WriteMachine("[Software\\Maker]\nA=machine\nB=machine\n[Software\\Machine Only]\nC=3\n");
  WriteApp("[Software\\Maker]\nA=user\n");
  RegistryKey key;
  ASSERT_EQ(key.Open(RegistryHive::localMachine, "Software\\Maker", platform::KEY_READ), platform::kErrorSuccess);
  // Both files have A and the application folder's wins; B is only in the machine's file, so the
  // lookup goes value by value, not file by file.
  EXPECT_EQ(Query(key, "A"), "user");
  EXPECT_EQ(Query(key, "B"), "machine");
  ASSERT_EQ(key.Open(RegistryHive::localMachine, "Software\\Machine Only", platform::KEY_READ),
            platform::kErrorSuccess);
  EXPECT_EQ(Query(key, "C"), "3");
}

TEST_F(RegistryTest, ATooLargeFileIsNotRead) {
  // The padding is 2,097,152 semicolons, a plain comment line, so only the size can keep the valid
  // section at the top from being found.
  std::string big = "[K]\nA=1\n" + std::string(2 << 20, ';');
  WriteApp(big.c_str());
  RegistryKey key;
  EXPECT_EQ(key.Open(RegistryHive::localMachine, "K", platform::KEY_READ), platform::kErrorFileNotFound);
}

TEST(CommandLineTest, TheArgumentsAreJoinedWithoutTheProgramPath) {
  const char* argv[] = {"/opt/NETLAUNCH/brisko", "--headless", "/NETLAUNCH"};
  // Declared first, so that it puts the earlier command line back after SetCommandLine has
  // replaced it.
  platform::ScopedCommandLine keep({});
  platform::SetCommandLine(3, argv);
  EXPECT_EQ(platform::GetCommandLineArguments(), "--headless /NETLAUNCH");
  {
    platform::ScopedCommandLine scoped({"a", "b"});
    EXPECT_EQ(platform::GetCommandLineArguments(), "a b");
  }
  EXPECT_EQ(platform::GetCommandLineArguments(), "--headless /NETLAUNCH");
}

TEST(UserTempFolderTest, IsAPrivateFolderInTheApplicationFolder) {
  platform::TempFolder temp;
  const std::string folder = platform::UserTempFolder();
  EXPECT_EQ(folder, temp.Path() + "\\Temp\\");
  struct stat st {};
  // lstat describes the entry itself, where stat would follow a link.
  ASSERT_EQ(::lstat((temp.HostPath() + "/Temp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A link planted in its place is not taken.
  ::rmdir((temp.HostPath() + "/Temp").c_str());
  ::mkdir((temp.HostPath() + "/elsewhere").c_str(), 0777);
  // The link's target is a real folder, so a refusal can only come from the entry being a link.
  ASSERT_EQ(::symlink((temp.HostPath() + "/elsewhere").c_str(), (temp.HostPath() + "/Temp").c_str()), 0);
  EXPECT_EQ(platform::UserTempFolder(), "");
}

}  // namespace

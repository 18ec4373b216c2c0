/*
 * Checks path translation in both directions against a real temporary folder: drive letters, dots,
 * letter case, further drives and the choice of the application folder. Tests build their files
 * with the fixture's helpers, translate through Host, which also expects success, and compare with
 * the folder's host path; calls that should fail go to ToHostPath directly. The drive table,
 * BRISKO_HOME and the current folder belong to the whole process, so a test that depends on one of
 * them sets it first.
 */
#include "platform/HostPaths.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/TempFolder.h"

namespace {

class HostPathsTest : public ::testing::Test {
 protected:
  // Mappings outlive a test, so without this the D: of one test would still be there for the next.
  void TearDown() override { platform::ResetDriveRoots(); }
  void MakeDir(const std::string& rel) { ::mkdir((temp.HostPath() + "/" + rel).c_str(), 0777); }
  void MakeFile(const std::string& rel) { std::ofstream(temp.HostPath() + "/" + rel) << "x"; }
  // A failed translation is recorded with its path but does not stop the test; the caller's
  // comparison still runs.
  std::string Host(const std::string& path) {
    std::string host;
    EXPECT_EQ(platform::ToHostPath(path, host), 0) << path;
    return host;
  }
  platform::TempFolder temp;
};

TEST_F(HostPathsTest, DriveCIsTheHostRootAndDotsStayOnTheDrive) {
  EXPECT_EQ(Host("C:\\"), "/");
  EXPECT_EQ(Host("c:\\usr\\lib"), "/usr/lib");
  // One leading backslash means drive C:, both separators may mix, and a trailing one survives.
  EXPECT_EQ(Host("\\usr/lib\\"), "/usr/lib/");
  // The two ".." have nothing to climb to above the root and are dropped.
  EXPECT_EQ(Host("C:\\..\\..\\usr\\.\\lib"), "/usr/lib");
  EXPECT_EQ(Host("rel\\x"), "rel/x");
}

TEST_F(HostPathsTest, ExistingNamesMatchWithoutRegardToCase) {
  MakeDir("Data");
  MakeFile("Data/Main.vrk");
  EXPECT_EQ(Host(temp / "data\\MAIN.VRK"), temp.HostPath() + "/Data/Main.vrk");
  // Below a missing level the names stay as given.
  EXPECT_EQ(Host(temp / "DATA\\New\\x.txt"), temp.HostPath() + "/Data/New/x.txt");
  // The exact name wins; two names of other case leave it unresolved.
  MakeDir("ab");
  MakeDir("AB");
  MakeDir("Cd");
  MakeDir("cD");
  EXPECT_EQ(Host(temp / "ab"), temp.HostPath() + "/ab");
  // "Cd" and "cD" both match and neither is exact, so the name passes through as given.
  EXPECT_EQ(Host(temp / "CD"), temp.HostPath() + "/CD");
}

TEST_F(HostPathsTest, FurtherDrivesMapToHostFolders) {
  platform::SetDriveRoot('d', temp.HostPath());
  // Set as 'd', asked as 'D'; the answer ends in a slash that the setting did not have.
  EXPECT_EQ(platform::GetDriveRoot('D'), temp.HostPath() + "/");
  EXPECT_EQ(Host("D:\\pics\\a.pcx"), temp.HostPath() + "/pics/a.pcx");
  // ".." stops at the drive's own folder, not at the host's root.
  EXPECT_EQ(Host("D:\\..\\x"), temp.HostPath() + "/x");
  // The folder also lies below the "/" of C:, but D: covers a longer leading part and wins.
  EXPECT_EQ(platform::FromHostPath(temp.HostPath() + "/pics/"), "D:\\pics\\");
  EXPECT_EQ(platform::FromHostPath("/usr/lib"), "C:\\usr\\lib");

  std::string host;
  EXPECT_EQ(platform::ToHostPath("E:\\x", host), ENOTDIR);
  EXPECT_EQ(platform::ToHostPath("\\\\server\\share\\x", host), ENOTDIR);
  EXPECT_EQ(platform::ToHostPath("", host), ENOENT);
}

TEST_F(HostPathsTest, ApplicationFolderIsTheUsersFolderWithItsMissingLevels) {
  // Neither "home" nor "brisko" exists yet, so two levels have to be made.
  const std::string home = temp.HostPath() + "/home/brisko";
  ::setenv("BRISKO_HOME", home.c_str(), 1);
  EXPECT_EQ(platform::ApplicationFolder(), temp / "home\\brisko\\");
  struct stat st;
  EXPECT_EQ(::stat(home.c_str(), &st), 0);
  const std::string exe = platform::ExecutablePath();
  EXPECT_EQ(exe.substr(0, 3), "C:\\");
  EXPECT_NE(exe.find("platform_tests"), std::string::npos);
}

TEST_F(HostPathsTest, SettlingMakesTheFolderAbsoluteOnce) {
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(temp.HostPath().c_str()), 0);
  ::setenv("BRISKO_HOME", "rel/home", 1);
  EXPECT_EQ(platform::SettleApplicationFolder(), "");
  // The relative setting has been replaced by the full path, which is why the next change of
  // folder has no effect on it.
  EXPECT_STREQ(std::getenv("BRISKO_HOME"), (temp.HostPath() + "/rel/home").c_str());
  // Another current folder no longer moves it.
  ASSERT_EQ(::chdir("rel"), 0);
  EXPECT_EQ(platform::ApplicationFolder(), temp / "rel\\home\\");
  // Later tests start from the folder this one found.
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST_F(HostPathsTest, AFolderThatCannotBeUsedIsNamedWithTheReason) {
  temp.Put("plain", "x");
  // Mode 0555 allows reading and entering but not writing, which an ordinary user cannot get
  // round.
  ASSERT_EQ(::mkdir((temp.HostPath() + "/locked").c_str(), 0555), 0);
  struct Case {
    std::string folder;
    const char* reason;
  };
  std::vector<Case> cases = {
      {temp.HostPath() + "/plain", "it is not a folder."},
      {temp.HostPath() + "/plain/below", "Not a directory."},
      {temp.HostPath() + "/back\\slash", "its name holds a backslash."},
  };
  // Rights do not bind the superuser.
  if (::geteuid() != 0) cases.push_back({temp.HostPath() + "/locked", "Permission denied."});
  for (const Case& c : cases) {
    ::setenv("BRISKO_HOME", c.folder.c_str(), 1);
    const std::string message = platform::SettleApplicationFolder();
    EXPECT_NE(message.find("\"" + c.folder + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // A refused folder leaves the setting as it was.
    EXPECT_STREQ(std::getenv("BRISKO_HOME"), c.folder.c_str());
  }
  // The name is refused before anything is made on disk.
  EXPECT_FALSE(std::filesystem::exists(temp.HostPath() + "/back\\slash"));
}

}  // namespace

/*
 * Runs the path-based file calls against a real temporary folder. Each test puts files there by
 * host path, calls the platform function with a program path, then checks the errno value answered
 * and often the state left behind. Drive roots, the current folder and the faked volume belong to
 * the whole process, so each is put back before the next test.
 */
#include "platform/HostFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/TempFolder.h"

namespace {

class HostFileSystemTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::ResetDriveRoots(); }
  void Put(const std::string& rel, const std::string& text = "x") {
    std::ofstream(temp.HostPath() + "/" + rel, std::ios::binary) << text;
  }
  // Asks the host for the exact spelling, past the lookup that forgives case; lstat sees a link
  // itself, not its target.
  bool HostExists(const std::string& rel) {
    struct stat st;
    return ::lstat((temp.HostPath() + "/" + rel).c_str(), &st) == 0;
  }
  // A slash marks folders, so one comparison checks names, kinds and order together.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<platform::HostDirEntry> entries;
    EXPECT_EQ(platform::ListDirectory(folder, entries), 0);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name + (e.isDirectory ? "/" : ""));
    return names;
  }
  platform::TempFolder temp;
};

TEST_F(HostFileSystemTest, TheCurrentFolderCanBeSet) {
  ASSERT_EQ(platform::MakeDirectory(temp / "Here"), 0);
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  // Case is forgiven as for every name.
  ASSERT_EQ(platform::SetCurrentDirectory(temp / "here"), 0);
  char now[4096];
  ASSERT_NE(::getcwd(now, sizeof now), nullptr);
  // The folder was asked for as "here", yet the name on the disk, "Here", is the one reported.
  EXPECT_EQ(std::string(now), temp.HostPath() + "/Here");
  EXPECT_EQ(platform::SetCurrentDirectory(temp / "missing"), ENOENT);
  ASSERT_EQ(::chdir(before), 0);
}

TEST_F(HostFileSystemTest, FoldersAreMadeListedAndRemoved) {
  EXPECT_EQ(platform::MakeDirectory(temp / "Sub"), 0);
  EXPECT_EQ(platform::MakeDirectory(temp / "sub"), EEXIST);  // the same name to us
  // The parent "a" is missing, and no level is made on the way.
  EXPECT_EQ(platform::MakeDirectory(temp / "a\\b"), ENOENT);
  Put("b.txt");
  Put("A.txt", "123");
  Put(".hidden");
  // Bytewise, "Sub" would come before "b.txt"; the order without regard to case puts it last.
  EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"./", "../", ".hidden", "A.txt", "b.txt", "Sub/"}));

  platform::HostFileStatus status;
  EXPECT_EQ(platform::GetFileStatus(temp / "a.TXT", status), 0);
  EXPECT_FALSE(status.isDirectory);
  EXPECT_EQ(status.size, 3u);
  EXPECT_EQ(platform::GetFileStatus(temp / "SUB", status), 0);
  EXPECT_TRUE(status.isDirectory);
  EXPECT_EQ(platform::GetFileStatus(temp / "none", status), ENOENT);

  EXPECT_EQ(platform::RemoveDirectory(temp.Path()), ENOTEMPTY);
  EXPECT_EQ(platform::RemoveDirectory(temp / "sub"), 0);

  // At the top of a drive the dot entries are not listed.
  platform::SetDriveRoot('T', temp.HostPath());
  // The same folder seen as a drive root: the first name is a real entry, not ".".
  EXPECT_EQ(Names("T:\\").front(), ".hidden");
}

TEST_F(HostFileSystemTest, AnOpenFileCannotBeDeletedMovedOrReplaced) {
  Put("open.dat");
  Put("other.dat");
  platform::HostFile f;
  f.Open(temp / "open.dat", platform::HostFile::Access::read, platform::HostFile::Share::denyWrite, false);
  EXPECT_EQ(platform::DeleteFile(temp / "open.dat"), EBUSY);
  EXPECT_EQ(platform::MoveFile(temp / "open.dat", temp / "moved.dat"), EBUSY);
  // Here the open file is the target, so the check must cover both sides of a replacement.
  EXPECT_EQ(platform::ReplaceFile(temp / "other.dat", temp / "open.dat"), EBUSY);
  ASSERT_EQ(platform::MakeDirectory(temp / "kid"), 0);
  platform::HostFile inner;
  inner.Open(temp / "kid\\prefs.ini", platform::HostFile::Access::write, platform::HostFile::Share::denyRead,
             true);
  EXPECT_EQ(platform::MoveFile(temp / "kid", temp / "kid2"), EBUSY);  // a folder with an open file
  inner.Close();
  // The same move succeeds once the inner file is closed, so the open file alone caused the
  // refusal.
  EXPECT_EQ(platform::MoveFile(temp / "kid", temp / "kid2"), 0);
  f.Close();
  EXPECT_EQ(platform::DeleteFile(temp / "OPEN.dat"), 0);
  EXPECT_FALSE(HostExists("open.dat"));
  EXPECT_EQ(platform::DeleteFile(temp / "open.dat"), ENOENT);
  EXPECT_EQ(platform::DeleteFile(temp.Path()), EACCES);
}

TEST_F(HostFileSystemTest, MoveRefusesAnExistingTargetButReplaceTakesItsPlace) {
  Put("a.txt", "new");
  Put("b.txt", "old");
  EXPECT_EQ(platform::MoveFile(temp / "a.txt", temp / "B.TXT"), EEXIST);
  // The lookup finds "a.txt" for the target too, so the source itself must not count as an
  // existing target.
  EXPECT_EQ(platform::MoveFile(temp / "a.txt", temp / "A.TXT"), 0);  // a change of case
  EXPECT_TRUE(HostExists("A.TXT"));
  EXPECT_EQ(platform::ReplaceFile(temp / "a.txt", temp / "b.txt"), 0);
  EXPECT_FALSE(HostExists("A.TXT"));
  std::ifstream in(temp.HostPath() + "/b.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
}

TEST_F(HostFileSystemTest, UniqueFilesHaveThePrefixHexDigitsAndTmp) {
  std::string a, b;
  ASSERT_EQ(platform::CreateUniqueFile(temp.Path(), "brisko", a), 0);
  // A folder with a trailing backslash and a prefix shorter than three characters are both
  // accepted.
  ASSERT_EQ(platform::CreateUniqueFile(temp.Path() + "\\", "br", b), 0);
  EXPECT_NE(a, b);
  const std::string name = a.substr(temp.Path().size() + 1);
  EXPECT_EQ(name.substr(0, 3), "bri");
  EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
  // The first character after the prefix that is no upper-case hexadecimal digit must be the dot:
  // in "bri1A2F.TMP" that is index 7, which is 11 - 4.
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), name.size() - 4);
  platform::HostFileStatus status;
  EXPECT_EQ(platform::GetFileStatus(a, status), 0);
  EXPECT_EQ(platform::CreateUniqueFile(temp / "none", "x", a), ENOENT);
}

TEST_F(HostFileSystemTest, VolumeQueriesCanBeFaked) {
  platform::HostVolumeInfo info;
  ASSERT_EQ(platform::GetVolumeInfo(temp.Path(), info), 0);
  EXPECT_GT(info.maxComponentLength, 12u);
  EXPECT_GT(info.bytesPerSector, 0u);
  {
    // The fields are free bytes (5 GiB), sector size and name length; the fake ends with this
    // block.
    platform::ScopedFakeVolume fake({5ull << 30, 512, 64});
    ASSERT_EQ(platform::GetVolumeInfo(temp.Path(), info), 0);
    EXPECT_EQ(info.freeBytes, 5ull << 30);
    EXPECT_EQ(info.maxComponentLength, 64u);
  }
  ASSERT_EQ(platform::GetVolumeInfo(temp.Path(), info), 0);
  // The real volume answers again, which shows only if its own limit is not 64.
  EXPECT_NE(info.maxComponentLength, 64u);
}

}  // namespace

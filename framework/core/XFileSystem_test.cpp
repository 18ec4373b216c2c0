/*
 * Checks the file services against a real temporary folder, and the volume figures mostly against
 * faked volumes. The fixture sets up and inspects entries mainly through host calls with forward
 * slashes, while the calls under test get program paths, so a wrong path translation shows up as a
 * missing entry. Failures are compared by the cause the exception carries. Tests that replace
 * something shared, such as the string map or the volume, put it back before they end.
 */
#include "framework/core/XFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "framework/core/XStringMap.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

class XFileSystemTest : public ::testing::Test {
 protected:
  // Without an argument this is the temporary folder itself.
  XDirPath Dir(const std::string& rel = "") const {
    return XDirPath(rel.empty() ? temp.Path().c_str() : (temp / rel).c_str());
  }
  XFilePath File(const std::string& rel) const { return XFilePath((temp / rel).c_str()); }
  void Put(const std::string& rel, const std::string& text = "x") { temp.Put(rel, text); }
  void MakeDir(const std::string& rel) { ::mkdir((temp.HostPath() + "/" + rel).c_str(), 0777); }
  // lstat looks at the entry and not at what it points to, so a link counts as existing by itself.
  // The name goes to the host as written, so its case must be the one on disk.
  bool HostExists(const std::string& rel) {
    struct stat st;
    return ::lstat((temp.HostPath() + "/" + rel).c_str(), &st) == 0;
  }
  template <typename F>
  int CauseOf(F f) { return platform::FileCauseOf(f); }
  platform::TempFolder temp;
};

TEST_F(XFileSystemTest, ExistenceTestsIgnoreCaseAndTrailingBackslashes) {
  MakeDir("Data");
  Put("Data/Main.vrk");
  EXPECT_TRUE(XFileSystem::DirectoryExists(Dir("data")));
  EXPECT_TRUE(XFileSystem::DirectoryExists(Dir("DATA\\\\")));
  // The backslash is stripped and then put back, because "C:" alone does not name the top of the
  // drive.
  EXPECT_TRUE(XFileSystem::DirectoryExists("C:\\"));
  // The entry exists but is of the wrong kind, and so is the folder given to FileExists below.
  EXPECT_FALSE(XFileSystem::DirectoryExists(Dir("data\\main.vrk")));
  EXPECT_TRUE(XFileSystem::FileExists(File("data\\MAIN.VRK")));
  EXPECT_FALSE(XFileSystem::FileExists(File("data")));
  EXPECT_TRUE(XFileSystem::ExistsInFolder(Dir(), "data"));
  EXPECT_TRUE(XFileSystem::ExistsInFolder(Dir("Data"), "main.vrk"));
  EXPECT_FALSE(XFileSystem::ExistsInFolder(Dir(), "none"));
}

TEST_F(XFileSystemTest, CreateDirectoryMakesEveryMissingLevel) {
  MakeDir("a");
  // Only "b" and "c" are missing; "a" is found and passed over.
  XFileSystem::CreateDirectory(Dir("a\\b\\c"));
  EXPECT_TRUE(HostExists("a/b/c"));
  XFileSystem::CreateDirectory(Dir("A\\B\\d\\"));  // existing levels in another case
  EXPECT_TRUE(HostExists("a/b/d"));
  platform::TraceCapture capture;
  XFileSystem::CreateDirectory(Dir("a\\b"));
  EXPECT_TRUE(capture.Contains("Directory already exists!"));
  // A level that cannot be made is not raised.
  Put("file");
  // "file" is no folder, so the loop tries to make it, fails, and goes on to fail at "sub" too.
  EXPECT_NO_THROW(XFileSystem::CreateDirectory(Dir("file\\sub")));
  EXPECT_FALSE(XFileSystem::DirectoryExists(Dir("file\\sub")));
}

TEST_F(XFileSystemTest, DeleteDirectoryTreeTakesDotFilesAndLeavesLinkTargets) {
  MakeDir("Cache");
  MakeDir("Cache/sub");
  MakeDir("Cache/.hidden");
  Put("Cache/.x");
  Put("Cache/sub/a.bin");
  MakeDir("keep");
  Put("keep/precious");
  // The link sits inside the tree and leads out of it; if the walk entered it, "precious" would be
  // lost.
  ASSERT_EQ(::symlink((temp.HostPath() + "/keep").c_str(), (temp.HostPath() + "/Cache/link").c_str()), 0);
  XFileSystem::DeleteDirectoryTree(Dir("cache\\"));
  EXPECT_FALSE(HostExists("Cache"));
  EXPECT_TRUE(HostExists("keep/precious"));
  // A link given as the folder itself goes alone.
  ASSERT_EQ(::symlink((temp.HostPath() + "/keep").c_str(), (temp.HostPath() + "/Alias").c_str()), 0);
  // The trailing backslash must go before the link test, since a host path that ends in a slash
  // names the link's target and not the link.
  XFileSystem::DeleteDirectoryTree(Dir("Alias\\"));
  EXPECT_FALSE(HostExists("Alias"));
  EXPECT_TRUE(HostExists("keep/precious"));
}

TEST_F(XFileSystemTest, DeleteDirectoryTreeStopsAtAnOpenFile) {
  MakeDir("t");
  Put("t/open.dat");
  platform::HostFile f;
  // The open handle makes the deletion of this file fail. The exception leaves the walk before the
  // folder is removed, so both stay.
  f.Open(temp / "t\\open.dat", platform::HostFile::Access::read, platform::HostFile::Share::denyWrite, false);
  EXPECT_EQ(CauseOf([&] { XFileSystem::DeleteDirectoryTree(Dir("t")); }), CFileException::sharingViolation);
  EXPECT_TRUE(HostExists("t/open.dat"));
  // Here it is the listing that fails, before anything is deleted.
  EXPECT_EQ(CauseOf([&] { XFileSystem::DeleteDirectoryTree(Dir("none")); }), CFileException::fileNotFound);
}

TEST_F(XFileSystemTest, FilesAreEmptiedDeletedRenamedAndMoved) {
  Put("a.txt", "hello");
  // The name differs in case from the file on disk, so a zero length below shows that the existing
  // file was emptied and no second one was made.
  XFileSystem::CreateEmptyFile(File("A.TXT"), 0x54455854, 0x4252534B);
  EXPECT_EQ(XFileSystem::GetFileSize(File("a.txt")), 0u);
  XFileSystem::CreateEmptyFile(File("new.txt"));
  EXPECT_TRUE(HostExists("new.txt"));

  XFileSystem::RenameFile(File("a.txt"), "b.txt");
  EXPECT_TRUE(HostExists("b.txt"));
  // "new.txt" was created above and blocks the new name; renaming does not replace a file.
  EXPECT_EQ(CauseOf([&] { XFileSystem::RenameFile(File("b.txt"), "new.txt"); }),
            CFileException::genericException);

  MakeDir("dest");
  Put("dest/new.txt");
  XFileSystem::MoveFile(File("b.txt"), Dir("dest"));
  EXPECT_TRUE(HostExists("dest/b.txt"));
  // An existing target refuses the move, as it does on Windows.
  EXPECT_EQ(CauseOf([&] { XFileSystem::MoveFile(File("new.txt"), Dir("dest")); }),
            CFileException::genericException);
  EXPECT_TRUE(HostExists("new.txt"));

  XFileSystem::RenameDirectory(Dir("dest\\"), "Kid00001");
  EXPECT_TRUE(HostExists("Kid00001/b.txt"));

  XFileSystem::DeleteFile(File("new.txt"));
  EXPECT_FALSE(HostExists("new.txt"));
  EXPECT_EQ(CauseOf([&] { XFileSystem::DeleteFile(File("new.txt")); }), CFileException::fileNotFound);
  // The lookup failure is raised as an invalid handle, yet its cause is still the missing file.
  EXPECT_EQ(CauseOf([&] { XFileSystem::GetFileSize(File("new.txt")); }), CFileException::fileNotFound);
}

TEST_F(XFileSystemTest, TempNamesAreNewPathsWithTheExtension) {
  const XFilePath a = XFileSystem::MakeTempFileName(Dir(), "rec", "csr");
  const XFilePath b = XFileSystem::MakeTempFileName(Dir(), "rec", "csr");
  // Neither path exists after its call, so nothing on disk keeps the second call from returning
  // the first name; the unique naming has to.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.GetDirectory(), Dir());
  const XString name = a.GetFileName();
  EXPECT_EQ(name.Mid(0, 3), "rec");
  EXPECT_EQ(name.Mid(name.length() - 4), ".csr");
  EXPECT_FALSE(XFileSystem::FileExists(a));
  // A missing folder gives the generic cause here and not fileNotFound, because this call throws
  // through ThrowGeneric.
  EXPECT_EQ(CauseOf([&] { XFileSystem::MakeTempFileName(Dir("none"), "x", "y"); }),
            CFileException::genericException);
}

TEST_F(XFileSystemTest, CopyNamesCountUpFromTheCopyWord) {
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "pic.kso", 64), "pic.kso");
  Put("pic.kso");
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "pic.kso", 64), "pic copy.kso");
  Put("pic copy.kso");
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "pic.kso", 64), "pic copy 2.kso");
  // The name is taken in another case, which counts as taken, so the next candidate is number 3.
  Put("PIC COPY 2.KSO");
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "pic.kso", 64), "pic copy 3.kso");
  Put("notes");
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "notes", 64), "notes copy");
  // Candidates are made legal.
  Put("a.b.txt");
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "a.b.txt", 64), "a-b copy.txt");
  // The copy word is a logical name the program's string map may replace.
  static const char kMap[] = "\" copy\" \" Kopie\"";
  // The length leaves out the closing null of the literal.
  const XStringMapResource maps[] = {{kLogicalNameMap, kMap, sizeof kMap - 1}};
  SetStringMapResources(maps, 1);
  EXPECT_EQ(XFileSystem::MakeCopyName(Dir(), "pic.kso", 64), "pic Kopie.kso");
  // Later tests count on the default copy word, so the map is taken out again.
  SetStringMapResources(nullptr, 0);
}

TEST_F(XFileSystemTest, ACopyLimitThatCutsTheNumberAwayEndsWithAnError) {
  Put("abcdefgh");
  // Without this file the first candidate, "_", would be free and returned. With it the second
  // candidate comes out the same as the first, which ends the search.
  Put("_");  // every candidate cut to one character is this name
  EXPECT_EQ(CauseOf([&] { XFileSystem::MakeCopyName(Dir(), "abcdefgh", 1); }),
            CFileException::genericException);
}

// The rows cover replacing and cutting. In "abcdefghij" with limit 5, n = 10 and d = 6, so the cut
// starts at 5 - 3 = 2 and leaves "ab_ij".
TEST(XFileSystemNames, MakeLegalFileName) {
  struct Row {
    const char* in;
    int32_t limit;
    const char* out;
  } rows[] = {
      {"my.best.pic", 64, "my-best.pic"},
      {"a*b", 64, "a-b"},
      {".x", 64, "-x"},
      {" lead", 64, "-lead"},
      {"a b\xE9.txt", 64, "a b-.txt"},
      {"abcdefghij.txt", 10, "abc_ij.txt"},
      {"abcdefghij", 5, "ab_ij"},
      {"ab.longextension", 6, "ab._on"},  // too short a base: cut in the whole name
      {"abcdef", 0, "_"},
  };
  for (const auto& r : rows) {
    const XString out = XFileSystem::MakeLegalFileName(r.in, 'C', r.limit);
    EXPECT_EQ(out, r.out) << r.in << " gave " << out.c_str();
    // A cut name fills its limit exactly. The row with limit 0 is left out, as its limit is raised
    // to 1.
    if (r.limit > 0 && XString(r.in).length() > static_cast<uint32_t>(r.limit)) {
      EXPECT_EQ(out.length(), static_cast<uint32_t>(r.limit)) << r.in;
    }
  }
}

TEST(XFileSystemNames, IsLegalFileName) {
  struct Row {
    const char* name;
    bool legal;
  } rows[] = {
      {"a b.txt", true}, {"a.b.txt", false}, {" x", false}, {"", false},     {"x.", true},   {"~$(x)!", true},
      {"a*b", false},    {"caf\xE9", false}, {".x", false}, {"a\\b", false}, {"a/b", false},
  };
  for (const auto& r : rows) EXPECT_EQ(XFileSystem::IsLegalFileName(r.name, 'C'), r.legal) << r.name;

  // The last number is the component limit, here 8.
  platform::ScopedFakeVolume fat({1000, 512, 8});
  EXPECT_TRUE(XFileSystem::IsLegalFileName("abcdefg", 'C'));
  EXPECT_FALSE(XFileSystem::IsLegalFileName("abcdefgh", 'C'));  // must be below the volume's limit
  // The volume's 8 wins over the caller's 64. With n = 12 and d = 5, five characters from index 4
  // go, leaving four in front of the mark and three behind.
  EXPECT_EQ(XFileSystem::MakeLegalFileName("abcdefghijkl", 'C', 64), "abcd_jkl");
}

TEST(XFileSystemVolumes, FreeSpaceIsCappedAndSizesRoundToTheUnit) {
  {
    platform::ScopedFakeVolume big({5ull << 30, 512, 255});
    EXPECT_EQ(XFileSystem::GetFreeSpace('C'), 0x7FFFFFFFu);
    EXPECT_EQ(XFileSystem::GetSizeOnDisk('C', 1000), 1024u);
    EXPECT_EQ(XFileSystem::GetSizeOnDisk('C', 1024), 1024u);
    EXPECT_EQ(XFileSystem::GetSizeOnDisk('C', 0), 0u);
    // Rounding up gives 0x100000000, one more than 32 bits hold, so the largest value is returned
    // instead.
    EXPECT_EQ(XFileSystem::GetSizeOnDisk('C', 0xFFFFFF01u), 0xFFFFFFFFu);
  }
  {
    platform::ScopedFakeVolume small({123456, 4096, 255});
    EXPECT_EQ(XFileSystem::GetFreeSpace('C'), 123456u);
    EXPECT_EQ(XFileSystem::GetMaxComponentLength('C'), 255);
  }
  // Both fake volumes are gone by now, so this asks the real drive.
  EXPECT_GT(XFileSystem::GetFreeSpace('C'), 0u);
  EXPECT_THROW(XFileSystem::GetFreeSpace('Q'), CFileException);  // no such drive
}

TEST(XFileSystemErrors, HostErrorsBecomeTheirExceptions) {
  // Without a failure the error code is ignored, whatever it is.
  EXPECT_NO_THROW(XFileSystem::ThrowLastErrorIf(false, ENOSPC));
  try {
    XFileSystem::ThrowLastErrorIf(true, ENOSPC, "C:\\x");
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
    EXPECT_EQ(e.m_strFileName, "C:\\x");
  }
  EXPECT_THROW(XFileSystem::ThrowLastErrorIf(true, ENOMEM), CMemoryException);
  try {
    // This error has no file cause of its own, so it falls through to the generic one.
    XFileSystem::ThrowLastErrorIf(true, ELOOP);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::genericException);
  }
  // Error 0 says that the call failed but not why, and that ends in another exception type than
  // the file errors.
  EXPECT_THROW(XFileSystem::ThrowLastErrorIf(true, 0), CUserException);
  EXPECT_THROW(XFileSystem::ThrowIfInvalidHandle(true), CFileException);
}

}  // namespace

/*
 * Runs the file and folder iterators over a real temporary folder and checks their order, steps in
 * both directions, the end state and the sharing between copies. The fixture makes the entries and
 * builds the expected full paths, so a wrong folder part fails as well as a wrong name.
 */
#include "framework/core/XFileIterator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

class XFileIteratorTest : public ::testing::Test {
 protected:
  void Put(const std::string& rel) { std::ofstream(temp.HostPath() + "/" + rel) << "x"; }
  void MakeDir(const std::string& rel) { ::mkdir((temp.HostPath() + "/" + rel).c_str(), 0777); }
  XDirPath Dir(const std::string& rel = "") const {
    return XDirPath(rel.empty() ? temp.Path().c_str() : (temp / rel).c_str());
  }
  XString In(const std::string& name) const { return XString((temp / name).c_str()); }
  platform::TempFolder temp;
};

TEST_F(XFileIteratorTest, FilesComeInListingOrderAndStepBackRestartsTheSearch) {
  Put("c.txt");
  Put("A.txt");
  MakeDir("sub");
  Put("b.txt");
  std::vector<XString> seen;
  XFileIterator it(Dir());
  for (; it.IsValid(); ++it) seen.push_back(it.GetPath());
  EXPECT_EQ(seen, (std::vector<XString>{In("A.txt"), In("b.txt"), In("c.txt")}));
  EXPECT_EQ(it.GetPath(), In("c.txt"));  // stays at the last file found
  EXPECT_EQ(it.GetPosition(), 3);

  XFileIterator back(Dir() + "\\");
  back.Step(2);
  EXPECT_EQ(back.GetPath(), In("c.txt"));
  // Position 3 - 2 = 1, so the new search counts to the first file.
  back.Step(-2);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetPath(), In("A.txt"));
  EXPECT_EQ(back.GetPosition(), 1);
  // 1 - 5 = -4 lies below the first entry, and the count ends at entry 1.
  back.Step(-5);  // never before the first
  EXPECT_EQ(back.GetPath(), In("A.txt"));
  ++back;
  back.Step(0);  // the same entry, found again
  EXPECT_EQ(back.GetPath(), In("b.txt"));
  XFileIterator was = back++;
  EXPECT_EQ(was.GetPath(), In("b.txt"));
  EXPECT_EQ(back.GetPath(), In("c.txt"));
  --back;
  EXPECT_EQ(back.GetPath(), In("b.txt"));
}

TEST_F(XFileIteratorTest, AnEmptyFolderGivesNoFileAndAMissingOneRaises) {
  MakeDir("empty");
  // A sub-folder must not count as a file.
  MakeDir("empty/inner");
  EXPECT_FALSE(XFileIterator(Dir("empty")).IsValid());
  try {
    XFileIterator missing(Dir("none"));
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::genericException);
  }
}

TEST_F(XFileIteratorTest, FoldersIncludeTheDotEntries) {
  // In plain byte order "Kid00002" would come before "kid00001"; the expected list proves that
  // case is ignored.
  MakeDir("Kid00002");
  MakeDir("kid00001");
  Put("file.ini");
  std::vector<XString> seen;
  for (XDirectoryIterator it(Dir()); it.IsValid(); ++it) seen.push_back(it.GetPath());
  EXPECT_EQ(seen, (std::vector<XString>{In("."), In(".."), In("kid00001"), In("Kid00002")}));

  // Copies share the search.
  XDirectoryIterator a(Dir());
  XDirectoryIterator b = a;
  ++a;
  // a has already taken ".." from the shared search, so b goes from "." straight to the third
  // entry.
  ++b;
  EXPECT_EQ(b.GetPath(), In("kid00001"));
  b = a;
  EXPECT_EQ(b.GetPath(), In(".."));
}

}  // namespace

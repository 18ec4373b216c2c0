/*
 * Checks that a save either replaces its target whole or leaves it alone, using files in a
 * temporary folder. A test typically puts down an old file, runs a save that commits, is abandoned
 * or fails, and then compares the contents; the number of folder entries shows whether a temporary
 * file stayed behind. Failures come from a simulated write error, a reader that holds the target
 * open, or a folder that does not exist, and are told apart by the cause in the file exception.
 */
#include "framework/core/XAtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "framework/core/XFileSystem.h"
#include "framework/core/XOutFileStream.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

class XAtomicFileTest : public ::testing::Test {
 protected:
  XFilePath Path(const std::string& rel) const { return XFilePath((temp / rel).c_str()); }
  void Put(const std::string& rel, const std::string& text) { temp.Put(rel, text); }
  std::string Contents(const std::string& rel) { return temp.Contents(rel); }
  // The names in the folder, to see that no temporary file is left.
  size_t Entries() {
    // The listing holds two entries besides the files, so a folder with one file gives 3 - 2 = 1.
    std::vector<platform::HostDirEntry> entries;
    platform::ListDirectory(temp.Path(), entries);
    return entries.size() - 2;
  }
  template <typename F>
  int CauseOf(F f) {
    return platform::FileCauseOf(f);
  }
  platform::TempFolder temp;
};

TEST_F(XAtomicFileTest, CommitReplacesTheFileWholeAndKeepsItsRights) {
  Put("Prefs.ini", "old contents that are longer");
  ::chmod((temp.HostPath() + "/Prefs.ini").c_str(), 0640);
  {
    // The case differs from Prefs.ini on disk: the commit must replace that file, not add a second
    // one, which would make the later entry count 2.
    XAtomicFile save(Path("prefs.ini"));
    XOutFileStream out(save.GetFile(), true);
    out.Write("new", 3);
    EXPECT_EQ(Entries(), 2u);  // the old file and the one being written
    EXPECT_EQ(Contents("Prefs.ini"), "old contents that are longer");
    save.Commit();
    EXPECT_TRUE(save.IsCommitted());
  }
  EXPECT_EQ(Contents("Prefs.ini"), "new");
  EXPECT_EQ(Entries(), 1u);
  struct stat st;
  ::stat((temp.HostPath() + "/Prefs.ini").c_str(), &st);
  // The mask drops the file type bits that st_mode also carries. The rights have to be carried
  // over, since the bytes arrived in a newly made file.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Without an old file the commit has nothing to replace and simply creates the target.
  XAtomicFile fresh(Path("new.kso"));
  fresh.GetFile().Write("x", 1);
  fresh.Commit();
  EXPECT_EQ(Contents("new.kso"), "x");
}

TEST_F(XAtomicFileTest, WithoutCommitNothingChanges) {
  Put("list.pkso", "keep");
  {
    XAtomicFile save(Path("list.pkso"));
    save.GetFile().Write("lost", 4);
  }
  EXPECT_EQ(Contents("list.pkso"), "keep");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(XAtomicFileTest, AFullDiskReportsDiskFullAndLeavesTheOldFileWhole) {
  Put("work.kso", "the child's picture");
  {
    XAtomicFile save(Path("work.kso"));
    XOutFileStream out(save.GetFile());
    // Armed only after the save has opened its temporary file, so the constructor succeeds and the
    // error comes from the write or the commit; the test accepts it from either.
    platform::ScopedWriteFailure full(5);
    EXPECT_EQ(CauseOf([&] {
                out.WriteString("a new picture that does not fit");
                save.Commit();
              }),
              CFileException::diskFull);
  }
  EXPECT_EQ(Contents("work.kso"), "the child's picture");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(XAtomicFileTest, ATargetThatIsOpenOrAMissingFolderFailsTheSave) {
  Put("open.ini", "keep");
  platform::HostFile reader;
  reader.Open(temp / "open.ini", platform::HostFile::Access::read, platform::HostFile::Share::denyWrite,
              false);
  XAtomicFile save(Path("open.ini"));
  save.GetFile().Write("new", 3);
  // The reader still holds the target with denyWrite, so the rename over it must be refused.
  EXPECT_EQ(CauseOf([&] { save.Commit(); }), CFileException::sharingViolation);
  EXPECT_FALSE(save.IsCommitted());
  reader.Close();
  EXPECT_EQ(Contents("open.ini"), "keep");
  // The save is still in scope here, so a count of 1 shows that the failed Commit removed the
  // temporary file itself, without waiting for the destructor.
  EXPECT_EQ(Entries(), 1u);

  // With no folder to hold the temporary file, the constructor itself raises.
  EXPECT_EQ(CauseOf([&] { XAtomicFile(Path("none\\x.ini")); }), CFileException::fileNotFound);
}

TEST_F(XAtomicFileTest, AFailedSaveIsReportedOnceAndAGoodOneNot) {
  platform::TraceCapture trace;
  auto failures = [&] {
    size_t n = 0;
    // The comparison adds 1 for a matching line and 0 for another.
    for (const auto& line : trace.Lines()) n += line.category == "XFailure";
    return n;
  };
  XAtomicFile(Path("fine.ini")).Commit();
  { XAtomicFile(Path("dropped.ini")); }  // given up without a failure
  EXPECT_EQ(failures(), 0u);

  // A write that fails on the way out of the save.
  EXPECT_EQ(CauseOf([&] {
              XAtomicFile save(Path("work.kso"));
              platform::ScopedWriteFailure full(0);
              // The exception unwinds through the uncommitted save, whose destructor runs before
              // the cause is looked at.
              save.GetFile().Write("x", 1);
            }),
            CFileException::diskFull);
  EXPECT_EQ(failures(), 1u);
  // The operator joins the folder to file name and message in one string, so the traced line must
  // name the full target path, not the temporary file.
  EXPECT_TRUE(trace.Contains(temp / "work.kso could not be saved")) << trace.Lines().back().text;
  EXPECT_TRUE(platform::WasWorkLost());

  // A commit that fails, then the object's end: still one line.
  Put("open.ini", "keep");
  platform::HostFile reader;
  reader.Open(temp / "open.ini", platform::HostFile::Access::read, platform::HostFile::Share::denyWrite,
              false);
  EXPECT_EQ(CauseOf([&] {
              XAtomicFile save(Path("open.ini"));
              save.Commit();
            }),
            CFileException::sharingViolation);
  EXPECT_EQ(failures(), 2u);
  EXPECT_EQ(CauseOf([&] { XAtomicFile(Path("none\\x.ini")); }), CFileException::fileNotFound);
  // A failed open counts as well, 2 + 1 = 3, although no destructor runs for an object whose
  // constructor raised.
  EXPECT_EQ(failures(), 3u);
}

// What a stopped save leaves is known by its name, and nothing else is.
TEST_F(XAtomicFileTest, TemporaryFilesAreKnownByTheirName) {
  XAtomicFile save(Path("work.kso"));
  // Tests a name the class has really made, so that making and recognising names cannot drift
  // apart.
  EXPECT_TRUE(XAtomicFile::IsTemporaryName(XFilePath(save.GetFile().GetPath()).GetFileName()));
  for (const char* name : {"~br1A.TMP", "~brFFFF.TMP", "~br12.tmp"})
    EXPECT_TRUE(XAtomicFile::IsTemporaryName(name)) << name;
  // In turn: no digits, digits that are not hexadecimal, text before the prefix, text after the
  // extension, and an ordinary name.
  for (const char* name : {"~br.TMP", "~brXY.TMP", "x~br1.TMP", "~br12.TMPX", "Castle"})
    EXPECT_FALSE(XAtomicFile::IsTemporaryName(name)) << name;
}

}  // namespace

#include "screens/VSaveSizeTest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "activity/PixelMapStore.h"
#include "framework/core/XFileSystem.h"
#include "platform/HostFile.h"
#include "screens/SavedWorkTesting.h"
#include "screens/VSaveFakeStream.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"

namespace {

using saved_work_testing::SavedWorkFixture;
using saved_work_testing::StandInWork;
namespace fs = std::filesystem;

class SaveSizeTest : public ::testing::Test, public SavedWorkFixture {
 protected:
  std::string Scratch(const std::string& name = "tvlnTmpFile00") const { return Host("TempRecSnds/" + name); }
  XDirPath TempDir() const { return app.GetTempFolder(); }
};

// The count is the saved work's size less its 4 header bytes, and nothing
// is written for it.
TEST_F(SaveSizeTest, TheCountIsTheSizeOfTheSavedWorkLessItsHeader) {
  StandInWork work(std::vector<uint16_t>(1000, 7));
  WriteSavedWork(GetSavedWorkPath("Big", 1), work);
  {
    VSaveFakeStream count(TempDir(), "count", 0, 0, true);
    count.WriteULong(0x5A595857u);
    WritePixelMap(count, *work.MakeWorkPicture());
    work.WriteWork(count);
    count.Write(nullptr, 0);
    EXPECT_EQ(count.GetTotal() + 4, fs::file_size(Host("Works/Shelf 1/Big")));
    EXPECT_EQ(count.GetTotal(), 4u + 8 + 5530 + 2 + 4 + 2000);
    EXPECT_EQ(count.GetFile().GetLength(), 0u);
    EXPECT_TRUE(count.SetLengthToCount());
    EXPECT_TRUE(count.WasTested());
    EXPECT_EQ(count.GetFile().GetLength(), count.GetTotal());
  }
  XFileSystem::DeleteFile(XFilePath(TempDir(), "count"));
}

// A work whose file would pass 2 GB could be written but never read back
// (a stream's positions are signed 32-bit): it is refused as a full disk
// would be, before it could replace the old work.
TEST_F(SaveSizeTest, ACountWhoseFileWouldPassTwoGigabytesIsRefused) {
  VSaveFakeStream count(TempDir(), "count", 0, 0, true);
  count.Write(nullptr, INT32_MAX - 4);
  EXPECT_EQ(platform::FileCauseOf([&] { count.Write(nullptr, 1); }), CFileException::diskFull);
  EXPECT_EQ(count.GetTotal(), uint32_t(INT32_MAX - 4));
}

TEST_F(SaveSizeTest, AWorkThatFitsPassesAndTheScratchFileGoes) {
  StandInWork work(std::vector<uint16_t>(1000, 7));
  EXPECT_TRUE(RunSaveSizeTest(TempDir(), "tvlnTmpFile00", work));
  EXPECT_FALSE(fs::exists(Scratch()));

  // A leftover of an earlier run is deleted first.
  temp.Put("TempRecSnds/tvlnTmpFile00", "left over");
  EXPECT_TRUE(RunSaveSizeTest(TempDir(), "tvlnTmpFile00", work));
  EXPECT_FALSE(fs::exists(Scratch()));

  // The save's own test keeps clear of a file of that name.
  temp.Put("TempRecSnds/tvlnTmpFile00", "somebody's");
  EXPECT_TRUE(TestSaveSpace(work));
  EXPECT_EQ(temp.Contents("TempRecSnds/tvlnTmpFile00"), "somebody's");
  EXPECT_FALSE(fs::exists(Scratch("tvlnTmpFile00 copy")));
}

// A disk with less room than the work needs answers false: the child is
// told before anything is chosen or written.
TEST_F(SaveSizeTest, AFullDiskFailsTheTestAndLeavesNoFile) {
  StandInWork work(std::vector<uint16_t>(1000, 7));
  {
    platform::ScopedWriteFailure full(7000);
    EXPECT_FALSE(RunSaveSizeTest(TempDir(), "tvlnTmpFile00", work));
    EXPECT_FALSE(TestSaveSpace(work));
  }
  EXPECT_FALSE(fs::exists(Scratch()));
  {
    platform::ScopedWriteFailure roomy(8000);
    EXPECT_TRUE(RunSaveSizeTest(TempDir(), "tvlnTmpFile00", work));
  }
  // A disk that cannot reserve cannot be tested: the save goes on.
  platform::ScopedReservationUnsupported cannot;
  platform::ScopedWriteFailure full(0);
  EXPECT_TRUE(RunSaveSizeTest(TempDir(), "tvlnTmpFile00", work));
  EXPECT_FALSE(fs::exists(Scratch()));
}

}  // namespace

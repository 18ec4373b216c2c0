#include "screens/VSavedWorkFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "activity/TRecordedSound.h"
#include "framework/app/XUserName.h"
#include "framework/core/XFileSystem.h"
#include "framework/media/XMemorySound.h"
#include "platform/HostFile.h"
#include "screens/SavedWorkTesting.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFolders.h"

namespace {

using saved_work_testing::SavedWorkFixture;
using saved_work_testing::StandInWork;
using saved_work_testing::VoiceWork;
namespace fs = std::filesystem;

using Bytes = std::string;

class SavedWorkTest : public ::testing::Test, public SavedWorkFixture {
 protected:
  // Host paths below the application folder.
  std::string UserRoot() const { return Host("Works/Users/Guest"); }
  std::string Own(const std::string& name) const { return UserRoot() + "/Works/" + name; }
  std::string Shared(int n, const std::string& name) const {
    return Host("Works/Shelf " + std::to_string(n) + "/" + name);
  }
  static Bytes Read(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& host, const Bytes& bytes) {
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  // The names in the folder besides the given one (a leftover temporary).
  static std::vector<std::string> Others(const std::string& host, const std::string& except) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(host).parent_path()))
      if (entry.path().filename() != except) names.push_back(entry.path().filename());
    return names;
  }
  static uint32_t U32(const Bytes& b, size_t at) {
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  }
  static std::vector<uint16_t> Values(int n) {
    std::vector<uint16_t> v;
    for (int i = 0; i < n; ++i) v.push_back(uint16_t(i * 37 + 1));
    return v;
  }
  void Save(const char* name, int n, StandInWork& work) { WriteSavedWork(GetSavedWorkPath(name, n), work); }
};

TEST_F(SavedWorkTest, FoldersLieWhereTheirNamesSay) {
  EXPECT_EQ(std::string(GetSavedWorkRoot(false).c_str()), temp / "Works");
  EXPECT_EQ(std::string(GetSavedWorkRoot(true).c_str()), temp / "Works\\Users\\Guest");
  EXPECT_EQ(std::string(GetSavedWorkFolder(0).c_str()), temp / "Works\\Users\\Guest\\Works");
  EXPECT_EQ(std::string(GetSavedWorkFolder(3).c_str()), temp / "Works\\Shelf 3");
  EXPECT_EQ(std::string(GetSavedWorkPath("Cat", 7).c_str()), temp / "Works\\Shelf 7\\Cat");
  EXPECT_EQ(std::string(GetSavedWorkListPath(0).c_str()), temp / "Works\\Users\\Guest\\List");
  // Beside the folder it describes, never inside.
  EXPECT_EQ(std::string(GetSavedWorkListPath(3).c_str()), temp / "Works\\Shelf 3 List");
  EXPECT_EQ(std::string(GetSavedWorkRootOf("Works").c_str()), temp / "Works\\Users\\Guest");
  EXPECT_EQ(std::string(GetSavedWorkRootOf("Shelf 2").c_str()), temp / "Works");
  EXPECT_THROW(GetSavedWorkFolderName(8), XRangeException);

  // A typed user name stays one entry of the users' folder.
  Tracker().SetCurrentUser("../Bo");
  EXPECT_EQ(std::string(GetSavedWorkRoot(true).c_str()), temp / "Works\\Users\\..#2fBo");
  Tracker().SetCurrentUser("");
}

TEST_F(SavedWorkTest, NamesThatCouldLeaveTheirFolderAreRefused) {
  for (const char* bad : {"", ".", "..", "..\\Prefs.ini", "a/b", "c:x", "tab\there"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(platform::FileCauseOf([&] { GetSavedWorkPath(bad, 1); }), CFileException::badPath);
    StandInWork fresh;
    EXPECT_FALSE(OpenSavedWork(bad, "Shelf 1", fresh));
    EXPECT_FALSE(ReadSavedWorkPicture(bad, "Shelf 1"));
  }
  // A resource's name is made plain too.
  names->Add(kit::kTexType, 8000002, kit::TextResource("..\\..\\etc"));
  ForgetSavedWorkNames();
  EXPECT_TRUE(IsPlainFileName(GetSavedWorkFolderName(2)));
  names->Remove(kit::kTexType, 8000004);
  ForgetSavedWorkNames();
  EXPECT_THROW(GetSavedWorkFolderName(4), CResourceException);
}

TEST_F(SavedWorkTest, TrimWorkNameTakesBlanksAndFullStopsOffTheEnds) {
  const struct {
    const char* name;
    const char* trimmed;
  } cases[] = {{" ..My cat. ", "My cat"}, {"a. b.c", "a. b.c"}, {" . .", ""}, {"", ""}, {"x", "x"}};
  for (const auto& c : cases) EXPECT_EQ(TrimWorkName(c.name), XString(c.trimmed)) << c.name;
}

// The layout: header, magic as a stream integer, the picture at 16, the
// record at 5546.
TEST_F(SavedWorkTest, AWorkIsWrittenWithItsPictureAndReadBack) {
  StandInWork work(Values(5));
  Save("My castle", 0, work);
  EXPECT_EQ(work.savedAt, temp / "Works\\Users\\Guest\\Works\\My castle");

  const Bytes b = Read(Own("My castle"));
  ASSERT_EQ(b.size(), 5546u + 2 + 4 + 10);
  EXPECT_EQ(b.substr(0, 4), Bytes("\x00\x01\x02\x00", 4));
  EXPECT_EQ(b.substr(4, 4), "SOSK");  // 'KSOS' by a little-endian writer
  EXPECT_EQ(U32(b, 8), 79u);
  EXPECT_EQ(U32(b, 12), 70u);
  EXPECT_EQ(uint8_t(b[16]), 30);
  EXPECT_EQ(uint8_t(b[16 + 79]), 31);  // row 1 begins right after row 0's 79 bytes
  EXPECT_EQ(b.substr(5546, 6), Bytes("\x01\x00\x05\x00\x00\x00", 6));
  EXPECT_TRUE(Others(Own("My castle"), "My castle").empty());
  EXPECT_TRUE(IsSavedWorkFile(GetSavedWorkPath("My castle", 0)));

  std::unique_ptr<XPixelMap> picture = ReadSavedWorkPicture("My castle", "Works");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetSize(), XSize(79, 70));
  {
    XLockGuard lock(*picture);
    EXPECT_EQ(*picture->GetPixelAddress(2, 1), 30);
  }
  StandInWork fresh;
  ASSERT_TRUE(OpenSavedWork("My castle", "Works", fresh));
  EXPECT_EQ(fresh.values, work.values);

  // Saved again over itself, with less in it: no old tail stays.
  work.values = Values(2);
  Save("My castle", 0, work);
  EXPECT_EQ(Read(Own("My castle")).size(), 5546u + 2 + 4 + 4);
  ASSERT_TRUE(OpenSavedWork("My castle", "Works", fresh));
  EXPECT_EQ(fresh.values, Values(2));
}

TEST_F(SavedWorkTest, AWorkOfABigEndianWriterIsReadSwapped) {
  Bytes b(
      "\x00\x01\x00\x02"
      "KSOS",
      8);
  b += Bytes("\x00\x00\x00\x03\x00\x00\x00\x02", 8) + "\x05\x06\x07\x08\x09\x0a";
  b += Bytes("\x00\x01\x00\x00\x00\x02\x01\x02\x03\x04", 10);
  Write(Shared(2, "Old"), b);
  StandInWork fresh;
  ASSERT_TRUE(OpenSavedWork("Old", "Shelf 2", fresh));
  EXPECT_EQ(fresh.values, (std::vector<uint16_t>{0x0102, 0x0304}));
  std::unique_ptr<XPixelMap> picture = ReadSavedWorkPicture("Old", "Shelf 2");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetSize(), XSize(3, 2));
  XLockGuard lock(*picture);
  EXPECT_EQ(*picture->GetPixelAddress(0, 1), 8);
}

// Opening reads into a fresh content: a broken file answers false and the
// caller keeps its open work; nothing is read past a bad size.
TEST_F(SavedWorkTest, ABrokenWorkIsNotOpened) {
  StandInWork good(Values(3));
  Save("Good", 1, good);
  const Bytes whole = Read(Shared(1, "Good"));
  Bytes hugePicture = whole;
  hugePicture.replace(8, 8, Bytes("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8));
  Bytes hugeCount = whole;
  hugeCount.replace(5548, 4, "\xff\xff\xff\x7f");
  const struct {
    const char* name;
    Bytes bytes;
    bool picture;
  } cases[] = {
      {"empty", "", false},
      {"short header", Bytes("\x00\x01", 2), false},
      {"bad header", Bytes("\x07\x01\x02\x00", 4) + whole.substr(4), false},
      {"wrong magic", whole.substr(0, 4) + "ABCD" + whole.substr(8), false},
      {"huge picture", hugePicture, false},
      {"cut picture", whole.substr(0, 3000), false},
      {"cut record", whole.substr(0, whole.size() - 1), true},
      {"huge count", hugeCount, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Shared(1, "Bad"), c.bytes);
    StandInWork fresh({9});
    EXPECT_FALSE(OpenSavedWork("Bad", "Shelf 1", fresh));
    EXPECT_EQ(ReadSavedWorkPicture("Bad", "Shelf 1") != nullptr, c.picture);
  }
  StandInWork fresh;
  EXPECT_FALSE(OpenSavedWork("Missing", "Shelf 1", fresh));
  EXPECT_FALSE(OpenSavedWork("Good", "No such folder", fresh));
  EXPECT_TRUE(OpenSavedWork("Good", "Shelf 1", fresh));
}

// A write that fails anywhere, as on a full disk that could not reserve,
// leaves the old work whole and no temporary file behind.
TEST_F(SavedWorkTest, ASaveThatFailsAtAnyWriteLeavesTheOldWorkWhole) {
  StandInWork old(Values(4), 40);
  Save("Tree", 3, old);
  const Bytes before = Read(Shared(3, "Tree"));
  StandInWork next(Values(300), 50);
  const size_t size = 5546 + 2 + 4 + 600;
  platform::ScopedReservationUnsupported cannot;
  for (size_t allow = 0; allow < size; allow += allow < 64 ? 1 : 97) {
    SCOPED_TRACE(allow);
    platform::ScopedWriteFailure full(allow);
    EXPECT_EQ(platform::FileCauseOf([&] { Save("Tree", 3, next); }), CFileException::diskFull);
    EXPECT_EQ(Read(Shared(3, "Tree")), before);
    EXPECT_TRUE(Others(Shared(3, "Tree"), "Tree").empty());
    EXPECT_TRUE(next.savedAt.empty());
  }
  Save("Tree", 3, next);
  EXPECT_EQ(Read(Shared(3, "Tree")).size(), size);
}

// The room a work needs is reserved before it is written, so a save that
// cannot fit is refused with nothing of the work written.
TEST_F(SavedWorkTest, ASaveThatCannotFitIsRefusedBeforeAnythingIsWritten) {
  StandInWork old(Values(4), 40);
  Save("Tree", 3, old);
  const Bytes before = Read(Shared(3, "Tree"));
  StandInWork next(Values(300), 50);
  {
    platform::ScopedWriteFailure full(6000);
    EXPECT_EQ(platform::FileCauseOf([&] { Save("Tree", 3, next); }), CFileException::diskFull);
    // Counted once, never written.
    EXPECT_EQ(next.writes, 1);
    EXPECT_EQ(full.Failures(), 1);
  }
  EXPECT_EQ(Read(Shared(3, "Tree")), before);
  EXPECT_TRUE(Others(Shared(3, "Tree"), "Tree").empty());

  // Where the disk cannot reserve, the save is written all the same.
  platform::ScopedReservationUnsupported cannot;
  Save("Tree", 3, next);
  StandInWork fresh;
  ASSERT_TRUE(OpenSavedWork("Tree", "Shelf 3", fresh));
  EXPECT_EQ(fresh.values, next.values);
}

// A save killed halfway by SIGKILL leaves the old work whole; what the
// child left is a temporary that no reader takes for a work.
TEST_F(SavedWorkTest, ASaveKilledHalfwayLeavesTheOldWorkWhole) {
  StandInWork old(Values(4), 40);
  Save("Tree", 3, old);
  const Bytes before = Read(Shared(3, "Tree"));
  for (int at : {0, 1, 150, 299}) {
    SCOPED_TRACE(at);
    static int killAt;
    killAt = at;
    EXPECT_EXIT(
        {
          StandInWork next(Values(300), 50);
          next.killAt = killAt;
          Save("Tree", 3, next);
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(Read(Shared(3, "Tree")), before);
    const std::vector<std::string> left = Others(Shared(3, "Tree"), "Tree");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(IsSavedWorkFile(GetSavedWorkPath(left[0].c_str(), 3)));
    fs::remove(Shared(3, left[0]));
  }
  StandInWork fresh;
  ASSERT_TRUE(OpenSavedWork("Tree", "Shelf 3", fresh));
  EXPECT_EQ(fresh.values, old.values);
}

TEST_F(SavedWorkTest, MovesAndRenamesThatCannotBeDoneLeaveTheFileAsItWas) {
  StandInWork work(Values(1));
  Save("A", 1, work);
  Save("B", 1, work);
  Save("A", 2, work);
  MoveSavedWork(GetSavedWorkPath("A", 1), 2);  // a work of that name is there
  EXPECT_TRUE(fs::exists(Shared(1, "A")));
  RenameSavedWork("A", 1, "B");
  RenameSavedWork("A", 1, "..\\A");
  RenameSavedWork("Nobody", 1, "C");
  EXPECT_TRUE(fs::exists(Shared(1, "A")));
  EXPECT_FALSE(fs::exists(Host("Works/A")));
  RenameSavedWork("A", 1, "C");
  EXPECT_TRUE(fs::exists(Shared(1, "C")));
  MoveSavedWork(GetSavedWorkPath("C", 1), 7);  // no such folder yet
  EXPECT_TRUE(fs::exists(Shared(1, "C")));
  XFileSystem::CreateDirectory(GetSavedWorkFolder(7));
  MoveSavedWork(GetSavedWorkPath("C", 1), 7);
  EXPECT_TRUE(fs::exists(Shared(7, "C")));
}

TEST_F(SavedWorkTest, ClearReadOnlyGivesTheOwnerTheRightToWrite) {
  StandInWork work(Values(1));
  Save("A", 1, work);
  ::chmod(Shared(1, "A").c_str(), 0444);
  ClearReadOnly(GetSavedWorkPath("A", 1));
  struct stat st;
  ASSERT_EQ(::stat(Shared(1, "A").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  ClearReadOnly(GetSavedWorkPath("Missing", 1));

  // A link in the folder never changes the file it points to.
  temp.Put("outside", "theirs");
  ::chmod(Host("outside").c_str(), 0444);
  fs::create_symlink(Host("outside"), Shared(1, "Link"));
  ClearReadOnly(GetSavedWorkPath("Link", 1));
  ASSERT_EQ(::stat(Host("outside").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
}

// A recorded sound is written into the save's temporary file; once the
// save is committed it reads from the work's own file at its offset, and
// its temporary recording goes. A save that fails leaves it on its own.
TEST_F(SavedWorkTest, ARecordedSoundMovesIntoTheWorkOnlyWhenTheSaveIsCommitted) {
  VoiceWork work;
  const std::string recording(work.sound->GetFilePath().c_str());
  const std::string recordingHost =
      Host("TempRecSnds/" + std::string(work.sound->GetFilePath().GetFileName().c_str()));
  ASSERT_TRUE(fs::exists(recordingHost));
  const int32_t length = work.sound->GetLength();
  {
    platform::ScopedReservationUnsupported cannot;
    platform::ScopedWriteFailure full(6000);
    EXPECT_THROW(Save("Song", 1, work), CFileException);
  }
  EXPECT_TRUE(work.sound->OwnsFile());
  EXPECT_EQ(std::string(work.sound->GetFilePath().c_str()), recording);

  Save("Song", 1, work);
  EXPECT_FALSE(work.sound->OwnsFile());
  EXPECT_FALSE(fs::exists(recordingHost));
  EXPECT_EQ(std::string(work.sound->GetFilePath().c_str()), temp / "Works\\Shelf 1\\Song");
  EXPECT_FALSE(platform::IsHostFileOpen(Shared(1, "Song")));
  const Bytes b = Read(Shared(1, "Song"));
  // After the record's values, the sound's length and offset, then its bytes.
  const size_t at = 5546 + 2 + 4 + 6;
  EXPECT_EQ(U32(b, at), uint32_t(length));
  EXPECT_EQ(U32(b, at + 4), at + 8);
  EXPECT_EQ(work.sound->GetOffset(), int32_t(at + 8));
  EXPECT_EQ(b.size(), at + 8 + size_t(length) + 4);
  EXPECT_EQ(b.substr(at + 8, 4), "RIFF");
}

}  // namespace

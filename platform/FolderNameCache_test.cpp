#include "platform/FolderNameCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/TempFolder.h"

namespace {

class FolderNameCacheTest : public ::testing::Test {
 protected:
  FolderNameCacheTest() : folder(temp.HostPath() + "/in/names/") {
    ::mkdir((temp.HostPath() + "/in").c_str(), 0777);
    ::mkdir(folder.c_str(), 0777);
  }
  ~FolderNameCacheTest() override { platform::FolderNameCache::Clear(); }
  // Behind the cache's back: straight system calls.
  void Make(const std::string& name) { ::close(::open((folder + name).c_str(), O_CREAT | O_WRONLY, 0666)); }
  void Remove(const std::string& name) { ::unlink((folder + name).c_str()); }
  // The match, or "-" for none.
  std::string Find(const std::string& name) {
    std::string match;
    return platform::FolderNameCache::Find(folder, name, match) ? match : "-";
  }
  platform::TempFolder temp;
  std::string folder;
};

TEST_F(FolderNameCacheTest, EveryChangeToAKeptFolderShowsAtTheNextLookUp) {
  Make("Picture.KSO");
  EXPECT_EQ(Find("picture.kso"), "Picture.KSO");
  EXPECT_EQ(Find("other.kso"), "-");
  Make("OTHER.kso");
  EXPECT_EQ(Find("other.kso"), "OTHER.kso");
  Make("other.KSO");  // two of another case: none
  EXPECT_EQ(Find("Other.kso"), "-");
  Remove("OTHER.kso");
  EXPECT_EQ(Find("Other.kso"), "other.KSO");
  ASSERT_EQ(::rename((folder + "other.KSO").c_str(), (folder + "Moved.kso").c_str()), 0);
  EXPECT_EQ(Find("other.kso"), "-");
  EXPECT_EQ(Find("moved.KSO"), "Moved.kso");
}

TEST_F(FolderNameCacheTest, NamesSwappedInOneStepBothStay) {
  Make("a.txt");
  Make("b.txt");
  EXPECT_EQ(Find("A.TXT"), "a.txt");
  // The notices read as a moved to b and b moved to a: b seems gone.
  ASSERT_EQ(::renameat2(AT_FDCWD, (folder + "a.txt").c_str(), AT_FDCWD, (folder + "b.txt").c_str(), RENAME_EXCHANGE), 0);
  EXPECT_EQ(Find("B.TXT"), "b.txt");
  EXPECT_EQ(Find("A.TXT"), "a.txt");
}

TEST_F(FolderNameCacheTest, AFolderPutInThePlaceOfAKeptOneIsListedAfresh) {
  Make("Old.txt");
  EXPECT_EQ(Find("old.txt"), "Old.txt");
  // The level above moves: the kept folder itself hears nothing of it.
  ASSERT_EQ(::rename((temp.HostPath() + "/in").c_str(), (temp.HostPath() + "/parked").c_str()), 0);
  ASSERT_EQ(::mkdir((temp.HostPath() + "/in").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  Make("New.txt");
  EXPECT_EQ(Find("old.txt"), "-");
  EXPECT_EQ(Find("new.TXT"), "New.txt");
}

TEST_F(FolderNameCacheTest, AForkedChildLeavesTheParentItsNotices) {
  EXPECT_EQ(Find("late.txt"), "-");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Made and looked up in the child: a shared queue would lose the parent
    // this notice.
    Make("Late.txt");
    std::string match;
    platform::FolderNameCache::Find(folder, "late.txt", match);
    ::_exit(match == "Late.txt" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Find("LATE.txt"), "Late.txt");
}

}  // namespace

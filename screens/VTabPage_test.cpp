#include "screens/VTabPage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "screens/BrowserTesting.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VThumbnailAnim.h"

namespace {

using browser_testing::BrowserFixture;
namespace fs = std::filesystem;

class TabPageTest : public ::testing::Test, public BrowserFixture {
 protected:
  VWorkRecord Work(const char* name) {
    VWorkRecord r;
    r.name = name;
    r.fileName = name;
    r.tab = 3;
    return r;
  }
  std::string Slots(const VTabPage& page) {
    std::string s;
    for (const VWorkRecord& r : page.GetRecords())
      s += (s.empty() ? "" : ",") + std::string(r.name.c_str()) + "@" + std::to_string(r.slot.x) + ":" +
           std::to_string(r.slot.y);
    return s;
  }
};

TEST_F(TabPageTest, SlotsFillInReadingOrderAndTheThirteenthWorkStartsPageOne) {
  VTabPage page(layer, "Shelf 3", 3, nullptr, true);
  for (int i = 0; i < 13; ++i) page.AddRecord(page.FindFreeSlot(), Work(("W" + std::to_string(i)).c_str()));
  const auto& r = page.GetRecords();
  EXPECT_EQ(r[1].slot, XPoint(1, 0));
  EXPECT_EQ(r[4].slot, XPoint(0, 1));  // after the fourth column, the next row
  EXPECT_EQ(r[11].slot, XPoint(3, 2));
  EXPECT_EQ(r[12].slot, XPoint(4, 0));  // page 1, column 0, row 0
  EXPECT_TRUE(page.IsPageFull(0));
  EXPECT_FALSE(page.IsPageFull(1));
  EXPECT_FALSE(page.IsPageEmpty(1));
  EXPECT_TRUE(page.IsPageEmpty(2));
  EXPECT_EQ(page.GetLastPage(), 1);
  EXPECT_EQ(page.FindRecordAtSlot(XPoint(4, 0)), 12);
  EXPECT_EQ(page.FindRecordAtSlot(XPoint(5, 0)), -1);
  EXPECT_EQ(page.FindRecord(Work("W7")), 7);
  EXPECT_EQ(page.FindNewWork(), nullptr);
}

TEST_F(TabPageTest, TheStartPageIsTheFirstWithRoomWhenSavingAndTheFirstWithWorksWhenOpening) {
  VTabPage save(layer, "Shelf 3", 3, nullptr, true);
  for (int i = 0; i < 24; ++i) save.AddRecord(save.FindFreeSlot(), Work(("W" + std::to_string(i)).c_str()));
  save.ChooseStartPage();
  EXPECT_EQ(save.GetPage(), 2);
  EXPECT_EQ(save.GetLastPage(), 2);  // page 2 exists, empty

  VTabPage open(layer, "Shelf 3", 3, nullptr, false);
  open.AddRecord(XPoint(5, 1), Work("Late"));
  EXPECT_EQ(open.GetLastPage(), 0);  // the open browser does not extend itself
  open.ChooseStartPage();
  EXPECT_EQ(open.GetPage(), 1);
  EXPECT_EQ(open.GetLastPage(), 1);
  open.TurnPage(true);  // a turn past the last page stays on it
  EXPECT_EQ(open.GetPage(), 1);
  open.TurnPage(false);
  open.TurnPage(false);
  EXPECT_EQ(open.GetPage(), 0);
}

TEST_F(TabPageTest, ATakenNameGetsCopyThenNumberedCopiesWithoutRegardToCase) {
  VTabPage page(layer, "Shelf 3", 3, nullptr, true);
  EXPECT_EQ(page.MakeNewName("Cat"), XString());  // no root, no name
  page.ScanFolder();
  page.AddRecord(XPoint(0, 0), Work("Cat"));
  EXPECT_TRUE(page.IsNameUsed("cAT"));
  EXPECT_FALSE(page.IsNameUsed("Dog"));
  const XDirPath folder = GetSavedWorkFolder(3);
  EXPECT_EQ(page.MakeUniqueName(folder, "Dog", 31), XString("Dog"));
  EXPECT_EQ(page.MakeUniqueName(folder, "Cat", 31), XString("Cat copy"));
  page.AddRecord(page.FindFreeSlot(), Work("CAT COPY"));
  EXPECT_EQ(page.MakeUniqueName(folder, "Cat", 31), XString("Cat copy 2"));
  page.AddRecord(page.FindFreeSlot(), Work("Cat copy 2"));
  EXPECT_EQ(page.MakeUniqueName(folder, "Cat", 31), XString("Cat copy 3"));
  // A copy name is held to the length.
  const XString longName("Abcdefghijklmnopqrstuvwxyz01234");
  page.AddRecord(page.FindFreeSlot(), Work(longName.c_str()));
  EXPECT_LE(page.MakeUniqueName(folder, longName, 31).length(), 31u);
  EXPECT_FALSE(page.IsNameUsed(page.MakeUniqueName(folder, longName, 31)));
  // An empty name is the user's.
  EXPECT_EQ(page.MakeNewName(""), XString("Guest"));
}

TEST_F(TabPageTest, ListedWorksKeepTheirSlotsAndHandDroppedOnesTakeTheFreeSlots) {
  SaveWork("Cat", 3);
  SaveWork("Dog", 3);
  SaveWork("Owl", 3);
  ASSERT_TRUE(WriteListFile(3, {{0, 0, "Dog"}, {2, 0, "Cat"}}));
  WriteFile(3, "notes.txt", "not a work");
  ::chmod((FolderHost(3) + "/Owl").c_str(), 0444);
  VTabPage page(layer, "Shelf 3", 3, nullptr, true);
  page.ReadListFile();
  page.ScanFolder();
  EXPECT_EQ(Slots(page), "Dog@0:0,Cat@2:0,Owl@1:0");
  ASSERT_EQ(page.GetUsedNames().size(), 1u);
  // Another file's name can no longer be given to a work of the tab.
  EXPECT_TRUE(page.IsNameUsed("NOTES.txt"));
  EXPECT_EQ(page.MakeNewName("notes.txt"), XString("notes.txt copy"));
  struct stat st {};
  ASSERT_EQ(::stat((FolderHost(3) + "/Owl").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  // The list written back lists every work where it sits.
  ASSERT_TRUE(page.WriteListFile());
  VTabPage again(layer, "Shelf 3", 3, nullptr, true);
  again.ReadListFile();
  EXPECT_EQ(Slots(again), "Dog@0:0,Cat@2:0,Owl@1:0");
}

TEST_F(TabPageTest, AMissingFolderIsMadeAndScannedAsEmpty) {
  VTabPage page(layer, "Shelf 5", 5, nullptr, true);
  page.ScanFolder();
  EXPECT_TRUE(fs::is_directory(Host("Works")));
  EXPECT_FALSE(fs::is_directory(FolderHost(5)));  // the root first, the folder next time
  page.ScanFolder();
  EXPECT_TRUE(page.GetRecords().empty());
  EXPECT_TRUE(fs::is_directory(FolderHost(5)));
  EXPECT_FALSE(page.IsWorkFile("Nothing"));
}


TEST_F(TabPageTest, HostileEntriesOfAFolderAndItsListNeverBreakThePages) {
  SaveWork("Cat", 3);
  SaveWork("Far", 3);
  SaveWork("Bee", 3);
  // A killed save's temporary, a pipe and a link to a work are no works.
  fs::copy_file(FolderHost(3) + "/Cat", FolderHost(3) + "/~br1a2B.TMP");
  ASSERT_EQ(::mkfifo((FolderHost(3) + "/Pipe").c_str(), 0644), 0);
  // A slot past every page a tab can count, and a duplicated one.
  ASSERT_TRUE(WriteListFile(3, {{0, 0, "Cat"}, {4 * 40000, 0, "Far"}, {0, 0, "Bee"}}));
  for (bool saveMode : {false, true}) {
    SCOPED_TRACE(saveMode);
    VTabPage page(layer, "Shelf 3", 3, nullptr, saveMode);
    page.ReadListFile();
    page.ScanFolder();
    page.ChooseStartPage();
    // The works left off the list take free slots, in the folder's order;
    // nothing is lost.
    const std::string slots = Slots(page);
    EXPECT_TRUE(slots == "Cat@0:0,Far@1:0,Bee@2:0" || slots == "Cat@0:0,Bee@1:0,Far@2:0") << slots;
    EXPECT_EQ(page.GetPage(), 0);
    EXPECT_EQ(page.GetLastPage(), 0);
    EXPECT_TRUE(page.IsNameUsed("~br1a2B.TMP"));
    EXPECT_TRUE(page.IsNameUsed("Pipe"));
  }
  // A tab whose only work is listed that far off opens on it at once.
  SaveWork("Far", 4);
  ASSERT_TRUE(WriteListFile(4, {{4 * 40000, 0, "Far"}}));
  VTabPage open(layer, "Shelf 4", 4, nullptr, false);
  open.ReadListFile();
  open.ScanFolder();
  open.ChooseStartPage();
  EXPECT_EQ(Slots(open), "Far@0:0");
  EXPECT_EQ(open.GetPage(), 0);
}

}  // namespace

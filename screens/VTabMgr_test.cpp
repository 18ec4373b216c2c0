/*
 * Drives the browser of saved works with simulated clicks, drags, keys and commits, then checks
 * the pages' records, the sounds and commands it gave out, and the files on disk. Three fixtures
 * build on each other: the first opens either browser, the second gives the user all folders, the
 * third adds the trash and the holding folder. Works meant for a browser are saved before it is
 * built, because the constructor reads the folders. Tests that drag thumbnails show the current
 * page first, and commands that are posted take effect only once the posted callbacks are drained.
 * Until a commit succeeds, a test can expect changed records but unchanged files.
 */
#include "screens/VTabMgr.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "activity/ActivityTesting.h"
#include "activity/RTextLimitedEditableBox.h"
#include "activity/TActivity.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSound.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/HostFile.h"
#include "screens/BrowserTesting.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VTab.h"
#include "screens/VTabPage.h"
#include "screens/VThumbnailAnim.h"
#include "screens/VTrashCan.h"
#include "toolkit/T_TextBox.h"

namespace {

using browser_testing::BrowserFixture;
namespace fs = std::filesystem;
using browser_testing::Sounds;
using saved_work_testing::StandInWork;

// The centre of the cell of column c, row r.
XPoint Cell(int32_t c, int32_t r) {
  // The point is halfway across the cell but a fixed 30 below its top, so it falls on the picture
  // area whatever the height of the cell.
  const XRect cell = VTabPage::GetCellRect(c, r);
  return XPoint((cell.left + cell.right) / 2, cell.top + 30);
}

// The base of the browser fixtures. The managers are locals of the test bodies, so they end before
// the work member here, which a save browser needs alive for as long as it exists.
class TabMgrTest : public ::testing::Test, public BrowserFixture {
 protected:
  // The open browser takes no picture from a work, so a null work is allowed here.
  std::unique_ptr<VTabMgr> Open() { return std::make_unique<VTabMgr>(layer, VTabMgr::kOpenPicture, false, nullptr); }
  std::unique_ptr<VTabMgr> Save() { return std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &work); }
  // Writes a page's records as one string, in record order and not in slot order: a work moved to
  // another cell keeps its place in the string. A record without a file name is a work not yet on
  // disk and gets a mark, as in "Guest@0:0,Guest copy@3:0(new)".
  static std::string Names(const VTabPage& page) {
    std::string s;
    for (const VWorkRecord& r : page.GetRecords())
      s += (s.empty() ? "" : ",") + std::string(r.name.c_str()) + "@" + std::to_string(r.slot.x) + ":" +
           std::to_string(r.slot.y) + (r.fileName.length() == 0 ? "(new)" : "");
    return s;
  }
  // A point 60 across and 25 down from the tab's own corner, so that a click or a drop lands
  // inside the tab and not on its edge.
  static XPoint TabPoint(int i) {
    const XPoint p = VTab::GetColors(i).point;
    return XPoint(p.x + 60, p.y + 25);
  }
  // Counts how often a sound was asked for in the log so far. The log is not cleared here, so a
  // count covers everything since the test began.
  int CountSound(int32_t id) {
    int n = 0;
    for (int32_t s : Sounds()) n += s == id;
    return n;
  }
  // The three values identify the work when it is read back, and 50 is the pixel value of its
  // picture, by which a thumbnail of it is recognised.
  StandInWork work{{7, 8, 9}, 50};
};

// The number of tabs is settled when the manager is built, so the right is granted before the
// second save browser is made. Without the right, saving offers only the user's own folder, while
// opening offers all seven.
TEST_F(TabMgrTest, AUserWithoutTheRightSavesIntoOneTabAndOpensFromSeven) {
  EXPECT_EQ(Save()->GetTabCount(), 1);
  EXPECT_EQ(Open()->GetTabCount(), 7);
  AllowAllFolders(true);
  auto save = Save();
  EXPECT_EQ(save->GetTabCount(), 7);
  EXPECT_TRUE(save->GetTab(0).IsRaised());
  EXPECT_FALSE(save->GetTab(1).IsRaised());
  // The folders of the browser exist.
  EXPECT_TRUE(fs::is_directory(Host("Works/Users/Guest")));
  // The page buttons: one page only.
  save->ShowCurrentPage();
  EXPECT_FALSE(bars.shown[VTabPage::kPreviousPageButton]);
  EXPECT_FALSE(bars.shown[VTabPage::kNextPageButton]);
}

TEST_F(TabMgrTest, TheOpenBrowserStartsOnTheFirstTabWithWorksElseOnTabZeroWithOpenDisabled) {
  {
    // The first browser sees empty folders. It must be gone and a new one built after the work is
    // saved, since the start tab is chosen from what the constructor read.
    auto open = Open();
    EXPECT_EQ(open->GetCurrentTab(), 0);
    EXPECT_FALSE(bars.enabled.at(VTabMgr::kOpenButton));
  }
  SaveWork("Boat", 4);
  auto open = Open();
  EXPECT_EQ(open->GetCurrentTab(), 4);
  EXPECT_TRUE(open->GetTab(4).IsRaised());
  EXPECT_FALSE(open->GetTab(0).IsRaised());
  ASSERT_EQ(open->GetCurrentPage().GetThumbnails().size(), 1u);
  // Dragging belongs to the save browser; here a thumbnail can only be selected and opened.
  EXPECT_FALSE(open->GetCurrentPage().GetThumbnails()[0]->IsDraggable());
}

// Follows the selection through its three states: none to one work, back to none, and a double
// click. The target cell, the highlight sprite and the Open button must change together.
TEST_F(TabMgrTest, AClickSelectsAWorkAnEmptyCellClearsItAndADoubleClickOpens) {
  SaveWork("Boat", 0);
  activity_testing::MessageLog messages;
  auto open = Open();
  open->ShowCurrentPage();
  Down(Cell(0, 0));
  EXPECT_EQ(open->GetTarget(), XPoint(0, 0));
  EXPECT_EQ(open->GetSelectedTab(), 0);
  EXPECT_TRUE(bars.enabled.at(VTabMgr::kOpenButton));
  EXPECT_EQ(open->GetHighlight().GetSpriteID(), VTabMgr::kHighlightSprite);
  EXPECT_EQ(open->GetHighlight().GetPosition(), XPoint(152, 58));
  EXPECT_EQ(CountSound(VTabMgr::kSelectSound), 1);
  // A click on a work's thumbnail is not a drag in the open browser.
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);

  // The values 1 and 2 are what the fixture's saved works hold, so finding them proves the content
  // came from the file and not from the fresh work.
  StandInWork fresh;
  EXPECT_TRUE(open->OpenSelected(fresh));
  EXPECT_EQ(fresh.values, (std::vector<uint16_t>{1, 2}));

  // Only one work exists, so column 2, row 1 is empty. Clicking it must drop the target, hide the
  // highlight (sprite 0) and disable Open, after which opening has nothing to read.
  Down(Cell(2, 1));
  EXPECT_EQ(open->GetTarget(), VWorkRecord::kNoSlot);
  EXPECT_FALSE(bars.enabled.at(VTabMgr::kOpenButton));
  EXPECT_EQ(open->GetHighlight().GetSpriteID(), 0);
  EXPECT_FALSE(open->OpenSelected(fresh));

  // The 2 is the click count. The Open command is not sent from inside the mouse handler, so it
  // has not arrived until the posted callbacks run.
  Down(Cell(0, 0), 2);
  EXPECT_EQ(messages.Count(VTabMgr::kOpenButton), 0);  // posted, for the idle loop
  DrainPostedCallbacks();
  EXPECT_EQ(messages.Count(VTabMgr::kOpenButton), 1);
}

// The file goes after the work was selected, so the browser still holds a target for it. The fresh
// content starts with the value 5 to show that a failed read leaves it untouched.
TEST_F(TabMgrTest, OpeningAWorkWhoseFileVanishedOpensNothing) {
  SaveWork("Boat", 0);
  auto open = Open();
  open->ShowCurrentPage();
  Down(Cell(0, 0));
  fs::remove(FolderHost(0) + "/Boat");
  StandInWork fresh({5});
  EXPECT_FALSE(open->OpenSelected(fresh));
  EXPECT_EQ(fresh.values, (std::vector<uint16_t>{5}));
}

// Thirteen works in folder 2 fill one page of twelve and leave one for the next. The selection
// sits on tab 0 at column 0, row 0, a cell that tab 2 also has, so a check of the cell alone would
// highlight the wrong work.
TEST_F(TabMgrTest, ATabCommandRaisesTheTabRecoloursTheBrowserAndKeepsTheSelectionOnItsOwnTab) {
  SaveWork("Boat", 0);
  for (int i = 0; i < 13; ++i) SaveWork(("W" + std::to_string(i)).c_str(), 2);
  auto open = Open();
  open->ShowCurrentPage();
  Down(Cell(0, 0));
  ASSERT_EQ(open->GetTarget(), XPoint(0, 0));
  EXPECT_TRUE(open->HandleCommand(VTab::kFirstTabCommand + 2, nullptr));
  EXPECT_TRUE(open->GetTab(2).IsRaised());
  EXPECT_FALSE(open->GetTab(0).IsRaised());
  EXPECT_EQ(open->GetCurrentPage().GetTabIndex(), 2);
  // The page left behind gives up its thumbnails; only the page shown keeps any.
  EXPECT_TRUE(open->GetPage(0).GetThumbnails().empty());
  EXPECT_EQ(open->GetCurrentPage().GetThumbnails().size(), 12u);
  EXPECT_EQ(open->GetHighlight().GetSpriteID(), 0);
  EXPECT_FALSE(bars.enabled.at(VTabMgr::kOpenButton));
  EXPECT_TRUE(bars.shown.at(VTabPage::kNextPageButton));
  {
    // The pixel map is locked for reading its pixels, and the block releases the lock before the
    // browser is driven further.
    XPixelMap& map = *open->GetPixMap();
    XLockGuard lock(map);
    EXPECT_EQ(*map.GetPixelAddress(10, 10), browser_testing::TabMain(2));
    EXPECT_EQ(*map.GetPixelAddress(600, 10), browser_testing::TabShade(2));
  }
  // Page 0 of this tab is not the selection's page, whatever its number.
  open->ChangePage(true);
  // Page 1 holds the thirteenth work: 13 less the 12 of page 0 leaves one thumbnail.
  EXPECT_EQ(open->GetCurrentPage().GetPage(), 1);
  EXPECT_EQ(open->GetCurrentPage().GetThumbnails().size(), 1u);
  open->ChangePage(false);
  EXPECT_EQ(open->GetHighlight().GetSpriteID(), 0);
  EXPECT_FALSE(bars.enabled.at(VTabMgr::kOpenButton));
  // Back on its own tab the selection shows again; the colours come back whole.
  open->HandleCommand(VTab::kFirstTabCommand + 6, nullptr);
  {
    XPixelMap& map = *open->GetPixMap();
    XLockGuard lock(map);
    // This pixel of the picture already has the value that tab 2 uses as its main colour. Had tab
    // 6 been recoloured from the picture as tab 2 left it, the pixel would have been mistaken for
    // a tab colour and changed too. Starting each time from the untouched copy keeps the two
    // apart.
    EXPECT_EQ(*map.GetPixelAddress(320, 240), browser_testing::TabMain(2));  // never taken for a tab colour
    EXPECT_EQ(*map.GetPixelAddress(10, 10), browser_testing::TabMain(6));
  }
  open->HandleCommand(VTab::kFirstTabCommand, nullptr);
  EXPECT_EQ(open->GetHighlight().GetSpriteID(), VTabMgr::kHighlightSprite);
  EXPECT_TRUE(bars.enabled.at(VTabMgr::kOpenButton));
  {
    XPixelMap& map = *open->GetPixMap();
    XLockGuard lock(map);
    EXPECT_EQ(*map.GetPixelAddress(10, 10), browser_testing::TabMain(0));
    EXPECT_EQ(*map.GetPixelAddress(600, 10), browser_testing::TabShade(0));
  }
  // An ignored command still counts as handled, whereas the number after the last tab does not:
  // tabs run from 0 to 6, so first command plus 7 is refused.
  EXPECT_TRUE(open->HandleCommand(VTabMgr::kIgnoredCommand, nullptr));
  EXPECT_FALSE(open->HandleCommand(VTab::kFirstTabCommand + 7, nullptr));
}

// The click itself only plays the sound and posts a command; the tab changes when that command is
// delivered. This is why the current tab is still 0 before the drain and 3 after it.
TEST_F(TabMgrTest, AClickOnATabPostsItsCommandAndTabZeroShowsTheUsersName) {
  auto open = Open();
  Down(TabPoint(3));
  EXPECT_EQ(CountSound(VTab::kClickSound), 1);
  EXPECT_EQ(open->GetCurrentTab(), 0);
  DrainPostedCallbacks();
  EXPECT_EQ(open->GetCurrentTab(), 3);
  // Captions need the font. The check stands here and not at the top so that the switching of tabs
  // is tested on machines without it as well.
  if (!hasFace) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  ASSERT_NE(open->GetTab(0).GetCaption(), nullptr);
  EXPECT_EQ(open->GetTab(0).GetCaption()->GetText().ToXString(), XString("Guest"));
  EXPECT_EQ(open->GetTab(3).GetCaption()->GetText().ToXString(), XString("Shelf 3"));
}

TEST_F(TabMgrTest, AWorkWithABrokenPictureShowsAPlaceholderAndTheRestOfThePage) {
  SaveWork("Boat", 0);
  // The length is given explicitly because the bytes include zeros, at the first of which a plain
  // string constructor would stop.
  const std::string header("\x00\x01\x02\x00SOSK", 8);
  // Cut short inside the picture; a picture far larger than a cell.
  WriteFile(0, "Cut", header + std::string("\x4f\x00\x00\x00\x46\x00\x00\x00", 8) + std::string(100, '\x05'));
  // This picture has all its 65536 bytes, yet a thumbnail has room for only 79 * 70 = 5530 pixels,
  // so being readable is not enough for it to be shown as it is.
  WriteFile(0, "Huge", header + std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8) + std::string(65536, '\x05'));
  // Nothing follows the size fields here, so the sizes must be rejected before memory for such a
  // picture is asked for or its pixels are read.
  WriteFile(0, "Vast", header + std::string("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8));
  auto open = Open();
  open->ShowCurrentPage();
  const auto& thumbs = open->GetCurrentPage().GetThumbnails();
  // All four works get a thumbnail. A broken picture costs a work its own image, not its place on
  // the page.
  ASSERT_EQ(thumbs.size(), 4u);
  for (const auto& t : thumbs) {
    EXPECT_LE(t->GetSize().width, VTabMgr::kThumbnailSize.width);
    EXPECT_LE(t->GetSize().height, VTabMgr::kThumbnailSize.height);
  }
  XPixelMap& boat = *thumbs[0]->GetPixMap();
  XLockGuard lock(boat);
  EXPECT_EQ(*boat.GetPixelAddress(0, 0), 30);  // the work's own picture
}

// Grants all folders before each test body runs, so that save browsers built there have seven tabs
// to drag between.
class SaveBrowserTest : public TabMgrTest {
 protected:
  void SetUp() override { AllowAllFolders(true); }
  // Looks only on the page shown and gives null for an empty cell. The pointer belongs to the page
  // and may dangle once a drop moves the work elsewhere.
  VThumbnailAnim* At(VTabMgr& m, XPoint slot) { return m.GetCurrentPage().FindThumbnailAt(slot); }
  // A point 10 in from the corner of the thumbnail's home, so that a press there takes hold of it.
  static XPoint Grab(VThumbnailAnim& t) { return t.GetHome() + XPoint(10, 10); }
};

// Three drops in turn: on the work's own cell, on a cell that is taken, and on a free one. Only
// the third may change a record, which is why the drop sound is counted once at the end although
// three drags were made.
TEST_F(SaveBrowserTest, AWorkDroppedOnItsOwnCellOrAFullOneStaysAndOnAFreeCellMoves) {
  SaveWork("Cat", 0);
  SaveWork("Dog", 0);
  auto save = Save();
  save->ShowCurrentPage();
  ASSERT_EQ(Names(save->GetCurrentPage()), "Cat@0:0,Dog@1:0");
  VThumbnailAnim* cat = At(*save, XPoint(0, 0));
  ASSERT_NE(cat, nullptr);
  const XPoint home = cat->GetHome();
  Drag(Grab(*cat), Cell(0, 0) + XPoint(3, 3));
  EXPECT_EQ(Names(save->GetCurrentPage()), "Cat@0:0,Dog@1:0");
  EXPECT_EQ(cat->GetHome(), home);
  EXPECT_EQ(cat->GetPosition(), home);
  EXPECT_EQ(CountSound(VTabMgr::kDragSound), 1);
  Drag(Grab(*cat), Cell(1, 0));
  EXPECT_EQ(Names(save->GetCurrentPage()), "Cat@0:0,Dog@1:0");
  EXPECT_EQ(cat->GetPosition(), home);
  Drag(Grab(*cat), Cell(2, 2));
  // The slot changes but the record stays first in the list, so Cat is still written before Dog.
  EXPECT_EQ(Names(save->GetCurrentPage()), "Cat@2:2,Dog@1:0");
  EXPECT_EQ(cat->Record().slot, XPoint(2, 2));
  EXPECT_EQ(cat->GetPosition(), VTabPage::GetCellTopLeft(XPoint(2, 2)) + XPoint(0, 0));
  EXPECT_EQ(CountSound(VTabMgr::kDropSound), 1);
  EXPECT_GE(CountSound(VTabMgr::kHighlightSound), 1);
  // Nothing reached the disk.
  EXPECT_TRUE(ReadListFile(0).empty());
}

// Slots count columns on through the pages. A page has 4 columns and 3 rows, so the twelve works
// fill columns 0 to 3 and "cat", the thirteenth, starts page 1 at column 4. The work dropped on
// the tab therefore lands at column 5, row 0, and since names are compared without regard to case
// it becomes "Cat copy".
TEST_F(SaveBrowserTest, AWorkDroppedOnAnotherTabGoesToItsFirstFreeSlotOnANewLastPageWhenFull) {
  SaveWork("Cat", 0);
  for (int i = 0; i < 12; ++i) SaveWork(("W" + std::to_string(i)).c_str(), 1);
  SaveWork("cat", 1);  // the name is taken there, whatever its case
  auto save = Save();
  save->ShowCurrentPage();
  VThumbnailAnim* cat = At(*save, XPoint(0, 0));
  ASSERT_NE(cat, nullptr);
  // Dropped on the tab it is on: the current tab is never found.
  Drag(Grab(*cat), TabPoint(0));
  EXPECT_EQ(Names(save->GetPage(0)), "Cat@0:0");
  // The drop deletes the thumbnail that was dragged, so the pointer to it must not be used below
  // this line; the checks go through the records instead.
  Drag(Grab(*cat), TabPoint(1));  // the thumbnail goes with the move
  EXPECT_EQ(save->GetCurrentTab(), 1);
  EXPECT_TRUE(save->GetPage(0).GetRecords().empty());
  const VWorkRecord& moved = save->GetPage(1).GetRecords().back();
  EXPECT_EQ(moved.name, XString("Cat copy"));
  EXPECT_EQ(moved.fileName, XString("Cat"));
  // A record remembers the folder and file name its work has on disk apart from the name and page
  // it is to have. The commit needs both ends to carry out the move.
  EXPECT_EQ(moved.tab, 0);  // its file is still in folder 0
  EXPECT_EQ(moved.slot, XPoint(5, 0));
  EXPECT_EQ(save->GetPage(1).GetLastPage(), 1);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

// Placing the new work takes away its thumbnail and name box, and a saved work dropped on the
// freed area takes over that role. The saved work keeps its file name "Guest" though its kind
// becomes new work, so the file name tells the two apart.
TEST_F(SaveBrowserTest, TheNewWorkIsNamedFromItsBoxAndCanComeBackToTheNewWorkArea) {
  SaveWork("Guest", 0);
  auto save = Save();
  save->ShowCurrentPage();
  VThumbnailAnim* fresh = save->GetNewWorkThumbnail();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetPosition(), VThumbnailAnim::kNewWorkPoint);
  EXPECT_EQ(fresh->GetCaption(), nullptr);
  // The area is no target while the new work stands there.
  EXPECT_FALSE(save->IsOverNewWorkArea(panes_testing::MouseAt(50, 50)));
  Drag(Grab(*fresh), Cell(3, 0));
  EXPECT_EQ(save->GetNewWorkThumbnail(), nullptr);
  EXPECT_EQ(save->GetNameBox(), nullptr);
  EXPECT_TRUE(save->IsNewWorkPlaced());
  // An empty box names the work after the user, here taken already.
  EXPECT_EQ(Names(save->GetCurrentPage()), "Guest@0:0,Guest copy@3:0(new)");
  ASSERT_NE(At(*save, XPoint(3, 0)), nullptr);  // shown with the work's picture
  {
    XPixelMap& map = *At(*save, XPoint(3, 0))->GetPixMap();
    XLockGuard lock(map);
    EXPECT_EQ(*map.GetPixelAddress(0, 0), 50);
  }
  // A saved work dragged onto the area becomes the one named in the box;
  // the new work keeps its place on the page.
  VThumbnailAnim* old = At(*save, XPoint(0, 0));
  ASSERT_NE(old, nullptr);
  Drag(Grab(*old), XPoint(50, 50));
  ASSERT_NE(save->GetNewWorkThumbnail(), nullptr);
  EXPECT_EQ(save->GetNewWorkThumbnail()->Record().fileName, XString("Guest"));
  EXPECT_EQ(save->GetNewWorkThumbnail()->Record().kind, VWorkRecord::kNewWork);
  EXPECT_EQ(save->GetNewWorkThumbnail()->GetPosition(), VThumbnailAnim::kNewWorkPoint);
  // The flag follows the new-work area and not the work first shown there: it turns false again
  // although that work still lies on the page.
  EXPECT_FALSE(save->IsNewWorkPlaced());
  EXPECT_EQ(Names(save->GetCurrentPage()), "Guest copy@3:0(new)");
  if (hasFace) {
    ASSERT_NE(save->GetNameBox(), nullptr);
    EXPECT_EQ(save->GetNameBox()->GetText().ToXString(), XString("Guest"));
  }
}

// The typed " Kite." loses its blank and its full stop on being placed and becomes "Kite". That
// name is taken on tab 2, so the result is "Kite copy" in the next slot, column 1.
TEST_F(SaveBrowserTest, TheNewWorkDroppedOnAnotherTabTakesItsFirstFreeSlot) {
  if (!hasFace) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  SaveWork("Kite", 2);
  auto save = Save();
  save->ShowCurrentPage();
  ASSERT_NE(save->GetNameBox(), nullptr);
  for (char c : std::string(" Kite.")) save->GetNameBox()->InsertChar(uint8_t(c));
  Drag(Grab(*save->GetNewWorkThumbnail()), TabPoint(2));
  EXPECT_EQ(save->GetCurrentTab(), 2);
  EXPECT_EQ(Names(save->GetPage(2)), "Kite@0:0,Kite copy@1:0(new)");
  EXPECT_EQ(save->GetCurrentPage().GetThumbnails().size(), 2u);
}

// The point is over no cell, no tab and no other target. The thumbnail must come back visible, at
// its home and on layer 0, so that the next drag can begin normally.
TEST_F(SaveBrowserTest, AWorkDroppedNowhereGoesHome) {
  SaveWork("Cat", 0);
  auto save = Save();
  save->ShowCurrentPage();
  VThumbnailAnim* cat = At(*save, XPoint(0, 0));
  const XPoint home = cat->GetHome();
  Drag(Grab(*cat), XPoint(20, 400));
  EXPECT_EQ(cat->GetPosition(), home);
  EXPECT_TRUE(cat->IsVisible());
  EXPECT_EQ(cat->GetLayer(), 0);
  EXPECT_EQ(Names(save->GetCurrentPage()), "Cat@0:0");
}

}  // namespace

namespace {

// The posted command outlives the browser it was meant for. Draining the callbacks after the
// browser is destroyed must neither reach it nor crash.
TEST_F(TabMgrTest, ATabClickedJustBeforeTheBrowserEndsAsksNothingOfIt) {
  auto open = Open();
  Down(TabPoint(5));
  open.reset();
  DrainPostedCallbacks();
  EXPECT_EQ(CountSound(VTab::kClickSound), 1);
}

// Key presses given to the manager end up in the name box as long as there is one. Placing the
// work removes the box, and from then on the manager reports keys as not handled.
TEST_F(SaveBrowserTest, KeysGoToTheNameBoxAndNameTheNewWork) {
  if (!hasFace) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  auto save = Save();
  save->ShowCurrentPage();
  for (char c : std::string("Ship")) {
    XEvent key = panes_testing::KeyEvent(0, c);
    EXPECT_TRUE(save->HandleKeyDown(&key));
  }
  EXPECT_EQ(save->GetNameBox()->GetText().ToXString(), XString("Ship"));
  Drag(Grab(*save->GetNewWorkThumbnail()), Cell(0, 1));
  EXPECT_EQ(Names(save->GetCurrentPage()), "Ship@0:1(new)");
  XEvent key = panes_testing::KeyEvent(0, 'x');
  EXPECT_FALSE(save->HandleKeyDown(&key));  // no box once the work is placed
}

}  // namespace

namespace {

// The trash and the commit of a save, on the folders of a temporary tree.
class CommitTest : public SaveBrowserTest {
 protected:
  // With the can's corner at 54, 249 this gives the point 74, 274, used both for throwing works in
  // and for dragging the last one out.
  XPoint TrashCentre() const { return VTabMgr::kTrashPoint + XPoint(20, 25); }
  void Throw(VThumbnailAnim& t) { Drag(Grab(t), TrashCentre()); }
  std::string Holding() const { return Host("Works/Shelf 7"); }
  // Reads the names from the list file on disk, so it shows what a commit wrote and not what the
  // pages hold in memory.
  static std::string Listed(int n) {
    std::string s;
    for (const VListEntry& e : ReadListFile(n)) s += (s.empty() ? "" : ",") + std::string(e.name.c_str());
    return s;
  }
  bool Exists(int n, const std::string& name) const { return fs::exists(FolderHost(n) + "/" + name); }
};

// Takes back the right granted in the set-up, leaving a single tab. The second commit finds
// "Guest" in the folder and must choose another name rather than replace the first work.
TEST_F(CommitTest, AnEmptyNameBoxSavesUnderTheUsersNameAndTheNextSaveGetsACopyName) {
  AllowAllFolders(false);
  activity_testing::MessageLog document(TActivity::kListenerMask);
  {
    auto save = Save();
    EXPECT_TRUE(save->CommitSave(work));
  }
  EXPECT_TRUE(IsSavedWorkFile(GetSavedWorkPath("Guest", 0)));
  EXPECT_EQ(work.savedAt, temp / "Works\\Users\\Guest\\Works\\Guest");
  EXPECT_EQ(document.Count(TActivity::kSaved), 1);
  EXPECT_EQ(Listed(0), "Guest");
  EXPECT_FALSE(fs::exists(Holding()));
  {
    auto save = Save();
    EXPECT_TRUE(save->CommitSave(work));
  }
  EXPECT_EQ(Listed(0), "Guest,Guest copy");
  StandInWork back;
  ASSERT_TRUE(OpenSavedWork("Guest copy", "Works", back));
  EXPECT_EQ(back.values, work.values);
  EXPECT_EQ(work.failures, 0);
  EXPECT_FALSE(fs::exists(Holding()));
}

TEST_F(CommitTest, ANameAnotherFileOfTheFolderHasParksTheWorkThatEndsUnderACopyName) {
  // The pixel values 31 and 32 mark the two pictures, so that after the renames it can be told
  // which work a file really holds.
  SaveWork("Cat", 1, 31);
  SaveWork("Dog", 1, 32);
  auto save = Save();
  // Makes tab 1 the current one, and so the new work, which nobody placed, is put there at the
  // commit.
  save->SelectTab(1);
  // The work was given a name whose file stays in the folder.
  save->GetPage(1).GetRecords()[0].name = XString("Dog");
  ASSERT_TRUE(save->CommitSave(work));
  EXPECT_FALSE(Exists(1, "Cat"));
  ASSERT_TRUE(Exists(1, "Dog copy"));
  // No work may be left waiting once the pass is over; the list below keeps the order of the
  // records, with the renamed cat still first.
  EXPECT_EQ(save->GetPage(1).GetParked(), 0);
  EXPECT_EQ(Listed(1), "Dog copy,Dog,Guest");
  {
    std::unique_ptr<XPixelMap> picture = ReadSavedWorkPicture("Dog copy", "Shelf 1");
    XLockGuard lock(*picture);
    EXPECT_EQ(*picture->GetPixelAddress(0, 0), 31);  // the cat's own picture
  }
  EXPECT_FALSE(fs::exists(Holding()));
}

// The drop makes tab 1 current, so the unplaced new work is saved there too, under "Guest", and
// the list of folder 0 ends up empty.
TEST_F(CommitTest, AWorkDraggedToATabWithAFileOfItsNameArrivesThereAsACopy) {
  SaveWork("Cat", 0, 31);
  SaveWork("Cat", 1, 32);
  auto save = Save();
  save->ShowCurrentPage();
  Drag(Grab(*At(*save, XPoint(0, 0))), TabPoint(1));
  ASSERT_TRUE(save->CommitSave(work));
  EXPECT_FALSE(Exists(0, "Cat"));
  EXPECT_TRUE(Exists(1, "Cat"));
  EXPECT_TRUE(Exists(1, "Cat copy"));
  EXPECT_EQ(Listed(1), "Cat,Cat copy,Guest");
  EXPECT_EQ(Listed(0), "");
}

// The trash works as a stack. Ant is thrown first and lies beneath Bee, so only Bee can be dragged
// out until it has left. Bee is still at column 1 after Ant goes, because the other works do not
// move up to fill a gap.
TEST_F(CommitTest, OfTwoWorksThrownTheSecondComesBackOutAndTheFirstGoesAtTheCommit) {
  SaveWork("Ant", 0, 31);
  SaveWork("Bee", 0, 32);
  auto save = Save();
  save->ShowCurrentPage();
  Throw(*At(*save, XPoint(0, 0)));
  Throw(*At(*save, XPoint(1, 0)));
  EXPECT_EQ(CountSound(VTabMgr::kThrowSound), 2);
  ASSERT_EQ(save->GetTrash().size(), 2u);
  EXPECT_EQ(save->GetTrash()[0].fileName, XString("Ant"));
  EXPECT_EQ(save->GetTrash()[1].slot, VWorkRecord::kTrashSlot);
  EXPECT_EQ(save->GetTrash()[1].kind, VWorkRecord::kTrashed);
  EXPECT_EQ(Names(save->GetCurrentPage()), "");
  EXPECT_TRUE(save->GetCurrentPage().GetThumbnails().empty());
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kFullFrame);
  ASSERT_NE(save->GetTrashThumbnail(), nullptr);
  EXPECT_EQ(save->GetTrashThumbnail()->Record().fileName, XString("Bee"));
  // The top work's thumbnail exists but stays hidden while it lies in the can, and is hidden again
  // if the drag ends over the can.
  EXPECT_FALSE(save->GetTrashThumbnail()->IsVisible());

  // Out and back in: nothing changes.
  Drag(TrashCentre(), TrashCentre() + XPoint(2, 2));
  EXPECT_EQ(save->GetTrash().size(), 2u);
  EXPECT_FALSE(save->GetTrashThumbnail()->IsVisible());
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kFullFrame);
  // Out onto a free cell: the last one thrown comes back.
  Drag(TrashCentre(), Cell(2, 1));
  EXPECT_EQ(CountSound(460055), 2);
  EXPECT_EQ(Names(save->GetCurrentPage()), "Bee@2:1");
  ASSERT_NE(At(*save, XPoint(2, 1)), nullptr);
  // Taking out the top record uncovers the one below: the hidden thumbnail is now Ant's, and the
  // can stays full because a work is left in it.
  ASSERT_EQ(save->GetTrash().size(), 1u);
  ASSERT_NE(save->GetTrashThumbnail(), nullptr);
  EXPECT_EQ(save->GetTrashThumbnail()->Record().fileName, XString("Ant"));
  EXPECT_FALSE(save->GetTrashThumbnail()->IsVisible());
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kFullFrame);
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);

  ASSERT_TRUE(save->CommitSave(work));
  EXPECT_FALSE(Exists(0, "Ant"));
  EXPECT_TRUE(Exists(0, "Bee"));
  EXPECT_EQ(Listed(0), "Bee,Guest");
}

// The new work can be thrown away although it has no file yet, so its trash record has an empty
// file name. Taking it out over the new-work area restores its thumbnail and role, while taking it
// out over a cell places it on the page like any other drop.
TEST_F(CommitTest, TheNewWorkThrownAwayComesBackAsTheNewWorkOrOntoAPage) {
  auto save = Save();
  save->ShowCurrentPage();
  Throw(*save->GetNewWorkThumbnail());
  EXPECT_EQ(save->GetNewWorkThumbnail(), nullptr);
  EXPECT_EQ(save->GetNameBox(), nullptr);
  EXPECT_TRUE(save->IsNewWorkPlaced());
  ASSERT_EQ(save->GetTrash().size(), 1u);
  EXPECT_EQ(save->GetTrash()[0].fileName, XString());
  // Onto the new-work area: the new work again, with its box.
  Drag(TrashCentre(), XPoint(50, 50));
  ASSERT_NE(save->GetNewWorkThumbnail(), nullptr);
  EXPECT_EQ(save->GetNewWorkThumbnail()->Record().kind, VWorkRecord::kNewWork);
  EXPECT_FALSE(save->IsNewWorkPlaced());
  EXPECT_TRUE(save->GetTrash().empty());
  EXPECT_EQ(save->GetTrashThumbnail(), nullptr);
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kEmptyFrame);
  // Thrown again and taken out onto a cell: placed, named after the user.
  Throw(*save->GetNewWorkThumbnail());
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kFullFrame);
  Drag(TrashCentre(), Cell(1, 0));
  EXPECT_EQ(Names(save->GetCurrentPage()), "Guest@1:0(new)");
  EXPECT_EQ(save->GetTrashCan()->GetFrame(), VTrashCan::kEmptyFrame);
  ASSERT_TRUE(save->CommitSave(work));
  EXPECT_TRUE(IsSavedWorkFile(GetSavedWorkPath("Guest", 0)));
}

// Ant's file stays in folder 0 during all of this. Only the commit moves it to folder 3, where the
// name is taken, so it arrives as "Ant copy".
TEST_F(CommitTest, AWorkTakenOutOfTheTrashOntoAnotherTabGoesToItsFirstFreeSlot) {
  SaveWork("Ant", 0);
  SaveWork("Ant", 3);
  auto save = Save();
  save->ShowCurrentPage();
  Throw(*At(*save, XPoint(0, 0)));
  Drag(TrashCentre(), TabPoint(3));
  EXPECT_EQ(save->GetCurrentTab(), 3);
  EXPECT_EQ(Names(save->GetPage(3)), "Ant@0:0,Ant copy@1:0");
  EXPECT_TRUE(save->GetTrash().empty());
  ASSERT_TRUE(save->CommitSave(work));
  EXPECT_FALSE(Exists(0, "Ant"));
  EXPECT_EQ(Listed(3), "Ant,Ant copy,Guest");
}

// The listener destroys the manager while its own commit is still running. After the saved message
// goes out, the commit may therefore not touch any member, and its result must already be settled.
TEST_F(CommitTest, AListenerThatEndsTheBrowserWhenTheWorkIsSavedEndsNothingElse) {
  auto save = Save();
  struct Closer : TActivityMsgListener {
    explicit Closer(std::unique_ptr<VTabMgr>& browser)
        : TActivityMsgListener(TActivity::kListenerMask, 0), browser(browser) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      if (message.GetId() == TActivity::kSaved) browser.reset();
    }
    std::unique_ptr<VTabMgr>& browser;
  } closer(save);
  EXPECT_TRUE(save->CommitSave(work));
  EXPECT_EQ(save, nullptr);
  EXPECT_TRUE(IsSavedWorkFile(GetSavedWorkPath("Guest", 0)));
}

// Remembers whether the trashed work's file was still there when the
// sounds were detached.
class DetachWatch : public StandInWork {
 public:
  explicit DetachWatch(std::string watched) : StandInWork({7, 8, 9}, 50), watched(std::move(watched)) {}
  // The base counts the call first, then the file is looked for at that very moment. This records
  // the order of the two steps, which could not be seen from the disk afterwards.
  void DetachSounds() override {
    StandInWork::DetachSounds();
    fileThereOnDetach = fs::exists(watched);
  }
  std::string watched;
  bool fileThereOnDetach = false;
};

// With the new work in the trash there is nothing to write, yet the pass must still empty the
// trash and report success. No saved message is sent, since no work was saved.
TEST_F(CommitTest, TheNewWorkThrownAwayWritesNothingAndSoundsLeaveTheFilesBeforeTheyGo) {
  SaveWork("Boat", 0);
  DetachWatch watch(FolderHost(0) + "/Boat");
  activity_testing::MessageLog document(TActivity::kListenerMask);
  auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &watch);
  save->ShowCurrentPage();
  Throw(*save->GetNewWorkThumbnail());
  Throw(*At(*save, XPoint(0, 0)));
  ASSERT_EQ(save->GetTrash().size(), 2u);
  EXPECT_TRUE(save->CommitSave(watch));
  EXPECT_EQ(watch.writes, 0);
  EXPECT_EQ(watch.detaches, 1);
  EXPECT_TRUE(watch.fileThereOnDetach);
  EXPECT_FALSE(Exists(0, "Boat"));
  EXPECT_TRUE(fs::is_empty(FolderHost(0)));
  EXPECT_TRUE(watch.savedAt.empty());
  EXPECT_EQ(document.Count(TActivity::kSaved), 0);  // thrown away, not saved
  EXPECT_TRUE(save->GetTrash().empty());
  EXPECT_FALSE(fs::exists(Holding()));
}

// The first commit only adds a file, so the sounds are left alone. The second renames Boat, which
// takes away the path a sound may be playing from, so they must be detached once, while the file
// still has its old name.
TEST_F(CommitTest, SoundsLeaveAWorkBeforeItIsRenamedAndOnlyThen) {
  SaveWork("Boat", 0);
  {
    DetachWatch still(FolderHost(0) + "/Boat");
    auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &still);
    EXPECT_TRUE(save->CommitSave(still));
    EXPECT_EQ(still.detaches, 0);
  }
  DetachWatch watch(FolderHost(0) + "/Boat");
  auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &watch);
  save->GetPage(0).GetRecords()[0].name = XString("Kestrel");
  EXPECT_TRUE(save->CommitSave(watch));
  EXPECT_EQ(watch.detaches, 1);
  EXPECT_TRUE(watch.fileThereOnDetach);
  EXPECT_TRUE(Exists(0, "Kestrel"));
}

// Runs the same pass twice against a full disk, once where space can be reserved ahead and once
// where it cannot, and then once more with room. The trash, the renames and the sounds must
// survive both failures for the last run to succeed.
TEST_F(CommitTest, AFullDiskStopsThePassBeforeAnythingChangesAndTheSoundsStayPlayable) {
  SaveWork("Boat", 0);
  SaveWork("Kite", 0);
  saved_work_testing::VoiceWork voice;
  const std::string recording(voice.sound->GetFilePath().c_str());
  activity_testing::MessageLog document(TActivity::kListenerMask);
  auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &voice);
  save->ShowCurrentPage();
  Throw(*At(*save, XPoint(0, 0)));
  // Boat has left the page, so the first record is now Kite.
  save->GetPage(0).GetRecords()[0].name = XString("Kestrel");
  for (bool reservable : {true, false}) {
    SCOPED_TRACE(reservable);
    std::unique_ptr<platform::ScopedReservationUnsupported> cannot;
    // The object is held outside the inner block, so reservation stays unavailable for the whole
    // round, while the write failure ends before the checks below read the disk.
    if (!reservable) cannot = std::make_unique<platform::ScopedReservationUnsupported>();
    {
      platform::ScopedWriteFailure full(reservable ? 0 : 6000);
      EXPECT_FALSE(save->CommitSave(voice));
    }
    // The same work is used in both rounds, so the count of failures adds up: one after the first
    // and two after the second.
    EXPECT_EQ(voice.failures, reservable ? 1 : 2);
    EXPECT_TRUE(Exists(0, "Boat"));
    EXPECT_TRUE(Exists(0, "Kite"));
    EXPECT_FALSE(Exists(0, "Kestrel"));
    EXPECT_FALSE(Exists(0, "Guest"));
    EXPECT_FALSE(fs::exists(Holding()));
    EXPECT_EQ(save->GetTrash().size(), 1u);
    EXPECT_TRUE(ReadListFile(0).empty());
    EXPECT_EQ(document.Count(TActivity::kSaved), 0);
    EXPECT_TRUE(voice.sound->OwnsFile());
    EXPECT_EQ(std::string(voice.sound->GetFilePath().c_str()), recording);
    // The new sound belongs to the caller, so it is held here. That it can be made at all shows
    // the recording is still in place.
    std::unique_ptr<XSound> playable(voice.sound->CreateSound());
    EXPECT_NE(playable, nullptr);
  }
  // With room again the same pass goes through, and the sound moves in.
  ASSERT_TRUE(save->CommitSave(voice));
  EXPECT_FALSE(Exists(0, "Boat"));
  EXPECT_TRUE(Exists(0, "Kestrel"));
  EXPECT_TRUE(Exists(0, "Guest"));
  // Once saved, the recording lives inside the work's file. The sound no longer owns a file of its
  // own, and its path is that of the saved work.
  EXPECT_FALSE(voice.sound->OwnsFile());
  EXPECT_EQ(std::string(voice.sound->GetFilePath().c_str()), temp / "Works\\Users\\Guest\\Works\\Guest");
  EXPECT_EQ(document.Count(TActivity::kSaved), 1);
}

// Stops the process where the pass deletes the first file.
class KilledOnDetach : public StandInWork {
 public:
  KilledOnDetach() : StandInWork({7, 8, 9}, 50) {}
  // A kill signal cannot be caught and runs no destructors, so the disk stays exactly as it was at
  // that step, as it would if the power went.
  void DetachSounds() override { ::raise(SIGKILL); }
};

TEST_F(CommitTest, APassCutShortLosesNoWorkAndTheNextBrowserBringsBackWhatWaited) {
  SaveWork("Boat", 0);
  // Cut while the new work is written: nothing changed; then cut after it
  // was written, while the trash is emptied.
  for (bool inWrite : {true, false}) {
    SCOPED_TRACE(inWrite);
    static bool cutInWrite;
    cutInWrite = inWrite;
    // The block runs in a child process, so its death leaves this one running and only its changes
    // on disk remain. With killAt at 1 it dies while writing the new work; with -1 the write goes
    // through and it dies when the sounds are detached. Reaching the normal exit would fail the
    // expectation.
    EXPECT_EXIT(
        {
          KilledOnDetach cut;
          cut.killAt = cutInWrite ? 1 : -1;
          VTabMgr save(layer, VTabMgr::kSavePicture, true, &cut);
          save.ShowCurrentPage();
          Throw(*At(save, XPoint(0, 0)));
          save.CommitSave(cut);
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(Exists(0, "Boat"));
    EXPECT_TRUE(fs::exists(Holding()));
    // Building any browser brings back what was left in the holding folder, which also clears the
    // way for the second round.
    auto open = Open();
    EXPECT_FALSE(fs::exists(Holding()));
    // The folder is scanned in its listing order.
    std::set<std::string> names;
    for (const VWorkRecord& r : open->GetPage(0).GetRecords()) names.insert(r.name.c_str());
    // A half-written work is worth nothing and goes with the folder. A whole one comes back to the
    // user's own folder under a name made from the holding folder's, "Shelf 7".
    const std::set<std::string> expected =
        inWrite ? std::set<std::string>{"Boat"} : std::set<std::string>{"Boat", "Shelf 7"};
    EXPECT_EQ(names, expected);
  }
  StandInWork back;
  ASSERT_TRUE(OpenSavedWork("Shelf 7", "Works", back));
  EXPECT_EQ(back.values, (std::vector<uint16_t>{7, 8, 9}));
}

}  // namespace

namespace {

// The holding folder is emptied and deleted, so following a link there would reach files outside
// it. One target is the parent of the real folders and the other a place with a letter and a
// genuine saved work, so both following the link and deleting through it would show.
TEST_F(CommitTest, ALinkInPlaceOfTheHoldingFolderIsRemovedAndNothingBehindItIsTouched) {
  SaveWork("Boat", 0);
  SaveWork("Kite", 1);
  fs::create_directories(Host("Elsewhere"));
  std::ofstream(Host("Elsewhere/letter.txt")) << "keep me";
  // A work behind the link is no held work of ours either.
  SaveWork("Cat", 0);
  fs::rename(FolderHost(0) + "/Cat", Host("Elsewhere/Cat"));
  for (const std::string& target : {Host("Works"), Host("Elsewhere")}) {
    SCOPED_TRACE(target);
    fs::create_directory_symlink(target, Holding());
    { auto open = Open(); }
    // The status is taken of the link itself. A plain existence test follows links and would also
    // be false for one left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Holding())));
    {
      // Or one that appears while the browser is open.
      auto save = Save();
      // The constructor has already dealt with the holding folder by now, so the commit has to
      // check the place again for itself.
      fs::create_directory_symlink(target, Holding());
      ASSERT_TRUE(save->CommitSave(work));
    }
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Holding())));
    EXPECT_TRUE(Exists(0, "Boat"));
    EXPECT_TRUE(Exists(1, "Kite"));
    EXPECT_TRUE(fs::exists(Host("Elsewhere/letter.txt")));
    EXPECT_TRUE(fs::exists(Host("Elsewhere/Cat")));
    EXPECT_FALSE(Exists(0, "Cat"));
  }
}

}  // namespace

namespace {

// Two works want one name in the holding folder. The cat must wait there because "Dog" is taken,
// and the new work is held there under the name the cat would be given. Each must end with its own
// content: the new work as "Shelf 7 copy" and the cat as "Dog copy".
TEST_F(CommitTest, ANewWorkNamedLikeAWorkWaitingInTheHoldingFolderIsSavedAndTheOtherKept) {
  SaveWork("Cat", 0, 31);
  SaveWork("Dog", 0, 32);
  saved_work_testing::VoiceWork voice;
  auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &voice);
  save->ShowCurrentPage();
  // Placing the new work gives it a record on the page, whose name can then be changed below.
  Drag(Grab(*save->GetNewWorkThumbnail()), Cell(2, 0));
  // The cat waits under the holding folder's first free copy name, which
  // the child gave the new work.
  for (VWorkRecord& r : save->GetPage(0).GetRecords()) {
    // The works are told apart by file name, which stays the same when the name is changed.
    if (r.fileName == XString("Cat")) r.name = XString("Dog");
    if (r.fileName.length() == 0) r.name = XString("Shelf 7 copy");
  }
  ASSERT_TRUE(save->CommitSave(voice));
  EXPECT_EQ(voice.failures, 0);
  StandInWork back;
  ASSERT_TRUE(OpenSavedWork("Shelf 7 copy", "Works", back));
  EXPECT_EQ(back.values, voice.values);
  std::unique_ptr<XPixelMap> cat = ReadSavedWorkPicture("Dog copy", "Works");
  ASSERT_NE(cat, nullptr);
  {
    XLockGuard lock(*cat);
    EXPECT_EQ(*cat->GetPixelAddress(0, 0), 31);
  }
  EXPECT_EQ(std::string(voice.sound->GetFilePath().c_str()), temp / "Works\\Users\\Guest\\Works\\Shelf 7 copy");
  EXPECT_FALSE(fs::exists(Holding()));
}

// The browser is built before the strange work is put in the holding folder, since building it
// afterwards would already have moved that work out. The commit then finds the new work's name
// taken there and must fail rather than report the stranger as the saved work.
TEST_F(CommitTest, AStrangeWorkInTheHoldingFolderUnderTheNewWorksNameIsNeverTakenForIt) {
  auto save = Save();
  SaveWork("Guest", 1, 31);
  fs::create_directories(Holding());
  fs::rename(FolderHost(1) + "/Guest", Holding() + "/Guest");
  EXPECT_FALSE(save->CommitSave(work));
  EXPECT_EQ(work.failures, 1);
  EXPECT_TRUE(work.savedAt.empty());
  EXPECT_FALSE(Exists(0, "Guest"));
  // Told it failed, the child still has the work: no copy of it turns up
  // in the next browser beside the stranger.
  save.reset();
  auto again = Save();
  // One record means that only the stranger was brought back. It takes the name "Guest" because
  // the failed save left that name free.
  EXPECT_EQ(Names(again->GetPage(0)), "Guest@0:0");
  EXPECT_FALSE(fs::exists(Holding()));
}

}  // namespace

namespace {

// The disk fills while the recordings are copied out of the saved works.
class DetachFails : public StandInWork {
 public:
  DetachFails() : StandInWork({7, 8, 9}, 50) {}
  // Fails at the step after the new work is written and before the first file is deleted, which is
  // the last point where the pass can still stop without loss.
  void DetachSounds() override { throw CFileException(CFileException::diskFull); }
};

// By the time the sounds fail, the new work already lies in the holding folder. Stopping there has
// to remove it again, keep the trash as it is and tell the work that the save failed.
TEST_F(CommitTest, SoundsThatCannotLeaveTheFilesStopThePassBeforeAnyGoes) {
  SaveWork("Boat", 0);
  SaveWork("Kite", 0);
  DetachFails full;
  auto save = std::make_unique<VTabMgr>(layer, VTabMgr::kSavePicture, true, &full);
  save->ShowCurrentPage();
  Throw(*At(*save, XPoint(0, 0)));
  save->GetPage(0).GetRecords()[0].name = XString("Kestrel");
  EXPECT_FALSE(save->CommitSave(full));
  EXPECT_EQ(full.failures, 1);
  EXPECT_TRUE(full.savedAt.empty());
  EXPECT_TRUE(Exists(0, "Boat"));
  EXPECT_TRUE(Exists(0, "Kite"));
  EXPECT_FALSE(Exists(0, "Kestrel"));
  EXPECT_FALSE(Exists(0, "Guest"));
  EXPECT_EQ(save->GetTrash().size(), 1u);
  EXPECT_FALSE(fs::exists(Holding()));
}

}  // namespace

namespace {

// Throwing the new work away removes its name box, so the text has to be carried along with the
// thrown work. On its way out it is tidied as in a direct drop: " Ship. " gives "Ship", and blanks
// alone give the user's name.
TEST_F(CommitTest, TheNewWorkTakenOutOfTheTrashOntoAPageIsNamedAsFromItsBox) {
  if (!hasFace) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  for (const std::string& typed : {std::string(" Ship. "), std::string("  ")}) {
    SCOPED_TRACE(typed);
    auto save = Save();
    save->ShowCurrentPage();
    for (char c : typed) {
      XEvent key = panes_testing::KeyEvent(0, c);
      save->HandleKeyDown(&key);
    }
    // The box keeps the text exactly as typed; blanks and the full stop go only when the work is
    // placed.
    ASSERT_EQ(save->GetNameBox()->GetText().ToXString(), XString(typed.c_str()));
    Throw(*save->GetNewWorkThumbnail());
    Drag(TrashCentre(), Cell(1, 0));
    EXPECT_EQ(Names(save->GetCurrentPage()), typed == "  " ? "Guest@1:0(new)" : "Ship@1:0(new)");
  }
}

}  // namespace

// The activity screen on the sample content: it opens from the main menu's
// switches, answers the tool bar's messages, offers to save a changed work
// before losing it, keeps the 36-page limit, plays the tour, and writes and
// reads its activity-pane record.
#include "activity/FKestoPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activity/ActivityStart.h"
#include "activity/ActivityTesting.h"
#include "activity/FKestoModule.h"
#include "activity/FKestoParts.h"
#include "activity/FMessageDialog.h"
#include "activity/FMode.h"
#include "activity/FToolBar.h"
#include "activity/FToolSet.h"
#include "activity/PSceneCopyMessage.h"
#include "activity/RPrefs.h"
#include "activity/TActivity.h"
#include "activity/TActivityMode.h"
#include "activity/TAnimationCursor.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "activity/TBackground.h"
#include "activity/TSticker.h"
#include "activity/TToolBar.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSeqCallback.h"
#include "framework/media/TMediaSeqController.h"
#include "framework/panes/PaneTesting.h"
#include "platform/HostFile.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "toolkit/T_TTFontData.h"

namespace {

using activity_testing::MessageLog;

// The tool bars' (operation, button) pairs.
class ToolBarLog : public TActivityMsgListener {
 public:
  // Registers itself as the last step, so a log hears broadcasts from here on. A test that builds
  // it before Open also catches the states sent while the screen is built.
  ToolBarLog() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  // The cast passes over a message of another type that arrives under the same mask. One message
  // can carry several pairs; they are flattened in order, so the log keeps no trace of which pairs
  // came together.
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (auto* bar = dynamic_cast<TToolBarMessage*>(&message))
      for (const auto& pair : bar->GetPairs()) pairs.emplace_back(pair.operation, pair.buttonID);
  }
  // Counts matches since the log was built, adding each comparison as 0 or 1. Nothing resets the
  // list, so a test either builds a fresh log or compares with an earlier count.
  int Count(uint32_t operation, uint32_t button) const {
    int n = 0;
    for (const auto& p : pairs) n += p == std::make_pair(operation, button);
    return n;
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

// What the seams saw.
struct Seen {
  // Raised by the saveSpaceTest hook that SetUp installs; unchanged after a save command, it shows
  // that the disk test was skipped.
  int spaceTests = 0;
  // The answer the hook gives the pane; a test sets it to false to play a full disk.
  bool spaceFits = true;
  bool controlDown = false;
  int browsers = 0;
  bool lastSave = false;
  bool lastImportExport = false;
  int prompts = 0;
};
// Global so that the hooks, which capture nothing, can reach it. SetUp resets it for each test; a
// test that runs several rounds has to reset it itself.
Seen g_seen;

class KestoScreenTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  void SetUp() override {
    g_seen = Seen();
    // A fatal failure here makes googletest skip the test's body, and the streamed path names the
    // missing file. TearDown still runs.
    for (const char* name : {"Shared.vrk", "Interface.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    FKestoParts& parts = FKestoParts::Get();
    // The name is a reference, so this overwrites the shared table as a whole. The two hooks below
    // have to come after it, or the assignment would drop them.
    parts = FKestoParts::StandIns();
    parts.saveSpaceTest = [](FPane*) {
      ++g_seen.spaceTests;
      return g_seen.spaceFits;
    };
    parts.controlDown = []() { return g_seen.controlDown; };
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &activity_testing::MakeStandInMenu);
    KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &FKestoModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kOpenActivity, &FKestoModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kAdultArea, &activity_testing::MakeStandInMenu);
    app.HandleOpen();
    // The message dialogs' face.
    T_TTFontData::SetDataFolder(XDirPath((platform::FromHostPath(BRISKO_SAMPLE_DATA) + "\\").c_str()));
    Settle();
  }
  // The parts, the prompt's answer, the start switch and the font folder are shared beyond one
  // test, so they are put back here. Tests that set no answer, such as the one for a new activity,
  // count on the prompt replying kDoNotSave.
  void TearDown() override {
    FKestoParts::Get() = FKestoParts::StandIns();
    FKestoParts::SetStandInPromptAnswer(FKestoPane::kDoNotSave);
    gStartNewActivity = true;
    T_TTFontData::SetDataFolder(XDirPath());
  }
  // Sets the start switch before posting the module switch, since the new screen starts from it,
  // then lets the posted switch run. A failed assertion leaves just this helper, not the calling
  // test, so callers check Current() or Pane() themselves.
  void Open(bool newActivity) {
    gStartNewActivity = newActivity;
    ASSERT_TRUE(app.PostModuleSwitch(newActivity ? KestoApplication::kNewActivity : KestoApplication::kOpenActivity));
    Settle();
  }
  // Gives 0 when no module is open, so a comparison with a module id fails instead of going
  // through a null pointer.
  uint32_t Current() const {
    XModule* module = XApplication::GetCurrentModule();
    return module ? module->GetID() : 0;
  }
  FKestoPane* Pane() const { return CurrentKestoPane(); }
  // The broadcast runs the listeners before it returns, but the pane posts part of its work to
  // itself as commands. Tests therefore check direct effects right after Say and posted ones after
  // Settle.
  static void Say(uint32_t id, uint32_t mask = 0xFFFFFFFFu) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  }
  // Makes the work count as changed without touching its pages, which is enough for the pane to
  // offer a save.
  void Modify() { Say(TActivity::kModified, 4); }
};

TEST_F(KestoScreenTest, NewActivityOpensWithTheBarTheFrameAndAPage) {
  Open(true);
  ASSERT_EQ(Current(), KestoApplication::kNewActivity);
  FKestoPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(TActivityScreen::GetCurrent(), pane);
  EXPECT_EQ(pane->GetCurrentModeID(), FMode::kNewActivityMode);
  ASSERT_NE(pane->GetActivity(), nullptr);
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 1);
  EXPECT_NE(pane->GetActivity()->GetCurrentScene(), nullptr);
  for (FToolSet* tools : {pane->GetStickerTools(), pane->GetShapeTools(), pane->GetBackgroundTools(),
                          pane->GetTextTools()})
    EXPECT_NE(tools, nullptr);
  // A new activity starts with the background tools open; the tool-switching test relies on this
  // as its starting state.
  EXPECT_EQ(pane->GetCurrentToolSet(), pane->GetBackgroundTools());
  ASSERT_NE(FindGlobalToolBar(), nullptr);
  EXPECT_EQ(FindGlobalToolBar()->GetButtonSet(), FToolBar::kNewActivitySet);
  // Two animation layers: the scene's under the frame's.
  FKestoModule* module = FKestoModule::GetCurrent();
  ASSERT_NE(module->GetLowerAnimationLayer(), nullptr);
  EXPECT_NE(module->GetLowerAnimationLayer(), module->GetAnimationLayer());
  auto* mode = dynamic_cast<TActivityMode*>(pane->GetMode());
  ASSERT_NE(mode, nullptr);
  // Listed by GetFramePicture's index, which is not numeric order: index 2 is 3000996 and index 3
  // is 3000997.
  const int32_t pictures[4] = {3000999, 3000998, 3000996, 3000997};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(mode->GetFramePicture(i), nullptr);
    EXPECT_EQ(mode->GetFramePicture(i)->GetSpriteID(), pictures[i]) << i;
    EXPECT_EQ(mode->GetFramePicture(i)->GetLayer(), TActivityMode::kFrameLayer);
    ASSERT_NE(GetAnimationCursor()->FindRegion(mode->GetFramePicture(i)), nullptr);
    EXPECT_TRUE(GetAnimationCursor()->FindRegion(mode->GetFramePicture(i))->priority);
  }
}

TEST_F(KestoScreenTest, OpenedOnTheBrowserWithNoWorkGoesBackToTheMenu) {
  Open(false);
  EXPECT_EQ(Current(), KestoApplication::kMainMenu);
}

TEST_F(KestoScreenTest, TheFrameEatsClicksAndTheEmptySceneIsTold) {
  Open(true);
  FKestoPane* pane = Pane();
  auto* mode = dynamic_cast<TActivityMode*>(pane->GetMode());
  ASSERT_NE(mode, nullptr);
  MessageLog log;
  // The frame's border; inside it the tool bar's buttons take the clicks.
  for (XPoint p : {XPoint(1, 200), XPoint(300, 478), XPoint(300, 1), XPoint(300, 392)})
    pane->OnMouseDown(panes_testing::MouseAt(p.x, p.y));
  // Two of the four points, (300, 1) and (300, 392), lie inside kSceneArea, which spans 114 to 640
  // and 0 to 407. A count of zero shows that the frame took those clicks before the pane could
  // treat them as clicks on the scene.
  EXPECT_EQ(log.Count(FKestoPane::kEmptySceneClick), 0);
  EXPECT_EQ(log.Count(FPane::kUnclaimedClick), 0);
  pane->OnMouseDown(panes_testing::MouseAt(300, 200));
  EXPECT_EQ(log.Count(FKestoPane::kEmptySceneClick), 1);
  // The scene area's own bounds, with the frame out of the way.
  for (int i = 0; i < 4; ++i) mode->GetFramePicture(i)->SetVisible(false);
  // The area includes its left and top edges and excludes its right and bottom ones: x 114 counts
  // and 113 does not, x 639 counts and 640 does not, y 406 counts and 407 does not.
  const struct {
    int x, y, told;
  } cases[] = {{114, 0, 1}, {113, 0, 0}, {114, 407, 0}, {639, 406, 1}, {640, 0, 0}};
  for (const auto& c : cases) {
    // A fresh log per click, so that told is the count for this point alone.
    MessageLog one;
    pane->OnMouseDown(panes_testing::MouseAt(c.x, c.y));
    EXPECT_EQ(one.Count(FKestoPane::kEmptySceneClick), c.told) << c.x << "," << c.y;
  }
}

TEST_F(KestoScreenTest, NoPrintingOrRecordingDisablesBothButtonsAtEveryRebuild) {
  // Both preferences are written before Open because the pane reads them in its constructor; a
  // later change would not reach this pane.
  XPrefs::GetAppPrefs().SetBool(KestoPrefs::kVersion, KestoPrefs::kAllowPrinting, false);
  XPrefs::GetAppPrefs().SetBool(KestoPrefs::kVersion, KestoPrefs::kAllowRecording, false);
  ToolBarLog bar;
  Open(true);
  ASSERT_NE(Pane(), nullptr);
  EXPECT_FALSE(Pane()->IsPrintingAllowed());
  EXPECT_FALSE(Pane()->IsRecordingAllowed());
  // The page's own states disable the record buttons too.
  std::vector<int> before;
  // The ids are kPrint, kPrintOpened, kRecord and kRecordOpened. The counts are kept as a
  // baseline, because how often the page disables the record buttons is not fixed here.
  for (uint32_t button : {410012u, 430012u, 410009u, 430009u}) {
    before.push_back(bar.Count(TToolBarMessage::kDisableStored, button));
    EXPECT_GE(before.back(), 1) << button;
  }
  // Going to the page manager and back rebuilds the bar. The counts must grow past the baseline,
  // or a rebuilt bar would offer printing and recording again.
  Say(FKestoPane::kPageManager);
  Settle();
  EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);  // the stand-in hands back
  int i = 0;
  for (uint32_t button : {410012u, 430012u, 410009u, 430009u})
    EXPECT_GT(bar.Count(TToolBarMessage::kDisableStored, button), before[i++]) << button;
}

TEST_F(KestoScreenTest, ThirtySixPagesAtMost) {
  Open(true);
  FKestoPane* pane = Pane();
  TActivity* activity = pane->GetActivity();
  while (activity->GetSceneCount() < 35) activity->NewScene(FKestoPane::kNewPageBackground, true, true);
  ToolBarLog bar;
  MessageLog log;
  // The activity was filled to 35 pages directly, so this message adds the 36th, which reaches
  // kMaxPages. Both the new-page and the copy-page button are disabled at that moment, not at the
  // next attempt.
  Say(FKestoPane::kNewPage);
  EXPECT_EQ(activity->GetSceneCount(), 36);
  EXPECT_TRUE(activity->IsModified());
  EXPECT_EQ(bar.Count(TToolBarMessage::kDisableStored, FKestoPane::kCopyPage), 1);
  EXPECT_EQ(bar.Count(TToolBarMessage::kDisableStored, FKestoPane::kNewPage), 1);
  // At the limit both messages are refused by the pane itself, whatever state the buttons are in.
  // The new-page button's count stays at 1, so a refusal does not disable it again.
  Say(FKestoPane::kNewPage);
  Say(FKestoPane::kCopyPage);
  EXPECT_EQ(activity->GetSceneCount(), 36);
  EXPECT_EQ(bar.Count(TToolBarMessage::kDisableStored, FKestoPane::kNewPage), 1);
}

TEST_F(KestoScreenTest, CopyPageAddsACopyForThePageManager) {
  Open(true);
  FKestoPane* pane = Pane();
  MessageLog log;
  Say(FKestoPane::kCopyPage);
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 2);
  EXPECT_EQ(log.Count(7101001), 1);
}

TEST_F(KestoScreenTest, SaveRunsTheDiskTestUnlessControlIsHeld) {
  Open(true);
  FKestoParts::Get().browser = [](FPane* pane, bool save, bool importExport) -> FMode* {
    ++g_seen.browsers;
    g_seen.lastSave = save;
    g_seen.lastImportExport = importExport;
    return FKestoParts::StandIns().browser(pane, save, importExport);
  };
  // No room: the message, no browser.
  g_seen.spaceFits = false;
  Say(FKestoPane::kSave);
  Settle(2);
  EXPECT_EQ(g_seen.spaceTests, 1);
  EXPECT_EQ(g_seen.browsers, 0);
  // A save refused for want of room leaves nothing waiting, so a later save cannot set off an old
  // action.
  EXPECT_EQ(Pane()->GetPendingAction(), 0);
  // Control held: no test, the browser with the import/export flag.
  g_seen.controlDown = true;
  Say(FKestoPane::kSave);
  Settle(1);
  // Still 1 from the first save: with Control held the disk test is not run, even though spaceFits
  // is still false.
  EXPECT_EQ(g_seen.spaceTests, 1);
  EXPECT_EQ(g_seen.browsers, 1);
  EXPECT_TRUE(g_seen.lastSave);
  EXPECT_TRUE(g_seen.lastImportExport);
  Settle();
  // The stand-in closed at once and the page is back.
  EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
}

TEST_F(KestoScreenTest, ABrowserThatAnnouncesTwiceEndsOnce) {
  Open(true);
  MessageLog log;
  // The stand-in browser posts its end as it starts; a failed open says
  // so besides.
  Say(FKestoPane::kOpen);
  Say(FKestoPane::kBrowserLeaveOpen);
  Settle();
  EXPECT_EQ(log.Count(FToolBar::kSelectFirstSet), 1);
  EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
}

TEST_F(KestoScreenTest, TheChordOnAChangedWorkAsksFirst) {
  // The answer given to the prompt, the module open afterwards and the number of browsers shown.
  // Saving first passes through one browser and still reaches the adult area; aborting stays on
  // the screen.
  struct Case {
    uint32_t answer;
    uint32_t after;
    int browsers;
  } cases[] = {{FKestoPane::kDoNotSave, KestoApplication::kAdultArea, 0},
               {FKestoPane::kSaveFirst, KestoApplication::kAdultArea, 1},
               {FKestoPane::kAbortSave, KestoApplication::kNewActivity, 0}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so the counts are cleared for each round; otherwise the
    // browser counted in the second round would show up in the third.
    g_seen = Seen();
    Open(true);
    ASSERT_EQ(Current(), KestoApplication::kNewActivity);
    FKestoParts::Get().browser = [](FPane* pane, bool save, bool importExport) -> FMode* {
      ++g_seen.browsers;
      return FKestoParts::StandIns().browser(pane, save, importExport);
    };
    FKestoParts::SetStandInPromptAnswer(c.answer);
    Modify();
    XEvent chord = panes_testing::KeyEvent('A', 'a', panes_testing::kControl | panes_testing::kAlt);
    EXPECT_TRUE(FKestoModule::GetCurrent()->HandleKeyDown(&chord));
    // Checked before Settle, while the prompt is still unanswered; once the answer is handled the
    // waiting action is carried out or dropped.
    EXPECT_EQ(Pane()->GetPendingAction(), FKestoPane::kAdultArea);
    Settle();
    EXPECT_EQ(Current(), c.after) << c.answer;
    EXPECT_EQ(g_seen.browsers, c.browsers) << c.answer;
    // Checked just for the aborted case, because in the other two the screen has closed and there
    // is no pane to ask.
    if (c.after == KestoApplication::kNewActivity) EXPECT_EQ(Pane()->GetPendingAction(), 0);
    // The flag is global and an open dialog can leave it false, so it is set again before the next
    // round's chord.
    gAdultAreaAllowed = true;
  }
}

TEST_F(KestoScreenTest, AnUnchangedWorkLeavesAtOnce) {
  Open(true);
  MessageLog log;
  Say(FKestoPane::kMenu);
  EXPECT_EQ(Pane()->GetPendingAction(), 0);
  // The bar is emptied during the broadcast itself, while the switch to the menu waits for Settle.
  EXPECT_EQ(log.Count(FToolBar::kSelectNoSet), 1);
  Settle();
  EXPECT_EQ(Current(), KestoApplication::kMainMenu);
}

TEST_F(KestoScreenTest, NewActivityAfterDoNotSaveStartsAfresh) {
  Open(true);
  FKestoPane* pane = Pane();
  Say(FKestoPane::kNewPage);
  ASSERT_EQ(pane->GetActivity()->GetSceneCount(), 2);
  Say(FKestoPane::kNewActivity);
  // The added page has changed the work, so the new activity waits for the prompt, which replies
  // kDoNotSave by default.
  EXPECT_EQ(pane->GetPendingAction(), FKestoPane::kNewWork);
  Settle();
  EXPECT_EQ(pane->GetPendingAction(), 0);
  // The pane survives a new activity and its pointer stays good, but the activity object is
  // replaced, so it has to be fetched again.
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 1);
  EXPECT_FALSE(pane->GetActivity()->IsModified());
}

TEST_F(KestoScreenTest, TheTourEatsClicksAndEndsOnItsOwnEnd) {
  Open(true);
  FKestoPane* pane = Pane();
  Settle();
  MessageLog log;
  Say(FKestoPane::kTour);
  ASSERT_TRUE(pane->IsTourRunning());
  EXPECT_FALSE(GetAnimationCursor()->IsActive());
  EXPECT_FALSE(pane->NoMediaSequenceRunning());
  // Another sequence's end is not the tour's.
  TMediaSeqMessage other;
  // The pane compares the id with kTourSequence, 6200002. A finished sequence with id 123 must
  // leave the tour's background up and the cursor off.
  other.id = 123;
  other.kind = TMediaSeqCallback::kSequenceFinished;
  TMediaSeqActMessage report(other);
  TActivityMsgDispatcher::Instance().Broadcast(report, 1);
  EXPECT_TRUE(pane->IsTourRunning());
  pane->OnMouseDown(panes_testing::MouseAt(300, 200));
  // With no tour running, a click at (300, 200) is told as a click on the empty scene; here the
  // tour's background has taken it.
  EXPECT_EQ(log.Count(FKestoPane::kEmptySceneClick), 0);
  // Stops as soon as the tour ends; the limit of 400 steps turns a tour that hangs into a failure
  // instead of an endless loop.
  for (int i = 0; i < 400 && pane->IsTourRunning(); ++i) Step();
  EXPECT_FALSE(pane->IsTourRunning());
  EXPECT_TRUE(GetAnimationCursor()->IsActive());
  EXPECT_TRUE(pane->NoMediaSequenceRunning());
}

// A tour that cannot start for want of memory takes its background down
// and gives the cursor back, and a later tour starts.
TEST_F(KestoScreenTest, ATourThatCannotStartForWantOfMemoryLeavesNothingUp) {
  Open(true);
  FKestoPane* pane = Pane();
  Settle();
  int refused = 0;
  // Moves the refused allocation one further along with each pass. A pass may throw, which must
  // leave nothing up; it may meet the failure without throwing, and then the tour must still end;
  // or it may meet no failure, which ends the loop.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool threw = false;
    bool failed = false;
    {
      // The block keeps the refusal to the broadcast alone; the steps and checks that follow need
      // memory. Failures() is read before the object goes.
      platform::ScopedAllocFailure noMemory(pass, 1);
      try {
        Say(FKestoPane::kTour);
      } catch (const CMemoryException&) {
        threw = true;
      }
      failed = noMemory.Failures() > 0;
    }
    if (threw) {
      ++refused;
      EXPECT_FALSE(pane->IsTourRunning());
      EXPECT_TRUE(GetAnimationCursor()->IsActive());
      continue;
    }
    for (int i = 0; i < 400 && pane->IsTourRunning(); ++i) Step();
    EXPECT_FALSE(pane->IsTourRunning());
    if (!failed) break;
  }
  // Guards against a loop that proves nothing because no pass made the tour's start throw.
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(GetAnimationCursor()->IsActive());
  EXPECT_TRUE(pane->NoMediaSequenceRunning());
}

TEST_F(KestoScreenTest, RecordButtonTestsTheDiskFirst) {
  Open(true);
  FKestoPane* pane = Pane();
  auto* mode = dynamic_cast<TActivityMode*>(pane->GetMode());
  ASSERT_NE(mode, nullptr);
  const XDirPath folder = app.GetTempFolder();
  // A folder removed meanwhile is made again.
  XFileSystem::DeleteDirectoryTree(folder);
  Say(TActivityMode::kRecord);
  EXPECT_TRUE(XFileSystem::DirectoryExists(folder));
  EXPECT_NE(mode->GetRecordDialog(), nullptr);
  // The dialog is up, and no file of this name may be left in the folder by then.
  EXPECT_FALSE(XFileSystem::ExistsInFolder(folder, "tvlnTmpFile00"));
  Settle();  // the stand-in ends as a cancelled take
  EXPECT_EQ(mode->GetRecordDialog(), nullptr);
  // A cancelled take must not count as a change, or leaving the screen would offer to save an
  // untouched work.
  EXPECT_FALSE(pane->GetActivity()->IsModified());
  {
    // Writes fail with the no-space error during this one broadcast, so the record dialog must not
    // open.
    platform::ScopedWriteFailure full(0, ENOSPC);
    Say(TActivityMode::kRecord);
  }
  EXPECT_EQ(mode->GetRecordDialog(), nullptr);
  // An open message dialog holds the adult area back.
  EXPECT_FALSE(gAdultAreaAllowed);
}

TEST_F(KestoScreenTest, PaneRecordRoundTripsAndAnUnknownVersionIsNoted) {
  Open(true);
  FKestoPane* pane = Pane();
  Say(FKestoPane::kNewPage);
  auto* palette = dynamic_cast<FStickerPalettePosition*>(pane->GetStickerTools());
  ASSERT_NE(palette, nullptr);
  // Two different values, neither of them zero, so that a swapped or skipped field shows after
  // reading.
  palette->SetPalettePosition(3, 7);
  const XDirPath folder = app.GetTempFolder();
  XFileSystem::CreateDirectory(folder);
  {
    // The block closes the file before it is opened again for reading.
    TOutActFileStream out(folder, "work.kso", 0, 0, true);
    pane->Write(out);
  }
  // Both the palette's place and the pages are changed before reading, so the values checked below
  // can come only from the record.
  palette->SetPalettePosition(0, 0);
  Say(FKestoPane::kNewActivity);
  Settle();
  ASSERT_EQ(pane->GetActivity()->GetSceneCount(), 1);
  {
    TInActFileStream in(folder, "work.kso", true);
    pane->Read(in);
  }
  EXPECT_FALSE(pane->HasBadRecord());
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 2);
  EXPECT_EQ(palette->GetPaletteGroup(), 3);
  EXPECT_EQ(palette->GetPalettePage(), 7);
  std::string host;
  ASSERT_EQ(platform::ToHostPath(XFilePath(folder, "work.kso").c_str(), host), 0);
  ASSERT_TRUE(std::filesystem::exists(host));
  // Two u16 versions, the pane's and the activity's: no u32 stream version.
  std::string bytes;
  {
    std::ifstream file(host, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
  }
  ASSERT_GE(bytes.size(), 4u);
  // Two little-endian u16 values of 1. The length 4 is passed because the text holds zero bytes,
  // and a plain C string would end at the first one.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\1\0\1\0", 4));
  // Another version of the pane's record is noted and read on.
  bytes[0] = 2;
  {
    std::ofstream file(host, std::ios::binary | std::ios::trunc);
    file << bytes;
  }
  {
    TInActFileStream in(folder, "work.kso", true);
    pane->Read(in);
  }
  EXPECT_TRUE(pane->HasBadRecord());
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 2);
  // A truncated record leaves the open work alone.
  const auto size = std::filesystem::file_size(host);
  // The record ends with the palette's group and page, four bytes in all. Losing 3 of them makes
  // the read fail after the activity's own part, the latest point at which a half-read work could
  // wrongly replace the open one.
  std::filesystem::resize_file(host, size - 3);
  TActivity* before = pane->GetActivity();
  {
    TInActFileStream in(folder, "work.kso", true);
    EXPECT_ANY_THROW(pane->Read(in));
  }
  // The same object, not merely an equal one: the activity being read is separate and is dropped
  // when the read raises.
  EXPECT_EQ(pane->GetActivity(), before);
  EXPECT_EQ(pane->GetActivity()->GetSceneCount(), 2);
}

}  // namespace

namespace {

TEST_F(KestoScreenTest, AToolButtonClosesTheOldToolSetAndOpensTheNew) {
  Open(true);
  FKestoPane* pane = Pane();
  ASSERT_EQ(pane->GetCurrentToolSet(), pane->GetBackgroundTools());
  // The background tools come last because the screen opens with them; in this order each button
  // asks for a set other than the open one, so one close and one opening are due per round.
  const struct {
    uint32_t button, chosen;
    FToolSet* (FKestoPane::*tools)() const;
  } cases[] = {{FKestoPane::kStickerTool, FToolBar::kStickerToolChosen, &FKestoPane::GetStickerTools},
               {FKestoPane::kTextTool, FToolBar::kTextToolChosen, &FKestoPane::GetTextTools},
               {FKestoPane::kShapesTool, FToolBar::kShapesToolChosen, &FKestoPane::GetShapeTools},
               {FKestoPane::kBackgroundTool, FToolBar::kBackgroundToolChosen, &FKestoPane::GetBackgroundTools}};
  for (const auto& c : cases) {
    MessageLog log;
    Say(c.button);
    // The message only posts the switch, so the sets are compared after the posted commands have
    // run.
    Settle(2);
    EXPECT_EQ(pane->GetCurrentToolSet(), (pane->*c.tools)()) << c.button;
    EXPECT_EQ(log.Count(FToolSet::kClosed), 1) << c.button;
    EXPECT_EQ(log.Count(c.chosen), 1) << c.button;
    EXPECT_EQ(log.Count(FToolSet::kOpened), 1) << c.button;
  }
}

TEST_F(KestoScreenTest, APickedBackgroundGoesToThePageAndAShownOneStaysTheMessages) {
  Open(true);
  TScene* page = Pane()->GetActivity()->GetCurrentScene();
  ASSERT_NE(page, nullptr);
  {
    TBackgroundMsg shown(TBackgroundMsg::kShownId, std::make_unique<TBackground>(1900135));
    TActivityMsgDispatcher::Instance().Broadcast(shown, 1);
    EXPECT_TRUE(shown.OwnsBackground());  // freed with the message
    // A shown background is just announced; the page keeps its own.
    EXPECT_NE(page->GetBackground()->GetBackgroundId(), 1900135);
  }
  auto picked = std::make_unique<TBackground>(1900134);
  // Taken before the pointer is moved into the message, to prove below that the page holds this
  // very object and not a copy.
  TBackground* background = picked.get();
  TBackgroundMsg message(TBackgroundMsg::kPickedId, std::move(picked));
  TActivityMsgDispatcher::Instance().Broadcast(message, 1);
  EXPECT_FALSE(message.OwnsBackground());
  EXPECT_EQ(page->GetBackground(), background);
}

TEST_F(KestoScreenTest, TheSpellingBookOpensOnlyForAStickerWithAWord) {
  Open(true);
  // Static so that the hook can use it without a capture; it is set to 0 on its own line because a
  // static's initial value is given only once, even when the test is repeated.
  static int opened;
  opened = 0;
  FKestoParts::Get().spellingBook = [](FPane*, TSceneItem*) { ++opened; };
  Say(TActivityMode::kSpellingBook);
  EXPECT_EQ(opened, 0);  // nothing selected
  TScene* page = Pane()->GetActivity()->GetCurrentScene();
  auto* cat = new TSticker(600000);  // "cat", with its word
  page->AddItem(cat);
  page->SelectItem(cat);
  Say(TActivityMode::kSpellingBook);
  EXPECT_EQ(opened, 1);
}

TEST_F(KestoScreenTest, AMessageDialogHoldsTheScreenOpen) {
  Open(true);
  FKestoModule* module = FKestoModule::GetCurrent();
  ASSERT_TRUE(module->CanClose());
  Pane()->ShowMessage(FKestoPane::kNoRoomToSave);
  EXPECT_FALSE(module->CanClose());
}

}  // namespace

namespace {

// Raises when a page copy is told, as a page manager whose thumbnail meets
// a full disk would.
class FailOnCopy : public TActivityMsgListener {
 public:
  // Takes a callable rather than an exception object, so that each case can throw its own type.
  explicit FailOnCopy(std::function<void()> raise)
      : TActivityMsgListener(PSceneCopyMessage::kMask, 0), m_raise(std::move(raise)) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // The exception leaves through the broadcast into the pane's copy code, at a point where the
    // copy is already among the pages. Other messages under the mask pass untouched.
    if (message.GetId() == PSceneCopyMessage::kCopiedId) m_raise();
  }

 private:
  std::function<void()> m_raise;
};

TEST_F(KestoScreenTest, AFailedCopyIsTakenBackAndTheMessageSaysWhy) {
  Open(true);
  FKestoPane* pane = Pane();
  TActivity* activity = pane->GetActivity();
  TScene* original = activity->GetCurrentScene();
  // A full disk, a full directory and an unexpected end of file all give the text about room.
  // Another file error, or an exception that is not a file error at all, gives the general text.
  const struct {
    std::function<void()> raise;
    int32_t text;
  } cases[] = {
      {[] { throw CFileException(CFileException::diskFull); }, FKestoPane::kCopyFailedFull},
      {[] { throw CFileException(CFileException::directoryFull); }, FKestoPane::kCopyFailedFull},
      {[] { throw CFileException(CFileException::endOfFile); }, FKestoPane::kCopyFailedFull},
      {[] { throw CFileException(CFileException::accessDenied); }, FKestoPane::kCopyFailed},
      {[] { throw std::runtime_error("no memory"); }, FKestoPane::kCopyFailed},
  };
  for (const auto& c : cases) {
    FailOnCopy fail(c.raise);
    Say(FKestoPane::kCopyPage);
    EXPECT_EQ(activity->GetSceneCount(), 1) << c.text;
    // Taking the copy out is not enough: the page it was made from must be the current one again,
    // or the screen would be left on a page that is gone.
    EXPECT_EQ(activity->GetCurrentScene(), original) << c.text;
    auto* dialog = dynamic_cast<FMessageDialog*>(pane->GetMessageDialog());
    ASSERT_NE(dialog, nullptr) << c.text;
    EXPECT_EQ(dialog->GetTextId(), c.text);
  }
}

// A listener that closes the screen in place when it hears the id.
class CloseScreenOn : public TActivityMsgListener {
 public:
  CloseScreenOn(KestoApplication& app, uint32_t mask, std::function<bool(TActivityMessage&)> when)
      : TActivityMsgListener(mask, 0), m_app(app), m_when(std::move(when)) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // The flag is set before the switch because closing the screen can broadcast further messages,
    // and a second match would start the switch again from inside itself.
    if (fired || !m_when(message)) return;
    fired = true;
    // RunModuleSwitch acts at once, so the pane is destroyed while its own broadcast is still on
    // the stack. After such a broadcast the pane may not touch its members.
    m_app.RunModuleSwitch(KestoApplication::kMainMenu);
  }
  bool fired = false;

 private:
  KestoApplication& m_app;
  std::function<bool(TActivityMessage&)> m_when;
};

TEST_F(KestoScreenTest, AListenerClosingTheScreenAtAToolBarStateEndsThePanesWork) {
  // With printing off, UpdateToolBarPermissions has a state to send for the print button, and that
  // message sets off the first case.
  XPrefs::GetAppPrefs().SetBool(KestoPrefs::kVersion, KestoPrefs::kAllowPrinting, false);
  const struct {
    uint32_t button;
    std::function<void(FKestoPane*)> act;
  } cases[] = {
      {FKestoPane::kPrint, [](FKestoPane* pane) { pane->UpdateToolBarPermissions(); }},
      {FKestoPane::kStickerTool, [this](FKestoPane*) {
         Say(FKestoPane::kStickerTool);
         Settle(2);
       }},
  };
  for (const auto& c : cases) {
    Open(true);
    ASSERT_EQ(Current(), KestoApplication::kNewActivity);
    const uint32_t button = c.button;
    CloseScreenOn close(app, TToolBarMessage::kToolBarMask, [button](TActivityMessage& message) {
      auto* bar = dynamic_cast<TToolBarMessage*>(&message);
      // Looks at the first pair alone, so a case fires just when its button leads the message.
      return bar && !bar->GetPairs().empty() && bar->GetPairs()[0].buttonID == button;
    });
    // The pane may be gone when this returns, so the checks below ask the application and the
    // listener, not the pane.
    c.act(Pane());
    EXPECT_TRUE(close.fired) << button;
    EXPECT_EQ(Current(), KestoApplication::kMainMenu) << button;
  }
}

TEST_F(KestoScreenTest, TheScreenClosedDuringTheTourGivesTheCursorBack) {
  Open(true);
  Say(FKestoPane::kTour);
  ASSERT_TRUE(Pane()->IsTourRunning());
  // Closes the screen at once, with the tour still running, so the tour's own end cannot be what
  // gives the cursor back.
  app.RunModuleSwitch(KestoApplication::kMainMenu);
  // Runs on well after the close, so that anything the tour left behind would have its chance to
  // act on the closed screen.
  Settle(400);
  EXPECT_EQ(Current(), KestoApplication::kMainMenu);
  ASSERT_NE(GetAnimationCursor(), nullptr);
  EXPECT_TRUE(GetAnimationCursor()->IsActive());
}

}  // namespace

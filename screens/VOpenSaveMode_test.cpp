/*
 * Runs the open and save mode inside a live activity screen, with the real browser, files in a
 * temporary tree and scripted answers to the system's dialogs. A test sends commands or broadcasts
 * messages, calls Settle so that the screen can finish what it put off, and then looks at the
 * mode, the open activity, the message shown and the files. The activity parts, the Control flag
 * and the prompt's answer are global, so SetUp, TearDown or the test itself must put them back.
 */
#include "screens/VOpenSaveMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "activity/ActivityStart.h"
#include "activity/ActivityTesting.h"
#include "activity/FKestoModule.h"
#include "activity/FKestoPane.h"
#include "activity/FMessageDialog.h"
#include "activity/FToolBar.h"
#include "activity/TActivity.h"
#include "activity/TToolBar.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/panes/PaneTesting.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"
#include "screens/VActivityParts.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VTabMgr.h"
#include "screens/VTabPage.h"
#include "toolkit/T_TTFontData.h"

namespace {

namespace fs = std::filesystem;
using activity_testing::MessageLog;

// Lives outside the fixture because the function given to the parts captures nothing. While true,
// Open and Save go to the system's file dialog in place of the browser.
bool g_controlDown = false;

// The pane record of an activity of its own: a work saved elsewhere.
class OtherWork : public VWorkContent {
 public:
  // The page count tells works apart: the screen starts with one page, so a work of two or three
  // pages shows whether it took the open one's place.
  explicit OtherWork(int pages) {
    for (int i = 0; i < pages; ++i) activity.NewScene(FKestoPane::kNewPageBackground, false, false);
  }
  std::unique_ptr<XPixelMap> MakeWorkPicture() override { return std::make_unique<XPixelMap>(XSize(79, 70)); }
  void WriteWork(XOutStream& s) override { FKestoPane::WritePaneRecord(s, activity, 0, 0); }
  // These works are handed to WriteSavedWork and nothing else, so the reading side can stay empty.
  void ReadWork(TInActFileStream&) override {}
  void DetachSounds() override {}
  void OnSaveFailed() override {}
  TActivity activity;
};

// The tool-bar operations heard.
class BarLog : public TActivityMsgListener {
 public:
  // It hears messages from construction on, so it has to exist before the browser opens to catch
  // the set-up of the bar.
  BarLog() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  ~BarLog() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // One message can carry several operations. They are put into one flat list, so a test can ask
    // whether an operation came but not in which message.
    if (auto* bar = dynamic_cast<TToolBarMessage*>(&message))
      for (const auto& p : bar->GetPairs()) pairs.emplace_back(p.operation, p.buttonID);
  }
  bool Has(uint32_t operation, uint32_t button) const {
    for (const auto& p : pairs)
      if (p == std::make_pair(operation, button)) return true;
    return false;
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

// Starts the whole application on a new activity for each test and gives the tests short ways to
// talk to it. Pane() is looked up afresh at each call, and Mode() is null unless the screen is in
// the open or save mode, which is why tests assert it before using the browser.
class OpenSaveModeTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  void SetUp() override {
    g_controlDown = false;
    // The resource files are added before the application opens, so the screen finds its pictures
    // and texts when it is built.
    for (const char* name : {"Shared.vrk", "Interface.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      ASSERT_TRUE(fs::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    ForgetSavedWorkNames();
    FKestoParts& parts = FKestoParts::Get();
    // The whole set of parts is replaced here, so controlDown has to be set afterwards or it would
    // be overwritten.
    parts = VActivityParts();
    parts.controlDown = []() { return g_controlDown; };
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &activity_testing::MakeStandInMenu);
    KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &FKestoModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kOpenActivity, &FKestoModule::Make);
    app.HandleOpen();
    T_TTFontData::SetDataFolder(XDirPath((platform::FromHostPath(BRISKO_SAMPLE_DATA) + "\\").c_str()));
    // Set before the switch is posted, so that the module finds it when it starts.
    gStartNewActivity = true;
    ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kNewActivity));
    Settle();
    ASSERT_NE(Pane(), nullptr);
  }
  void TearDown() override {
    // The parts outlive the fixture; without this the next test would inherit the real browser and
    // the Control function.
    FKestoParts::Get() = FKestoParts::StandIns();
    T_TTFontData::SetDataFolder(XDirPath());
    ForgetSavedWorkNames();
  }
  FKestoPane* Pane() const { return CurrentKestoPane(); }
  VOpenSaveMode* Mode() const { return dynamic_cast<VOpenSaveMode*>(Pane()->GetMode()); }
  static void Say(uint32_t id) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, 0xFFFFFFFFu);
  }
  // The browser, without the prompt a changed work would ask first.
  void OpenBrowser(bool save) {
    // Goes straight to the pane. Broadcasting the command with Say would let a changed work bring
    // up the save prompt first.
    Pane()->HandleCommand(save ? FKestoPane::kSave : FKestoPane::kOpen, nullptr);
    ASSERT_NE(Mode(), nullptr);
  }
  void Select(int column, int row) {
    // The click lands 20 pixels inside the cell's top left corner, well away from its neighbours.
    const XRect cell = VTabPage::GetCellRect(column, row);
    Mode()->GetBrowser()->HandleMouseDown(panes_testing::MouseAt(cell.left + 20, cell.top + 20));
  }
  std::string WorkHost(const char* name) { return Host("Saved Works/Inbox/Guest/Saved Works/") + name; }
  // An empty answer stands for Cancel. Answers queue up, so a test can prepare several dialogs in
  // advance.
  void Choose(std::optional<std::string> host) { session.Host().AnswerFileDialog(std::move(host)); }
  // Gives 0 when no message is up, which lets the test tables use 0 for "nothing was told".
  int32_t MessageShown() const {
    auto* dialog = dynamic_cast<FMessageDialog*>(Pane()->GetMessageDialog());
    return dialog ? dialog->GetTextId() : 0;
  }
  static std::string Read(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> FilesIn(const std::string& host) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(host)) names.push_back(e.path().filename().string());
    // Directory order is not defined, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Both cases run on the same screen, one after the other, so the second also shows that the first
// browser left it usable. Each case has its own BarLog, which keeps the operations of one browser
// out of the checks on the other.
TEST_F(OpenSaveModeTest, EachBrowserSetsTheBarUpAndRestoresItWhenItEnds) {
  struct Case {
    bool save;
    uint32_t shown[2];
    uint32_t hidden;
    uint32_t leave;
  } cases[] = {{false, {VOpenSaveMode::kOpen, VOpenSaveMode::kLeaveOpen}, VOpenSaveMode::kSave, VOpenSaveMode::kLeaveOpen},
               {true, {VOpenSaveMode::kSave, VOpenSaveMode::kLeaveSave}, VOpenSaveMode::kOpen, VOpenSaveMode::kLeaveSave}};
  for (const Case& c : cases) {
    TActivity* work = Pane()->GetActivity();
    BarLog bar;
    OpenBrowser(c.save);
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kOpenSaveMode);
    ASSERT_NE(Mode()->GetBrowser(), nullptr);
    EXPECT_EQ(Mode()->GetBrowser()->IsSaveMode(), c.save);
    EXPECT_TRUE(bar.Has(TToolBarMessage::kHideAllStored, 0));
    for (uint32_t id : c.shown) EXPECT_TRUE(bar.Has(TToolBarMessage::kShowStored, id)) << id;
    EXPECT_FALSE(bar.Has(TToolBarMessage::kShowStored, c.hidden));
    // Open waits for a selection.
    EXPECT_EQ(bar.Has(TToolBarMessage::kDisableStored, VOpenSaveMode::kOpen), !c.save);
    // The mode's destructor sends this operation, so hearing it now would mean that the mode had
    // already ended.
    EXPECT_FALSE(bar.Has(TToolBarMessage::kRestoreEnabled, 0));
    // Leaving changes nothing: the same work, no file.
    Say(c.leave);
    Settle(2);
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
    EXPECT_TRUE(bar.Has(TToolBarMessage::kRestoreEnabled, 0));
    EXPECT_EQ(Pane()->GetActivity(), work);
    EXPECT_TRUE(FilesIn(Host("Saved Works/Inbox/Guest/Saved Works")).empty());
  }
}

// A browser whose picture cannot be read: the child is told and is back on
// the work with the whole tool bar, not left with two buttons that do nothing.
TEST_F(OpenSaveModeTest, ABrowserThatCannotBeMadeTellsTheChildAndGivesTheScreenBack) {
  // The failure happens inside the mode's constructor, which catches it, shows the text and
  // announces the leave message. The screen must cope with that announcement although the mode is
  // still being built.
  struct Case {
    bool save;
    int32_t picture;
    int32_t text;
  } cases[] = {{false, VTabMgr::kOpenPicture, VOpenSaveMode::kCannotOpenText},
               {true, VTabMgr::kSavePicture, VOpenSaveMode::kCannotSaveText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    TActivity* work = Pane()->GetActivity();
    auto* damaged = new kit::MemoryFetcher;
    // Twelve bytes of 0xFF under the browser's picture number take the place of the real picture.
    damaged->Add(XMakeResType("IMG "), c.picture, kit::Bytes(12, 0xFF));
    AddResourceFetcher(damaged);
    BarLog bar;
    EXPECT_NO_THROW(Pane()->HandleCommand(c.save ? FKestoPane::kSave : FKestoPane::kOpen, nullptr));
    Settle(2);
    // Removed before the next case, which damages the other browser's picture.
    RemoveResourceFetcher(damaged);
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
    EXPECT_TRUE(bar.Has(TToolBarMessage::kRestoreEnabled, 0));
    EXPECT_EQ(MessageShown(), c.text);
    EXPECT_EQ(Pane()->GetActivity(), work);
  }
}

TEST_F(OpenSaveModeTest, ThePageButtonsTurnTheCurrentTabsPages) {
  OtherWork other(1);
  // A page holds 4 * 3 = 12 works, so the thirteenth makes a second page to turn to.
  for (int i = 0; i < 13; ++i) WriteSavedWork(GetSavedWorkPath(("Work " + std::to_string(i)).c_str(), 0), other);
  OpenBrowser(false);
  VTabMgr& browser = *Mode()->GetBrowser();
  ASSERT_EQ(browser.GetCurrentPage().GetPage(), 0);
  Say(VOpenSaveMode::kNextPage);
  EXPECT_EQ(browser.GetCurrentPage().GetPage(), 1);
  Say(VOpenSaveMode::kPreviousPage);
  EXPECT_EQ(browser.GetCurrentPage().GetPage(), 0);
}

TEST_F(OpenSaveModeTest, OpeningAWorkReplacesTheOpenOneOnlyWhenItIsReadWhole) {
  struct Case {
    const char* name;
    // The broken work comes first: it must leave the one-page activity open, which the second case
    // asserts before it opens the whole one.
    int cut;  // bytes cut off the end of the file
    bool replaced;
  } cases[] = {{"Broken", 6, false}, {"Whole", 0, true}};
  for (const Case& c : cases) {
    OtherWork other(2);
    WriteSavedWork(GetSavedWorkPath(c.name, 0), other);
    if (c.cut) fs::resize_file(WorkHost(c.name), fs::file_size(WorkHost(c.name)) - c.cut);
    TActivity* work = Pane()->GetActivity();
    ASSERT_EQ(work->GetSceneCount(), 1);
    OpenBrowser(false);
    Select(0, 0);
    // Made after the browser is open, so it counts what the open itself announces.
    MessageLog log;
    Say(VOpenSaveMode::kOpen);
    // The pointers can be compared because the new activity is read while the old one still
    // exists, so the two cannot share an address.
    EXPECT_EQ(Pane()->GetActivity() != work, c.replaced) << c.name;
    // A work that breaks off is announced as not opened, and the child told.
    EXPECT_EQ(log.Count(VOpenSaveMode::kLeaveOpen), c.replaced ? 0 : 1) << c.name;
    EXPECT_EQ(MessageShown(), c.replaced ? 0 : VOpenSaveMode::kCannotOpenText) << c.name;
    Settle(2);
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode) << c.name;
    EXPECT_EQ(Pane()->GetActivity()->GetSceneCount(), c.replaced ? 2 : 1) << c.name;
    // With the file gone, the next case's work is again the first in the browser, where Select(0,
    // 0) expects it.
    fs::remove(WorkHost(c.name));
    // The message would otherwise still be up when the next case checks its own; deleting a null
    // pointer does nothing.
    delete Pane()->GetMessageDialog();
  }
}

// Ends the browser as soon as it says the work was not opened.
class EndsBrowser : public TActivityMsgListener {
 public:
  explicit EndsBrowser(FKestoPane* pane) : TActivityMsgListener(0xFFFFFFFFu, 0), m_pane(pane) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  ~EndsBrowser() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // Ends the mode in the middle of its own broadcast, so the mode's functions return into an
    // object that is gone. After announcing, they may touch locals but no members.
    if (message.GetId() == VOpenSaveMode::kLeaveOpen) m_pane->HandleCommand(FKestoPane::kBrowserLeaveOpen, nullptr);
  }

 private:
  FKestoPane* m_pane;
};

TEST_F(OpenSaveModeTest, ABrowserEndedWhileItTellsOfAFailedOpenTouchesNothingAfterwards) {
  OtherWork other(2);
  WriteSavedWork(GetSavedWorkPath("Broken", 0), other);
  fs::resize_file(WorkHost("Broken"), fs::file_size(WorkHost("Broken")) - 6);
  OpenBrowser(false);
  Select(0, 0);
  EndsBrowser ender(Pane());
  Say(VOpenSaveMode::kOpen);
  // Checked before Settle, because the listener ends the mode during the broadcast and not later.
  EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
  Settle(2);
  EXPECT_EQ(Pane()->GetActivity()->GetSceneCount(), 1);
}

TEST_F(OpenSaveModeTest, OpenWithNothingSelectedOpensNothingAndStillEnds) {
  OtherWork other(2);
  WriteSavedWork(GetSavedWorkPath("Boat", 0), other);
  TActivity* work = Pane()->GetActivity();
  OpenBrowser(false);
  MessageLog log;
  Say(VOpenSaveMode::kOpen);
  Settle(2);
  EXPECT_EQ(Pane()->GetActivity(), work);
  // Opening with no selection is not a failure: neither the leave message nor a text follows,
  // unlike with a broken work. The screen ends the mode on the open message itself.
  EXPECT_EQ(log.Count(VOpenSaveMode::kLeaveOpen), 0);
  EXPECT_EQ(MessageShown(), 0);
  EXPECT_NE(Pane()->GetCurrentModeID(), FMode::kOpenSaveMode);
}

TEST_F(OpenSaveModeTest, ASecondSaveClickQueuedDuringTheCommitIsDiscarded) {
  OpenBrowser(true);
  // A click made while the work is written, still queued.
  platform::PostMessage(view.handle, platform::WM_LBUTTONDOWN, 1, 0);
  Say(VOpenSaveMode::kSave);
  // Delivered anyway (it was broadcast before the flush): it finds the
  // save done.
  Say(VOpenSaveMode::kSave);
  // The queued click must be gone: the mode flushes mouse and key input once the commit is over.
  platform::Message m;
  EXPECT_FALSE(platform::PeekMessage(m, platform::kNoWindow, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONDOWN,
                                     platform::PM_REMOVE));
  Settle(2);
  // A second commit could have left another file; there is one, under the name the browser gave by
  // itself.
  EXPECT_EQ(FilesIn(Host("Saved Works/Inbox/Guest/Saved Works")), std::vector<std::string>{"Guest"});
}

// Leaving a changed work, the child chose to save it first; the disk then
// takes no byte of it.
TEST_F(OpenSaveModeTest, ASaveThatFailsBeforeLeavingTellsTheChildAndStays) {
  FKestoParts::Get().savePrompt = FKestoParts::StandIns().savePrompt;
  FKestoParts::SetStandInPromptAnswer(FKestoPane::kSaveFirst);
  // Marks the work as changed, so that the menu command asks about saving before it leaves.
  Say(TActivity::kModified);
  Say(FKestoPane::kMenu);
  Settle(2);
  ASSERT_NE(Mode(), nullptr);
  ASSERT_TRUE(Mode()->IsSave());
  {
    platform::ScopedReservationUnsupported untested;
    // No byte gets through, so the write fails at its start. Both guards end with the block,
    // before the screen carries on and shows its message.
    platform::ScopedWriteFailure full(0);
    Say(VOpenSaveMode::kSave);
  }
  Settle();
  // The trip to the menu must have been dropped, not merely delayed: the module is still the
  // activity, no action is pending, and the work still counts as changed.
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
  EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode);
  EXPECT_EQ(Pane()->GetPendingAction(), FKestoPane::kNone);
  EXPECT_EQ(MessageShown(), VKestoWork::kNoRoomText);
  EXPECT_TRUE(Pane()->GetActivity()->IsModified());
  // The answer is a static setting that outlasts the test, so it is put back.
  FKestoParts::SetStandInPromptAnswer(FKestoPane::kDoNotSave);
}

// The child chose to save before leaving, then did not save after all: the
// work must not be thrown away by the leave that waited.
TEST_F(OpenSaveModeTest, GoingBackFromASaveAskedForBeforeLeavingStaysOnTheWork) {
  OtherWork other(3);
  WriteSavedWork(XFilePath(platform::FromHostPath(Host("three pages.kso")).c_str()), other);
  struct Case {
    const char* what;
    uint32_t leave;
    bool control;  // the export dialog, cancelled, in place of the browser
  } cases[] = {{"menu, back", FKestoPane::kMenu, false},
               {"new work, back", FKestoPane::kNewActivity, false},
               {"import, export cancelled", FKestoPane::kOpen, true}};
  FKestoParts::Get().savePrompt = FKestoParts::StandIns().savePrompt;
  FKestoParts::SetStandInPromptAnswer(FKestoPane::kSaveFirst);
  for (const Case& c : cases) {
    TActivity* work = Pane()->GetActivity();
    Say(FKestoPane::kNewPage);
    ASSERT_TRUE(work->IsModified()) << c.what;
    const int pages = work->GetSceneCount();
    // The host's list of dialogs grows over all the cases, so each case compares with the count at
    // its start.
    const size_t dialogs = session.Host().FileDialogs().size();
    g_controlDown = c.control;
    if (c.control) {
      // Export: none chosen; the import that would follow takes another work.
      Choose(std::nullopt);
      // This answer should stay unused. If the import went ahead after the cancelled export, it
      // would take this file and replace the work.
      Choose(Host("three pages.kso"));
    }
    Say(c.leave);
    Settle(2);
    // With Control held there is no browser to leave: the cancelled export announces the leave
    // message itself.
    if (!c.control) {
      ASSERT_NE(Mode(), nullptr) << c.what;
      ASSERT_TRUE(Mode()->IsSave()) << c.what;
      Say(VOpenSaveMode::kLeaveSave);
    }
    Settle();
    EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity) << c.what;
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode) << c.what;
    EXPECT_EQ(Pane()->GetPendingAction(), FKestoPane::kNone) << c.what;
    EXPECT_EQ(Pane()->GetActivity(), work) << c.what;
    EXPECT_EQ(work->GetSceneCount(), pages) << c.what;
    EXPECT_TRUE(work->IsModified()) << c.what;
    // One more dialog in the Control case is the export's; a second would be the import that
    // should not have followed.
    EXPECT_EQ(session.Host().FileDialogs().size(), dialogs + (c.control ? 1 : 0)) << c.what;
    g_controlDown = false;
  }
  FKestoParts::SetStandInPromptAnswer(FKestoPane::kDoNotSave);
}

TEST_F(OpenSaveModeTest, ExportReplacesTheChosenFileAndAFailedWriteKeepsIt) {
  const std::string target = Host("exported.kso");
  struct Case {
    const char* what;
    bool fail;
  } cases[] = {{"written", false}, {"failed", true}};
  for (const Case& c : cases) {
    // Written anew for each case, so the failing export has known content to preserve.
    std::ofstream(target, std::ios::binary) << "old";
    Choose(target);
    session.Host().AnswerMessageBox(platform::IDYES);  // replace it
    g_controlDown = true;
    MessageLog log;
    {
      // The guards are optionals so that they are active in the failing case alone, yet still end
      // with the block.
      std::optional<platform::ScopedReservationUnsupported> untested;
      std::optional<platform::ScopedWriteFailure> full;
      if (c.fail) {
        untested.emplace();
        // The first 64 bytes succeed, so the export breaks off in the middle and not before it has
        // begun.
        full.emplace(64);
      }
      Say(FKestoPane::kSave);
      // Kept inside the block, so that the failure is still in force while the screen works on the
      // export.
      Settle(1);
    }
    EXPECT_EQ(log.Count(VOpenSaveMode::kSave), c.fail ? 0 : 1) << c.what;
    EXPECT_EQ(log.Count(VOpenSaveMode::kLeaveSave), c.fail ? 1 : 0) << c.what;
    const std::string bytes = Read(target);
    if (c.fail) {
      EXPECT_EQ(bytes, "old");
      // This is the general text, not the one for a full disk: a failed export write is reported
      // as kFailed, not kNoRoom.
      EXPECT_EQ(MessageShown(), VOpenSaveMode::kCannotSaveText);
    } else {
      EXPECT_TRUE(IsSavedWorkFile(XFilePath(platform::FromHostPath(target).c_str())));
    }
    // Nothing but the chosen file in its folder.
    for (const std::string& name : FilesIn(Host("")))
      EXPECT_EQ(name.find("tvlnTmpFile"), std::string::npos) << c.what << " " << name;
    Settle(2);
    EXPECT_EQ(Pane()->GetCurrentModeID(), FMode::kNewActivityMode) << c.what;
    delete Pane()->GetMessageDialog();
    g_controlDown = false;
  }
}

TEST_F(OpenSaveModeTest, TheExportsTemporaryNameSkipsTakenOnes) {
  const struct {
    std::vector<const char*> taken;
    const char* name;
  } cases[] = {{{}, "tvlnTmpFile00"},
               {{"tvlnTmpFile00"}, "tvlnTmpFile01"},
               {{"tvlnTmpFile00", "tvlnTmpFile01"}, "tvlnTmpFile02"}};
  fs::create_directories(Host("out"));
  const XDirPath dir((platform::FromHostPath(Host("out")) + "\\").c_str());
  for (const auto& c : cases) {
    // The files stay from case to case: the folder is empty at first, then holds 00, then 00 and
    // 01, and each time the next free number is expected.
    for (const char* name : c.taken) std::ofstream(Host("out/") + name) << "x";
    EXPECT_EQ(VTabMgr::MakeExportTempName(dir), XString(c.name));
  }
}

TEST_F(OpenSaveModeTest, ImportTakesASavedWorkFromAnywhereAndNothingElse) {
  OtherWork other(2);
  WriteSavedWork(XFilePath(platform::FromHostPath(Host("two pages.kso")).c_str()), other);
  std::ofstream(Host("letter.txt")) << "Dear grandma";
  // Cancelling and choosing a file that is no work both announce kLeaveOpen, but only the second
  // shows a text. The import that succeeds comes last, so the two before it still find the
  // one-page work.
  struct Case {
    std::optional<std::string> choice;
    bool replaced;
    int32_t message;
  } cases[] = {{std::nullopt, false, 0},
               {Host("letter.txt"), false, VOpenSaveMode::kCannotOpenText},
               {Host("two pages.kso"), true, 0}};
  for (const Case& c : cases) {
    TActivity* work = Pane()->GetActivity();
    Choose(c.choice);
    g_controlDown = true;
    MessageLog log;
    Say(FKestoPane::kOpen);
    Settle(1);
    EXPECT_EQ(Pane()->GetActivity() != work, c.replaced);
    EXPECT_EQ(log.Count(VOpenSaveMode::kOpen), c.replaced ? 1 : 0);
    EXPECT_EQ(log.Count(VOpenSaveMode::kLeaveOpen), c.replaced ? 0 : 1);
    EXPECT_EQ(MessageShown(), c.message);
    Settle(2);
    EXPECT_EQ(Pane()->GetActivity()->GetSceneCount(), c.replaced ? 2 : 1);
    EXPECT_NE(Pane()->GetCurrentModeID(), FMode::kOpenSaveMode);
    delete Pane()->GetMessageDialog();
  }
}

}  // namespace

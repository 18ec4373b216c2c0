/*
 * Checks opening and closing, the data cache, module switches, quitting, commands, idlers, timers
 * and message boxes against a fixture with scripted modules. A test describes its modules by id in
 * app.modules, opens the application and switches; a posted switch does nothing until the
 * callbacks are drained, which the Switch helper does. The log shows the order of events, backEnd
 * counts posted and sent exits and keeps the exceptions, and app.messages keeps the texts shown.
 * Switching tests call HandleOpen first, because it installs the poster.
 */
#include "framework/app/XApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/kit/VrkWriter.h"
#include "framework/app/AppTesting.h"
#include "framework/app/XIdler.h"
#include "framework/app/XMediaServices.h"
#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XCursor.h"
#include "framework/core/XErrorBox.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XTimer.h"
#include "framework/graphics/XColorsInitter.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/TMediaCenter.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

namespace {

using apptest::Log;

class AppTest : public apptest::AppFixtureBase, public ::testing::Test {
 protected:
  // A host file below the temporary folder.
  std::string Host(const std::string& relative) const { return temp.HostPath() + "/" + relative; }
  void Write(const std::string& relative, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // application looks at it.
    std::ofstream(Host(relative)) << text;
  }
  bool Exists(const std::string& relative) const { return std::ifstream(Host(relative)).good(); }
  void Switch(uint32_t id) {
    // A failed assertion here leaves only this helper, not the calling test, so tests check the
    // current module themselves before using it.
    ASSERT_TRUE(app.PostModuleSwitch(id));
    DrainPostedCallbacks();
  }
  const auto& Boxes() { return session.Host().MessageBoxes(); }
};

TEST_F(AppTest, OpenSetsUpTheServicesAndCloseTakesThemDown) {
  app.HandleOpen();
  EXPECT_EQ(XApplication::GetApplication(), &app);
  EXPECT_EQ(XCmdTarget::GetFocus(), &app);
  EXPECT_EQ(app.GetAppFolder(), GetApplicationDirectory());
  ASSERT_NE(XScanMgr::Get(), nullptr);
  EXPECT_TRUE(XScanMgr::Get()->IsStopped());
  EXPECT_TRUE(XIsImageTypeRegistered(XPcxResource::kType));
  EXPECT_TRUE(XIsImageTypeRegistered(XGcdImageResource::kType));
  EXPECT_TRUE(IsColorsInitterRegistered(XVrkColorsInitter::kType));
  EXPECT_NE(XMainThreadPoster::Installed(), nullptr);
  EXPECT_NE(XGetResourceMessageHook(), nullptr);
  // The cast holds because no other sound side was installed in this test. The reference is used
  // again after the close to see the pool gone.
  auto& silent = static_cast<ZSilentMedia&>(XMediaServices::Get());
  EXPECT_EQ(silent.GetStaticNumChannels(), 8);
  EXPECT_EQ(silent.GetPoolSize(), 4);
  // Compares the whole log, so a stray OnClose during the opening would fail too.
  EXPECT_EQ(log, (Log{"app.OnOpen"}));

  app.HandleClose();
  EXPECT_EQ(XApplication::GetApplication(), nullptr);
  EXPECT_EQ(XScanMgr::Get(), nullptr);
  // The application has no supervisor, so giving up the focus leaves none.
  EXPECT_EQ(XCmdTarget::GetFocus(), nullptr);
  EXPECT_EQ(silent.GetPoolSize(), 0);
  EXPECT_EQ(XMainThreadPoster::Installed(), nullptr);
  EXPECT_EQ(XGetResourceMessageHook(), nullptr);
}

// A sound side without a device.
class NoDevice : public ZSilentMedia {
 public:
  // The exception type matters: InitSoundChannels falls back to silence for this one only.
  void SetStaticNumChannels(int32_t) override { throw CUserException(); }
  // Answers false so that a true after the opening proves the side was replaced.
  bool IsSilent() const override { return false; }
};

TEST_F(AppTest, WithoutASoundDeviceTheApplicationOpensSilent) {
  NoDevice none;
  XMediaServices::Install(&none);
  app.HandleOpen();
  EXPECT_TRUE(XMediaServices::Get().IsSilent());
  // The channel count is set a second time, on the silent side, after the first attempt threw.
  EXPECT_EQ(static_cast<ZSilentMedia&>(XMediaServices::Get()).GetStaticNumChannels(), 8);
}

TEST_F(AppTest, TheSharedContainerIsOpenedFromTheApplicationFolder) {
  kit::VrkWriter writer;
  writer.Add(XMakeResType("TEST"), 1, {1, 2, 3});
  writer.WriteFile(Host("Shared.vrk"));
  // A bare name: the application joins it to its own folder, which here has to be the temporary
  // folder.
  app.sharedFile = "Shared.vrk";
  app.HandleOpen();
  EXPECT_EQ(CountResourceFetchers(), 1);
  EXPECT_TRUE(ResourceExists(XMakeResType("TEST"), 1));
  app.HandleClose();
  EXPECT_EQ(CountResourceFetchers(), 0);
}

TEST_F(AppTest, AFailedOpenClosesWhatItOpenedAndThrows) {
  // No such file is written, so creating the fetcher throws in the middle of the opening.
  app.sharedFile = "Missing.vrk";
  EXPECT_THROW(app.HandleOpen(), CFileException);
  EXPECT_EQ(XApplication::GetApplication(), nullptr);
  EXPECT_EQ(XScanMgr::Get(), nullptr);
  // The container is opened before OnOpen, so only the close appears in the log.
  EXPECT_EQ(log, (Log{"app.OnClose"}));
}

TEST_F(AppTest, ANetworkCacheStartsEmptyAndGetsTheModuleList) {
  XFileSystem::CreateDirectory(XDirPath((temp / "Source").c_str()));
  Write("Source/ModRList", "<qmz module=\"Module7\" files=\"a.vrk\">\n");
  // Also makes the Cache folder exist beforehand, so the opening empties it instead of creating
  // it.
  XFileSystem::CreateDirectory(XDirPath((temp / "Cache\\Keep").c_str()));
  Write("Cache/old.vrk", "old");
  Write("Cache/Keep/inside", "kept");
  // Only the source is set; the cache folder falls to the default below the application folder.
  app.SetSourceFolder(XDirPath((temp / "Source").c_str()));
  app.HandleOpen();
  EXPECT_TRUE(XIsSameFolder(app.GetCacheFolder(), XDirPath((temp / "Cache").c_str())));
  EXPECT_FALSE(Exists("Cache/old.vrk"));
  EXPECT_TRUE(Exists("Cache/Keep/inside")) << "sub-folders are not touched";
  // Shows the order of the steps: the cache is emptied first and the list copied in afterwards.
  EXPECT_TRUE(Exists("Cache/ModRList"));
  app.HandleClose();
  EXPECT_FALSE(Exists("Cache/ModRList")) << "the close empties it again";
  EXPECT_TRUE(Exists("Source/ModRList"));
}

TEST_F(AppTest, ACacheThatIsTheSourceOrTheApplicationFolderIsNeverEmptied) {
  XFileSystem::CreateDirectory(XDirPath((temp / "Data").c_str()));
  Write("Data/MainMenu.vrk", "precious");
  Write("Prefs.ini", "[General]");
  app.SetSourceFolder(XDirPath((temp / "Data").c_str()));
  // The source folder again, in other letter case and with a trailing backslash. A plain text
  // comparison would take it for a different folder and delete the container.
  app.SetCacheFolder(XDirPath((temp / "DATA\\").c_str()));
  app.HandleOpen();
  app.HandleClose();
  EXPECT_TRUE(Exists("Data/MainMenu.vrk"));
  // Second round: the cache is now the application folder, which differs from the source, so the
  // other guard has to hold.
  app.SetCacheFolder(GetApplicationDirectory());
  app.HandleOpen();
  app.HandleClose();
  EXPECT_TRUE(Exists("Prefs.ini"));
}

TEST_F(AppTest, AMissingSourceFolderMeansNoCache) {
  app.SetSourceFolder(XDirPath((temp / "Nowhere").c_str()));
  app.HandleOpen();
  // A source that does not exist is forgotten, and the set-up returns before it names or creates a
  // cache.
  EXPECT_EQ(app.GetSourceFolder().length(), 0u);
  EXPECT_EQ(app.GetCacheFolder().length(), 0u);
  EXPECT_FALSE(XFileSystem::DirectoryExists(XDirPath((temp / "Cache").c_str())));
}

// Switching

TEST_F(AppTest, SwitchesClosePreviousModulesAndEndWithTheArrowShown) {
  app.modules[1] = {};
  app.modules[2] = {};
  app.HandleOpen();
  log.clear();
  // Two hides lower the display count by two, so a single show would not bring the cursor back.
  platform::ShowCursor(false);
  platform::ShowCursor(false);
  // Both switches are queued before either runs, so module 1 is opened and then closed again
  // within one drain.
  app.PostModuleSwitch(1);
  app.PostModuleSwitch(2);
  DrainPostedCallbacks();
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), 2u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.close"), 1);
  // The old module must be deleted before the new one is created; two modules never share the
  // window.
  EXPECT_LT(std::find(log.begin(), log.end(), "1.deleted") - log.begin(),
            std::find(log.begin(), log.end(), "create 2") - log.begin());
  // ShowCursor answers the count after its own step, so 1 here means 0 before.
  EXPECT_EQ(platform::ShowCursor(true), 1) << "the count was exactly 0";
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID);
}

TEST_F(AppTest, SequencesStartedWithoutALayerPlayOnTheCurrentModules) {
  app.modules[1] = {};
  app.HandleOpen();
  // Without a current module there is no layer to fall back on.
  EXPECT_EQ(TMediaCenter::LayerFor(nullptr), nullptr);
  Switch(1);
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  XAnimationLayer* layer = XApplication::GetCurrentModule()->GetAnimationLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(TMediaCenter::LayerFor(nullptr), layer);
  app.HandleClose();
  // The close has removed the layer source as well as the module.
  EXPECT_EQ(TMediaCenter::LayerFor(nullptr), nullptr);
}

TEST_F(AppTest, AModuleThatRefusesToCloseKeepsTheScreen) {
  app.modules[1].canClose = false;
  app.modules[2] = {};
  app.HandleOpen();
  Switch(1);
  // The refusal comes at the post, so nothing is queued and the drain that follows answers false.
  EXPECT_FALSE(app.PostModuleSwitch(2));
  EXPECT_FALSE(DrainPostedCallbacks());
  // The exit command counts as handled, but nothing quits.
  EXPECT_TRUE(app.DispatchCommand(XApplication::kExitCommand, nullptr));
  EXPECT_EQ(backEnd.posts, 0);
}

TEST_F(AppTest, ASwitchAskedWhileQuittingIsRefused) {
  app.modules[1] = {};
  app.HandleOpen();
  // Marks the application as quitting and posts the exit; nothing here delivers it, so the flag
  // stays set.
  app.Quit();
  EXPECT_EQ(backEnd.posts, 1);
  EXPECT_FALSE(app.PostModuleSwitch(1)) << "it would be dropped";
  EXPECT_FALSE(DrainPostedCallbacks());
  EXPECT_TRUE(app.ConfirmQuit()) << "no module: the close goes ahead";
  EXPECT_TRUE(app.IsQuitting());
}

TEST_F(AppTest, AnExitTheWindowRefusesLeavesTheApplicationAsItWas) {
  app.modules[1].canClose = false;
  app.HandleOpen();
  Switch(1);
  // QuitNow does not ask the module, so the flag goes up even though module 1 refuses to close.
  app.QuitNow();
  EXPECT_TRUE(app.IsQuitting());
  // The main window's close asks, and the module says no: switches are no
  // longer dropped as if the program were ending.
  EXPECT_FALSE(app.ConfirmQuit());
  EXPECT_FALSE(app.IsQuitting());
  // The same again for the posted exit: a refusal must clear the flag whichever way the quit
  // began.
  app.Quit();
  EXPECT_FALSE(app.ConfirmQuit());
  EXPECT_FALSE(app.IsQuitting());
}

TEST_F(AppTest, AnUnknownModuleSwitchesBackAndReportsTheFailure) {
  app.modules[1] = {};
  app.HandleOpen();
  Switch(1);
  // Accepted, because an id is only looked up when the switch runs.
  ASSERT_TRUE(app.PostModuleSwitch(99));
  DrainPostedCallbacks();  // the failed switch, then the switch back
  // RunModuleSwitch throws this when OnCreateModule answers null, and the callback exception hook
  // brings it to the back-end.
  EXPECT_EQ(backEnd.exceptions, (std::vector<std::string>{"CNotSupportedException"}));
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), 1u);
  // The first module 1 was deleted before 99 was tried, so coming back needs a second one.
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.made"), 2) << "a new module 1";
  EXPECT_EQ(backEnd.sends, 0);
}

TEST_F(AppTest, ACopyFailureIsToldAndThePreviousScreenComesBack) {
  app.modules[1] = {};
  // 13 is the cause that CopyFailureMessage words as a full disk.
  app.modules[2].netCacheCause = 13;
  app.HandleOpen();
  Switch(1);
  Switch(2);
  EXPECT_EQ(app.messages, (std::vector<std::string>{"Could not open the module because the disk is full."}));
  ASSERT_FALSE(Boxes().empty());
  // The caption is the application's title string, loaded by ShowMessage.
  EXPECT_EQ(Boxes().back().caption, "Vindrel Pelmora");
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), 1u);
  EXPECT_NE(std::find(log.begin(), log.end(), "2.deleted"), log.end());
  EXPECT_EQ(backEnd.sends, 0);
  EXPECT_TRUE(backEnd.exceptions.empty()) << "the copy failure ends in the switch";
}

TEST_F(AppTest, ACopyFailureOfTheFirstModuleEndsTheProgramAfterTheMessage) {
  // With no previous module there is nowhere to go back to, so the message is followed by a quit.
  app.modules[1].netCacheCause = XNetCacheException::kOtherFailure;
  app.HandleOpen();
  Switch(1);
  EXPECT_EQ(app.messages, (std::vector<std::string>{
                              "Could not open the module because  there was an error copying data files from "
                              "the network."}));
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  // Counted as a send, not a post: this path uses QuitNow.
  EXPECT_EQ(backEnd.sends, 1);
  EXPECT_TRUE(app.IsQuitting());
}

TEST_F(AppTest, ADamagedContainerIsNamedWithItsReasonAndThePreviousScreenComesBack) {
  // At 100 bytes the file is long enough to get past the check for one that ends before byte 92,
  // so it is refused for its content.
  std::ofstream(Host("Bad.vrk"), std::ios::binary) << std::string(100, 'Z');
  app.modules[1] = {};
  app.modules[2].files = {(temp / "Bad.vrk")};
  app.HandleOpen();
  Switch(1);
  Switch(2);
  const std::string said = "\"" + (temp / "Bad.vrk") + "\" cannot be read: it is not a resource container.";
  // The whole message is compared, path and reason included, because the user sees just this text.
  EXPECT_EQ(app.messages, (std::vector<std::string>{said}));
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), 1u);
  // The switch back was posted, so no exit is sent.
  EXPECT_EQ(backEnd.sends, 0);
}

TEST_F(AppTest, ADamagedContainerOfTheFirstScreenEndsTheProgramAsAFailure) {
  // Writes nothing but creates the file, so the container is found and turns out too short.
  std::ofstream(Host("Bad.vrk"), std::ios::binary) << "";
  app.modules[1].files = {(temp / "Bad.vrk")};
  app.HandleOpen();
  Switch(1);
  ASSERT_EQ(app.messages.size(), 1u);
  EXPECT_NE(app.messages[0].find("Bad.vrk\" cannot be read: it ends before byte 92."), std::string::npos);
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(backEnd.sends, 1);
  // ReportOpenFailure notes the failed end before it quits; a plain quit does not.
  EXPECT_TRUE(platform::EndsOnFailure());
}

TEST_F(AppTest, AnyOtherOpenFailureEndsTheProgramAndNoSwitchRunsAfterIt) {
  app.modules[1] = {};
  // This exception leaves no failure text in the module, so DoSwitchModule takes its last path:
  // quit without a message and throw on.
  app.modules[2].throwInOnOpen = true;
  app.HandleOpen();
  Switch(1);
  // Emptied so that a "1.made" found later could only come from the switch back.
  log.clear();
  Switch(2);  // posts the switch back to 1, which the quit drops
  EXPECT_EQ(backEnd.sends, 1);
  EXPECT_EQ(backEnd.exceptions, (std::vector<std::string>{"CResourceException"}));
  // Neither the failed module nor the previous one is left as current.
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.made"), 0);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_NE(std::find(log.begin(), log.end(), "2.close"), log.end()) << "the module closed what it opened";
}

TEST_F(AppTest, AModuleThatCannotOpenIsDeletedAndNoModuleIsCurrent) {
  // The module is created but never opened; DoSwitchModule deletes it without reporting a failure.
  app.modules[1].canOpen = false;
  app.HandleOpen();
  Switch(1);
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(log.back(), "1.deleted");
  EXPECT_EQ(window->GetSupervisor(), nullptr) << "the window forgets a deleted module";
}

TEST_F(AppTest, ASwitchWithoutAViewIsDropped) {
  app.modules[1] = {};
  app.HandleOpen();
  // Kept so the fixture gets its window back at the end; the drop must come from the missing view
  // alone.
  XWindow* kept = window;
  backEnd.SetActiveWindow(nullptr);
  Switch(1);
  EXPECT_EQ(XApplication::GetCurrentModule(), nullptr);
  backEnd.SetActiveWindow(kept);
}

TEST_F(AppTest, TheApplicationCloseDeletesTheModuleAndItsWindow) {
  app.modules[1] = {};
  app.HandleOpen();
  Switch(1);
  app.HandleClose();
  // The window is deleted along with the module, and the back-end no longer offers it.
  EXPECT_EQ(backEnd.GetActiveWindow(), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "1.deleted"), log.end());
}

// Commands, idling, timers and messages

class Edit : public XUndoableCommand {
 public:
  explicit Edit(Log& log) : m_log(log) {}
  void Do() override {}
  void Undo() override { m_log.push_back("undo"); }
  void Redo() override { m_log.push_back("redo"); }

 private:
  Log& m_log;
};

TEST_F(AppTest, WithTheDefaultLimitUndoTogglesAndEmptyListsDoNothing) {
  app.HandleOpen();
  log.clear();
  // True means the command was recognised, not that anything was undone.
  EXPECT_TRUE(app.DispatchCommand(XApplication::kUndoCommand, nullptr));
  EXPECT_TRUE(app.DispatchCommand(XApplication::kRedoCommand, nullptr));
  EXPECT_TRUE(log.empty());
  XCommandHistory::Get().Add(new Edit(log));
  app.DispatchCommand(XApplication::kUndoCommand, nullptr);
  app.DispatchCommand(XApplication::kUndoCommand, nullptr);
  app.DispatchCommand(XApplication::kUndoCommand, nullptr);
  app.DispatchCommand(XApplication::kRedoCommand, nullptr);
  // The second undo command finds nothing left to undo and redoes instead. The third undoes again,
  // and the redo command then redoes.
  EXPECT_EQ(log, (Log{"undo", "redo", "undo", "redo"}));
  // An id the application does not know is left unhandled.
  EXPECT_FALSE(app.DispatchCommand(12345, nullptr));
  EXPECT_TRUE(app.DispatchCommand(XApplication::kExitCommand, nullptr));
  EXPECT_EQ(backEnd.posts, 1) << "no module: the quit is posted";
}

class Idler : public XIdler {
 public:
  Idler(const char* name, Log& log, bool suspended = false) : XIdler(suspended), m_name(name), m_log(log) {}
  void Idle() override { m_log.push_back(m_name + ".idle"); }
  void BeginIdle() override { m_log.push_back(m_name + ".begin"); }
  void EndIdle() override { m_log.push_back(m_name + ".end"); }

 private:
  std::string m_name;
  Log& m_log;
};

TEST_F(AppTest, IdlersAreCalledInOrderUnlessSuspended) {
  app.Idle();  // none yet: nothing happens
  {
    // Created in this order, with b suspended from the start. The inner scope destroys all three
    // before the final count.
    Idler a("a", log), b("b", log, true), c("c", log);
    app.BeginIdle();
    app.Idle();
    // Swapping which idler is suspended shows that the state is read at each call: b now takes its
    // place before c, and a is passed over.
    b.Resume();
    a.Suspend();
    app.EndIdle();
    // Suspended idlers still count.
    EXPECT_EQ(XIdler::GetIdlerCount(), 3);
  }
  EXPECT_EQ(log, (Log{"a.begin", "c.begin", "a.idle", "c.idle", "b.end", "c.end"}));
  EXPECT_EQ(XIdler::GetIdlerCount(), 0);
}

class Tick : public XTimer {
 public:
  Tick() : XTimer(10, false) {}
  void OnTime() override { ++fired; }
  int fired = 0;
};

TEST_F(AppTest, RunTimersRunsTheTimerManagers) {
  Tick tick;
  // Goes past the timer's 10, and one pass then fires it once, although 20 would cover the
  // interval twice.
  session.Clock().Advance(20);
  app.RunTimers();
  EXPECT_EQ(tick.fired, 1);
}

TEST_F(AppTest, MessagesAndErrorBoxesShowWithTheTitle) {
  app.HandleOpen();
  // Calls the hook as installed, so this also checks that the application set it.
  XGetResourceMessageHook()("Unable to find or load a resource!");
  XShowErrorBox("A file path is too long");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Unable to find or load a resource!");
  EXPECT_EQ(Boxes()[0].caption, "Vindrel Pelmora");
  // Only the error box carries the icon; resource messages go through ShowMessage with a plain OK
  // box.
  EXPECT_EQ(Boxes()[1].type, platform::MB_OK | platform::MB_ICONERROR);
  app.HandleClose();
  // HandleClose has taken the handler away, so the number of boxes must stay at two.
  XShowErrorBox("after the close: traced only");
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace

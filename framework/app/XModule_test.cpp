/*
 * Drives module screens through opening, appearing, recolouring and closing, and checks what each
 * step leaves on the window, the focus, the palette and the fetcher chain. Most tests describe a
 * module in app.modules and switch to it; others build a module directly so that they can call one
 * step or catch its exception. Hooks and palette changes write to one shared log, so their order
 * can be compared. The network tests restart the application with a source folder, so files come
 * through the cache.
 */
#include "framework/app/XModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/VrkWriter.h"
#include "framework/app/AppTesting.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFileListCopier.h"
#include "framework/core/XFileListCopyProgress.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XModuleCopyProgress.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStringMap.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/media/XSprite.h"
#include "framework/media/XSpriteRef.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

namespace {

using apptest::Log;
using apptest::ModuleScript;
using apptest::TestModule;

class ModuleTest : public apptest::AppFixtureBase, public ::testing::Test {
 protected:
  ModuleTest() {
    // The application is opened for every test, and the log is then emptied so that a test sees
    // only its own entries.
    app.HandleOpen();
    log.clear();
  }
  std::string Host(const std::string& relative) const { return temp.HostPath() + "/" + relative; }
  // Writes a real container with a single one-byte resource, so opening it succeeds and the
  // resource can be looked up by its id.
  void Container(const std::string& relative, XResId id) const {
    kit::VrkWriter writer;
    writer.Add(XMakeResType("TEST"), id, {1});
    writer.WriteFile(Host(relative));
  }
  // The switch is only posted, so the callbacks must be drained before the module is current. A
  // failed assertion here leaves this helper, not the calling test.
  void Switch(uint32_t id) {
    ASSERT_TRUE(app.PostModuleSwitch(id));
    DrainPostedCallbacks();
  }
  int CountTagged(uint32_t tag) {
    int n = 0;
    for (int32_t i = 0; i < CountResourceFetchers(); ++i) n += GetResourceFetcher(i)->GetTag() == tag;
    return n;
  }
  // Palette changes shown meanwhile: a fade shows about a hundred.
  size_t PaletteShows() { return session.Host().PaletteLog().size(); }
};

TEST_F(ModuleTest, AScriptedOpenRunsTheHooksInOrder) {
  app.modules[1] = {};
  backEnd.SetPalette(nullptr, 0, true);  // the palette of an earlier screen
  session.Host().ClearPaletteLog();
  log.clear();
  Switch(1);
  // The whole log is compared, so an extra, missing or reordered hook fails the test. The black
  // palette has to come after OnPreAppearance and before the colours the screen fades to.
  EXPECT_EQ(log, (Log{"create 1", "1.made", "1.open", "1.files", "1.resources", "1.colours",
                      "palette colours", "palette colours", "1.root pane", "1.OnOpen focused wait",
                      "1.OnPreAppearance", "palette black", "palette colours", "1.OnPostAppearance"}));
  auto* module = dynamic_cast<TestModule*>(XApplication::GetCurrentModule());
  ASSERT_NE(module, nullptr);
  // The layer stack: background under static under animation, the root's content.
  ASSERT_NE(module->GetAnimationLayer(), nullptr);
  EXPECT_EQ(module->rootPane->GetContentLayer(), static_cast<XBufferedLayer*>(module->GetAnimationLayer()));
  // Walks the stack from the top down: animation, then static, then background.
  EXPECT_EQ(module->GetAnimationLayer()->GetLowerLayer(), module->GetStaticLayer());
  EXPECT_EQ(module->GetStaticLayer()->GetLowerLayer(), module->GetBackgroundLayer());
  EXPECT_EQ(GetLayerPane(module->GetAnimationLayer()), module->rootPane);
  EXPECT_TRUE(module->IsOpen());
  EXPECT_EQ(window->GetTopPane(), module->GetTopPane());
  EXPECT_EQ(module->GetTopPane()->GetFrame(), XRect(0, 0, 640, 480));
  EXPECT_EQ(window->GetSupervisor(), module);
  EXPECT_EQ(XScanMgr::Get()->GetPointerWindow(), window);
  EXPECT_GT(PaletteShows(), 100u) << "the screen faded in from black";
  // Entries take three bytes each, so index 3 * 10 = 30 is the first component of colour 10.
  EXPECT_EQ(backEnd.palettes.back()[3 * 10], 200) << "the module's colours stay";
  EXPECT_EQ(backEnd.viewSizes, (std::vector<XSize>{XSize(640, 480)}));
}

TEST_F(ModuleTest, TheFirstScreenHasNoPaletteToFadeAndAppearsAtOnce) {
  app.modules[1] = {};
  Switch(1);
  // A fade would show about a hundred palettes, so fewer than 20 means that none ran.
  EXPECT_LT(PaletteShows(), 20u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.OnInitialAppearance"), 0);
}

TEST_F(ModuleTest, AnIdleScreenCostsNoBlits) {
  app.modules[1] = {};
  Switch(1);
  XModule* module = app.GetCurrentModule();
  ASSERT_NE(module, nullptr);
  // Simulates 50 ticks of 20 ms, one second in all, running the timers and then emptying the
  // message queue at each tick.
  auto pump = [&] {
    for (int tick = 0; tick < 50; ++tick) {
      session.Clock().Advance(20);
      app.RunTimers();
      platform::Message m;
      while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE))
        platform::DispatchMessage(m);
    }
  };
  pump();  // whatever the opening left to show
  const int presents = session.Host().PresentCount();
  // A full second with nothing changed must leave the count where the first pump put it.
  pump();
  EXPECT_EQ(session.Host().PresentCount(), presents);
  // A change is shown, once.
  module->GetAnimationLayer()->InvalidateRect(XRect(1, 1, 9, 9));
  // One damaged rectangle gives one present over all 50 ticks; the pump after it shows that the
  // damage does not stay pending.
  pump();
  EXPECT_EQ(session.Host().PresentCount(), presents + 1);
  ASSERT_FALSE(session.Host().LastPresented().empty());
  pump();
  EXPECT_EQ(session.Host().PresentCount(), presents + 1);
}

TEST_F(ModuleTest, WithoutFadeTheInitialAppearanceRunsUnderBlack) {
  app.modules[1].fadeIn = false;
  backEnd.SetPalette(nullptr, 0, true);
  session.Host().ClearPaletteLog();
  // Cleared after the palette is set up, so the search below can only find a black palette that
  // the switch itself applied.
  log.clear();
  Switch(1);
  const auto black = std::find(log.begin(), log.end(), "palette black");
  ASSERT_NE(black, log.end());
  // The hook must fall between the black palette and the colours, so that what it draws is not
  // seen until the colours arrive.
  EXPECT_EQ(*(black + 1), "1.OnInitialAppearance");
  EXPECT_EQ(*(black + 2), "palette colours");
  EXPECT_LT(PaletteShows(), 20u);
}

TEST_F(ModuleTest, WithoutAPaletteDisplayNeitherTheFadeNorTheInitialAppearanceRuns) {
  app.modules[1] = {};
  backEnd.SetPalette(nullptr, 0, true);
  // A palette exists and fading is left on, so the display's lack of palette support is the only
  // thing that can stop the fade.
  backEnd.paletteDisplay = false;
  session.Host().ClearPaletteLog();
  Switch(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.OnInitialAppearance"), 0);
  EXPECT_LT(PaletteShows(), 20u);
  EXPECT_EQ(backEnd.palettes.back()[3 * 10], 200);
}

TEST_F(ModuleTest, AFailedOpenClosesWhatItOpened) {
  ModuleScript failing;
  failing.throwInOnOpen = true;
  // Built directly instead of through a switch, so the exception reaches the test and the module
  // can still be examined afterwards.
  TestModule module(window, 3, log, failing);
  EXPECT_THROW(module.HandleOpen(), CResourceException);
  EXPECT_NE(std::find(log.begin(), log.end(), "3.close"), log.end());
  EXPECT_EQ(window->GetTopPane(), nullptr);
  EXPECT_EQ(module.GetColorTable(), nullptr);
  EXPECT_FALSE(module.IsOpen());
  EXPECT_EQ(XCmdTarget::GetFocus(), &app);
}

TEST_F(ModuleTest, TheNameIsTheMappedModuleNameWithTheId) {
  // With no map installed the name falls back to the logical name itself, with the id in place of
  // its \"#\".
  EXPECT_EQ(XModule::MakeModuleName(700001), "Module700001");
  static const char kMap[] = "\"Module#\" \"Screen #, not #\"";
  static const char kPlain[] = "\"Module#\" \"MainScreen\"";
  // The length leaves out the terminating null that sizeof counts.
  const XStringMapResource maps[] = {{kLogicalNameMap, kMap, sizeof kMap - 1}};
  SetStringMapResources(maps, 1);
  // Only the first \"#\" takes the id: \"Screen #, not #\" with 42 gives \"Screen 42, not #\".
  EXPECT_EQ(XModule::MakeModuleName(42), "Screen 42, not #");
  const XStringMapResource plain[] = {{kLogicalNameMap, kPlain, sizeof kPlain - 1}};
  SetStringMapResources(plain, 1);
  // A mapped name without a \"#\" is used as it is, and the id does not appear.
  EXPECT_EQ(XModule::MakeModuleName(42), "MainScreen");
  // The maps outlive a test unless they are removed, and would change the module names that later
  // tests rely on.
  SetStringMapResources(nullptr, 0);
}

TEST_F(ModuleTest, OnlyExistingVrkFilesBecomeTheModulesContainers) {
  for (const char* name : {"a.vrk", "b.VRK", "e.vrkx"}) Container(name, 1);
  std::ofstream(Host("c.txt")) << "text";
  std::ofstream(Host("d.vr")) << "short";
  ModuleScript script;
  for (const char* name : {"a.vrk", "b.VRK", "c.txt", "d.vr", "e.vrkx", "missing.vrk"})
    script.files.push_back(temp / name);
  app.modules[1] = script;
  // Carries another tag than the module's, to show that closing removes containers by tag and does
  // not empty the chain.
  auto* shared = new kit::MemoryFetcher(false, XMakeResType("Shar"));
  AddResourceFetcher(shared);
  Switch(1);
  // The three are a.vrk, b.VRK and e.vrkx. The names c.txt and d.vr fail the rule, and missing.vrk
  // passes it but does not exist.
  EXPECT_EQ(CountTagged(XModule::kFetcherTag), 3);
  EXPECT_NE(std::find(log.begin(), log.end(), "1.containers"), log.end());

  XApplication::GetCurrentModule()->CloseResourceFiles();
  EXPECT_EQ(CountTagged(XModule::kFetcherTag), 0);
  EXPECT_EQ(CountResourceFetchers(), 1);
  EXPECT_EQ(GetResourceFetcher(0), shared) << "the shared container stays";
}

TEST_F(ModuleTest, TheContainerRuleTakesTheFourCharactersFromTheLastDot) {
  for (const char* yes : {"a.vrk", "B.VRK", "c.Vrk", "x.y.vrk", "e.vrkx"})
    EXPECT_TRUE(XModule::IsContainerName(yes)) << yes;
  // Only the last dot counts: \"f.vr.k\" yields \".k\" and \"g.vrk.txt\" yields \".txt\". \"d.vr\"
  // has just three characters from its dot, and \"vrk\" has no dot.
  for (const char* no : {"c.txt", "d.vr", "vrk", "f.vr.k", ".vr", "g.vrk.txt"})
    EXPECT_FALSE(XModule::IsContainerName(no)) << no;
}

// Changes nothing; it only gives the undo history an entry that the close has to clear.
class NoOp : public XUndoableCommand {
 public:
  void Do() override {}
  void Undo() override {}
  void Redo() override {}
};

TEST_F(ModuleTest, TheCloseReleasesTheScreenAndLeavesTheWindowBare) {
  app.modules[1] = {};
  Switch(1);
  XModule* module = XApplication::GetCurrentModule();
  XCommandHistory::Get().Add(new NoOp);
  { XSprite unheld(0); }
  // The sprite object is already out of scope, yet its shared entry remains, so the close has
  // something to release.
  ASSERT_NE(XSpriteRef::Find(0), nullptr);
  module->HandleClose();
  EXPECT_EQ(XSpriteRef::Find(0), nullptr) << "sprites nobody holds go with the screen";
  EXPECT_FALSE(module->IsOpen());
  EXPECT_EQ(module->GetTopPane(), nullptr);
  EXPECT_EQ(window->GetTopPane(), nullptr);
  EXPECT_EQ(module->GetColorTable(), nullptr);
  EXPECT_EQ(module->GetAnimationLayer(), nullptr);
  EXPECT_EQ(XCmdTarget::GetFocus(), &app);
  EXPECT_FALSE(XCommandHistory::Get().CanUndo());
  EXPECT_EQ(GetCurrentCursorID(), kDefaultCursorID) << "the wait cursor ends";
}

TEST_F(ModuleTest, AnEqualColourTableIsDroppedAndANewOneApplied) {
  app.modules[1] = {};
  Switch(1);
  XModule* module = XApplication::GetCurrentModule();
  XColorTable* current = module->GetColorTable();
  const size_t applied = backEnd.palettes.size();
  // A copy has a different address but equal colours, so the tables must be compared by content.
  // The module keeps its current table and applies no palette.
  module->SetColorTable(new XColorTable(*current), false);
  EXPECT_EQ(module->GetColorTable(), current);
  EXPECT_EQ(backEnd.palettes.size(), applied);
  module->SetColorTable(nullptr, false);
  EXPECT_EQ(module->GetColorTable(), current);

  auto* other = new XColorTable;
  other->SetColor(10, XColor(1, 2, 3));
  module->SetColorTable(other, false);
  EXPECT_EQ(module->GetColorTable(), other);
  EXPECT_EQ(backEnd.palettes.back()[3 * 10], 1);
  auto* bright = new XColorTable;
  bright->SetColor(10, XColor(250, 250, 250));
  module->SetColorTable(bright, false);
  // The bright table went in without a fade and the log is cleared after it, so only the palettes
  // of the fading change below are counted.
  session.Host().ClearPaletteLog();
  auto* faded = new XColorTable;
  faded->SetColor(10, XColor(9, 9, 9));
  module->SetColorTable(faded, true);
  EXPECT_EQ(backEnd.palettes.back()[3 * 10], 9);
  EXPECT_GT(PaletteShows(), 50u) << "the old colours faded out";
}

TEST_F(ModuleTest, TheWindowTakesTheTopPanesExtent) {
  class Small : public TestModule {
   public:
    using TestModule::TestModule;
    // Ignores the proposed extent, so the sizes checked below can only have come from this
    // override.
    XSize GetTopPaneOrigin(const XSize&, int32_t) override { return XSize(320, 240); }
  };
  Small view(window, 5, log, {});
  view.PrepareWindow();
  EXPECT_EQ(backEnd.viewSizes.back(), XSize(320, 240));
  backEnd.isView = false;  // another kind of window is resized in place
  view.PrepareWindow();
  EXPECT_EQ(platform::GetClientRect(window->GetOSWindow()), (platform::Rect{0, 0, 320, 240}));
  view.DeleteColorTable();
}

TEST_F(ModuleTest, TheWindowForgetsADeletedModule) {
  {
    // The inner scope runs the destructor while the window lives on. Until then the chain goes
    // from window to module to application.
    TestModule module(window, 6, log, {});
    EXPECT_EQ(window->GetSupervisor(), &module);
    EXPECT_EQ(module.GetSupervisor(), &app);
  }
  EXPECT_EQ(window->GetSupervisor(), nullptr);
}

// A network installation: the module's files come from the source through
// the cache.

class NetworkModuleTest : public ModuleTest {
 protected:
  NetworkModuleTest() {
    // The base fixture has already opened the application, so it is closed before the source
    // folder is set. Each test opens it again once its files are in place.
    app.HandleClose();
    // The folder must exist before a list or container is written, because an output file stream
    // does not create directories.
    XFileSystem::CreateDirectory(XDirPath((temp / "Source").c_str()));
    app.SetSourceFolder(XDirPath((temp / "Source").c_str()));
  }
  void List(const std::string& text) { std::ofstream(Host("Source/ModRList")) << text; }
};

TEST_F(NetworkModuleTest, TheModulesFilesAreCopiedIntoTheCacheAndOpenedThere) {
  Container("Source/Menu.vrk", 3);
  // The module attribute has to equal the name made from the id, here \"Module1\" for id 1.
  List("<qmz module=\"Module1\" files=\"Menu.vrk\" progress=1>\n");
  app.HandleOpen();
  app.modules[1] = {};
  Switch(1);
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_TRUE(std::ifstream(Host("Cache/Menu.vrk")).good());
  EXPECT_EQ(CountTagged(XModule::kFetcherTag), 1);
  EXPECT_TRUE(ResourceExists(XMakeResType("TEST"), 3));
  EXPECT_EQ(window->GetTopPane(), XApplication::GetCurrentModule()->GetTopPane())
      << "the progress display's own top pane is gone";
}

TEST_F(NetworkModuleTest, AFileThatCannotBeCopiedFailsTheOpen) {
  // The listed file is never created in the source folder, so the copy has to fail.
  List("<qmz module=\"Module1\" files=\"Gone.vrk\">\n");
  app.HandleOpen();
  TestModule module(window, 1, log, {});
  // Caught by hand because the cause inside the exception is checked as well as its type.
  try {
    module.HandleOpen();
    FAIL() << "the open went through";
  } catch (const XNetCacheException& e) {
    // The copier's failure is no file error: the network copy failed.
    EXPECT_EQ(e.GetCause(), XNetCacheException::kOtherFailure);
  }
}

TEST_F(NetworkModuleTest, TheCopyProgressShowsOnATopPaneOfItsOwn) {
  app.HandleOpen();
  TestModule module(window, 1, log, {});
  // The copier is declared outside the block so that it outlives the progress display made for it.
  XFileListCopier copier(app.GetCacheFolder());
  {
    std::unique_ptr<XFileListCopyProgress> progress = module.CreateCopyProgress(copier);
    auto* shown = dynamic_cast<XModuleCopyProgress*>(progress.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->MadeTopPane());
    ASSERT_NE(window->GetTopPane(), nullptr);
    ASSERT_EQ(window->GetTopPane()->GetChildCount(), 1);
    // A display of 320 by 80 centred in 640 by 480 starts at (640 - 320) / 2 = 160 and (480 - 80)
    // / 2 = 200.
    EXPECT_EQ(window->GetTopPane()->GetChild(0)->GetFrame(), XRect(160, 200, 480, 280));
    shown->Update();
  }
  // Leaving the block destroyed the display, which must take the top pane it made with it.
  EXPECT_EQ(window->GetTopPane(), nullptr);
}

}  // namespace

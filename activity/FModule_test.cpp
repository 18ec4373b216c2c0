/*
 * Runs a small FModule screen inside the real application and checks its containers, layers, keys
 * and ways of failing. Container files are written to the application's folder first, then Open
 * makes the screen as the main menu and drains the posted callbacks, since switching modules goes
 * through them. Later steps send key events straight to the screen or post commands and drain
 * again. Messages are watched through a MessageLog, which must exist before the event it is to
 * catch.
 */
#include "activity/FModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "activity/ActivityTesting.h"
#include "activity/FAnimationLayer.h"
#include "activity/FPane.h"
#include "activity/FSafePanePostedCmd.h"
#include "activity/ZScaledPixMapRef.h"
#include "content/kit/ControlArt.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/PaletteWriter.h"
#include "content/kit/VrkWriter.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XResourceText.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/panes/PaneTesting.h"
#include "platform/Trace.h"

namespace {

namespace fs = std::filesystem;
using activity_testing::MessageLog;
using activity_testing::ProductFixture;

constexpr XResType kText = XMakeResType("TEXT");

// The screen's root pane: it counts the commands it receives.
class TestPane : public FPane {
 public:
  explicit TestPane(XPane* parent) : FPane(parent) {}
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    commands.push_back(id);
    return true;
  }
  // Counted so that a test can tell one call from none or several.
  void OnPostAppearance() override { ++appeared; }
  std::vector<uint32_t> commands;
  int appeared = 0;
};

class TestScreen : public FModule {
 public:
  // With no fade to wait for, the screen is fully open once the callbacks are drained.
  TestScreen(XWindow* window, uint32_t id) : FModule(window, id) { SetFadeIn(false); }
  // Every test screen names the same file, so a test decides by writing, damaging or removing it
  // what the next screen finds.
  XString GetResourceFileName() override { return "Own.vrk"; }
  XLayerPane* CreateRootPane(XTopPane* topPane) override { return new TestPane(topPane); }
};

XModule* MakeTestScreen(XWindow* window, uint32_t id) {
  return new TestScreen(window, id);
}

class FModuleTest : public ::testing::Test, public ProductFixture {
 protected:
  // Must come before the screen opens, as the containers are looked for at that moment.
  void Write(const std::string& name, std::initializer_list<std::pair<XResId, std::string>> texts) {
    kit::VrkWriter writer;
    for (const auto& [id, text] : texts) writer.Add(kText, id, kit::Bytes(text.begin(), text.end()));
    writer.WriteFile(Host(name));
  }
  // Opens the test screen as the first module.
  TestScreen* Open() {
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &MakeTestScreen);
    app.HandleOpen();
    DrainPostedCallbacks();
    // Null when no module is current or it is of another class, so callers check the result before
    // they use it.
    return dynamic_cast<TestScreen*>(XApplication::GetCurrentModule());
  }
  static XEvent Key(int32_t vk, bool control = false, bool alt = false, int32_t character = 0) {
    return panes_testing::KeyEvent(vk, character, (control ? panes_testing::kControl : 0) |
                                                      (alt ? panes_testing::kAlt : 0));
  }
  // Copied into a string before the loaded text, a temporary, is gone.
  static std::string Text(XResId id) { return LoadResourceText(kText, id).c_str(); }
};

TEST_F(FModuleTest, TheScreensOwnContainerWinsOverTheSharedOne) {
  // Id 1 is in both files and shows which one is asked first; id 2 shows that the shared file is
  // still asked when the screen's own has no answer.
  Write("Shared.vrk", {{1, "shared"}, {2, "only shared"}});
  Write("Own.vrk", {{1, "own"}});
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->GetModuleContainer(), nullptr);
  EXPECT_NE(screen->GetSharedContainer(), nullptr);
  EXPECT_EQ(Text(1), "own");
  EXPECT_EQ(Text(2), "only shared");
  // A second screen lets go of the first one's containers.
  KestoApplication::SetModuleMaker(KestoApplication::kAdultArea, &MakeTestScreen);
  // The second screen finds no file of its own. If the first screen's container were still in the
  // chain, id 1 would go on giving "own".
  fs::remove(Host("Own.vrk"));
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kAdultArea));
  DrainPostedCallbacks();
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(Text(1), "shared");
}

TEST_F(FModuleTest, AMissingContainerIsLeftOut) {
  TestScreen* screen = Open();  // neither file is there
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetModuleContainer(), nullptr);
  EXPECT_EQ(screen->GetSharedContainer(), nullptr);
  EXPECT_TRUE(screen->IsOpen());
}

TEST_F(FModuleTest, ADamagedContainerIsNamedAndTheScreenDoesNotOpen) {
  Write("Shared.vrk", {{1, "shared"}});
  // Shared.vrk is sound and opens before this one, so the failed screen already has one container
  // in the chain that must come out again.
  std::ofstream(Host("Own.vrk"), std::ios::binary) << "no container";
  EXPECT_EQ(Open(), nullptr);
  const auto& boxes = session.Host().MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("Own.vrk\" cannot be read: it ends before"), std::string::npos)
      << boxes.back().text;
  EXPECT_EQ(boxes.size(), 1u);  // said once
  EXPECT_FALSE(ResourceExists(kText, 1));  // nothing of the failed screen is left in the chain
}

TEST_F(FModuleTest, ClosingTheScreenLetsGoOfTheScaledPicturesNobodyHolds) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
  auto* pictures = new kit::MemoryFetcher;
  AddResourceFetcher(pictures);
  pictures->Add(XPcxResource::kType, 5001, kit::WritePcx(kit::RingedCell(20, 10, 40, 2)));
  // The two handles differ just in the last argument, and that is enough to make two entries.
  ZScaledPixMapHandle held(5001, XFixed::kHalf, XFixed::kHalf, 1);
  {
    ZScaledPixMapHandle unused(5001, XFixed::kHalf, XFixed::kHalf, 3);
    unused.Preload();  // an entry never shrunk goes with its last user at once
  }
  // The preloaded entry stays after its handle has gone, so there is something for the close to
  // purge.
  ASSERT_EQ(ZScaledPixMapRef::CountEntries(), 2);
  screen->HandleClose();
  // The entry still held must survive the purge.
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 1);
  // Lets the last entry go, so that nothing of it reaches the next test.
  held.Release();
  ZScaledPixMapRef::PurgeUnused();
}

TEST_F(FModuleTest, TheRootPaneGetsTheScreensLayersAndItsAppearance) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto* pane = dynamic_cast<TestPane*>(screen->GetRootPane());
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(dynamic_cast<FAnimationLayer*>(screen->GetAnimationLayer()), nullptr);
  EXPECT_EQ(pane->GetAnimationLayer(), screen->GetAnimationLayer());
  EXPECT_EQ(pane->GetBackgroundLayer(), screen->GetBackgroundLayer());
  EXPECT_EQ(pane->GetModule(), screen);
  EXPECT_EQ(pane->GetID(), FPane::kPaneID);
  // Told exactly once for one opening.
  EXPECT_EQ(pane->appeared, 1);
}

TEST_F(FModuleTest, ShiftIsToldToTheSceneItemsOncePerKeyMessage) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  MessageLog log(FModule::kShiftMask);
  XEvent shift = Key(FModule::kShiftKey);
  EXPECT_TRUE(screen->HandleKeyDown(&shift));
  // A held key is not filtered: two key-downs give two messages, and the single release gives one.
  EXPECT_TRUE(screen->HandleKeyDown(&shift));  // the key repeats
  EXPECT_TRUE(screen->HandleKeyUp(&shift));
  EXPECT_EQ(log.Count(FModule::kShiftDownMessage), 2);
  EXPECT_EQ(log.Count(FModule::kShiftUpMessage), 1);
  XEvent controlShift = Key(FModule::kShiftKey, true);
  EXPECT_FALSE(screen->HandleKeyDown(&controlShift));
  // Still 2: with Control down, the press is not told.
  EXPECT_EQ(log.Count(FModule::kShiftDownMessage), 2);
  XEvent other = Key('B');
  EXPECT_FALSE(screen->HandleKeyDown(&other));
}

TEST_F(FModuleTest, TheChordAsksForTheAdultAreaAndGoesOnUpTheChain) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  KestoApplication::SetModuleMaker(KestoApplication::kAdultArea, &MakeTestScreen);
  XEvent controlA = Key('A', true);
  EXPECT_FALSE(screen->HandleKeyDown(&controlA));
  // The flag doubles as the sign that a switch has been asked for.
  EXPECT_TRUE(gAdultAreaAllowed);  // one modifier is not the chord
  XEvent chord = Key('A', true, true, 'a');
  EXPECT_FALSE(screen->HandleKeyDown(&chord));
  // The flag falls as soon as the chord is handled, before any callback runs, and that is what
  // makes the second chord do nothing.
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_FALSE(screen->HandleKeyDown(&chord));  // already on its way: nothing more
  DrainPostedCallbacks();
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kAdultArea);
}

TEST_F(FModuleTest, ACommandPostedToAPaneReachesItOnlyWhileItLives) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  auto* pane = static_cast<TestPane*>(screen->GetRootPane());
  PostSafePaneCommand(pane, 41);
  DrainPostedCallbacks();
  EXPECT_EQ(pane->commands, std::vector<uint32_t>{41});

  auto* child = new TestPane(pane);
  PostSafePaneCommand(child, 42);
  // The command is still waiting when its pane goes. It must be dropped, neither sent to the freed
  // pane nor handed to the parent, whose list stays at 41.
  delete child;
  DrainPostedCallbacks();
  EXPECT_EQ(pane->commands, std::vector<uint32_t>{41});
}

TEST_F(FModuleTest, AClickThatNothingTakesIsToldToEveryone) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  MessageLog log;
  FPane* pane = screen->GetRootPane();
  // Nothing stands at this point, so the pane itself is left with the click and returns false.
  EXPECT_FALSE(pane->OnMouseDown(panes_testing::MouseEvent(XPoint(5, 5))));
  // The order counts: the media sequences are stopped first, the sound buttons are told next, and
  // the unclaimed click comes last.
  ASSERT_EQ(log.ids.size(), 3u);
  EXPECT_EQ(log.ids[0], TMediaSeqStopMessage::kID);
  EXPECT_EQ(log.masks[0], FPane::kMediaSequenceMask);
  EXPECT_EQ(log.masks[1], FPane::kSoundButtonMask);
  EXPECT_EQ(log.ids[2], FPane::kUnclaimedClick);
}

TEST_F(FModuleTest, APaneThatGoesStopsTheScreensSequences) {
  TestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  MessageLog log(FPane::kScreenSequenceMask);
  // Built and deleted in one step, because the stop message is sent as the pane goes; the screen's
  // own root pane stays.
  delete new TestPane(screen->GetRootPane());
  ASSERT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(log.ids[0], TMediaSeqStopMessage::kID);
}

}  // namespace

namespace {

TEST_F(FModuleTest, AScreenNotBuiltYetSendsTheChildBackToTheOneBefore) {
  // The adult area's stand-in finds its palette, so it gets as far as its panes.
  kit::VrkWriter writer;
  writer.Add(XMakeResType("PAL "), 800001, kit::WritePaletteResource(std::vector<kit::Rgb>(256), 1));
  writer.WriteFile(Host("Shared.vrk"));
  TestScreen* menu = Open();
  ASSERT_NE(menu, nullptr);
  // Set up before the chord, so that it catches what is traced while the switch fails.
  platform::TraceCapture trace;
  XEvent chord = Key('A', true, true, 'a');
  EXPECT_FALSE(menu->HandleKeyDown(&chord));
  // The failed open may throw out of the drain. The second drain then runs what is still waiting,
  // including the way back to the menu.
  try {
    DrainPostedCallbacks();
  } catch (const CException&) {
  }
  DrainPostedCallbacks();
  EXPECT_TRUE(trace.Contains("adult area's screen is not built yet"));
  EXPECT_FALSE(app.IsQuitting());
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kMainMenu);
  EXPECT_TRUE(gAdultAreaAllowed);  // the chord works again on the screen it came back to
}

}  // namespace

namespace {

// Global because the module maker is a plain function; the test sets it to zero before use.
int g_menusMade = 0;

// The menu, counted; the run is ended by force once it is clearly going round.
XModule* MakeCountedMenu(XWindow* window, uint32_t id) {
  if (++g_menusMade > 5) XApplication::GetApplication()->QuitNow();
  return new TestScreen(window, id);
}

TEST_F(FModuleTest, AScreenThatFailsAfterAStandInDoesNotSendTheChildRoundAndRound) {
  kit::VrkWriter writer;
  writer.Add(XMakeResType("PAL "), 800001, kit::WritePaletteResource(std::vector<kit::Rgb>(256), 1));
  writer.WriteFile(Host("Shared.vrk"));
  g_menusMade = 0;
  KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &MakeCountedMenu);
  app.HandleOpen();
  DrainPostedCallbacks();
  auto* menu = dynamic_cast<TestScreen*>(XApplication::GetCurrentModule());
  ASSERT_NE(menu, nullptr);
  // Written while the first menu is open, so the damage is met only when the application tries to
  // go back to it.
  std::ofstream(Host("Own.vrk"), std::ios::binary) << "damaged since";  // the menu cannot open again
  XEvent chord = Key('A', true, true, 'a');
  menu->HandleKeyDown(&chord);
  try {
    DrainPostedCallbacks();
  } catch (const CException&) {
  }
  // The first menu and at most one attempt to return to it.
  EXPECT_LE(g_menusMade, 2);
  // With neither screen able to open there is nowhere left to go, so the application quits.
  EXPECT_TRUE(app.IsQuitting());
}

}  // namespace

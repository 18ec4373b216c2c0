// The main menu on the sample content: the first showing asks for a name
// with everything else held back, and the buttons lead to their screens.
#include "screens/FMenuPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "activity/ActivityStart.h"
#include "activity/RAnimButton.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "platform/HostPaths.h"
#include "screens/FMenuModule.h"
#include "screens/FNamePlate.h"
#include "screens/FSignInDialog.h"
#include "screens/ScreensTesting.h"
#include "screens/SignInSupport.h"

namespace {

class MenuTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  void SetUp() override {
    gFirstMenuShowing = true;
    for (const char* name : {"Shared.vrk", "MainMenu.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    // The name plate's face, where the program looks for it.
    std::filesystem::create_directories(Host("TrueType Fonts"));
    std::filesystem::copy_file(std::string(BRISKO_SAMPLE_DATA) + "/TrueType Fonts/SwissB.TTF",
                               Host("TrueType Fonts/SwissB.TTF"));
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &FMenuModule::Make);
    app.HandleOpen();
    Settle();
  }
  void TearDown() override { gFirstMenuShowing = true; }
  // Five seconds on the manual clock, with the animations and timers run.
  void Settle() {
    for (int i = 0; i < 200; ++i) {
      session.Clock().Advance(25);
      if (FMenuPane* pane = Pane())
        if (XAnimationLayer* layer = pane->GetAnimationLayer()) layer->RunAnimations();
      app.Idle();
      DrainPostedCallbacks();
    }
  }
  FMenuModule* Module() { return dynamic_cast<FMenuModule*>(XApplication::GetCurrentModule()); }
  FMenuPane* Pane() { return Module() ? Module()->GetMenuPane() : nullptr; }
  void Press(int32_t code) {
    XEvent key = panes_testing::KeyEvent(code);
    XCmdTarget::GetFocus()->DispatchKeyDown(&key);
    Settle();
  }
  void SignIn() {
    ASSERT_NE(Pane()->GetSignInDialog(), nullptr);
    Press(SignIn::kEnterKey);
    ASSERT_EQ(Pane()->GetSignInDialog(), nullptr);
  }
  std::vector<TAnimSFXActMsgButton*> Buttons() {
    FMenuPane* p = Pane();
    std::vector<TAnimSFXActMsgButton*> all;
    for (auto* b : {p->GetOpenWorkButton(), p->GetNewActivityButton(), p->GetAdultButton(), p->GetExitButton()})
      if (b) all.push_back(b);
    return all;
  }
};

TEST_F(MenuTest, TheFirstShowingHoldsEverythingBackUntilAChildHasSignedIn) {
  ASSERT_NE(Pane(), nullptr);
  EXPECT_TRUE(Pane()->IsFirstShowing());
  EXPECT_FALSE(gFirstMenuShowing);
  ASSERT_EQ(Buttons().size(), 4u);
  for (auto* button : Buttons()) EXPECT_FALSE(button->IsEnabled());
  EXPECT_FALSE(Pane()->GetTitleSprite()->IsEnabled());
  EXPECT_FALSE(Pane()->GetNamePlate()->IsVisible());
  EXPECT_FALSE(Module()->CanClose());
  // A second opening keeps the panel that is up.
  FSignInDialog* dialog = Pane()->GetSignInDialog();
  Pane()->OpenSignIn();
  EXPECT_EQ(Pane()->GetSignInDialog(), dialog);

  SignIn();
  EXPECT_TRUE(Module()->CanClose());
  EXPECT_FALSE(Pane()->IsFirstShowing());
  for (auto* button : Buttons()) EXPECT_TRUE(button->IsEnabled());
  EXPECT_TRUE(Pane()->GetTitleSprite()->IsEnabled());
  EXPECT_TRUE(Pane()->GetNamePlate()->IsVisible());
  EXPECT_EQ(Pane()->GetNamePlate()->GetShownName(), XString(" ") + GetKidTracker()->GetCurrentUserName() + " ");
}

TEST_F(MenuTest, TheSavedWorkFoldersAreMadeBesideTheWritableFiles) {
  EXPECT_TRUE(std::filesystem::is_directory(Host("Saved Works/Inbox")));
}

// A refused switch lets the adult area be asked for again.
TEST_F(MenuTest, TheAdultAreaRefusedWhileTheSignInIsOpenStaysAllowed) {
  ASSERT_NE(Pane()->GetSignInDialog(), nullptr);
  Pane()->HandleCommand(FMenuPane::kAdultArea, nullptr);
  Settle();
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kMainMenu);
}

TEST_F(MenuTest, AButtonsMessageSwitchesToItsScreenAndTheMenuComesBackFilledIn) {
  for (uint32_t id : {KestoApplication::kNewActivity, KestoApplication::kOpenActivity})
    KestoApplication::SetModuleMaker(id, &screens_testing::MakeMenuScreen);
  SignIn();
  const struct {
    uint32_t message;
    bool startNew;
    uint32_t screen;
  } cases[] = {{FMenuPane::kOpenWork, false, KestoApplication::kOpenActivity},
               {FMenuPane::kNewActivity, true, KestoApplication::kNewActivity}};
  for (const auto& c : cases) {
    gStartNewActivity = !c.startNew;
    TActivityMessage message(c.message);
    TActivityMsgDispatcher::Instance().Broadcast(message, FMenuPane::kButtonMask);
    Settle();
    EXPECT_EQ(gStartNewActivity, c.startNew) << c.message;
    EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), c.screen) << c.message;
    ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kMainMenu));
    Settle();
    ASSERT_NE(Pane(), nullptr);
    // A later showing: the name plate is filled, no sign-in opens.
    EXPECT_EQ(Pane()->GetSignInDialog(), nullptr);
    EXPECT_TRUE(Pane()->GetNamePlate()->IsVisible());
    EXPECT_FALSE(Pane()->IsFirstShowing());
    EXPECT_TRUE(Pane()->GetNewActivityButton()->IsEnabled());
  }
}

TEST_F(MenuTest, WithoutExitAndAdultAreaOnlyTheTwoActivityButtonsExist) {
  SignIn();
  {
    RPrefs prefs;
    prefs.GetApp().SetBool(KestoPrefs::kVersion, KestoPrefs::kAllowExit, false);
    prefs.GetApp().SetBool(KestoPrefs::kVersion, KestoPrefs::kAllowAdultDialog, false);
  }
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kMainMenu));
  Settle();
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(Pane()->GetExitButton(), nullptr);
  EXPECT_EQ(Pane()->GetAdultButton(), nullptr);
  EXPECT_EQ(Buttons().size(), 2u);
}

TEST(MenuSlide, ThePanelMovesInWholeStepsAndEndsAtItsRest) {
  EXPECT_EQ(FMenuPane::GetSlideSteps(false), (std::vector<int32_t>{420, 360, 300, 240, 180, 120, 60, 47}));
  EXPECT_EQ(FMenuPane::GetSlideSteps(true), (std::vector<int32_t>{107, 167, 227, 287, 347, 407, 431}));
}

// The write test leaves a file of the folder called "temp" as it was.
TEST_F(MenuTest, TheWriteTestTouchesNoFileOfTheFolder) {
  std::ofstream(Host("temp")) << "mine";
  EXPECT_TRUE(FMenuPane::CanWriteFolder(XDirPath(temp.Path().c_str())));
  std::ifstream in(Host("temp"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "mine");
  EXPECT_FALSE(FMenuPane::CanWriteFolder(XDirPath((temp.Path() + "\\none").c_str())));
  EXPECT_FALSE(FMenuPane::CanWriteFolder(XDirPath()));
}

}  // namespace

// The main menu on the sample content: the first showing asks for a name
// with everything else held back, and the buttons lead to their screens.
#include "screens/FMenuPane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "activity/ActivityStart.h"
#include "activity/CDMusic.h"
#include "activity/RAnimButton.h"
#include "activity/TActMsgControls.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/app/XScanMgr.h"
#include "content/kit/VrkManifest.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/media/XCDAudio.h"
#include "framework/media/XCDTrackDisc.h"
#include "framework/media/XSequence.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/media/TMediaCenter.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "screens/FMenuModule.h"
#include "screens/FNamePlate.h"
#include "screens/FScanRefs.h"
#include "screens/FSignInDialog.h"
#include "screens/ScreensTesting.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

namespace {

// The media sequences whose reports are broadcast, by sequence id.
class SequenceLog : public TActivityMsgListener {
 public:
  SequenceLog() : TActivityMsgListener(0xFFFFFFFFu, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  ~SequenceLog() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (auto* report = dynamic_cast<TMediaSeqActMessage*>(&message)) ids.push_back(report->GetMessage().id);
  }
  std::vector<uint32_t> ids;
};

class MenuTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  static std::string Sample(const char* name) { return std::string(BRISKO_SAMPLE_DATA) + "/" + name; }
  virtual void AddContainers() {
    for (const char* name : {"Shared.vrk", "MainMenu.vrk"}) {
      ASSERT_TRUE(std::filesystem::exists(Sample(name))) << Sample(name);
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(Sample(name)).c_str())));
    }
  }
  void SetUp() override {
    gFirstMenuShowing = true;
    AddContainers();
    // The name plate's face, where the program looks for it.
    std::filesystem::create_directories(Host("TrueType Fonts"));
    std::filesystem::copy_file(std::string(BRISKO_SAMPLE_DATA) + "/TrueType Fonts/SwissB.TTF",
                               Host("TrueType Fonts/SwissB.TTF"));
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &FMenuModule::Make);
    app.HandleOpen();
    Settle();
  }
  void TearDown() override {
    gFirstMenuShowing = true;
    if (XScanMgr* scan = XScanMgr::Get()) scan->SetMode(XScanMgr::kOff);
  }
  // Five seconds on the manual clock, with the animations and timers run.
  void Settle(int steps = 200) {
    for (int i = 0; i < steps; ++i) Step();
  }
  void Step() {
    session.Clock().Advance(25);
    if (FMenuPane* pane = Pane())
      if (XAnimationLayer* layer = pane->GetAnimationLayer()) layer->RunAnimations();
    app.RunTimers();
    app.Idle();
    DrainPostedCallbacks();
  }
  // Scans until the pointer is on a target that passes the test.
  bool ScanTo(const std::function<bool(XScanObjectRef*)>& wanted) {
    for (int i = 0; i < 2000; ++i) {
      if (XScanObjectRef* target = XScanMgr::Get()->GetCurrentTarget().Get())
        if (wanted(target)) return true;
      Step();
    }
    return false;
  }
  static bool IsAnimation(XScanObjectRef* target, XAnimation* animation) {
    auto* ref = dynamic_cast<XScanAnimationRef*>(target);
    return ref && ref->GetAnimation() == animation;
  }
  // The one switch, as the window hands it over.
  void HitSwitch() {
    XEvent space = panes_testing::KeyEvent(0, ' ');
    ASSERT_TRUE(XScanMgr::Get()->HandleKeyDown(space));
    Settle(20);
  }
  ZClickableSequenceAnimation* Character(FMenuPane::Character who) { return Pane()->GetCharacter(who); }
  // Until the character is between two plays, when a click reaches it.
  void WaitBetweenPlays(FMenuPane::Character who) {
    for (int i = 0; i < 400 && (Character(who)->IsRunning() || Character(who)->GetPlayer()); ++i) Step();
    ASSERT_FALSE(Character(who)->IsRunning());
  }
  ZIdleTimer* Timer(FMenuPane::Character who) { return Pane()->GetIdleTimer(who); }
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

// While A greets on a first showing nobody has signed in yet: no screen,
// the adult area's chord included, takes the menu's place.
TEST_F(MenuTest, NothingLeavesTheFirstShowingWhileTheGreetingPlays) {
  SignIn();
  gFirstMenuShowing = true;
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kMainMenu));
  // The menu being left may be idling A too: wait for the new one's greeting.
  for (int i = 0; i < 400 && !(Pane() && Pane()->IsFirstShowing() && Character(FMenuPane::kA)->IsRunning()); ++i)
    Step();
  ASSERT_TRUE(Pane()->IsFirstShowing());
  ASSERT_TRUE(Character(FMenuPane::kA)->IsRunning());
  ASSERT_EQ(Pane()->GetSignInDialog(), nullptr);
  EXPECT_FALSE(Module()->CanClose());
  EXPECT_FALSE(app.PostModuleSwitch(KestoApplication::kAdultArea));
  Settle();
  SignIn();
  EXPECT_TRUE(Module()->CanClose());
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

// The setup has run the first showing up to the open panel: A greeted, the
// panel slid in and C told the child to type a name.
TEST_F(MenuTest, TheCharactersGreetAskForANameAndComeToLifeOnceAChildSignedIn) {
  using M = FMenuPane;
  ASSERT_NE(Pane()->GetSignInDialog(), nullptr);
  for (auto who : {M::kA, M::kB, M::kC, M::kD, M::kE}) {
    ASSERT_NE(Character(who), nullptr) << who;
    EXPECT_FALSE(Character(who)->GetTracksBounds().IsEmpty()) << who;  // at rest, shown
  }
  EXPECT_EQ(Character(M::kA)->GetLayer(), M::kCharacterLayer);
  EXPECT_EQ(Character(M::kC)->GetLayer(), M::kCharacterLayer);
  EXPECT_EQ(Character(M::kE)->GetLayer(), 10);
  // The panel holds D and E still; A and B do not answer clicks.
  EXPECT_TRUE(Timer(M::kD)->IsStopped());
  EXPECT_TRUE(Timer(M::kE)->IsStopped());
  EXPECT_FALSE(Timer(M::kA)->IsStopped());
  EXPECT_EQ(Character(M::kA)->GetClickMessage(), ZClickableSequenceAnimation::kNoMessage);
  EXPECT_EQ(Character(M::kB)->GetClickMessage(), ZClickableSequenceAnimation::kNoMessage);
  // C has said its instruction, and a click on it says it again.
  ASSERT_EQ(Character(M::kC)->GetClickMessage(), int32_t(M::kCClickedTyping));
  EXPECT_FALSE(Timer(M::kC)->IsStopped());
  WaitBetweenPlays(M::kC);
  EXPECT_TRUE(Character(M::kC)->HandleMouseDown(panes_testing::MouseEvent(XPoint(80, 170))));
  EXPECT_TRUE(Timer(M::kC)->IsStopped());
  Settle();
  EXPECT_FALSE(Timer(M::kC)->IsStopped());

  SignIn();
  EXPECT_EQ(Character(M::kC)->GetClickMessage(), ZClickableSequenceAnimation::kNoMessage);
  // B ran its turn after the slide-out and is back at rest among the others.
  EXPECT_EQ(Character(M::kB)->GetLayer(), M::kCharacterLayer);
  EXPECT_EQ(Character(M::kA)->GetClickMessage(), int32_t(M::kAClicked));
  EXPECT_EQ(Character(M::kB)->GetClickMessage(), int32_t(M::kBClicked));
  for (auto who : {M::kA, M::kB, M::kC, M::kD, M::kE}) EXPECT_FALSE(Timer(who)->IsStopped()) << who;
  // Every character plays now and then.
  bool played[M::kCharacterCount] = {};
  for (int i = 0; i < 1200; ++i) {
    Step();
    for (auto who : {M::kA, M::kB, M::kC, M::kD, M::kE}) played[who] = played[who] || Character(who)->IsRunning();
  }
  for (auto who : {M::kA, M::kB, M::kC, M::kD, M::kE}) EXPECT_TRUE(played[who]) << who;
  // A clicked between its idle plays greets again and then idles on.
  WaitBetweenPlays(M::kA);
  EXPECT_TRUE(Character(M::kA)->HandleMouseDown(panes_testing::MouseEvent(XPoint(70, 330))));
  EXPECT_TRUE(Timer(M::kA)->IsStopped());
  Settle();
  EXPECT_FALSE(Timer(M::kA)->IsStopped());
}

TEST_F(MenuTest, AButtonStopsAPlayingCharacterBeforeItsScreenComes) {
  KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &screens_testing::MakeMenuScreen);
  SignIn();
  Pane()->HandleCommand(FMenuPane::kBClicked, nullptr);
  Settle(4);
  ASSERT_TRUE(Character(FMenuPane::kB)->IsRunning());
  TActivityMessage message(FMenuPane::kNewActivity);
  TActivityMsgDispatcher::Instance().Broadcast(message, FMenuPane::kButtonMask);
  EXPECT_FALSE(Character(FMenuPane::kB)->IsRunning());
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kMainMenu);
  Settle();
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
}

// The screen may go while its characters play: what they report on the
// way out reaches no part of it.
TEST_F(MenuTest, TheMenuGoesWhileItsCharactersPlay) {
  KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &screens_testing::MakeMenuScreen);
  SignIn();
  Pane()->HandleCommand(FMenuPane::kBClicked, nullptr);
  TActivityMessage clickedA(FMenuPane::kAClicked);
  Pane()->HandleActivityMessage(clickedA, FMenuPane::kButtonMask);
  Settle(4);
  ASSERT_TRUE(Character(FMenuPane::kB)->IsRunning());
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kNewActivity));
  Settle();
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
}

// B's turn after the first sign-in leads to the music: a screen that goes
// during it starts none on its way out.
TEST_F(MenuTest, AScreenLeftDuringBsFirstTurnStartsNoMusic) {
  KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &screens_testing::MakeMenuScreen);
  XEvent enter = panes_testing::KeyEvent(SignIn::kEnterKey);
  XCmdTarget::GetFocus()->DispatchKeyDown(&enter);
  // B takes its turn in front of nobody: its stacking value is 0 then.
  auto turn = [&] { return Character(FMenuPane::kB)->GetLayer() == 0 && Character(FMenuPane::kB)->IsRunning(); };
  for (int i = 0; i < 400 && !turn(); ++i) Step();
  ASSERT_TRUE(turn());
  ASSERT_TRUE(Pane()->IsFirstShowing());
  SequenceLog sequences;
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kNewActivity));
  Settle();
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
  EXPECT_EQ(std::count(sequences.ids.begin(), sequences.ids.end(), FMenuPane::kMusic), 0);
}

// One switch: the pointer steps over the panel's rows, name box, OK and
// arrows (and C); a press picks the row it is on, another presses OK.
TEST_F(MenuTest, AChildPicksANameAndGoesOnWithOneSwitch) {
  KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &screens_testing::MakeMenuScreen);
  FSignInDialog* dialog = Pane()->GetSignInDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->GetList()->GetCount(), 2);  // the guest, the teacher
  XScanMgr* scan = XScanMgr::Get();
  ASSERT_NE(scan, nullptr);
  int rows = 0, entries = 0, buttons = 0;
  for (XPosition p = scan->GetTargets().GetHeadPosition(); p;) {
    XScanObjectRef* target = scan->GetTargets().GetNext(p).Get();
    rows += dynamic_cast<FListRowScanRef*>(target) != nullptr;
    if (auto* pane = dynamic_cast<XScanPaneRef*>(target)) entries += pane->GetPane() == dialog->GetNameEntry();
    for (XAnimation* b : {static_cast<XAnimation*>(dialog->GetOKButton()),
                          static_cast<XAnimation*>(dialog->GetUpArrow()),
                          static_cast<XAnimation*>(dialog->GetDownArrow())})
      buttons += IsAnimation(target, b);
  }
  EXPECT_EQ(rows, dialog->GetList()->GetVisibleCount());
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(buttons, 3);

  scan->SetMode(XScanMgr::kOn);
  // The menu's buttons wait behind the panel, and A and B answer no click
  // then: the pointer never rests on them. C, who repeats what it said, is
  // on the way.
  bool onButton = false, onAOrB = false, onC = false;
  ASSERT_TRUE(ScanTo([&](XScanObjectRef* t) {
    for (auto* b : Buttons()) onButton = onButton || IsAnimation(t, b);
    if (auto* character = dynamic_cast<FCharacterScanRef*>(t)) {
      onC = onC || character->GetAnimation() == Character(FMenuPane::kC);
      onAOrB = onAOrB || character->GetAnimation() != Character(FMenuPane::kC);
    }
    auto* row = dynamic_cast<FListRowScanRef*>(t);
    return row && row->GetRow() == 1;
  }));
  EXPECT_FALSE(onButton);
  EXPECT_FALSE(onAOrB);
  EXPECT_TRUE(onC);
  HitSwitch();
  ASSERT_NE(Pane()->GetSignInDialog(), nullptr);
  EXPECT_EQ(dialog->GetList()->GetSelectedName(), GetTeacherName());
  ASSERT_TRUE(ScanTo([&](XScanObjectRef* t) { return IsAnimation(t, dialog->GetOKButton()); }));
  HitSwitch();
  Settle();
  EXPECT_EQ(Pane()->GetSignInDialog(), nullptr);
  EXPECT_EQ(GetKidTracker()->GetCurrentUserName(), GetTeacherName());
  EXPECT_EQ(Pane()->GetNamePlate()->GetShownName(), XString(" ") + GetTeacherName() + " ");
  for (XPosition p = scan->GetTargets().GetHeadPosition(); p;)
    EXPECT_EQ(dynamic_cast<FListRowScanRef*>(scan->GetTargets().GetNext(p).Get()), nullptr);

  // On the menu the switch reaches the buttons.
  ASSERT_TRUE(ScanTo([&](XScanObjectRef* t) { return IsAnimation(t, Pane()->GetNewActivityButton()); }));
  HitSwitch();
  Settle();
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
}

// The sample menu without any of its animations.
class MenuWithoutAnimationsTest : public MenuTest {
 protected:
  void AddContainers() override {
    AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(Sample("Shared.vrk")).c_str())));
    const kit::Bytes container = kit::ReadHostFile(Sample("MainMenu.vrk"));
    auto* rest = new kit::MemoryFetcher;
    for (const ZVrkEntry& e : kit::ReadContainerListing(container).entries)
      if (e.type != XSequence::kType)
        rest->Add(e.type, e.id, kit::Bytes(container.begin() + e.offset, container.begin() + e.offset + e.size));
    AddResourceFetcher(rest);
  }
};

// A child is never left waiting for a greeting or a turn that cannot play.
TEST_F(MenuWithoutAnimationsTest, TheMenuStillAsksForANameAndGoesOn) {
  ASSERT_NE(Pane(), nullptr);
  EXPECT_FALSE(ResourceExists(XSequence::kType, FMenuPane::kGreeting));
  SignIn();
  EXPECT_FALSE(Pane()->IsFirstShowing());
  EXPECT_TRUE(Pane()->GetTitleSprite()->IsEnabled());
  for (auto* button : Buttons()) EXPECT_TRUE(button->IsEnabled());
  EXPECT_EQ(Character(FMenuPane::kB)->GetClickMessage(), int32_t(FMenuPane::kBClicked));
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

// Installed, the menu plays the sample disc's third track.
TEST_F(MenuTest, TheSampleDiscHoldsTheTrackTheInstalledMenuPlays) {
  const std::string folder = Sample(XCDAudio::kDiscFolderName);
  auto disc = XCDTrackDisc::Open(XDirPath(platform::FromHostPath(folder).c_str()));
  ASSERT_NE(disc, nullptr) << folder;
  EXPECT_GE(disc->TrackCount(), FMenuPane::kCDTrack);
}

// A drive of tracks 100 units apart that logs what it is asked; it plays
// what it is told unless it is broken.
class FakeDrive : public XCDAudioDevice {
 public:
  struct State {
    std::vector<std::string> calls;
    bool broken = false;
    bool open = false;
    uint32_t position = 0;
  };
  explicit FakeDrive(State& state) : m_state(state) { m_state.open = true; }
  ~FakeDrive() override { m_state.open = false; }
  uint32_t Stop() override { return Log("stop"); }
  uint32_t Pause() override { return Answer(); }
  uint32_t Resume() override { return Answer(); }
  uint32_t Play(uint32_t start, uint32_t) override { return Log("play " + std::to_string(start)); }
  uint32_t Status() override { return Answer(); }
  uint32_t TrackCount() override { return 3; }
  void TrackInfo(uint32_t track, uint32_t& start, uint32_t& end) override {
    start = track * 100;
    end = start + 50;
  }
  uint32_t Position() override { return m_state.position; }
  uint32_t CurrentTrack() override { return 0; }
  void Eject() override {}
  void Retract() override {}
  uint32_t Volume() override { return 0; }
  uint32_t SetVolume(uint32_t volume) override { return volume; }

 private:
  uint32_t Answer() const { return m_state.broken ? kError : kPlaying; }
  uint32_t Log(const std::string& call) {
    m_state.calls.push_back(call);
    return Answer();
  }
  State& m_state;
};

// The application's folder, which only the application sets, set by a test.
struct AppFolderSetter : KestoApplication {
  static void Set(XApplication& app, const XDirPath& folder) { (app.*&AppFolderSetter::SetAppFolder)(folder); }
};

// Installed, the program's folder cannot be written: the music is the CD's.
class MenuFromReadOnlyFolderTest : public MenuTest {
 protected:
  void SetUp() override {
    XCDAudio::SetOpener([this]() -> std::unique_ptr<XCDAudioDevice> {
      return noDrive ? nullptr : std::make_unique<FakeDrive>(drive);
    });
    MenuTest::SetUp();
  }
  void TearDown() override {
    MenuTest::TearDown();
    CloseCDMusic();
    XCDAudio::SetOpener(nullptr);
  }
  // A later showing of the menu from a folder nothing can be made in.
  void ShowFromReadOnlyFolder() {
    SignIn();
    AppFolderSetter::Set(app, XDirPath((temp.Path() + "\\missing").c_str()));
    ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kMainMenu));
    Settle();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(Pane()->IsReadOnlyFolder());
  }
  FakeDrive::State drive;
  bool noDrive = false;
};

TEST_F(MenuFromReadOnlyFolderTest, TrackThreePlaysAndAClickStopsItForGood) {
  ShowFromReadOnlyFolder();
  EXPECT_EQ(std::count(drive.calls.begin(), drive.calls.end(), "play 300"), 1);
  drive.position = 320;
  XEvent click = panes_testing::MouseEvent(XPoint(300, 100));
  Pane()->OnMouseDown(click);
  EXPECT_FALSE(drive.open);
  Settle();
  EXPECT_EQ(std::count(drive.calls.begin(), drive.calls.end(), "play 300"), 1);
}

TEST_F(MenuFromReadOnlyFolderTest, WithoutADriveTheMenuIsSilentAndWorks) {
  noDrive = true;
  ShowFromReadOnlyFolder();
  EXPECT_TRUE(drive.calls.empty());
  EXPECT_TRUE(Pane()->GetNewActivityButton()->IsEnabled());
  EXPECT_EQ(XCDAudio::GetStatus(), XCDAudio::kStatusError);
}

// A drive that failed to play is given up, and closed with the menu: it
// holds its tracks no longer than the screen that opened it.
TEST_F(MenuFromReadOnlyFolderTest, ADriveThatFailedIsClosedWhenTheMenuGoes) {
  drive.broken = true;
  ShowFromReadOnlyFolder();
  ASSERT_TRUE(drive.open);
  KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &screens_testing::MakeMenuScreen);
  ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kNewActivity));
  Settle();
  EXPECT_EQ(XApplication::GetCurrentModule()->GetID(), KestoApplication::kNewActivity);
  EXPECT_FALSE(drive.open);
}

// A character's play built without the memory for it throws and leaves
// nothing of it behind (the leak check sees what would be); the character
// keeps no player.
TEST_F(MenuTest, ACharacterPlayBuiltWithoutMemoryLeavesNothingBehind) {
  ASSERT_NE(Pane(), nullptr);
  int refused = 0;
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    WaitBetweenPlays(FMenuPane::kA);
    bool failed = false;
    {
      platform::ScopedAllocFailure noMemory(pass, 1);
      try {
        Pane()->PlayAnimSequence(FMenuPane::kA, 1, 999, 100);
      } catch (const CMemoryException&) {
        ++refused;
      }
      failed = noMemory.Failures() > 0;
    }
    TMediaCenter::Instance().StopAll(false, false, true, 0);
    while (DrainPostedCallbacks()) {
    }
    EXPECT_EQ(Character(FMenuPane::kA)->GetPlayer(), nullptr);
    if (!failed) break;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace

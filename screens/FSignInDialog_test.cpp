/*
 * Drives the sign-in panel with keys, button messages and commands, then checks who is signed in,
 * which users the tracker holds and how often the menu pane was told of a closing. What the panel
 * posts runs only when the queue is drained, so the filled list, the closing and the deletion show
 * up after a drain. The helpers open the panel, type into whatever has the focus and sign in by
 * Enter. The last tests use subclasses that close the panel from inside its own handlers.
 */
#include "screens/FSignInDialog.h"

#include <gtest/gtest.h>

#include "activity/TActMsgControls.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/core/XStringTable.h"
#include "platform/Beep.h"
#include "platform/HostFile.h"
#include "screens/FSignInSlider.h"
#include "screens/FSignInUserEdit.h"
#include "screens/FSignInUserList.h"
#include "screens/ScreensTesting.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

namespace {

using namespace KestoPrefs;
using screens_testing::SignedInFixture;

class SignInDialogTest : public ::testing::Test, public SignedInFixture {
 protected:
  void SetUp() override {
    ASSERT_NE(GetMenuPane(), nullptr);
    // The button pictures are made 4 times as wide as one button, to match the 4 the panel passes
    // when it makes its buttons.
    fetcher = screens_testing::AddPictures({{210000, XSize(300, 400)},
                                            {210001, XSize(205, 30)},
                                            {210002, XSize(4 * 70, 40)},
                                            {210003, XSize(4 * 20, 30)},
                                            {210004, XSize(4 * 20, 30)},
                                            {210006, XSize(20, 12)},
                                            {210012, XSize(20, 146)}});
  }
  void TearDown() override {
    // The pointer turns null when the panel is deleted, so a test that already let it close needs
    // nothing more here.
    if (dialog) dialog->Close();
    DrainPostedCallbacks();
  }
  void SetAppFlag(uint32_t section, uint32_t key, bool value) {
    RPrefs prefs;
    prefs.GetApp().SetBool(section, key, value);
  }
  bool AppFlag(uint32_t section, uint32_t key, bool def) {
    RPrefs prefs;
    return prefs.GetApp().GetBool(section, key, def);
  }
  void Open() {
    dialog = new FSignInDialog(GetMenuPane());
    dialog->Open();
    DrainPostedCallbacks();
    // The list is made by a posted command, so finding it shows that the drain above reached
    // FillList.
    ASSERT_NE(dialog->GetList(), nullptr);
  }
  // Opens and closes the panel once, which adds the teacher.
  void AddTheTeacher() {
    Open();
    dialog->Close();
    dialog = nullptr;
    DrainPostedCallbacks();
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      XEvent key = panes_testing::KeyEvent(0, static_cast<unsigned char>(*c));
      // The focus is asked for at each letter, because a handler may have moved it. The queue is
      // not drained here, unlike in Key.
      XCmdTarget::GetFocus()->DispatchKeyDown(&key);
    }
  }
  void Key(int32_t code) {
    XEvent key = panes_testing::KeyEvent(code);
    XCmdTarget::GetFocus()->DispatchKeyDown(&key);
    DrainPostedCallbacks();
  }
  // Types the name, presses Enter, and lets the dialog close.
  void SignInAs(const char* typed) {
    Open();
    ASSERT_NE(dialog->GetNameEntry(), nullptr);
    Type(typed);
    Key(SignIn::kEnterKey);
    // By now the panel is either deleted, which leaves the pointer null, or at least closed.
    EXPECT_FALSE(dialog && dialog->IsOpen());
    dialog = nullptr;  // deleted with the closing
    DrainPostedCallbacks();
  }
  std::string Current() { return Tracker().GetCurrentUserName().c_str(); }

  kit::MemoryFetcher* fetcher = nullptr;
  XSafePtr<FSignInDialog> dialog;
};

TEST_F(SignInDialogTest, OpeningAddsTheTeacherWithRightsToEveryFolderAndFocusesTheNameBox) {
  Open();
  const int32_t teacher = FindUserIndex("Teacher");
  ASSERT_GE(teacher, 0);
  RPrefs::RUserPrefs prefs(teacher);
  // The default passed is false, so only a stored true can pass.
  EXPECT_TRUE(prefs.GetStore().GetBool(kUserInfo, kAllFolders, false));
  EXPECT_EQ(XCmdTarget::GetFocus(), dialog->GetNameEntry());
  EXPECT_EQ(dialog->GetList()->GetCount(), 2);  // Guest, Teacher
  // A short list needs neither arrows nor slider.
  EXPECT_FALSE(dialog->GetSlider()->IsVisible());
  EXPECT_FALSE(dialog->GetUpArrow()->IsVisible());
  EXPECT_FALSE(dialog->GetSliderTrack()->IsVisible());
}

TEST_F(SignInDialogTest, ARemovedTeacherIsNotAddedNorListed) {
  // Set before opening, because OnOpen reads it to decide on adding the teacher and FillList to
  // decide on listing the teacher.
  SetAppFlag(kVersion, kTeacherNameRemoved, true);
  Open();
  EXPECT_EQ(FindUserIndex("Teacher"), -1);
  EXPECT_EQ(dialog->GetList()->GetCount(), 1);
}

TEST_F(SignInDialogTest, WithoutLeaveToAddUsersThereIsNoNameBox) {
  SetAppFlag(kGeneral, kAdultAddsUsers, false);
  Open();
  EXPECT_FALSE(dialog->CanAddUsers());
  EXPECT_EQ(dialog->GetNameEntry(), nullptr);
  // Without a name box FillList gives the focus to the list itself.
  EXPECT_EQ(XCmdTarget::GetFocus(), dialog->GetList());
}

TEST_F(SignInDialogTest, AHundredUsersLeaveNoNameBox) {
  // The limit is kMaxUsers, 100, and the count must be below it when the panel is constructed.
  for (int i = 0; i < 100; ++i) Tracker().AddUser(("Child" + std::to_string(i)).c_str());
  Open();
  EXPECT_EQ(dialog->GetNameEntry(), nullptr);
}

TEST_F(SignInDialogTest, ATypedNameIsMatchedAddedOrFallsToTheFirstEntry) {
  Tracker().AddUser("Bob");
  const struct {
    const char* typed;
    const char* signedIn;
  } cases[] = {{" .bob. ", "Bob"}, {"...", "Guest"}, {"Zoe", "Zoe"}, {"  ", "Guest"}};
  for (const auto& c : cases) {
    // " .bob. " is trimmed and matches Bob, "..." holds no name and gives the first entry, and Zoe
    // is unknown and gets added. The blanks come after Zoe, so the user has to change back to
    // Guest.
    SignInAs(c.typed);
    EXPECT_EQ(Current(), c.signedIn) << c.typed;
  }
  EXPECT_GE(FindUserIndex("Zoe"), 0);
  // One closing for each of the four cases.
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 4);
}

TEST_F(SignInDialogTest, TypingTheRemovedTeachersNameBringsTheTeacherBack) {
  // The teacher has to exist already, so that clearing the flag is what brings the name back and
  // no new folder is needed.
  AddTheTeacher();
  SetAppFlag(kVersion, kTeacherNameRemoved, true);
  SignInAs("Teacher");
  EXPECT_EQ(Current(), "Teacher");
  // The default passed is true, so a flag that was merely missing would fail here.
  EXPECT_FALSE(AppFlag(kVersion, kTeacherNameRemoved, true));
}

TEST_F(SignInDialogTest, WithoutATypedNameTheSelectedEntryIsChosen) {
  Tracker().AddUser("Ann");
  Open();
  Key(SignIn::kDownKey);
  Key(SignIn::kDownKey);
  EXPECT_EQ(dialog->GetList()->GetSelectedName(), XString("Ann"));
  TActivityMessage ok(FSignInDialog::kOKMessage);
  // Sent through the dispatcher, so the panel hears it as a listener, as it hears its OK button.
  TActivityMsgDispatcher::Instance().Broadcast(ok, 0xFFFFFFFFu);
  DrainPostedCallbacks();
  EXPECT_EQ(Current(), "Ann");
  dialog = nullptr;
}

TEST_F(SignInDialogTest, ADoubleClickOnTheSelectedNameSignsIn) {
  Tracker().AddUser("Ann");
  Open();
  FSignInUserList* list = dialog->GetList();
  list->SelectOnly(2, false);  // as the press before it does
  // The middle of the third row: the inset, two whole rows, then half a row.
  const XPoint onAnn(20, FSignInUserList::kInset + 2 * list->GetItemHeight() + list->GetItemHeight() / 2);
  EXPECT_TRUE(list->OnMouseDown(panes_testing::MouseEvent(onAnn, 0, 2)));
  DrainPostedCallbacks();
  EXPECT_EQ(Current(), "Ann");
  // The double click goes through Confirm, and the drain has carried out the posted closing and
  // deletion.
  EXPECT_FALSE(dialog);
}

TEST_F(SignInDialogTest, RefusedKeysBeepAndPastedOnesGoQuietly) {
  fetcher->Add(XMakeResType("TEX "), SignIn::kAllowedCharactersText, kit::TextResource("abc"));
  Open();
  FSignInUserEdit* entry = dialog->GetNameEntry();
  platform::ResetBeepCount();
  // Only a, b and c are allowed: x and z are refused with a beep each, which leaves "ab" and a
  // count of 2.
  Type("axbz");
  EXPECT_EQ(entry->GetText(), XString("ab"));
  EXPECT_EQ(platform::BeepCount(), 2);
  // Setting the text drops g and e without a beep: "cabbage" becomes "cabba" and the count stays
  // at 2.
  entry->SetText("cabbage", false);
  EXPECT_EQ(entry->GetText(), XString("cabba"));
  EXPECT_EQ(platform::BeepCount(), 2);
}

TEST_F(SignInDialogTest, ALongListScrollsWithArrowsAndSlider) {
  for (int i = 0; i < 30; ++i) Tracker().AddUser(("Child" + std::to_string(10 + i)).c_str());
  Open();
  FSignInUserList* list = dialog->GetList();
  // The highest top row there can be, which is also the slider's maximum.
  const int32_t last = list->GetCount() - list->GetVisibleCount();
  ASSERT_GT(last, 0);
  EXPECT_TRUE(dialog->GetSlider()->IsVisible());
  EXPECT_EQ(dialog->GetSlider()->GetMaximum(), last);
  EXPECT_FALSE(dialog->GetUpArrow()->IsEnabled());  // at the top
  EXPECT_TRUE(dialog->GetDownArrow()->IsEnabled());
  TActivityMessage down(FSignInDialog::kDownMessage);
  TActivityMsgDispatcher::Instance().Broadcast(down, 0xFFFFFFFFu);
  EXPECT_EQ(list->GetTop(), 1);
  // The arrow moved the list, so UpdateScrollControls has carried the slider along.
  EXPECT_EQ(dialog->GetSlider()->GetValue(), 1);
  EXPECT_TRUE(dialog->GetUpArrow()->IsEnabled());
  dialog->GetSlider()->SetValue(last, false);
  // The command is handed over directly, in the slider's name, so the list must take its top row
  // from the slider's value.
  dialog->HandleCommand(FSignInDialog::kSliderID, dialog->GetSlider());
  EXPECT_EQ(list->GetTop(), last);
  EXPECT_FALSE(dialog->GetDownArrow()->IsEnabled());
  TActivityMsgDispatcher::Instance().Broadcast(down, 0xFFFFFFFFu);
  EXPECT_EQ(list->GetTop(), last);  // nothing below
}

TEST_F(SignInDialogTest, EscapeCancelsAndLeavesTheUserAsTheyWere) {
  Tracker().SetCurrentUser("Ann");
  Open();
  Type("Zed");
  XEvent escape = panes_testing::KeyEvent(XAnimDialog::kEscape);
  dialog->HandleKeyDown(&escape);
  DrainPostedCallbacks();
  EXPECT_EQ(Current(), "Ann");
  // Only Confirm commits a user, and Escape does not pass through it, so the typed name is
  // dropped.
  EXPECT_EQ(FindUserIndex("Zed"), -1);
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 1);
  dialog = nullptr;
}

TEST_F(SignInDialogTest, WhenNoFolderCanBeMadeTheChildStaysWhoTheyWere) {
  Tracker().SetCurrentUser("Ann");
  // With no folder number to give out, adding a user fails with the file exception that AddTeacher
  // and CommitUser catch.
  XKidTracker::SetFolderNumberLimit(0);
  SignInAs("Zed");  // the teacher cannot be added either
  // The limit is static and would otherwise carry over into later tests.
  XKidTracker::SetFolderNumberLimit(XKidTracker::kMaxFolderNumber);
  EXPECT_EQ(Current(), "Ann");
  EXPECT_EQ(FindUserIndex("Zed"), -1);
  EXPECT_EQ(FindUserIndex("Teacher"), -1);
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 1);
}

// A user named with periods at its end (as the adult area may name one) is
// listed without them; picking or typing it signs that user in, never a
// new one of the shown name.
TEST_F(SignInDialogTest, AUserListedWithoutItsPeriodsIsTheOneSignedIn) {
  Tracker().AddUser("BOB.");
  AddTheTeacher();
  // Counted after the teacher was added, so any later difference could only come from a sign-in
  // that made a new user.
  const int32_t users = Tracker().GetUserCount();
  Open();
  int32_t shown = -1;
  ASSERT_TRUE(dialog->GetList()->FindItem("BOB", shown));
  dialog->GetList()->SelectOnly(shown, false);
  TActivityMessage ok(FSignInDialog::kOKMessage);
  TActivityMsgDispatcher::Instance().Broadcast(ok, 0xFFFFFFFFu);
  DrainPostedCallbacks();
  dialog = nullptr;
  EXPECT_EQ(Current(), "BOB.");
  // Somebody else is signed in first, so typing "bob" has to bring about a real change of user.
  Tracker().SetCurrentUser("Guest");
  SignInAs("bob");
  EXPECT_EQ(Current(), "BOB.");
  EXPECT_EQ(Tracker().GetUserCount(), users);
}

// Without an allowed-characters text any printable key goes in, a double
// quote too, which no user's name may hold.
TEST_F(SignInDialogTest, ATypedNameNoUserMayHaveLeavesTheChildWhoTheyWere) {
  Tracker().SetCurrentUser("Ann");
  // The name is refused as invalid, so ChooseUser falls back to the current user and changes
  // nothing, yet the panel still closes.
  SignInAs("Jo\"e");
  EXPECT_EQ(Current(), "Ann");
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 1);
}

TEST_F(SignInDialogTest, OnAFullDiskANewNameLeavesNoUserBehind) {
  Tracker().SetCurrentUser("Ann");
  // The teacher is added while writing still works, so the failure below meets only the new user.
  AddTheTeacher();
  const int32_t users = Tracker().GetUserCount();
  Open();
  Type("Zed");
  {
    platform::ScopedWriteFailure full;
    // Key drains the queue as well, so both the commit and the closing run while writes fail.
    Key(SignIn::kEnterKey);
  }
  EXPECT_FALSE(dialog);
  dialog = nullptr;
  DrainPostedCallbacks();
  EXPECT_EQ(Current(), "Ann");
  // The users are loaded again, so the count does not rest on what the tracker had in memory.
  Tracker().LoadUsers();
  EXPECT_EQ(Tracker().GetUserCount(), users);
}

// A panel that closes as soon as the child types.
class ClosingOnTyping : public FSignInDialog {
 public:
  using FSignInDialog::FSignInDialog;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    // The base handler runs after the closing, with the name box already given up by the panel.
    if (id == XTextBox::kTextChanged && IsOpen()) Close();
    return FSignInDialog::HandleCommand(id, source);
  }
};

TEST_F(SignInDialogTest, ThePanelClosingFromItsNameBoxsHandlerLeavesTheBoxToFinish) {
  dialog = new ClosingOnTyping(GetMenuPane());
  dialog->Open();
  DrainPostedCallbacks();
  // A safe pointer of the test's own, since the panel forgets the box when it closes.
  XSafePtr<FSignInUserEdit> entry(dialog->GetNameEntry());
  ASSERT_TRUE(entry);
  // Typed without a drain, so the box's queued deletion cannot run before the checks below.
  Type("a");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_TRUE(entry);  // goes later, from the queue
  EXPECT_EQ(entry->GetText(), XString("a"));
  dialog = nullptr;
  DrainPostedCallbacks();
  EXPECT_FALSE(entry);
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 1);
}

// A panel that closes from whichever of its handlers is told.
class ClosingOn : public FSignInDialog {
 public:
  ClosingOn(FPane* pane, uint32_t id) : FSignInDialog(pane), closeOn(id) {}
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    // The IsOpen test keeps a later call with the same id from closing twice. The base handler
    // then meets a panel without its panes.
    if (id == closeOn && IsOpen()) Close();
    return FSignInDialog::HandleCommand(id, source);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override {
    if (message.GetId() == closeOn && IsOpen()) Close();
    FSignInDialog::HandleActivityMessage(message, mask);
  }
  uint32_t closeOn;
};

TEST_F(SignInDialogTest, ThePanelClosedFromEachOfItsHandlersGoesQuietly) {
  for (int i = 0; i < 30; ++i) Tracker().AddUser(("Child" + std::to_string(10 + i)).c_str());
  for (uint32_t id : {SignIn::kDoubleClicked, SignIn::kEnterPressed, SignIn::kListTookFocus, SignIn::kFillList,
                      FSignInDialog::kSliderID, SignIn::kSelectNext, SignIn::kSelectPrevious,
                      XListBox::kSelectionChanged, XTextBox::kTextChanged}) {
    XSafePtr<FSignInDialog> closing(new ClosingOn(GetMenuPane(), id));
    closing->Open();
    DrainPostedCallbacks();  // the filling may close it already
    // For kFillList the panel closed during the drain above, so it may be gone before the command
    // can be sent by hand.
    if (closing) closing->HandleCommand(id, closing->GetList());
    DrainPostedCallbacks();
    EXPECT_FALSE(closing) << id;
  }
  for (uint32_t id : {FSignInDialog::kUpMessage, FSignInDialog::kDownMessage, FSignInDialog::kOKMessage}) {
    XSafePtr<FSignInDialog> closing(new ClosingOn(GetMenuPane(), id));
    closing->Open();
    DrainPostedCallbacks();
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, 0xFFFFFFFFu);
    DrainPostedCallbacks();
    EXPECT_FALSE(closing) << id;
  }
  // Nine commands and three messages, each closing its panel exactly once.
  EXPECT_EQ(GetMenuPane()->Count(SignIn::kDialogClosed), 12);
}

}  // namespace

/*
 * Opens message dialogs and message boxes on an animation layer, answers them by click, key, Close
 * or plain deletion, and checks what they leave behind. The fixture sets up a temporary font
 * folder and made-up pictures, bit fonts and texts for the dialogs to load, and Target writes down
 * the commands a box sends. Closing a dialog and deleting it are two steps: a closed dialog can
 * still be asked until the posted callbacks run, so the tests drain those before they look for
 * what is gone. The adult-area flag and the can-close switch are global, and TearDown resets both.
 */
#include "activity/FMessageDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "activity/FActivityCanClose.h"
#include "activity/KestoApplication.h"
#include "activity/RAnimButton.h"
#include "activity/TAnimationCursor.h"
#include "content/kit/BitFontWriter.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/media/XPixMapAnimation.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TextBox.h"

namespace {

namespace fs = std::filesystem;

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kPagesText = 8001010;
constexpr int32_t kShortText = 8001011;
constexpr int32_t kLongText = 8001012;
constexpr int32_t kNameText = 8001013;
// The command a box is given to send on OK; a cancelled box must never send it.
constexpr uint32_t kResult = 777;

// Where the box's target's commands are written down, in order.
class Target : public XCmdTarget {
 public:
  Target() : XCmdTarget(nullptr) {}
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    // The victim is cleared once deleted, so the same command coming again cannot delete it twice.
    if (id == deleteOn && victim) {
      delete victim;
      victim = nullptr;
    }
    return true;
  }
  std::vector<uint32_t> commands;
  uint32_t deleteOn = 0;
  XAnimDialog* victim = nullptr;
};

// The can-close switch's calls in order, as 0 or 1. It is global because the lambda that fills it
// captures nothing and so cannot reach the fixture.
std::vector<int> g_canClose;

class MessageDialogTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    // Skipping returns before the base is set up, yet TearDown still runs, which is why it asks
    // IsSkipped first.
    if (!fs::exists(kFace)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    AnimControlTest::SetUp();
    fs::create_directories(fonts.HostPath() + "/TrueType Fonts");
    fs::copy_file(kFace, fonts.HostPath() + "/TrueType Fonts/Swiss.TTF");
    T_TTFontData::SetDataFolder(XDirPath((fonts.Path() + "\\").c_str()));
    AddPicture(FMessageDialog::kPicture, kit::DialogFace(300, 160, 30));
    AddPicture(FMessageDialog::kBackdropPicture, kit::DialogFace(640, 480, 31));
    AddPicture(FMessageBox::kPicture, kit::DialogFace(300, 220, 32));
    for (int32_t id : {FMessageDialog::kOKPicture, FMessageDialog::kCancelPicture, FMessageBox::kOKPicture,
                       FMessageBox::kCancelPicture})
      AddStrip(id, 60, 30, 3);
    AddBitFont(FMessageBox::kFont, 12);
    AddBitFont(FMessageBox::kLongTextFont, 6);
    fetcher->Add(kit::kTexType, kPagesText, kit::TextResource("Your work has %d pages."));
    fetcher->Add(kit::kTexType, kShortText, kit::TextResource("Hello."));
    // Ten short words to begin with; the test of the smaller font puts a far longer text under the
    // same id.
    fetcher->Add(kit::kTexType, kLongText,
                 kit::TextResource("one two three four five six seven eight nine ten"));
    fetcher->Add(kit::kTexType, kNameText, kit::TextResource("Rename %s?"));
    g_canClose.clear();
    SetActivityCanCloseSwitch([](bool on) { g_canClose.push_back(on); });
  }
  void TearDown() override {
    if (IsSkipped()) return;
    // A callback may post another, so draining repeats until there is nothing left. It comes
    // before the switch and the cursor are taken away, while what the callbacks may use is still
    // there.
    while (DrainPostedCallbacks()) {
    }
    SetActivityCanCloseSwitch(nullptr);
    delete FindAnimationCursor();
    AnimControlTest::TearDown();
    // The data folder is static and points into this test's temporary folder, which goes with the
    // fixture.
    T_TTFontData::SetDataFolder(XDirPath());
    // A test may end with the flag still taken; the next one must start with the adult area
    // allowed.
    gAdultAreaAllowed = true;
  }
  // Glyphs of 'a' to 'z' and the blank, each of the height.
  void AddBitFont(int32_t id, int32_t ascent) {
    std::vector<kit::BitGlyph> glyphs{kit::SolidGlyph(' ', 4, 0, 0, 0)};
    std::string chars = " ";
    for (char c = 'a'; c <= 'z'; ++c) {
      glyphs.push_back(kit::SolidGlyph(c, 6, ascent, 1));
      chars += c;
    }
    // The few other characters the fonts get, among them the capital R and the percent sign of the
    // typed name.
    for (char c : std::string("?.%R")) {
      glyphs.push_back(kit::SolidGlyph(c, 6, ascent, 1));
      chars += c;
    }
    kit::BitFontOptions options;
    options.pointSize = ascent;
    const kit::BitFontSheet sheet = kit::BuildBitFontSheet(glyphs, options);
    // The glyph picture and its index text share one id and differ in resource type, so both must
    // be added for the font to be whole.
    AddPicture(id, sheet.picture);
    fetcher->Add(kit::kTexType, id, kit::TextResource(sheet.indexText));
  }
  void ClickOn(XAnimation* button) {
    // Five pixels in from the corner is well inside a button made from a 60 by 30 strip.
    const XRect r = button->GetBounds();
    Click(r.left + 5, r.top + 5);
  }
  void Drain() {
    while (DrainPostedCallbacks()) {
    }
  }

  platform::HeadlessSession session;  // the cursor's
  platform::TempFolder fonts;
  Target target;
};

TEST_F(MessageDialogTest, OKClosesTheDialogAndLetsTheAdultAreaGoAgain) {
  // The safe pointer turns empty when the dialog is deleted, so it can be asked after the drain,
  // when d itself must no longer be used.
  XSafePtr<XAnimation> dialog(new FMessageDialog(layer, kPagesText, false, 3));
  auto* d = static_cast<FMessageDialog*>(dialog.Get());
  // The flag and the switch change in the constructor already, before Open is called.
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, std::vector<int>{false});
  ASSERT_NE(d->GetBackdrop(), nullptr);
  EXPECT_EQ(d->GetBackdrop()->GetLayer(), FMessageDialog::kBackdropLayer);
  d->Open();
  EXPECT_EQ(d->GetLayer(), FMessageDialog::kDialogLayer);
  EXPECT_EQ(d->GetTextBox()->GetText().ToXString(), XString("Your work has 3 pages."));
  EXPECT_EQ(d->GetTextBox()->GetLayer(), FMessageDialog::kControlLayer);
  // The third argument asks for a Cancel button; without one the lone OK stands about half way
  // between the places of a pair, 233 and 334.
  EXPECT_EQ(d->GetCancelButton(), nullptr);
  EXPECT_EQ(d->GetOKButton()->GetPosition(), XPoint(283, 276));
  EXPECT_FALSE(FindAnimationCursor()->IsActive());
  ClickOn(d->GetOKButton());
  Drain();  // the button's command closes it, and it goes
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, (std::vector<int>{false, true}));
  EXPECT_TRUE(FindAnimationCursor()->IsActive());
  // The backdrop, text and button are animations of their own, so a count of zero shows that they
  // went along with the dialog.
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

TEST_F(MessageDialogTest, OnlyTheDialogThatHeldTheAdultAreaLetsItGo) {
  auto* first = new FMessageDialog(layer, kShortText, true, 0);
  first->Open();
  // The flag is already down when the second dialog is built, so the second takes nothing and has
  // nothing to give back.
  auto* second = new FMessageDialog(layer, kShortText, true, 0);
  second->Open();
  EXPECT_TRUE(first->TookAdultFlag());
  EXPECT_FALSE(second->TookAdultFlag());
  EXPECT_EQ(second->GetOKButton()->GetPosition(), XPoint(233, 276));
  EXPECT_EQ(second->GetCancelButton()->GetPosition(), XPoint(334, 276));
  ClickOn(second->GetCancelButton());
  Drain();
  // Closing the second must change nothing while the first is open: the flag stays down and the
  // switch has still been called just once, with false.
  EXPECT_FALSE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, std::vector<int>{false});
  first->Close();
  Drain();
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, (std::vector<int>{false, true}));
}

TEST_F(MessageDialogTest, WithoutItsBackdropTheDialogStillShows) {
  // A missing backdrop picture is tolerated, unlike a missing button picture, which makes Open
  // throw.
  fetcher->Remove(media_testing::kPCX, FMessageDialog::kBackdropPicture);
  auto* d = new FMessageDialog(layer, kShortText, false, 0);
  EXPECT_EQ(d->GetBackdrop(), nullptr);
  d->Open();
  EXPECT_TRUE(d->IsOpen());
  // Enter is OK.
  XEvent enter;
  enter.SetWhere(XPoint(0, XAnimDialog::kEnter));  // the key code rides in the point
  d->HandleKeyDown(&enter);
  // The callbacks have not been drained since the key, so the closed dialog still exists and can
  // be asked; TearDown's drain lets it go.
  EXPECT_TRUE(d->IsOKChosen());
  EXPECT_FALSE(d->IsOpen());
}

TEST_F(MessageDialogTest, ADialogDeletedWhileOpenLeavesNothingBehind) {
  const int32_t limit = layer->GetPriorityLimit();
  auto* d = new FMessageDialog(layer, kShortText, true, 0);
  d->Open();
  // An open dialog moves the layer's priority limit. Deleting it without Close must put the limit
  // back as well as the flag, or the layer would keep the limit of a dialog that no longer exists.
  EXPECT_NE(layer->GetPriorityLimit(), limit);
  delete d;
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(layer->GetAnimationCount(), 0);
  EXPECT_EQ(layer->GetPriorityLimit(), limit);
}

TEST_F(MessageDialogTest, ADialogWhoseButtonIsMissingFailsToOpenAndGoes) {
  fetcher->Remove(media_testing::kPCX, FMessageDialog::kOKPicture);
  XSafePtr<XAnimation> dialog(new FMessageDialog(layer, kShortText, true, 0));
  // The constructor has already taken the flag and shown the backdrop when Open throws. Nobody
  // calls Close afterwards, so the failed open itself has to undo all this and get the dialog
  // deleted by the end of the drain.
  EXPECT_THROW(static_cast<FMessageDialog*>(dialog.Get())->Open(), CResourceException);
  Drain();
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(gAdultAreaAllowed);
  EXPECT_EQ(g_canClose, (std::vector<int>{false, true}));
  EXPECT_TRUE(FindAnimationCursor()->IsActive());
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

TEST_F(MessageDialogTest, ABoxTellsItsTargetOfItsLifeAndOfOKLast) {
  struct Case {
    bool ok;
    std::vector<uint32_t> told;
  } const cases[] = {
      {false, {FMessageBox::kOpened, FMessageBox::kClosed}},
      {true, {FMessageBox::kOpened, FMessageBox::kClosed, kResult}},
  };
  for (const Case& c : cases) {
    // The one target serves both rounds, so the first round's commands must not count in the
    // second.
    target.commands.clear();
    auto* box = new FMessageBox(layer, &target, kShortText, kResult, true, nullptr);
    box->Open();
    EXPECT_EQ(box->GetLayer(), FMessageBox::kDialogLayer);
    EXPECT_TRUE(gAdultAreaAllowed);  // the adult area's own box holds nothing back
    Drain();
    // Checked before the click, so that an opening told late, or a result sent too early, would
    // show.
    EXPECT_EQ(target.commands, std::vector<uint32_t>{FMessageBox::kOpened});
    // The same two places a dialog's pair of buttons takes: OK at 233, Cancel at 334.
    const XPoint at = c.ok ? XPoint(233, 276) : XPoint(334, 276);
    Click(at.x + 5, at.y + 5);
    Drain();
    // The result comes after kClosed, so a target acting on 777 deals with a box that has already
    // closed. Cancel ends the list at kClosed.
    EXPECT_EQ(target.commands, c.told) << c.ok;
  }
}

TEST_F(MessageDialogTest, ALongTextTakesTheSmallerFont) {
  auto* shortBox = new FMessageBox(layer, &target, kShortText, 0, false, nullptr);
  shortBox->Open();
  // The font is told apart by its resource id, so the test does not depend on measured glyphs.
  EXPECT_EQ(shortBox->GetTextBox()->GetFont()->GetFontData()->GetResourceID(), FMessageBox::kFont);
  shortBox->Close();
  // 240 pixels hold five of these words a line in the large font, ten
  // words make more than four lines only when each line holds two.
  fetcher->Remove(kit::kTexType, kLongText);
  fetcher->Add(
      kit::kTexType, kLongText,
      kit::TextResource("aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa "
                        "aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa "
                        "aaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa"));
  // Built only after the text was replaced, so that it is the long text this box loads.
  auto* longBox = new FMessageBox(layer, &target, kLongText, 0, false, nullptr);
  longBox->Open();
  EXPECT_EQ(longBox->GetTextBox()->GetFont()->GetFontData()->GetResourceID(), FMessageBox::kLongTextFont);
  longBox->Close();
}

TEST_F(MessageDialogTest, ATypedNameIsPutInAsItIs) {
  // The marks in the name must come out as plain letters. The text's own %s is filled once and the
  // result is not read again, so neither the second %s nor the %n looks for a value.
  const XString name("R%s%n%d");
  auto* box = new FMessageBox(layer, &target, kNameText, 0, true, &name);
  box->Open();
  EXPECT_EQ(box->GetTextBox()->GetText().ToXString(), XString("Rename R%s%n%d?"));
  box->Close();
}

TEST_F(MessageDialogTest, ABoxItsTargetDeletesWhenItOpensGoesCleanly) {
  auto* box = new FMessageBox(layer, &target, kShortText, kResult, true, nullptr);
  // The target deletes the box from inside the box's own kOpened command, so the box must not
  // touch itself once that command has been sent.
  target.deleteOn = FMessageBox::kOpened;
  target.victim = box;
  box->Open();
  Drain();
  // An empty victim proves that the handler did run; box has dangled since then.
  EXPECT_EQ(target.victim, nullptr);
  EXPECT_EQ(layer->GetAnimationCount(), 0);
  // No kClosed follows: a box that is deleted while open does not tell its target of a close.
  EXPECT_EQ(target.commands, std::vector<uint32_t>{FMessageBox::kOpened});
}

// A key as the window gives it: to the focus, up its command chain.
void PressKey(int32_t key) {
  XEvent event;
  event.SetWhere(XPoint(0, key));  // the key code rides in the point
  // With no focus set, the key is dropped.
  if (XCmdTarget* focus = XCmdTarget::GetFocus()) focus->DispatchKeyDown(&event);
}

// Takes the focus as the screen's pane would, and keeps every key it gets.
class FocusedScreen : public XCmdTarget {
 public:
  FocusedScreen() : XCmdTarget(nullptr) { SetFocus(this); }
  // Lets go of the focus before the object is gone, so that no later key is sent to a dead target.
  ~FocusedScreen() override { SetFocus(nullptr); }
  bool CanTakeFocus() override { return true; }
  bool HandleKeyDown(XEvent* e) override {
    keys.push_back(e->GetKeyCode());
    return true;
  }
  std::vector<int32_t> keys;
};

TEST_F(MessageDialogTest, TheKeysAnswerAnOpenDialogAndThenGoBack) {
  FocusedScreen screen;
  // Enter is OK, Escape is Cancel, in both dialogs; a key after the close
  // reaches the screen again and is no answer.
  for (int32_t key : {XAnimDialog::kEnter, XAnimDialog::kEscape}) {
    target.commands.clear();
    auto* box = new FMessageBox(layer, &target, kShortText, kResult, true, nullptr);
    XSafePtr<XAnimation> boxAlive(box);
    box->Open();
    PressKey(key);
    // Pressed before the drain: the focus must go back when the box closes, not when it is
    // deleted. Otherwise this Enter would go to the closed box, and the screen would not have it.
    PressKey(XAnimDialog::kEnter);
    Drain();
    std::vector<uint32_t> told{FMessageBox::kOpened, FMessageBox::kClosed};
    // Enter gives kOpened, kClosed, 777; Escape stops after the first two.
    if (key == XAnimDialog::kEnter) told.push_back(kResult);
    EXPECT_EQ(target.commands, told) << key;
    EXPECT_EQ(screen.keys, std::vector<int32_t>{XAnimDialog::kEnter}) << key;
    screen.keys.clear();
    auto* d = new FMessageDialog(layer, kShortText, true, 0);
    XSafePtr<XAnimation> dialog(d);
    d->Open();
    PressKey(key);
    // Asked before the drain, after which d may no longer be used.
    EXPECT_EQ(d->IsOKChosen(), key == XAnimDialog::kEnter);
    Drain();
    EXPECT_FALSE(dialog) << key;
    EXPECT_EQ(XCmdTarget::GetFocus(), &screen);
    // The screen's list was emptied after the box's round, so a key found here would be one the
    // dialog had let through.
    EXPECT_TRUE(screen.keys.empty());
    // Normally both pointers are empty and this does nothing. If an expectation above failed, it
    // removes the leftover so that the next round starts with a clear layer.
    for (XAnimation* left : {boxAlive.Get(), dialog.Get()}) delete left;
  }
}

// A box with a part of its own that takes the keys when it opens, as a
// box with a name to type.
class BoxWithEntry : public FMessageBox {
 public:
  using FMessageBox::FMessageBox;
  void OnOpen() override {
    // The base opens first, so that the focus given to the entry below is the last one set.
    FMessageBox::OnOpen();
    // The box is the entry's parent in the command chain, so a key the entry does not handle goes
    // on to the box.
    entry = std::make_unique<Entry>(this);
    SetFocus(entry.get());
  }
  void OnClose() override {
    // The entry is freed only after the base's close, which may still find the focus on it.
    FMessageBox::OnClose();
    entry.reset();
  }
  struct Entry : XCmdTarget {
    using XCmdTarget::XCmdTarget;
    bool CanTakeFocus() override { return true; }
  };
  std::unique_ptr<Entry> entry;
};

TEST_F(MessageDialogTest, APartThatTakesTheKeysKeepsThemAndTheBoxStillAnswersThem) {
  FocusedScreen screen;
  auto* box = new BoxWithEntry(layer, &target, kShortText, kResult, true, nullptr);
  box->Open();
  EXPECT_EQ(XCmdTarget::GetFocus(), box->entry.get());
  PressKey(XAnimDialog::kEnter);  // up from the entry to the box
  Drain();
  EXPECT_EQ(target.commands, (std::vector<uint32_t>{FMessageBox::kOpened, FMessageBox::kClosed, kResult}));
  // The focus returns to whoever had it before the box opened, even though it had moved on to the
  // entry, which is now freed.
  EXPECT_EQ(XCmdTarget::GetFocus(), &screen);
}

TEST_F(MessageDialogTest, EnterOnABoxClosedBeneathAnotherIsNoOK) {
  FocusedScreen screen;
  auto* under = new FMessageBox(layer, &target, kShortText, kResult, true, nullptr);
  under->Open();
  auto* over = new FMessageBox(layer, nullptr, kShortText, 0, true, nullptr);
  over->Open();
  // Nothing is drained before both keys are pressed, so this box is closed but still there to
  // receive one.
  under->Close();
  PressKey(XAnimDialog::kEscape);  // the keys go back to the closed box
  PressKey(XAnimDialog::kEnter);
  Drain();
  // The late Enter reaches a closed box and must not add 777 to the list.
  EXPECT_EQ(target.commands, (std::vector<uint32_t>{FMessageBox::kOpened, FMessageBox::kClosed}));
}

TEST_F(MessageDialogTest, WithoutItsFontADialogStillShowsAndCloses) {
  fs::remove(fonts.HostPath() + "/TrueType Fonts/Swiss.TTF");
  XSafePtr<XAnimation> dialog(new FMessageDialog(layer, kShortText, false, 0));
  auto* d = static_cast<FMessageDialog*>(dialog.Get());
  // A font that is missing must not stop the dialog. This is an assertion because the steps below
  // need an open dialog with its button.
  ASSERT_NO_THROW(d->Open());
  EXPECT_TRUE(d->IsOpen());
  ClickOn(d->GetOKButton());
  Drain();
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(gAdultAreaAllowed);
}

TEST_F(MessageDialogTest, ABoxWhoseTargetWentTellsNobody) {
  // Made on the heap so that it can go before the box does.
  auto* gone = new Target;
  auto* box = new FMessageBox(layer, gone, kShortText, kResult, true, nullptr);
  box->Open();
  delete gone;
  // The OK button of a pair, 233 and 276, plus 5 each way. Both kClosed and the result would be
  // due now, and neither may be sent to the deleted target.
  Click(238, 281);
  Drain();
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

}  // namespace

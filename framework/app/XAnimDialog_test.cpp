/*
 * Drives dialogs on an animation layer: the tests open, click, close or destroy a dialog, then
 * look at its controls, at the sprite beneath it and at the layer's priority limit. Commands and
 * keys the dialog does not take climb to a LogTarget, so an empty log means the dialog kept them
 * or none was sent. Deletion and re-stacking wait in the posted-callback queue, so a closed dialog
 * can still be examined until Drain runs. Click points are the dialog's position plus a control's
 * offset plus a few pixels.
 */
#include "framework/app/XAnimDialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/app/AnimControlTesting.h"
#include "framework/app/XADButton.h"
#include "framework/appbase/XEvent.h"
#include "framework/media/XSpriteAnimation.h"
#include "platform/Exceptions.h"

namespace {

using anim_testing::AnimControlTest;
using panes_testing::CodeOf;

constexpr int32_t kFace = 10;       // 201 x 100, a hole at (50, 20)-(60, 30)
constexpr int32_t kSmallFace = 11;  // 50 x 40
constexpr int32_t kButton = 20;     // 2 cells of 20 x 10
constexpr int32_t kBox = 21;        // 3 cells of 20 x 10

// Takes every command and key that climbs to it.
class LogTarget : public XCmdTarget {
 public:
  // Returning true ends the climb here, so a logged command has passed the dialog without being
  // taken by it.
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  bool HandleKeyDown(XEvent* e) override {
    keys.push_back(e->GetKeyCode());
    return true;
  }
  std::vector<uint32_t> commands;
  std::vector<int32_t> keys;
};

// A dialog that can fail in its hooks and logs them.
class HookDialog : public XAnimDialog {
 public:
  using XAnimDialog::XAnimDialog;
  // Both hooks count before they throw, so a failed call is counted like a successful one.
  void OnOpen() override {
    ++opens;
    if (failOpen) throw CResourceException();
  }
  void OnClose() override {
    ++closes;
    if (failClose) throw CResourceException();
  }
  bool failOpen = false;
  bool failClose = false;
  int opens = 0;
  int closes = 0;
};

// Puts a small sprite at (0, 0) as the thing a modal dialog must disable; its IsEnabled tells the
// tests whether the freeze holds. Without a parent argument, Make uses screen as the command
// parent, so commands the dialog passes on can be read from its log.
class XAnimDialogTest : public AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddPicture(kFace, kit::DialogFace(201, 100, 9, 50, 20, 60, 30));
    AddPicture(kSmallFace, kit::DialogFace(50, 40, 9));
    AddStrip(kButton, 20, 10, 2);
    AddStrip(kBox, 20, 10, 3);
    below = new XSpriteAnimation(layer);
    below->SetSpriteIDAndMoveTo(kSmallFace, XPoint(0, 0));
  }
  // Made with new: the layer owns an attached dialog.
  HookDialog* Make(bool modal, XPoint at = XPoint(), XCmdTarget* parent = nullptr) {
    return new HookDialog(kFace, layer, parent ? parent : &screen, at, modal);
  }
  // Repeats until DrainPostedCallbacks returns false, so that callbacks posted by other callbacks
  // run too.
  void Drain() {
    while (DrainPostedCallbacks()) {
    }
  }
  // The key code travels in the y of the event's point, so Key(13) is read as Enter.
  XEvent Key(int32_t code) {
    XEvent e;
    e.SetWhere(XPoint(0, code));
    return e;
  }

  LogTarget screen;
  XSpriteAnimation* below = nullptr;
};

TEST_F(XAnimDialogTest, AtZeroItIsCentredInThePaneHiddenAndClosed) {
  HookDialog* d = Make(true);
  EXPECT_EQ(d->GetPosition(), XPoint(219, 190));
  // The right and bottom edges are position plus size: 219 + 201 = 420 and 190 + 100 = 290.
  EXPECT_EQ(d->GetBounds(), XRect(219, 190, 420, 290));
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(d->GetLayer(), XAnimDialog::kModalLayer);
  EXPECT_EQ(Make(false, XPoint(5, 6))->GetPosition(), XPoint(5, 6));
  EXPECT_EQ(Make(false, XPoint(5, 6))->GetLayer(), XAnimDialog::kModelessLayer);
}

TEST_F(XAnimDialogTest, WithoutAParentCommandsGoOnToTheLayersPane) {
  auto* d = new XAnimDialog(kFace, layer, nullptr, XPoint(), false);
  EXPECT_EQ(d->GetSupervisor(), pane);
}

// A control let go by its dialog is one of the layer again: it outlives
// the dialog, and neither its destructor nor its command reaches it.
TEST_F(XAnimDialogTest, AControlLetGoNamesNeitherTheDialogNorItsCommandParent) {
  HookDialog* d = Make(false, XPoint(100, 100));
  auto* go = new XADButton(d, kButton, 2, XPoint(10, 10), XMakeCode("Go  "));
  d->RemoveControl(go);
  EXPECT_EQ(go->GetDialog(), nullptr);
  EXPECT_EQ(go->GetSupervisor(), nullptr);
  // The offset from the dialog is now a position in the layer: (110, 110) has become (10, 10), so
  // the button covers (10, 10) to (30, 20) and the click at (15, 15) lands on it.
  EXPECT_EQ(go->GetPosition(), XPoint(10, 10));
  // The dialog goes first on purpose. Had the button kept it as dialog or command parent, the
  // click and the button's own destructor would use a deleted object.
  delete d;
  go->SetVisible(true);
  Click(15, 15);
  Drain();
  EXPECT_TRUE(screen.commands.empty());
  delete go;
}

TEST_F(XAnimDialogTest, AMissingPictureIsAResourceError) {
  EXPECT_THROW(XAnimDialog(404, layer, nullptr, XPoint(), true), CResourceException);
}

TEST_F(XAnimDialogTest, AModalDialogFreezesWhatLiesBeneathUntilItCloses) {
  HookDialog* d = Make(true);
  auto* ok = new XADButton(d, kButton, 2, XPoint(10, 80), XAnimDialog::kOK);
  d->Open();
  EXPECT_TRUE(d->IsVisible());
  EXPECT_TRUE(ok->IsVisible());
  EXPECT_FALSE(below->IsEnabled());
  EXPECT_TRUE(d->IsEnabled());
  EXPECT_TRUE(ok->IsEnabled());
  // The limit sits one below the modal layer, so the dialog and its controls, which share that
  // layer, stay enabled while the sprite beneath does not.
  EXPECT_EQ(layer->GetPriorityLimit(), XAnimDialog::kModalLayer - 1);
  d->Close();
  EXPECT_TRUE(below->IsEnabled());
  EXPECT_EQ(layer->GetPriorityLimit(), XAnimationLayer::kNoLimit);
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(ok->IsVisible());
}

// Both dialogs are on the same modal layer. The freeze must last until the second one closes,
// whichever goes first, and only then may the limit return to kNoLimit.
TEST_F(XAnimDialogTest, ModalDialogsClosedInAnyOrderLeaveTheLayerAsTheFrontOneNeeds) {
  for (bool firstClosesFirst : {true, false}) {
    HookDialog* a = Make(true);
    HookDialog* b = Make(true);
    a->Open();
    b->Open();
    HookDialog* first = firstClosesFirst ? a : b;
    HookDialog* second = firstClosesFirst ? b : a;
    first->Close();
    EXPECT_FALSE(below->IsEnabled()) << firstClosesFirst;  // still a dialog open
    EXPECT_TRUE(second->IsEnabled());
    second->Close();
    EXPECT_TRUE(below->IsEnabled()) << firstClosesFirst;
    EXPECT_EQ(layer->GetPriorityLimit(), XAnimationLayer::kNoLimit);
    // Deletes both closed dialogs before the next round makes its own pair on the same layer.
    Drain();
  }
}

// Here Close is never called, so the destructor alone has to lift the freeze; otherwise the sprite
// would stay disabled with no dialog left to release it.
TEST_F(XAnimDialogTest, DestroyingAnOpenModalDialogUndoesItsFreeze) {
  HookDialog* d = Make(true);
  d->Open();
  delete d;
  EXPECT_TRUE(below->IsEnabled());
  EXPECT_EQ(layer->GetPriorityLimit(), XAnimationLayer::kNoLimit);
}

TEST_F(XAnimDialogTest, OKAndCancelButtonsCloseItWithTheirCode) {
  for (uint32_t code : {XAnimDialog::kOK, XAnimDialog::kCancel}) {
    HookDialog* d = Make(true);
    new XADButton(d, kButton, 2, XPoint(10, 80), code);
    d->Open();
    // The button lies at (219 + 10, 190 + 80) = (229, 270) and is 20 x 10, so (235, 275) is inside
    // it. Other tests with a control at offset (10, 80) use the same point.
    Click(235, 275);
    EXPECT_FALSE(d->IsOpen());
    EXPECT_EQ(d->GetResult(), code);
    EXPECT_EQ(d->closes, 1);
    // The dialog takes its own OK and cancel codes, so they do not climb on to the parent.
    EXPECT_TRUE(screen.commands.empty());
    Drain();
  }
}

TEST_F(XAnimDialogTest, AnotherCommandReachesTheParentAndLeavesTheDialogOpen) {
  HookDialog* d = Make(true);
  auto* help = new XADCheckbox(d, kBox, 3, XPoint(10, 80), CodeOf("Help"));
  d->Open();
  // The click changes the box's value and sends its code. The dialog does not know that code, so
  // it climbs to screen and the dialog stays open.
  Click(235, 275);
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(help->GetValue(), 1);
  EXPECT_EQ(screen.commands, std::vector<uint32_t>{CodeOf("Help")});
}

TEST_F(XAnimDialogTest, ARadioButtonOfTheDialogChecksItselfAndSendsItsCommand) {
  HookDialog* d = Make(true);
  auto* a = new XADRadio(d, kBox, 3, XPoint(10, 80), CodeOf("A"), 3);
  auto* b = new XADRadio(d, kBox, 3, XPoint(40, 80), CodeOf("B"), 3);
  // The second radio button starts checked, so the click has to clear it as well as check the
  // first. Only the clicked one sends a command.
  b->SetValue(1);
  d->Open();
  Click(235, 275);
  EXPECT_EQ(a->GetValue(), 1);
  EXPECT_EQ(b->GetValue(), 0);
  EXPECT_EQ(screen.commands, std::vector<uint32_t>{CodeOf("A")});
}

TEST_F(XAnimDialogTest, EnterAndEscapeEndItFromAFocusedTargetInside) {
  struct Case {
    int32_t key;
    uint32_t cancelCode;
    bool closes;
    uint32_t result;
  };
  // In the last case a cancel code of 0 means none is set: Escape then neither closes the dialog
  // nor sets a result, and the key climbs on to screen.
  const Case cases[] = {
      {XAnimDialog::kEnter, XAnimDialog::kCancel, true, XAnimDialog::kOK},
      {XAnimDialog::kEscape, XAnimDialog::kCancel, true, XAnimDialog::kCancel},
      {XAnimDialog::kEscape, 0, false, 0},
  };
  for (const Case& c : cases) {
    HookDialog* d = Make(true);
    d->SetCancelCode(c.cancelCode);
    d->Open();
    XCmdTarget inside(d);  // a focused box that does not take the key itself
    XEvent e = Key(c.key);
    inside.DispatchKeyDown(&e);
    EXPECT_EQ(d->IsOpen(), !c.closes) << c.key;
    EXPECT_EQ(d->GetResult(), c.result) << c.key;
    EXPECT_EQ(screen.keys.size(), c.closes ? 0u : 1u) << c.key;
    // Closes the dialog that Escape left open, so that Drain deletes it too; for the two already
    // closed this changes nothing.
    d->Close();
    screen.keys.clear();
    Drain();
  }
}

// The button covers (189, 190) to (209, 200), wholly left of the dialog's edge at 219. Being
// unattached, it is not found by the layer itself, so the dialog's HitTest has to answer for its
// controls as well as for its picture.
TEST_F(XAnimDialogTest, AControlOutsideThePictureStillGetsItsClick) {
  HookDialog* d = Make(true);
  auto* out = new XADButton(d, kButton, 2, XPoint(-30, 0), CodeOf("Out"));
  d->Open();
  EXPECT_FALSE(out->IsAttached());
  EXPECT_EQ(out->GetPosition(), XPoint(189, 190));
  Click(195, 195);
  EXPECT_EQ(screen.commands, std::vector<uint32_t>{CodeOf("Out")});
}

TEST_F(XAnimDialogTest, AClickOnTheDialogNeverReachesWhatLiesBeneath) {
  HookDialog* d = Make(false, XPoint(0, 0) + XPoint(1, 1));
  auto* under = new XADButton(nullptr, kButton, 2, XPoint(55, 25), CodeOf("Nope"));
  under->SetContainer(layer, true);
  d->Open();
  EXPECT_TRUE(d->HitTest(XPoint(5, 5)));
  // The dialog stands at (1, 1), so the picture's hole from (50, 20) to (60, 30) lies at (51, 21)
  // to (61, 31) in the layer.
  EXPECT_FALSE(d->HitTest(XPoint(55, 25)));  // the hole
  Click(5, 5);
  EXPECT_TRUE(screen.commands.empty());
}

TEST_F(XAnimDialogTest, ControlsFollowTheDialog) {
  HookDialog* d = Make(false, XPoint(100, 100));
  auto* b = new XADButton(d, kButton, 2, XPoint(10, 20), CodeOf("B"));
  EXPECT_EQ(b->GetPosition(), XPoint(110, 120));
  EXPECT_EQ(b->GetLayer(), d->GetLayer());
  // The offset of (10, 20) is kept: the dialog goes to (105, 95) and the button to (115, 115).
  d->MoveBy(5, -5);
  EXPECT_EQ(b->GetPosition(), XPoint(115, 115));
  d->SetLayer(77);
  EXPECT_EQ(b->GetLayer(), 77);
  d->Open();
  EXPECT_TRUE(b->IsVisible());
  // Drawn directly in front of the dialog.
  int32_t di = -1, bi = -1;
  for (int32_t i = 0; i < layer->GetAnimationCount(); ++i) {
    if (layer->GetAnimationAt(i) == d) di = i;
    if (layer->GetAnimationAt(i) == b) bi = i;
  }
  // Index 0 is the front of the layer, so the button directly in front of the dialog has the index
  // one lower.
  EXPECT_EQ(bi + 1, di);
  // Letting go from the control's side must also take it off the dialog's list, or the dialog
  // would later delete a control that is no longer its own.
  b->SetDialog(nullptr, XPoint());
  EXPECT_TRUE(d->GetControls().empty());
  EXPECT_TRUE(b->IsAttached());
  EXPECT_EQ(b->GetPosition(), XPoint(10, 20));
}

TEST_F(XAnimDialogTest, ItLivesUntilThePostedDeletionRunsAndIsDeletedOnce) {
  HookDialog* d = Make(true);
  int deleted = 0;
  // Counts destructor runs. With two controls, a total of 2 after Drain shows that the dialog
  // deleted both, and neither of them twice.
  struct Spy : XADButton {
    Spy(XAnimDialog* dialog, int* count) : XADButton(dialog, kButton, 2, XPoint(), 1), m_count(count) {}
    ~Spy() override { ++*m_count; }
    int* m_count;
  };
  new Spy(d, &deleted);
  new Spy(d, &deleted);
  // The watch gives null once its target is destroyed, so the test can ask about the dialog
  // without touching freed memory.
  XCmdTargetWatch watch(d);
  d->Open();
  d->Close();
  d->Close();  // changes nothing
  EXPECT_EQ(d->closes, 1);
  EXPECT_EQ(watch.Get(), d);
  EXPECT_EQ(layer->GetPriorityLimit(), XAnimationLayer::kNoLimit);
  Drain();
  EXPECT_EQ(watch.Get(), nullptr);
  EXPECT_EQ(deleted, 2);
}

// Close must not rely on a previous Open: it skips OnClose, yet still hides the dialog and posts
// its deletion.
TEST_F(XAnimDialogTest, ADialogClosedWithoutOpeningIsHiddenAndDeletedAllTheSame) {
  HookDialog* d = Make(true);
  d->SetVisible(true);
  XCmdTargetWatch watch(d);
  d->Close();
  EXPECT_EQ(d->closes, 0) << "OnClose is for an open dialog";
  EXPECT_FALSE(d->IsVisible());
  EXPECT_TRUE(below->IsEnabled());
  EXPECT_EQ(layer->GetPriorityLimit(), XAnimationLayer::kNoLimit);
  Drain();
  EXPECT_EQ(watch.Get(), nullptr);
}

// The press is still being tracked when the button is deleted. The remaining move and mouse-up
// must find the button gone, send nothing and leave no current tracker behind.
TEST_F(XAnimDialogTest, AButtonHeldWhileItsDialogGoesEndsThePressQuietly) {
  HookDialog* d = Make(true);
  new XADButton(d, kButton, 2, XPoint(10, 80), CodeOf("Help"));
  d->Open();
  Down(235, 275);
  ASSERT_NE(XBaseTracker::GetCurrentBase(), nullptr);
  XEvent escape = Key(XAnimDialog::kEscape);
  d->DispatchKeyDown(&escape);  // closed while the button is held
  Drain();                      // and deleted with its controls
  Move(236, 276);
  Up(235, 275);
  EXPECT_TRUE(screen.commands.empty());
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

// Open fails inside OnOpen and closes the dialog itself, which calls OnClose once and posts the
// deletion. The explicit Close that follows must not call OnClose a second time.
TEST_F(XAnimDialogTest, AFailedOpenClosesAgainAndALaterCloseChangesNothing) {
  HookDialog* d = Make(true);
  d->failOpen = true;
  XCmdTargetWatch watch(d);
  EXPECT_THROW(d->Open(), CResourceException);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_FALSE(d->IsVisible());
  EXPECT_TRUE(below->IsEnabled());
  d->Close();
  EXPECT_EQ(d->closes, 1);
  Drain();
  EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(XAnimDialogTest, AFailingOnCloseStillCloses) {
  HookDialog* d = Make(true);
  d->failClose = true;
  d->Open();
  // The hook's exception is dropped inside Close, so the steps after it, thawing the layer and
  // hiding the dialog, still happen.
  EXPECT_NO_THROW(d->Close());
  EXPECT_FALSE(d->IsOpen());
  EXPECT_TRUE(below->IsEnabled());
}

TEST_F(XAnimDialogTest, ADialogKeptOnCloseOpensAgainAndAStrayDeletionIsRefused) {
  HookDialog* d = Make(true);
  d->SetDeleteOnClose(false);
  d->Open();
  d->Close();
  Drain();
  // The delete code counts only when the dialog has posted it itself. With delete-on-close off
  // nothing was posted, so the command is refused and the dialog can open a second time.
  d->SendCommand(XAnimDialog::kDeleteMe);  // not posted by the dialog
  d->Open();
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(d->opens, 2);
}

// The deletion is still queued when the dialog dies with its layer. Drain must then skip it; the
// test passes by getting through without a second delete.
TEST_F(XAnimDialogTest, ADialogDeletedBeforeTheQueueRunsIsNotDeletedAgain) {
  HookDialog* d = Make(true);
  d->Open();
  d->Close();
  root.DeleteChildren(false);  // the layer pane and its layers go, the dialog with them
  pane = nullptr;
  Drain();
}

TEST_F(XAnimDialogTest, ClickingTheModelessDialogBehindBringsItToTheFrontOnTheNextPass) {
  HookDialog* a = Make(false, XPoint(100, 100));
  HookDialog* b = Make(false, XPoint(150, 120));
  a->Open();
  b->Open();
  ASSERT_EQ(layer->GetAnimationAt(0), b);
  // The point (110, 110) is on the first dialog only, since the second starts at (150, 120). The
  // order changes in Drain and not during the click, so the layer is not re-stacked while it
  // handles the mouse.
  Click(110, 110);
  EXPECT_EQ(layer->GetAnimationAt(0), b);
  Drain();
  EXPECT_EQ(layer->GetAnimationAt(0), a);
}

}  // namespace

/*
 * Drives the prompt through real clicks, keys and broadcasts on a test layer, and checks what it
 * announces and what it leaves behind. A recorder listens on the dispatcher and notes the
 * announced messages, while a safe pointer tells whether the prompt still exists. Closing and
 * announcing both go through posted callbacks, so the tests drain these before they look at the
 * result. Several tests also delete the prompt at awkward moments, from outside or from within a
 * listener.
 */
#include "screens/VSavePromptDlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "activity/TAnimationCursor.h"
#include "content/kit/SoundWriter.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/appbase/XEvent.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/XPixMapAnimation.h"
#include "platform/headless/HeadlessSession.h"

namespace {

// Writes down the messages of the prompt; may delete the prompt when it
// hears one.
class Recorder : public TActivityMsgListener {
 public:
  // The mask has every bit set, so the recorder also hears the buttons' own command messages, not
  // just the announcements.
  Recorder() : TActivityMsgListener(0xFFFFFFFFu, 0) { TActivityMsgDispatcher::Instance().AddListener(this); }
  ~Recorder() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    const uint32_t id = message.GetId();
    // Keeps 100001 to 100003 only; a button's kOK, kCancel or kBack passes by unrecorded but can
    // still trigger the deletion below.
    if (id >= VSavePromptDlg::kDontSaveMessage && id <= VSavePromptDlg::kBackMessage) heard.push_back(id);
    // The victim is a safe pointer: once the prompt is gone it gives null, and deleting null does
    // nothing.
    if (id == deleteOn) delete victim.Get();
  }
  std::vector<uint32_t> heard;
  uint32_t deleteOn = 0;
  XSafePtr<XAnimation> victim;
};

class SavePromptTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddPicture(VSavePromptDlg::kPicture, kit::DialogFace(242, 250, 30));
    AddPicture(VSavePromptDlg::kBackdropPicture, kit::DialogFace(640, 480, 31));
    // Three cells to a strip, the count the prompt passes to its buttons.
    for (int32_t id : {VSavePromptDlg::kSavePicture, VSavePromptDlg::kDontSavePicture, VSavePromptDlg::kBackPicture})
      AddStrip(id, 72, 56, 3);
  }
  void TearDown() override {
    // Callbacks still posted run while the fixture's layer and cursor exist.
    Drain();
    delete FindAnimationCursor();
    AnimControlTest::TearDown();
  }
  void Drain() {
    // Repeats because a callback can post another: the posted command closes the prompt, whose
    // destructor then posts the announcement.
    while (DrainPostedCallbacks()) {
    }
  }
  VSavePromptDlg* OpenPrompt() {
    auto* prompt = new VSavePromptDlg(layer);
    // Set before opening, so the tests can ask whether the prompt is alive without touching a
    // pointer that may dangle.
    watch = prompt;
    prompt->Open();
    return prompt;
  }
  void ClickOn(XAnimation* button) {
    const XRect r = button->GetBounds();
    // Five pixels in from the corner lies well inside a 72 by 56 button.
    Click(r.left + 5, r.top + 5);
  }
  void Key(int32_t code) {
    XEvent key;
    key.SetWhere(XPoint(0, code));  // the key code rides in the point
    // Goes to whatever holds the focus, so the key tests also show that the open prompt has taken
    // it.
    XCmdTarget::GetFocus()->HandleKeyDown(&key);
    Drain();
  }

  platform::HeadlessSession session;  // the cursor's
  Recorder recorder;
  XSafePtr<XAnimation> watch;
};

TEST_F(SavePromptTest, EachButtonClosesThePromptAndAnnouncesItsChoice) {
  struct Case {
    TAnimSFXActMsgButton* (VSavePromptDlg::*button)() const;
    XPoint at;
    uint32_t message;
  } const cases[] = {
      {&VSavePromptDlg::GetSaveButton, XPoint(199, 219), VSavePromptDlg::kSaveMessage},
      {&VSavePromptDlg::GetDontSaveButton, XPoint(285, 219), VSavePromptDlg::kDontSaveMessage},
      {&VSavePromptDlg::GetBackButton, XPoint(242, 294), VSavePromptDlg::kBackMessage},
  };
  for (const Case& c : cases) {
    // One recorder serves all the cases, so each starts with an empty list.
    recorder.heard.clear();
    VSavePromptDlg* prompt = OpenPrompt();
    EXPECT_EQ(prompt->GetPosition(), XPoint(157, 115));
    EXPECT_EQ(prompt->GetLayer(), VSavePromptDlg::kDialogLayer);
    ASSERT_NE(prompt->GetBackdrop(), nullptr);
    EXPECT_EQ(prompt->GetBackdrop()->GetLayer(), VSavePromptDlg::kBackdropLayer);
    // The cursor is suspended while the prompt is open and has to be active again after it closes.
    EXPECT_FALSE(FindAnimationCursor()->IsActive());
    TAnimSFXActMsgButton* button = (prompt->*c.button)();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPosition(), c.at);
    EXPECT_EQ(button->GetLayer(), VSavePromptDlg::kButtonLayer);
    ClickOn(button);
    Drain();
    EXPECT_FALSE(watch) << c.message;
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{c.message});
    EXPECT_TRUE(FindAnimationCursor()->IsActive());
    // Nothing may stay on the layer: dialog, backdrop and buttons all have to be gone.
    EXPECT_EQ(layer->GetAnimationCount(), 0);
  }
}

// Enter saves; Escape goes back, never throwing the work away.
TEST_F(SavePromptTest, TheKeysSaveOrGoBack) {
  struct Case {
    int32_t key;
    uint32_t message;
  } const cases[] = {
      {XAnimDialog::kEnter, VSavePromptDlg::kSaveMessage},
      {XAnimDialog::kEscape, VSavePromptDlg::kBackMessage},
  };
  for (const Case& c : cases) {
    recorder.heard.clear();
    OpenPrompt();
    // Enter takes the base dialog's own key handling, while Escape is caught by the prompt and
    // sent as kBack; both must end in one announcement.
    Key(c.key);
    EXPECT_FALSE(watch);
    EXPECT_EQ(recorder.heard, std::vector<uint32_t>{c.message});
  }
}

// Two buttons' messages can both be under way: the first closes the prompt.
TEST_F(SavePromptTest, TheFirstChoiceHolds) {
  OpenPrompt();
  TActivityMessage save(XAnimDialog::kOK), dontSave(XAnimDialog::kCancel);
  // Each broadcast only posts a command, so both are waiting before either is handled. The drain
  // then handles kOK first, and the later kCancel must not add a second message.
  TActivityMsgDispatcher::Instance().Broadcast(save, 0xFFFFFFFFu);
  TActivityMsgDispatcher::Instance().Broadcast(dontSave, 0xFFFFFFFFu);
  Drain();
  EXPECT_FALSE(watch);
  EXPECT_EQ(recorder.heard, std::vector<uint32_t>{VSavePromptDlg::kSaveMessage});
}

TEST_F(SavePromptTest, WithoutAChoiceNothingIsAnnounced) {
  VSavePromptDlg* prompt = OpenPrompt();
  // Deleted while open and without a command: m_choice is still 0, so the destructor posts
  // nothing, yet it has to resume the cursor.
  delete prompt;
  Drain();
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_TRUE(FindAnimationCursor()->IsActive());
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

TEST_F(SavePromptTest, WithoutItsBackdropThePromptStillAsks) {
  // Without its picture the backdrop's constructor throws; the prompt catches that and keeps a
  // null backdrop.
  fetcher->Remove(media_testing::kPCX, VSavePromptDlg::kBackdropPicture);
  VSavePromptDlg* prompt = OpenPrompt();
  EXPECT_EQ(prompt->GetBackdrop(), nullptr);
  ClickOn(prompt->GetDontSaveButton());
  Drain();
  EXPECT_EQ(recorder.heard, std::vector<uint32_t>{VSavePromptDlg::kDontSaveMessage});
}

// A listener of the button's own message deletes the prompt, and with it
// the button that is still broadcasting.
TEST_F(SavePromptTest, APromptDeletedByAListenerOfItsButtonGoesCleanly) {
  VSavePromptDlg* prompt = OpenPrompt();
  // kOK is what the save button broadcasts, so the deletion happens inside the click, before any
  // posted command could run.
  recorder.deleteOn = XAnimDialog::kOK;
  recorder.victim = prompt;
  ClickOn(prompt->GetSaveButton());
  Drain();
  EXPECT_FALSE(watch);
  // The choice is recorded only when the posted command is handled, and the prompt was gone by
  // then, so there is nothing to announce.
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

// The choice is announced once the prompt is gone, so that a listener that
// still holds it and deletes it finds nothing to delete.
TEST_F(SavePromptTest, AListenerOfTheChoiceNeverMeetsThePromptHalfGone) {
  VSavePromptDlg* prompt = OpenPrompt();
  // This time the trigger is the announcement itself, which is posted from the destructor and
  // heard after it, when the victim already gives null.
  recorder.deleteOn = VSavePromptDlg::kSaveMessage;
  recorder.victim = prompt;
  Key(XAnimDialog::kEnter);
  EXPECT_FALSE(watch);
  EXPECT_EQ(recorder.heard, std::vector<uint32_t>{VSavePromptDlg::kSaveMessage});
}

TEST_F(SavePromptTest, TheQuestionIsSpokenWhenThereIsOne) {
  // Counted against a starting value, since the media center is shared and may already hold
  // controllers.
  const int32_t before = TMediaCenter::Instance().GetControllerCount();
  OpenPrompt()->Close();
  Drain();
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before);  // a silent prompt
  fetcher->Add(XMakeResType("IMA "), VSavePromptDlg::kQuestionSound,
               kit::WriteWave(kit::ToneSamples({440, 550}, 50), kit::SoundCoding::ima));
  OpenPrompt();
  // One more controller is the question's sequence, started in OnOpen now that the sound resource
  // exists.
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before + 1);
}

}  // namespace

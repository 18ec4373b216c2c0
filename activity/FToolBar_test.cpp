/*
 * Drives a tool bar mostly by broadcast messages and checks which button sets it loads, keeps and
 * deletes. The fixture puts small 'TBI ' resources into the base fixture's fetcher, Say sends a
 * message, and the test then reads the bar, its layer and a log of broadcasts. The log hears the
 * tests' own messages as well as the bar's, so its counts include both. Some tests damage or
 * remove resources, delete the bar in the middle of a switch, or click buttons whose message
 * deletes them.
 */
#include "activity/FToolBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/RTextAnimActMsgButton.h"
#include "content/kit/ActivityRecords.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/graphics/XDamage.h"
#include "framework/graphics/XPixelMapDrawer.h"

namespace {

using activity_testing::MessageLog;

constexpr XResType kTBI = XMakeResType("TBI ");
constexpr int32_t kPicture = 100;
constexpr uint32_t kEveryone = 0xFFFFFFFFu;

// A bar whose buttons go into the test's layer.
class TestToolBar : public FToolBar {
 public:
  explicit TestToolBar(XAnimationLayer* layer) : m_layer(layer) {}
  XAnimationLayer* GetButtonLayer() const override { return m_layer; }

 private:
  XAnimationLayer* m_layer;
};

// Builds one record with a place that follows from its id: 410013 % 20 is 13, so h is 10 + 13 * 25
// = 335. Ids with the same remainder lie on top of each other, so a button that a test clicks
// needs a remainder no other button on the screen has. A radio group is set for kind 2 alone, and
// picture 0 makes a text button that shows the label.
kit::ToolbarButton Button(uint32_t id, uint16_t kind, uint32_t message, int32_t sound = 0,
                          int32_t picture = kPicture, const char* label = "") {
  kit::ToolbarButton b;
  b.buttonId = id;
  b.pictureId = picture;
  b.pictureCount = 3;
  b.kind = kind;
  b.radioGroup = kind == 2 ? 1 : 0;
  b.h = int16_t(10 + (id % 20) * 25);
  b.v = 440;
  b.layer = 20;
  b.soundId = sound;
  b.messageId = message;
  b.label = label;
  return b;
}

// The listeners have run by the time this returns, which is why a test can look at the bar on the
// next line.
void Say(uint32_t id) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, kEveryone);
}

// The tests rely on this numbering: messages 400101, 400102, 400103 and 400105 choose the button
// sets 400000, 400001, 400002 and 400004. Messages 400110, 400111, 400112 and 400113 choose the
// tool buttons 400005, 400007, 400006 and 400008, and 400114 chooses no tool.
class FToolBarTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    // Has to come first, because the fetcher and the layer used below belong to the base fixture.
    AnimControlTest::SetUp();
    AddStrip(kPicture, 20, 20, 3);
    // The activity's set: a push button and the four tools' radio buttons.
    AddBar(400000, {Button(410013, 0, 410013), Button(410023, 2, 400113), Button(410022, 2, 400112),
                    Button(410024, 2, 400110), Button(410019, 2, 400111)});
    AddBar(400001, {Button(410013, 0, 410013), Button(410024, 2, 400110), Button(410019, 2, 400111)});
    AddBar(400002, {Button(430001, 0, 400101)});
    AddBar(400003, {Button(440001, 0, 400101)});
    AddBar(400005, {Button(450101, 0, 450101), Button(450102, 0, 450102)});
    AddBar(400006, {Button(450201, 1, 450201)});
    AddBar(400007, {Button(450301, 0, 450301, 0, 0, "Big")});
    AddBar(400008, {Button(450001, 0, 450001)});
    bar = new TestToolBar(layer);
  }
  void TearDown() override {
    // The bar goes before the base is torn down, since its buttons sit in the base fixture's
    // layer. A test that already deleted the bar must leave a null pointer here.
    delete bar;
    AnimControlTest::TearDown();
  }
  void AddBar(XResId id, const std::vector<kit::ToolbarButton>& buttons) {
    // Takes away an earlier resource with this id first, so a test can replace a set that SetUp
    // made.
    fetcher->Remove(kTBI, id);
    fetcher->Add(kTBI, id, kit::WriteToolbar("buttons", buttons));
  }
  // Gives -1 for a button that is missing or is no control, so neither can pass for an unchecked
  // button with the value 0.
  int32_t Value(uint32_t id) const {
    auto* control = dynamic_cast<XAnimControl*>(bar->GetButton(id));
    return control ? control->GetValue() : -1;
  }
  // Returns the buttons present, in the fixed order of this list, with 410013 first. Comparing two
  // results compares pointers, so it tells whether the same objects are still there and not just
  // the same ids.
  std::vector<XAnimation*> Buttons() const {
    std::vector<XAnimation*> out;
    for (uint32_t id :
         {410013u, 410023u, 410022u, 410024u, 410019u, 430001u, 450101u, 450102u, 450201u, 450301u, 450001u})
      if (XAnimation* b = bar->GetButton(id)) out.push_back(b);
    return out;
  }

  MessageLog log;
  TestToolBar* bar = nullptr;
};

// Six buttons are the five of set 400000 and the single one of 400008. The bar broadcasts 400113
// by itself to choose that tool, and the radio button 410023, which carries the same message, must
// then show 1.
TEST_F(FToolBarTest, ANewActivityGetsItsButtonsAndTheBackgroundTool) {
  Say(400101);
  EXPECT_EQ(bar->GetButtonSet(), 400000u);
  EXPECT_EQ(bar->GetToolButtons(), 400008u);
  EXPECT_EQ(log.Count(400124), 1);
  EXPECT_EQ(log.Count(400113), 1);
  EXPECT_EQ(bar->GetButtonCount(), 6);
  EXPECT_NE(bar->GetButton(450001), nullptr);
  EXPECT_EQ(Value(410023), 1);
  EXPECT_EQ(bar->GetToolButtonIds(), std::vector<uint32_t>{450001});
  EXPECT_EQ(bar->GetButton(410013)->GetLayer(), 20);
  // Again: nothing is loaded or told twice.
  Say(400101);
  EXPECT_EQ(log.Count(400124), 1);
  EXPECT_EQ(log.Count(400113), 1);
  EXPECT_EQ(layer->GetAnimationCount(), 6);
}

// Leaving for set 400002 lets the tool go but keeps its id, 400006, as the remembered one. Coming
// back uses it up: the tool is selected again and the remembered id returns to 0.
TEST_F(FToolBarTest, TheToolChosenBeforeThePageManagerComesBack) {
  Say(400101);
  Say(400112);
  EXPECT_EQ(bar->GetToolButtons(), 400006u);
  Say(400103);
  EXPECT_EQ(bar->GetButtonSet(), 400002u);
  EXPECT_EQ(bar->GetRememberedTool(), 400006u);
  EXPECT_EQ(bar->GetToolButtons(), 0u);
  EXPECT_EQ(log.Count(400114), 1);
  EXPECT_EQ(bar->GetButtonCount(), 1);
  // The test's own Say is already in this count, so the bar's announcement shows as one more than
  // it.
  const int shapesBefore = log.Count(400112);
  Say(400101);
  EXPECT_EQ(bar->GetToolButtons(), 400006u);
  EXPECT_EQ(log.Count(400112), shapesBefore + 1);
  EXPECT_NE(bar->GetButton(450201), nullptr);
  EXPECT_EQ(Value(410022), 1);
  EXPECT_EQ(bar->GetRememberedTool(), 0u);
}

// The five buttons are three of set 400001 and two of the stickers' 400005.
TEST_F(FToolBarTest, AnOpenedWorkAlwaysStartsOnTheStickers) {
  Say(400104);
  Say(400102);
  EXPECT_EQ(bar->GetButtonSet(), 400001u);
  EXPECT_EQ(bar->GetToolButtons(), 400005u);
  EXPECT_EQ(Value(410024), 1);
  EXPECT_EQ(bar->GetButtonCount(), 5);
}

TEST_F(FToolBarTest, ANewButtonSetLoadsTheToolsButtonsAgainThatItDeleted) {
  Say(400101);
  Say(400110);  // the stickers, chosen by the child
  ASSERT_NE(bar->GetButton(450101), nullptr);
  Say(400102);  // the same tool with another set: its buttons went with the old set
  EXPECT_NE(bar->GetButton(450101), nullptr);
  EXPECT_NE(bar->GetButton(450102), nullptr);
  EXPECT_EQ(bar->GetButtonCount(), 5);
}

// The counts run 5, 4, 3 and 4: three buttons of set 400001 stay throughout, while the tool adds
// two stickers, one text button, none, and one text button again. The layer is counted too,
// because a button taken off the bar's list could still be on the screen.
TEST_F(FToolBarTest, SwitchingToolsReplacesExactlyTheToolsButtons) {
  Say(400102);
  XAnimation* setButton = bar->GetButton(410013);
  Say(400111);
  EXPECT_EQ(bar->GetButton(450101), nullptr);
  EXPECT_EQ(bar->GetButton(450102), nullptr);
  EXPECT_EQ(bar->GetButton(410013), setButton);
  EXPECT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(layer->GetAnimationCount(), 4);
  // No tool: its buttons leave the bar and the screen.
  Say(400114);
  EXPECT_EQ(bar->GetButton(450301), nullptr);
  EXPECT_TRUE(bar->GetToolButtonIds().empty());
  EXPECT_EQ(layer->GetAnimationCount(), 3);
  Say(400111);
  EXPECT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(layer->GetAnimationCount(), 4);
}

TEST_F(FToolBarTest, EachKindOfRecordMakesItsButton) {
  // Covers each kind with sound 0 and with sound 99, as both the kind and the presence of a sound
  // decide the class. Record 9 has kind 3, which yields no button, so ten records make nine
  // buttons without the set being refused. Record 10 has picture 0 and becomes a text button.
  AddBar(400004, {Button(1, 0, 11), Button(2, 0, 12, 99), Button(3, 1, 13), Button(4, 1, 14, 99),
                  Button(5, 2, 15), Button(6, 2, 16, 99), Button(7, 5, 17), Button(8, 5, 18, 99),
                  Button(9, 3, 19), Button(10, 0, 20, 0, 0, "New page")});
  Say(400105);
  EXPECT_NE(dynamic_cast<FToolbarActMsgAnimButton*>(bar->GetButton(1)), nullptr);
  EXPECT_NE(dynamic_cast<TAnimSFXActMsgInteruptBtn*>(bar->GetButton(2)), nullptr);
  EXPECT_NE(dynamic_cast<TActMsgAnimCheckbox*>(bar->GetButton(3)), nullptr);
  EXPECT_NE(dynamic_cast<TAnimSFXActMsgCheckbox*>(bar->GetButton(4)), nullptr);
  EXPECT_NE(dynamic_cast<TActMsgAnimRadioButton*>(bar->GetButton(5)), nullptr);
  EXPECT_NE(dynamic_cast<TAnimSFXActMsgRadioButton*>(bar->GetButton(6)), nullptr);
  EXPECT_NE(dynamic_cast<FToolbarActMsgAnimButton*>(bar->GetButton(7)), nullptr);
  EXPECT_NE(dynamic_cast<FToolbarAnimSFXActMsgButton*>(bar->GetButton(8)), nullptr);
  EXPECT_EQ(bar->GetButton(9), nullptr);  // a kind without a button
  auto* text = dynamic_cast<RTextAnimActMsgButton*>(bar->GetButton(10));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), XString("New page"));
  EXPECT_EQ(text->GetStyle().GetFont().GetFaceName(), XString("Swiss"));
  EXPECT_EQ(text->GetStyle().GetFont().GetSize(), 10);
  EXPECT_FALSE(text->GetNormalTextRect().IsEmpty());
  EXPECT_EQ(bar->GetButtonCount(), 9);
  EXPECT_EQ(log.Count(400114), 1);  // the fifth set selects no tool
}

TEST_F(FToolBarTest, ADamagedResourceLeavesTheBarAsItWas) {
  Say(400101);
  const std::vector<XAnimation*> before = Buttons();
  const std::vector<uint32_t> seen = log.ids;
  kit::Bytes damaged = kit::WriteToolbar("buttons", {Button(430001, 0, 400101), Button(430002, 0, 400101)});
  // The cuts run from two bytes to all but the last byte, so reading fails at different depths. At
  // each one both a button set and a tool's buttons are tried, and the bar must keep its old ids
  // and the very same button objects.
  for (size_t cut : {size_t(2), size_t(9), damaged.size() / 2, damaged.size() - 1}) {
    fetcher->Remove(kTBI, 400002);
    fetcher->Add(kTBI, 400002, kit::Bytes(damaged.begin(), damaged.begin() + cut));
    Say(400103);
    fetcher->Remove(kTBI, 400006);
    fetcher->Add(kTBI, 400006, kit::Bytes(damaged.begin(), damaged.begin() + cut));
    Say(400112);
    EXPECT_EQ(bar->GetButtonSet(), 400000u) << cut;
    EXPECT_EQ(bar->GetToolButtons(), 400008u) << cut;
    EXPECT_EQ(Buttons(), before) << cut;
  }
  // Nobody was told a tool set closed: nothing changed.
  EXPECT_EQ(log.Count(400124), 1);
  // A count beyond what is there is refused before room is made for it.
  fetcher->Remove(kTBI, 400002);
  kit::Bytes huge = kit::WriteToolbar("buttons", {});
  // With no records the count is the last thing in the resource. The bytes FF 7F make it 32767,
  // the largest positive value; a negative one would just read as an empty set. At 38 bytes for
  // the smallest record that asks for 1245146 bytes, which are not there.
  huge[huge.size() - 2] = 0xFF;
  huge[huge.size() - 1] = 0x7F;
  fetcher->Add(kTBI, 400002, huge);
  Say(400103);
  EXPECT_EQ(Buttons(), before);
}

// Unlike a damaged resource, a missing one still changes the set's id. Of the six buttons only the
// background tool's one goes, which leaves five.
TEST_F(FToolBarTest, AMissingResourceDeletesNothing) {
  Say(400101);
  const std::vector<XAnimation*> before = Buttons();
  fetcher->Remove(kTBI, 400002);
  Say(400103);
  EXPECT_EQ(bar->GetButtonSet(), 400002u);
  // The set's buttons stay; the tool was let go as with any such set.
  EXPECT_EQ(bar->GetButton(410013), before.front());
  EXPECT_EQ(bar->GetButtonCount(), 5);
}

// After each broadcast the bar may be gone, so a switch must not go on using it. The missing
// 400114 shows that the first switch stopped at the close.
TEST_F(FToolBarTest, AListenerThatDeletesTheBarOnTheCloseEndsTheSwitch) {
  Say(400101);
  class Deleter : public TActivityMsgListener {
   public:
    explicit Deleter(TestToolBar*& bar) : TActivityMsgListener(kEveryone, 0), m_bar(bar) {
      TActivityMsgDispatcher::Instance().AddListener(this);
    }
    void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
      if (message.GetId() != m_id || !m_bar) return;
      delete m_bar;
      m_bar = nullptr;
    }
    uint32_t m_id = 400124;

   private:
    // Refers to the fixture's own pointer, so setting it to null also keeps TearDown from deleting
    // the bar a second time.
    TestToolBar*& m_bar;
  } deleter(bar);
  Say(400103);
  EXPECT_EQ(bar, nullptr);
  EXPECT_EQ(log.Count(400114), 0);
  // And on the tool's announcement, part way through the selection.
  bar = new TestToolBar(layer);
  deleter.m_id = 400113;
  Say(400101);
  EXPECT_EQ(bar, nullptr);
}

TEST_F(FToolBarTest, AButtonWhoseMessageReplacesItsOwnSetGoesCleanly) {
  // A picture button and a text button, each leaving the page manager.
  const std::vector<kit::ToolbarButton> kinds[] = {{Button(430001, 0, 400101)},
                                                   {Button(430001, 0, 400101, 0, 0, "Back")}};
  for (const auto& buttons : kinds) {
    AddBar(400002, buttons);
    Say(400103);
    // Becomes null when the button is deleted, so the test can ask about it after the click
    // without touching freed memory.
    XSafePtr<XAnimation> button(bar->GetButton(430001));
    ASSERT_TRUE(button);
    const XRect r = button->GetBounds();
    Click(r.left + 2, r.top + 2);
    // Runs posted callbacks until none is left, because part of the click's work may be done after
    // Click returns.
    while (DrainPostedCallbacks()) {
    }
    EXPECT_FALSE(button);
    EXPECT_EQ(bar->GetButtonSet(), 400000u);
  }
}

TEST_F(FToolBarTest, AToolButtonUnderAnIdOfTheSetLeavesTheSetsButtonAlone) {
  // Puts 410013 into the shapes' buttons as well as into set 400000. Deleting a tool's buttons by
  // id alone would then hit the set's button. Both totals of 7 are five set buttons and two tool
  // buttons.
  AddBar(400006, {Button(410013, 0, 450201), Button(450201, 1, 450201)});
  Say(400101);
  XAnimation* setButton = bar->GetButton(410013);
  Say(400112);
  Say(400110);  // the shapes' buttons go, and only they
  EXPECT_EQ(bar->GetButton(410013), setButton);
  EXPECT_EQ(bar->GetButton(450201), nullptr);
  EXPECT_EQ(bar->GetButtonCount(), 7);
  EXPECT_EQ(layer->GetAnimationCount(), 7);
}

TEST_F(FToolBarTest, AButtonOfAnyKindWhoseMessageDeletesItGoesCleanly) {
  // Each kind with and without a sound, as a tool button that takes its
  // own tool away.
  for (uint16_t kind : {0, 1, 2, 5})
    for (int32_t sound : {0, 99}) {
      // The button's own message is 400114, no tool, so the click deletes the button while it is
      // still being handled.
      AddBar(400007, {Button(450301, kind, 400114, sound)});
      Say(400101);
      Say(400111);
      XSafePtr<XAnimation> button(bar->GetButton(450301));
      ASSERT_TRUE(button) << kind;
      const XRect r = button->GetBounds();
      Click(r.left + 2, r.top + 2);
      while (DrainPostedCallbacks()) {
      }
      EXPECT_FALSE(button) << kind << " " << sound;
      EXPECT_EQ(bar->GetToolButtons(), 0u) << kind << " " << sound;
      Say(400106);
      bar->DeleteAll();
    }
}

TEST_F(FToolBarTest, AbsurdRecordsMakeHarmlessButtonsOrRefuseTheSet) {
  // More pictures than pixels, an id of 0, a sound that is not there and a
  // place far off the screen make buttons that take clicks and draw.
  kit::ToolbarButton many = Button(2, 1, 12), zero = Button(0, 5, 14, 99), far = Button(5, 0, 15);
  many.pictureCount = 65535;
  far.h = -32768;
  far.v = 32767;
  AddBar(400004, {many, zero, far});
  Say(400105);
  EXPECT_EQ(bar->GetButtonSet(), 400004u);
  for (uint32_t id : {2u, 0u, 5u}) {
    XAnimation* b = bar->GetButton(id);
    ASSERT_NE(b, nullptr) << id;
    const XRect r = b->GetBounds();
    Click(r.left, r.top);
  }
  XPixelMap screen(XSize(640, 480));
  {
    XPixelMapDrawer drawer(screen);
    layer->Draw(drawer, XRectDamage(XRect(0, 0, 640, 480)));
  }
  // No picture at all, or one that is not there, refuses the whole set.
  kit::ToolbarButton none = Button(1, 0, 11), missing = Button(3, 2, 13, 0, 555);
  none.pictureCount = 0;
  for (const kit::ToolbarButton& bad : {none, missing}) {
    // The good record comes before the bad one, so this also checks that a set is not taken over
    // in part: set 400004 and its button 5 have to remain.
    AddBar(400002, {Button(430001, 0, 11), bad});
    Say(400103);
    EXPECT_EQ(bar->GetButtonSet(), 400004u);
    EXPECT_NE(bar->GetButton(5), nullptr);
  }
}

TEST_F(FToolBarTest, ToolBarMessagesStillReachTheButtons) {
  Say(400101);
  BroadcastToolBarMessage(TToolBarMessage::kHide, 410013);
  EXPECT_FALSE(bar->GetButton(410013)->IsVisible());
}

// Needs no fixture, since the global bar is reached through free functions only. The last call
// finds no bar and must do nothing.
TEST(FGlobalToolBarTest, OneBarUntilItIsDeleted) {
  FToolBar* bar = MakeGlobalToolBar();
  EXPECT_EQ(MakeGlobalToolBar(), bar);
  EXPECT_EQ(FindGlobalToolBar(), bar);
  DeleteGlobalToolBar();
  EXPECT_EQ(FindGlobalToolBar(), nullptr);
  DeleteGlobalToolBar();
}

}  // namespace

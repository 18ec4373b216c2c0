/*
 * Checks that a control stores and redraws real changes, then that controls survive being deleted
 * by the very notices they send. The second part runs a table of cases: each makes a victim inside
 * an owner pane, arms the owner with a notice count and drives the victim with mouse, key or
 * command events. The owner hears commands climbing from its children and the messages of scroll
 * bars, and deletes the victim when the count runs out. Whatever is still on the call stack, or
 * comes later in the gesture, must then do without the victim.
 */
#include "framework/panes/XControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XCommandHistory.h"
#include "framework/panes/ListBoxTesting.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XButton.h"
#include "framework/panes/XMacScrollBar.h"
#include "framework/panes/XSlider.h"
#include "framework/panes/XTextBox.h"
#include "framework/panes/XWinScrollBar.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

// Logs the stores that reach it.
class StoreLog : public XControl {
 public:
  StoreLog(XPane* parent, Log* log)
      : XControl(XMakeCode("Ctrl"), parent, XRect(10, 10, 20, 20)), m_log(log) {}
  // Logs first and then passes the call on, since the base version is what stores the field;
  // without it the value would stay as it was.
  void StoreValue(int32_t value, bool redraw) override {
    m_log->push_back("value " + std::to_string(value));
    XControl::StoreValue(value, redraw);
  }
  void StoreEnabled(bool enabled, bool redraw) override {
    m_log->push_back(enabled ? "enabled" : "disabled");
    XControl::StoreEnabled(enabled, redraw);
  }

 private:
  Log* m_log;
};

TEST(XControlTest, AChangeIsStoredAndWithRedrawErasesTheControlWhileNoChangeDoesNothing) {
  FakeHost host;
  HostedRoot root(&host, XRect(0, 0, 100, 100));
  Log log;
  auto* c = new StoreLog(&root, &log);
  EXPECT_EQ(c->GetValue(), 0);
  EXPECT_TRUE(c->IsEnabled());
  // Making the control may already have invalidated something, so the record is emptied before the
  // changes under test.
  host.invalidated.clear();

  // Both ask for the state the control already has. The redraw flag is true, yet neither a store
  // nor an invalidation may follow.
  c->SetValue(0, true);
  c->SetEnabled(true, true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(host.invalidated.empty());

  // The value changes with redraw and the flag without, so two stores are logged but just one
  // rectangle is invalidated, the control's whole frame.
  c->SetValue(-7, true);
  c->SetEnabled(false, false);
  EXPECT_THAT(log, ElementsAre("value -7", "disabled"));
  EXPECT_THAT(host.invalidated, ElementsAre(XRect(10, 10, 20, 20)));
  EXPECT_EQ(c->GetValue(), -7);
  EXPECT_FALSE(c->IsEnabled());
}

}  // namespace

// Deletion by what a control notifies

namespace {

constexpr int32_t kStrip = 300;
constexpr int32_t kBackspace = 8, kDelete = 46, kDownKey = 40;

// Deletes its victim at the notice it is armed for, whether a command
// climbing from a control or a scroll bar's message.
class Executioner : public XPane, public XMsgListener<SScrollBarMesg> {
 public:
  explicit Executioner(XPane* parent) : XPane(XMakeCode("Exec"), parent, XRect(0, 0, 300, 300)) {}
  // Answers true whether or not this was the notice that deletes.
  bool HandleCommand(uint32_t, XCmdTarget*) override {
    Hear();
    return true;
  }
  void OnMessage(const SScrollBarMesg&) override { Hear(); }

  // Becomes null when the pane is destroyed, which is how the test later sees that the deletion
  // took place.
  XSafePtr<XBasicPane> victim;
  // The notice that deletes, counted from arming; 0 is disarmed.
  int notices = 0;

 private:
  void Hear() {
    // With a count of 2 the first notice lowers it to 1 and the second to 0, which deletes. The
    // test for above 0 keeps a disarmed owner at 0, so later notices do nothing. The delete runs
    // inside the victim's own call, with its methods still on the stack.
    if (notices > 0 && --notices == 0) delete victim.Get();
  }
};

// The helpers are public because the lambdas in the table call them through a ControlDeletionTest
// reference, which protected access from the derived test class would not allow.
class ControlDeletionTest : public ListBoxTest {
 public:
  void SetUp() override {
    ListBoxTest::SetUp();
    AddPicture(kStrip, Strip(3, 10, 8));
    for (int32_t id = 202; id <= 203; ++id) AddPicture(id, Strip(3, 16, 16));
    for (int32_t id = 128; id <= 131; ++id) AddPicture(id, Strip(3, 16, 16));
    for (int32_t id = 132; id <= 133; ++id) AddPicture(id, Strip(1, 16, 16));
    // The clipboard is shared by all text boxes and outlasts a test, so each test starts from a
    // reset one.
    XTextBox::ResetTextClipboard();
  }
  void TearDown() override {
    // Callbacks still waiting run while the fixture is whole. The command history, also
    // program-wide, is emptied next, and the base class comes down last.
    DrainPostedCallbacks();
    XCommandHistory::Get().Clear();
    ListBoxTest::TearDown();
  }

  // A press at p on the pane, then tracking events every 100 ms for a
  // second and the release, through the root (the tracker takes them).
  void Hold(XBasicPane& pane, XPoint p) {
    // The pane is touched by this call alone; it may be gone when the call returns, so everything
    // after it goes to the root. For a repeater with interval 100 and delay 300 the press gives
    // the first notice and the fourth event, at 400 ms, the second.
    Down(pane, p);
    for (int i = 0; i < 10; ++i) {
      clock.Advance(100);
      Drag(root, p);
    }
    Up(root, p);
  }
  void ClickAt(XBasicPane& pane, XPoint p) {
    Down(pane, p);
    Up(root, p);
  }
  // Thumb pressed, dragged and released.
  void DragThumb(XBasicPane& slider) {
    Down(slider, XPoint(5, 5));
    Drag(root, XPoint(50, 5));
    // The release lies beyond the last drag point, so the thumb still has a way to go when the
    // button comes up.
    Up(root, XPoint(60, 5));
  }
  // A scroll bar's thumb pressed at its top, dragged down once and released
  // further down.
  void DragThumbDown(XBasicPane& slider) {
    // The drag gives the first notice and the release, 20 further down, the second. The thumb
    // cases pick between them with their counts.
    Down(slider, XPoint(5, 2));
    Drag(root, XPoint(5, 50));
    Up(root, XPoint(5, 70));
  }
  void KeyTo(XBasicPane& pane, const XEvent& e) {
    // The dispatcher wants a non-const event, while callers pass temporaries, which bind only to a
    // const reference; hence the cast. The drain then runs whatever the key posted, without
    // touching the pane, which may be gone.
    pane.DispatchKeyDown(const_cast<XEvent*>(&e));
    DrainPostedCallbacks();
  }
  void CommandTo(XBasicPane& pane, uint32_t id) {
    // Paste, Cut and Clear do their work in a posted callback, so the deleting notice comes during
    // the drain and not in the dispatch.
    pane.DispatchCommand(id, &pane);
    DrainPostedCallbacks();
  }

  static XPoint Row(int32_t i) { return RowPoint(i); }

 private:
  // As a member it lasts from before SetUp until after TearDown.
  ScopedHeadlessBackend headless;
};

template <class Bar>
XScrollBar* MakeBar(Executioner& owner) {
  auto* bar = new Bar(XMakeCode("Bar "), &owner, XRect(0, 0, 18, 120), true);
  // The slider and the arrow buttons must exist before a case can ask for them through SliderOf or
  // DownButtonOf.
  bar->CreateParts();
  bar->SetRange(0, 100, false);
  bar->SetVisibleSize(10);
  // A total of 110 with 10 visible leaves 100 to scroll, the top of the range set above.
  bar->SetTotalSize(110);
  // A scroll bar reports by message, so the owner has to listen; being its parent is not enough.
  bar->AddListener(&owner);
  return bar;
}

XTextBox* MakeBox(Executioner& owner, int32_t selStart, int32_t selEnd) {
  auto* box = new XTextBox(XMakeCode("TxBx"), &owner, XRect(0, 0, 200, 30), XColor(0, 0, 128),
                           XColor(255, 255, 255), 20, XFont(), XColor(0, 0, 0), XColor(255, 255, 255));
  // The text comes before the selection, whose positions count in it: in "abcd", 1 to 3 covers
  // "bc", 4 to 4 is the caret at the end, and 1 to 1 has "b" after it for Delete to remove.
  box->SetText("abcd", false);
  box->SetSelection(selStart, selEnd, false);
  XTextBox::SetTextClipboard("xy");
  return box;
}

XBasicPane& SliderOf(XBasicPane& bar) {
  // The cast is unchecked, so the pane must come from MakeBar. The part gets the press, but the
  // victim is the whole bar.
  return *static_cast<XScrollBar&>(bar).GetSlider();
}

XBasicPane& DownButtonOf(XBasicPane& bar) {
  return *static_cast<XScrollBar&>(bar).GetDownButton();
}

RowList* MakeRows(Executioner& owner) {
  auto* list = new RowList(&owner, XRect(0, 0, 100, 110), true);
  list->Initialize();
  for (int32_t i = 0; i < 4; ++i) list->AppendItem("row", false);
  // The list holds the focus when it is deleted, so its destruction has to cope with that as well.
  XCmdTarget::SetFocus(list);
  return list;
}

struct Case {
  const char* name;
  // Which notice deletes, counted from 1 after the victim is made and set up.
  int notice;
  // Makes the victim in the owner.
  XBasicPane* (*make)(Executioner& owner);
  // Drives it; the victim may go at any step.
  void (*act)(ControlDeletionTest& t, XBasicPane& victim);
};

// Every kind of control, deleted by its owner at each of the notices it
// gives (command, change, press, repeat, track page): it must touch
// nothing of itself afterwards. Meant for the sanitizer build.
TEST_F(ControlDeletionTest, EachControlSurvivesBeingDeletedByWhatItNotifies) {
  using T = ControlDeletionTest;
  // The lambdas capture nothing, so they convert to plain function pointers. Those that make a
  // victim spell out XBasicPane* because the conversion needs exactly that return type, not a
  // pointer to a derived class.
  const Case cases[] = {
      {"push button command", 1,
       [](Executioner& o) -> XBasicPane* {
         return new XPushButton(XMakeCode("Push"), &o, XPoint(), kStrip, 3);
       },
       [](T& t, XBasicPane& v) { t.ClickAt(v, XPoint(5, 5)); }},
      {"check box command", 1,
       [](Executioner& o) -> XBasicPane* {
         return new XCheckbox(XMakeCode("Chek"), &o, XPoint(), kStrip, 3);
       },
       [](T& t, XBasicPane& v) { t.ClickAt(v, XPoint(5, 5)); }},
      {"radio button command", 1,
       [](Executioner& o) -> XBasicPane* {
         return new XRadioButton(XMakeCode("Radi"), &o, XPoint(), kStrip, 3, 7);
       },
       [](T& t, XBasicPane& v) { t.ClickAt(v, XPoint(5, 5)); }},
      {"repeater press", 1,
       [](Executioner& o) -> XBasicPane* {
         return new XRepeaterButton(XMakeCode("Rept"), &o, XPoint(), kStrip, 3, false, 100, 300);
       },
       [](T& t, XBasicPane& v) { t.Hold(v, XPoint(5, 5)); }},
      {"repeater repeat", 2,
       [](Executioner& o) -> XBasicPane* {
         return new XRepeaterButton(XMakeCode("Rept"), &o, XPoint(), kStrip, 3, false, 100, 300);
       },
       [](T& t, XBasicPane& v) { t.Hold(v, XPoint(5, 5)); }},
      {"scroll bar arrow press", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(DownButtonOf(v), XPoint(5, 5)); }},
      {"scroll bar arrow repeat", 2, [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(DownButtonOf(v), XPoint(5, 5)); }},
      {"Windows-look track page", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(SliderOf(v), XPoint(5, 80)); }},
      {"Windows-look track page repeat", 2,
       [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(SliderOf(v), XPoint(5, 80)); }},
      {"Mac-look track page", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XMacScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(SliderOf(v), XPoint(5, 80)); }},
      {"Mac-look track page repeat", 2,
       [](Executioner& o) -> XBasicPane* { return MakeBar<XMacScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(SliderOf(v), XPoint(5, 80)); }},
      {"Mac-look arrow press", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XMacScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.Hold(DownButtonOf(v), XPoint(5, 5)); }},
      {"Windows-look thumb drag", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.DragThumbDown(SliderOf(v)); }},
      {"Windows-look thumb release", 2, [](Executioner& o) -> XBasicPane* { return MakeBar<XWinScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.DragThumbDown(SliderOf(v)); }},
      {"Mac-look thumb drag", 1, [](Executioner& o) -> XBasicPane* { return MakeBar<XMacScrollBar>(o); },
       [](T& t, XBasicPane& v) { t.DragThumbDown(SliderOf(v)); }},
      {"slider change while dragged", 1,
       [](Executioner& o) -> XBasicPane* {
         auto* s = new XSlider(XMakeCode("Sldr"), &o, XPoint(), XSize(100, 16), 0u, XPoint(), true);
         s->SetThumbSize(XPoint(16, 16));
         s->SetRange(0, 100, false);
         // With this on, the drag itself gives the first notice. The next case leaves it out, so
         // its first notice is the command at the release.
         s->SetNotifyWhileDragging(true);
         return s;
       },
       [](T& t, XBasicPane& v) { t.DragThumb(v); }},
      {"slider command at the release", 1,
       [](Executioner& o) -> XBasicPane* {
         auto* s = new XSlider(XMakeCode("Sldr"), &o, XPoint(), XSize(100, 16), 0u, XPoint(), true);
         s->SetThumbSize(XPoint(16, 16));
         s->SetRange(0, 100, false);
         return s;
       },
       [](T& t, XBasicPane& v) { t.DragThumb(v); }},
      {"text box typed character", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 4, 4); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(0, 'x')); }},
      {"text box character over a selection", 1,
       [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(0, 'x')); }},
      {"text box Backspace", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 4, 4); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(kBackspace)); }},
      {"text box Backspace over a selection", 1,
       [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(kBackspace)); }},
      {"text box Delete", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 1); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(kDelete)); }},
      {"text box Delete over a selection", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(kDelete)); }},
      {"text box posted Paste", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.CommandTo(v, XTextBox::kPasteCommand); }},
      {"text box posted Cut", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.CommandTo(v, XTextBox::kCutCommand); }},
      {"text box posted Clear", 1, [](Executioner& o) -> XBasicPane* { return MakeBox(o, 1, 3); },
       [](T& t, XBasicPane& v) { t.CommandTo(v, XTextBox::kClearCommand); }},
      {"list box click", 1, [](Executioner& o) -> XBasicPane* { return MakeRows(o); },
       [](T& t, XBasicPane& v) { t.ClickAt(v, T::Row(1)); }},
      {"list box key", 1, [](Executioner& o) -> XBasicPane* { return MakeRows(o); },
       [](T& t, XBasicPane& v) { t.KeyTo(v, KeyEvent(kDownKey)); }},
      {"list box removal of the selected rows", 2,
       [](Executioner& o) -> XBasicPane* {
         RowList* list = MakeRows(o);
         // Selected here, before the owner is armed, so that any notice from selecting is not
         // counted; both counted notices fall within the removal.
         list->SelectAll(true, false);
         return list;
       },
       [](T&, XBasicPane& v) { static_cast<RowList&>(v).RemoveSelectedItems(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = new Executioner(&root);
    owner->victim = c.make(*owner);
    // Armed only after the victim is made, so what it sends during its set-up cannot delete it
    // early.
    owner->notices = c.notice;
    c.act(*this, *owner->victim);
    // A null here proves that the awaited notice came. A control that stopped sending it would
    // fail the case instead of passing untested.
    EXPECT_EQ(owner->victim.Get(), nullptr);
    // A victim deleted in the middle of a press must not remain the target of tracking, or the
    // next mouse event would reach a dead object.
    EXPECT_EQ(XTracker::GetCurrent(), nullptr);
    delete owner;
    // Focus is program-wide too, so it is cleared before the next case.
    XCmdTarget::SetFocus(nullptr);
  }
}

}  // namespace

/*
 * Exercises pane dialogs, modal and modeless, on a headless platform session. The base fixture
 * puts a focus target and one undoable step in place before any dialog opens, so a test can check
 * that closing, failing or deleting a dialog brings both back. DoModal does not return until its
 * run ends, so modal tests load a script into the loop's idle passes first and act from there.
 * Hooks and undo steps write to one shared log, which shows their order. A derived fixture adds a
 * picture source for the picture dialogs.
 */
#include "framework/app/XPaneDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/app/AppTesting.h"
#include "framework/app/XPictDialog.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPcxBits.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XTracker.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/WinApp.h"

namespace {

using apptest::Log;

constexpr int32_t kOther = 0x4F746872;   // 'Othr'
constexpr int32_t kDelete = 0x44656C65;  // 'Dele'

// Serves both as the fixture's timer period and as the gap the idle test expects between two
// script steps.
constexpr uint32_t kTickMs = 100;

// A message loop whose idle passes run a test's script, one step a pass.
class LoopApp : public platform::WinApp {
 public:
  // Posted callbacks run before the step, so what one step posts is handled no earlier than the
  // next pass. The index moves on before the step is called, so a step that throws is not run
  // again. Answering false says there is no more idle work and lets the loop wait.
  bool OnIdle(long count) override {
    ++idleCalls;
    DrainPostedCallbacks();
    if (count == 0 && next < script.size()) script[next++]();
    return false;
  }
  std::vector<std::function<void()>> script;
  size_t next = 0;
  int idleCalls = 0;
};

// Logs its hooks, and on request fails to open or starts a tracker on a click. It holds the
// fixture's log by reference, so it must be gone before the log is.
class Dialog : public XPaneDialog {
 public:
  Dialog(XPane* parent, const XRect& frame, Log& log) : XPaneDialog(0x446C6720, parent, frame), m_log(log) {}
  void DrawContent(XDrawer&, const XRect*) override {}
  void OnOpen() override {
    m_log.push_back("open");
    // Thrown after logging, so a failed open still shows as one "open" in the log.
    if (failOpen) throw CException();
  }
  void OnClose() override { m_log.push_back("close"); }
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    // The base class goes first so that the command is recorded as the result before the dialog
    // closes. The deletion itself is posted, so returning through this object is still valid.
    const bool handled = XPaneDialog::HandleCommand(id, source);
    if (static_cast<int32_t>(id) == kDelete) CloseAndDelete();
    return handled;
  }
  // Answers false even when it starts a tracker, which lets a test see whether an unhandled click
  // leaks out to the parent pane.
  bool OnMouseDown(const XEvent&) override {
    m_log.push_back("down");
    if (tracks) new XTracker(this, false);
    return false;
  }
  void OnTrackBegin(XTracker&, const XEvent&) override { m_log.push_back("track begin"); }

  bool failOpen = false;
  bool tracks = false;

 private:
  Log& m_log;
};

class Focus : public XCmdTarget {
 public:
  bool CanTakeFocus() override { return true; }
};

// Undoing and redoing it is logged.
class Step : public XUndoableCommand {
 public:
  Step(const char* name, Log& log) : m_name(name), m_log(log) {}
  void Do() override {}
  void Undo() override { m_log.push_back("undo " + m_name); }
  void Redo() override {}

 private:
  std::string m_name;
  Log& m_log;
};

// Builds the world around a dialog: a window, a 400 by 300 top pane, an outside focus target and
// an undo history holding one step.
class PaneDialogTest : public ::testing::Test {
 protected:
  PaneDialogTest() : window(view.handle) {
    view.Show(&window);
    // The loop's heartbeat: between its ticks an idle loop waits.
    platform::SetTimer(view.handle, 1, kTickMs);
    top = std::make_unique<XTopPane>(XTopPane::kTag, &window, XRect(0, 0, 400, 300));
    XCmdTarget::SetFocus(&focus);
    // The limit leaves room for several steps; the destructor sets it to 1 again because the
    // history is shared by the whole process.
    XCommandHistory::Get().SetLimit(10);
    XCommandHistory::Get().Add(new Step("before", log));
  }
  ~PaneDialogTest() override {
    // The panes go in the body, not with the members: dialogs still in the tree refer to the log,
    // which is declared last and so would be destroyed first. Draining afterwards runs deleters
    // that are still waiting.
    top.reset();
    DrainPostedCallbacks();
    // The focus target is a member about to be destroyed, so the process-wide focus must let go of
    // it here.
    XCmdTarget::SetFocus(nullptr);
    XCommandHistory::Get().Clear();
    XCommandHistory::Get().SetLimit(1);
  }
  Dialog* Make(const XRect& frame = XRect(100, 100, 200, 200)) { return new Dialog(top.get(), frame, log); }
  // The history is the one from before any dialog opened.
  void ExpectOuterHistory() {
    EXPECT_EQ(XCommandHistory::Get().GetUndoList().GetCount(), 1);
    // Clearing leaves just the undo entry to compare, so a test has to check its own log before
    // calling this. The undo uses up the step, which makes this a last check, good for one call.
    log.clear();
    XCommandHistory::Get().Undo();
    EXPECT_EQ(log, (Log{"undo before"}));
  }

  // The declaration order matters: the session comes up before the view, and the window is
  // constructed from the view's handle.
  platform::HeadlessSession session;
  apptest::TestView view;
  XWindow window;
  std::unique_ptr<XTopPane> top;
  Focus focus;
  LoopApp app;
  Log log;
};

// Each case gets a new dialog and the same two-step script. The first step sends an unrelated
// command, which becomes the result without ending the run; the second ends it, and the result
// must change from kOther to the case's own value.
TEST_F(PaneDialogTest, AModalRunEndsOnOKOrCancelAndAnyOtherCommandIsOnlyTheResult) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> end;
    int32_t result;
  };
  const Case cases[] = {
      {"cancel command", [](Dialog& d) { d.SendCommand(XPaneDialog::kCancel); }, XPaneDialog::kCancel},
      {"enter",
       [](Dialog&) {
         XEventMessage part;
         part.message = platform::WM_KEYDOWN;
         part.wParam = XPaneDialog::kEnterKey;
         XEvent key = XEvent::Key(part);
         // Goes through the focus target, not the dialog directly, so it also relies on the open
         // dialog having taken the focus.
         XCmdTarget::GetFocus()->DispatchKeyDown(&key);
       },
       XPaneDialog::kOK},
      {"escape",
       [](Dialog& d) {
         XEventMessage part;
         part.message = platform::WM_KEYDOWN;
         part.wParam = XPaneDialog::kEscapeKey;
         XEvent key = XEvent::Key(part);
         d.DispatchKeyDown(&key);
       },
       XPaneDialog::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog* dialog = Make();
    // The app is shared by the cases, and the last one left the index at 2, past the end of the
    // new script.
    app.next = 0;
    app.script = {[&] {
                    EXPECT_TRUE(dialog->IsRunning());
                    EXPECT_EQ(XCmdTarget::GetFocus(), dialog);
                    EXPECT_TRUE(dialog->IsShownInTree());
                    dialog->SendCommand(kOther);
                  },
                  [&] {
                    EXPECT_FALSE(dialog->IsDone()) << "another command does not end the run";
                    EXPECT_EQ(dialog->GetResult(), kOther);
                    c.end(*dialog);
                  }};
    EXPECT_EQ(dialog->DoModal(), c.result);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(XCmdTarget::GetFocus(), &focus);
    EXPECT_EQ(XPaneDialog::GetFrontDialog(), nullptr);
    // The run closes the dialog but does not delete it; that stays with the caller.
    delete dialog;
  }
}

TEST_F(PaneDialogTest, AnIdleModalRunWaitsForTheNextTimerInsteadOfSpinning) {
  Dialog* dialog = Make();
  uint64_t firstStep = 0;
  uint64_t secondStep = 0;
  // The first step leaves nothing to do, so the loop has to wait. The next timer message comes 100
  // ms later, wakes it and starts a new idle period, whose first pass runs the second step. A
  // spinning loop would make extra idle calls.
  app.script = {[&] { firstStep = session.Clock().NowMilliseconds(); },
                [&] {
                  secondStep = session.Clock().NowMilliseconds();
                  dialog->SendCommand(XPaneDialog::kCancel);
                }};
  EXPECT_EQ(dialog->DoModal(), XPaneDialog::kCancel);
  EXPECT_EQ(secondStep - firstStep, kTickMs) << "the run slept until the timer";
  EXPECT_EQ(app.idleCalls, 2) << "one idle pass per wake-up, not a spin";
  EXPECT_FALSE(session.Host().Waits().empty());
  delete dialog;
}

TEST_F(PaneDialogTest, KeysWithAZeroCommandAndKeysOfAClosedDialogAreNotTaken) {
  Dialog* dialog = Make();
  // Zero means that Enter has no command, so the key must be reported as not taken even once the
  // dialog is open.
  dialog->SetOKCommand(0);
  XEventMessage part;
  part.message = platform::WM_KEYDOWN;
  part.wParam = XPaneDialog::kEnterKey;
  XEvent enter = XEvent::Key(part);
  EXPECT_FALSE(dialog->HandleKeyDown(&enter)) << "closed";
  dialog->ShowModeless();
  EXPECT_FALSE(dialog->HandleKeyDown(&enter)) << "no OK command";
  part.wParam = XPaneDialog::kEscapeKey;
  XEvent escape = XEvent::Key(part);
  EXPECT_TRUE(dialog->HandleKeyDown(&escape));
  // Escape marks a modeless dialog as done and no more. There is no modal loop to notice that, so
  // the dialog stays open until Close is called.
  EXPECT_TRUE(dialog->IsDone());
  EXPECT_TRUE(dialog->IsOpen()) << "a modeless dialog is closed by its owner";
  dialog->Close();
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(PaneDialogTest, UndoInsideADialogStaysInsideAndTheEarlierHistoryComesBack) {
  Dialog* dialog = Make();
  dialog->ShowModeless();
  EXPECT_FALSE(XCommandHistory::Get().CanUndo());
  XCommandHistory::Get().Add(new Step("inside", log));
  XCommandHistory::Get().Undo();
  // The second undo finds the dialog's own history empty. If it reached the outer one, "undo
  // before" would show up in the log.
  XCommandHistory::Get().Undo();
  EXPECT_EQ(log, (Log{"open", "undo inside"}));
  dialog->Close();
  ExpectOuterHistory();
}

// Both ways of opening undo the focus, visibility and front list, but they report differently:
// ShowModeless lets the exception through, while DoModal turns it into kAbort.
TEST_F(PaneDialogTest, AFailedOpenUnwindsWhatItDid) {
  Dialog* modeless = Make();
  modeless->failOpen = true;
  EXPECT_THROW(modeless->ShowModeless(), CException);
  EXPECT_FALSE(modeless->IsOpen());
  EXPECT_FALSE(modeless->IsVisible());
  EXPECT_EQ(XCmdTarget::GetFocus(), &focus);
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 0);

  Dialog* modal = Make();
  modal->failOpen = true;
  EXPECT_EQ(modal->DoModal(), XPaneDialog::kAbort);
  EXPECT_FALSE(modal->IsOpen());
  EXPECT_EQ(XCmdTarget::GetFocus(), &focus);
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 0);
  EXPECT_EQ(log, (Log{"open", "open"})) << "no close hook for an open hook that failed";
  ExpectOuterHistory();
}

TEST_F(PaneDialogTest, AnExceptionInAModalRunEndsItWithAbortAfterClosing) {
  Dialog* dialog = Make();
  // The exception leaves from an idle pass, after the dialog has opened, so unlike a failed open
  // this one must log "close" as well.
  app.script = {[] { throw CException(); }};
  EXPECT_EQ(dialog->DoModal(), XPaneDialog::kAbort);
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(log, (Log{"open", "close"}));
  ExpectOuterHistory();
}

TEST_F(PaneDialogTest, ClosingOutOfOrderKeepsTheOthersInTheFrontList) {
  Dialog* a = Make();
  Dialog* b = Make();
  Dialog* c = Make();
  a->ShowModeless();
  b->ShowModeless();
  c->ShowModeless();
  EXPECT_EQ(XPaneDialog::GetFrontDialog(), c);
  // From front to back the list is c, b, a. Taking out the middle one must join c to a, clear b's
  // own link and bring the count from 3 to 2.
  b->Close();
  EXPECT_EQ(XPaneDialog::GetFrontDialog(), c);
  EXPECT_EQ(c->GetNext(), a);
  EXPECT_EQ(b->GetNext(), nullptr);
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 2);
  c->Close();
  EXPECT_EQ(XPaneDialog::GetFrontDialog(), a);
  a->Close();
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 0);
}

TEST_F(PaneDialogTest, QuittingDuringAModalRunEndsItAndTheMainLoopStillGetsTheQuit) {
  Dialog* dialog = Make();
  app.script = {[] { platform::PostQuitMessage(3); }};
  // The run sees the quit and ends, but must leave a quit with the same code, 3, in the queue;
  // otherwise the outer loop would not learn of it.
  EXPECT_EQ(dialog->DoModal(), XPaneDialog::kAbort);
  EXPECT_FALSE(dialog->IsOpen());
  platform::Message quit;
  ASSERT_TRUE(platform::PeekMessage(quit, platform::kNoWindow, 0, 0, platform::PM_REMOVE));
  EXPECT_EQ(quit.message, platform::WM_QUIT);
  EXPECT_EQ(quit.wParam, 3u);
}

TEST_F(PaneDialogTest, CloseAndDeleteFromItsOwnHandlerKeepsTheDialogUntilTheDeleterRuns) {
  // The safe pointer turns null when the dialog is destroyed, so it tells closed from deleted.
  XSafePtr<Dialog> dialog(Make());
  app.script = {[&] { dialog->SendCommand(kDelete); }};
  EXPECT_EQ(dialog->DoModal(), kDelete);
  // The run has ended before the posted deleter got its turn, so the dialog is closed but still
  // there, and the test drains the queue itself.
  ASSERT_NE(dialog.Get(), nullptr);
  EXPECT_FALSE(dialog->IsOpen());
  DrainPostedCallbacks();
  EXPECT_EQ(dialog.Get(), nullptr);
  EXPECT_EQ(top->GetChildCount(), 0);
}

TEST_F(PaneDialogTest, ADialogDeletedWhileOpenLeavesEverythingAsBefore) {
  Dialog* dialog = Make();
  dialog->ShowModeless();
  dialog->CloseAndDelete();  // the deleter is waiting
  Dialog* other = Make();
  other->ShowModeless();
  top.reset();  // the module's pane tree goes first
  // The second dialog had no Close call, so its destruction alone must have taken it out of the
  // list and handed the focus back.
  EXPECT_EQ(XPaneDialog::GetOpenCount(), 0);
  EXPECT_EQ(XCmdTarget::GetFocus(), &focus);
  DrainPostedCallbacks();  // finds its dialog gone
  ExpectOuterHistory();
}

TEST_F(PaneDialogTest, AClickIsHandledInsideTheDialogOnlyAndItsTrackerBegunOnce) {
  Dialog* dialog = Make();
  dialog->tracks = true;
  XEvent e;
  EXPECT_FALSE(dialog->DoMouseDown(e)) << "hidden";
  EXPECT_TRUE(log.empty());
  dialog->ShowModeless();
  EXPECT_FALSE(dialog->DoMouseDown(e)) << "not handled, and not passed to the top pane";
  // The handler creates the tracker and DoMouseDown begins it; a second begin would add another
  // entry.
  EXPECT_EQ(log, (Log{"open", "down", "track begin"}));
  // The tracker is still the current one and refers to the dialog, so it is removed before the
  // fixture destroys the panes.
  delete XTracker::GetCurrent();
}

// The picture dialog, over a memory fetcher of PCX pictures.
class PictDialogTest : public PaneDialogTest {
 protected:
  PictDialogTest() {
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    // A picture 20 wide and 10 high at one byte a pixel takes 200 bytes, here all 7.
    kit::Picture picture{20, 10, kit::Bytes(200, 7)};
    fetcher->Add(XPcxResource::kType, 128, kit::WritePcx(picture));
  }
  // The fetchers, image creators and palette state are process-wide and would otherwise carry over
  // into later tests.
  ~PictDialogTest() override {
    RemoveAllResourceFetchers();
    ClearImageCreators();
    XPixelMap::ResetStaticPaletteState();
  }
  kit::MemoryFetcher* fetcher = nullptr;
};

TEST_F(PictDialogTest, ThePictureSizesTheDialogAndTheRecordReadsBack) {
  auto* dialog = new XPictDialog(0x50696374, top.get(), 128, true);
  // Centred in 400 by 300: left is (400 - 20) / 2 = 190 and top is (300 - 10) / 2 = 145, then 20
  // and 10 are added for right and bottom.
  EXPECT_EQ(dialog->GetFrame(), XRect(190, 145, 210, 155));
  EXPECT_FALSE(dialog->IsOpaque());
  EXPECT_FALSE(dialog->IsVisible());
  // Differs from the default, so the copy can have this value only by reading it from the record.
  dialog->SetCancelCommand(kOther);

  XReanimator reanimator;
  XPictDialog::RegisterClass(reanimator);
  XOutHandleStream out;
  reanimator.WriteObject(out, *dialog);
  XMemHandle bytes = out.GetHandle();
  XInHandleStream in(bytes);
  std::unique_ptr<XStreamable> read(reanimator.ReadObject(in));
  auto* copy = dynamic_cast<XPictDialog*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPictureID(), 128);
  EXPECT_TRUE(copy->IsTransparent());
  EXPECT_EQ(copy->GetCancelCommand(), kOther);
  EXPECT_EQ(copy->GetOKCommand(), XPaneDialog::kOK);
  // The record holds the picture's id and not its pixels, so reading back loads picture 128 again
  // through the fetcher.
  ASSERT_NE(copy->GetPicture(), nullptr);
  EXPECT_EQ(copy->GetPicture()->GetSize(), XSize(20, 10));
  EXPECT_FALSE(copy->IsVisible());
}

TEST_F(PictDialogTest, AMissingPictureRaisesAndLeavesNoPane) {
  // No picture was added under 999. Loading comes before the pane part is built, so the failure
  // happens before the parent gains a child.
  EXPECT_ANY_THROW(new XPictDialog(0x50696374, top.get(), 999, false));
  EXPECT_EQ(top->GetChildCount(), 0);
}

}  // namespace

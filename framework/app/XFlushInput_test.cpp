/*
 * Checks flushing, mouse coordinates and the building of events on a headless platform. The
 * fixture opens the application, switches to a module and drains what that start has queued, so a
 * flush test begins with an empty queue. The tests post messages, flush, and compare what TakeAll
 * returns, in order; the values in wParam tell messages of the same number apart.
 */
#include "framework/app/XFlushInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/AppTesting.h"
#include "framework/appbase/XEvent.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

namespace {

// The queued messages, taken out: number and wParam.
std::vector<std::pair<uint32_t, uintptr_t>> TakeAll() {
  std::vector<std::pair<uint32_t, uintptr_t>> out;
  platform::Message m;
  while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
    // Removing a WM_PAINT does not validate its window, so the peek could return it again without
    // end.
    if (m.message == platform::WM_PAINT) break;
    out.emplace_back(m.message, m.wParam);
  }
  return out;
}

class FlushTest : public apptest::AppFixtureBase, public ::testing::Test {
 protected:
  FlushTest() {
    app.modules[7] = {};
    app.HandleOpen();
    app.PostModuleSwitch(7);
    // The module switch was only posted; it takes effect when the callbacks run.
    DrainPostedCallbacks();
    platform::ValidateRect(view.handle, nullptr);
    TakeAll();
  }
  void Post(uint32_t message, uintptr_t wParam = 0) {
    platform::PostMessage(view.handle, message, wParam, 0);
  }
};

using Queue = std::vector<std::pair<uint32_t, uintptr_t>>;

TEST_F(FlushTest, AMouseFlushDuringADragKeepsExactlyOneRelease) {
  ASSERT_NE(XApplication::GetCurrentModule(), nullptr);
  Post(platform::WM_MOUSEMOVE);
  Post(platform::WM_LBUTTONDOWN);
  Post(platform::WM_LBUTTONUP, 1);
  Post(platform::WM_KEYDOWN, 'A');
  Post(platform::WM_RBUTTONDOWN);
  Post(platform::WM_LBUTTONUP, 2);
  platform::SetCapture(view.handle);
  XFlushInput(kFlushMouse);
  // The first release (1) survives and moves behind the key-down, which is outside the mouse
  // range. The second release (2) goes with the moves and presses.
  EXPECT_EQ(TakeAll(), (Queue{{platform::WM_KEYDOWN, 'A'}, {platform::WM_LBUTTONUP, 1}}));

  platform::ReleaseCapture();
  Post(platform::WM_LBUTTONUP, 3);
  XFlushInput(kFlushMouse);
  EXPECT_TRUE(TakeAll().empty()) << "without a drag no release is kept";
}

TEST_F(FlushTest, AKeyFlushPostsTheFirstKeyUpAgainAndDropsTheRest) {
  Post(platform::WM_KEYDOWN, 'A');
  Post(platform::WM_KEYUP, 'A');
  Post(platform::WM_MOUSEMOVE);
  Post(platform::WM_CHAR, 'b');
  Post(platform::WM_KEYUP, 'B');
  XFlushInput(kFlushKeys);
  EXPECT_EQ(TakeAll(), (Queue{{platform::WM_MOUSEMOVE, 0}, {platform::WM_KEYUP, 'A'}}));
}

TEST_F(FlushTest, AFlushLeavesAWaitingQuitInTheQueue) {
  platform::PostQuitMessage(3);
  // No capture is set here, so only the key flush tries to keep a message. Its peek for WM_KEYUP
  // finds WM_QUIT instead, and the differing number makes TakeOne leave it alone.
  XFlushInput(kFlushMouse | kFlushKeys);
  platform::Message m;
  ASSERT_TRUE(platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE));
  EXPECT_EQ(m.message, platform::WM_QUIT);
}

TEST_F(FlushTest, WithoutACurrentModuleTheQueueIsEmptiedButNothingComesBack) {
  app.HandleClose();  // the module and its window go
  backEnd.SetActiveWindow(nullptr);
  Post(platform::WM_KEYUP, 'A');
  Post(platform::WM_LBUTTONUP);
  // Even a held capture does not count as a drag here, because there is no current view to compare
  // it with.
  platform::SetCapture(view.handle);
  XFlushInput(kFlushMouse | kFlushKeys);
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(FlushTest, TheMouseLocationIsInThePanesCoordinates) {
  XTopPane* top = XApplication::GetCurrentModule()->GetTopPane();
  auto* pane = new XPane(1, top, XRect(30, 40, 60, 70));
  session.Host().MoveMouse({45, 47});
  session.Get().PumpHost(false, 0);
  // The pane's corner is taken off the mouse position: 45 - 30 = 15 and 47 - 40 = 7.
  EXPECT_EQ(GetMouseLocation(*pane), XPoint(15, 7));
  EXPECT_EQ(XGetTypingInterval(), 333);
}

TEST(XEventMessageTest, TheMessagePartCopiesTheMessageAndReadsTheModifiersNow) {
  platform::HeadlessSession session;
  session.Host().KeyDown(platform::VK_SHIFT);
  session.Get().PumpHost(false, 0);
  platform::Message m;
  m.hwnd = 4;
  m.message = platform::WM_KEYDOWN;
  m.wParam = 'A';
  m.lParam = 1;
  m.time = 1234;
  m.pt = {-3, 5};
  XEventMessage part = XMakeEventMessage(m, 1);
  EXPECT_EQ(part.window, 4u);
  EXPECT_EQ(part.time, 1234u);
  EXPECT_EQ(part.stamp, 1234u);
  EXPECT_EQ(part.cursorX, -3);
  EXPECT_EQ(part.cursorY, 5);
  EXPECT_EQ(part.character, 0);
  EXPECT_EQ(part.shift, 1);
  EXPECT_EQ(part.control, 0);
  part.character = 'A';  // the view's key table: shift, caps lock off
  const XEvent key = XEvent::Key(part);
  // A key event carries the character in x and the key code in y; both are 0x41 for 'A'.
  EXPECT_EQ(key.GetWhere(), XPoint(0x41, 0x41));
  EXPECT_TRUE(key.IsShiftDown());
  // An lParam of 1 means a repeat count of 1, and only a higher count reads as pressed.
  EXPECT_FALSE(key.IsPressed());

  m.message = platform::WM_LBUTTONDBLCLK;
  m.lParam = platform::MakeLParam(-3, 5);
  const XEvent twice = XEvent::Mouse(XMakeEventMessage(m, 2));
  EXPECT_EQ(twice.GetWhere(), XPoint(-3, 5));
  EXPECT_EQ(twice.GetClickCount(), 2);
  // Only the plain left button-down message sets the pressed flag, so a double click leaves it
  // false.
  EXPECT_FALSE(twice.IsPressed());
}

}  // namespace

/*
 * Checks the order, filtering, stamping and waiting of the message loop on a headless session. Its
 * clock moves only when a test sets it or the host waits, so the times and the lengths of waits
 * can be compared exactly. Host input is scripted and runs when the queue is drained or a message
 * is asked for, whereas posted messages are queued at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Wakeup.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = std::make_unique<TestWindow>(TestWindow::Main());
    ValidateRect(*main, nullptr);
    // Together with the validation above, this leaves the queue empty, so the tests can count
    // messages exactly.
    DrainMessages();  // the activation
  }
  HeadlessSession session;
  std::unique_ptr<TestWindow> main;
};

std::vector<uint32_t> NumbersOf(const std::vector<Message>& messages) {
  std::vector<uint32_t> out;
  for (const Message& m : messages) out.push_back(m.message);
  return out;
}

TEST_F(MessageLoopTest, PeekLooksWithoutRemovingAndTakesInOrder) {
  PostMessage(*main, WM_USER + 1, 7, -9);
  PostMessage(*main, WM_USER + 2, 0, 0);
  Message m;
  // The look leaves the message in place, so the next call finds the same one again.
  ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(m.lParam, -9);
  EXPECT_EQ(m.hwnd, main->Handle());
  ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, MessagesAreStampedWithTimeAndCursor) {
  session.Clock().Set(1234);
  session.Host().MoveMouse({30, 40});
  // The move has to run before the post, since a message is stamped with the cursor position known
  // when it is made.
  DrainMessages();  // runs the script
  PostMessage(*main, WM_USER, 0, 0);
  Message m;
  ASSERT_TRUE(GetMessage(m));
  EXPECT_EQ(m.time, 1234u);
  EXPECT_EQ(m.pt, (Point{30, 40}));
  EXPECT_EQ(GetMessageTime(), 1234u);
}

// What an input flush does: keep one button release, drop the mouse range,
// post the release again behind everything else.
TEST_F(MessageLoopTest, RangeRemovalAndRepostKeepOrder) {
  PostMessage(*main, WM_MOUSEMOVE, 0, MakeLParam(1, 1));
  PostMessage(*main, WM_KEYDOWN, 'A', 1);
  PostMessage(*main, WM_LBUTTONUP, 0, MakeLParam(5, 6));
  PostMessage(*main, WM_RBUTTONDOWN, 0, 0);
  PostMessage(*main, WM_LBUTTONUP, 0, MakeLParam(7, 8));
  PostMessage(*main, WM_USER, 0, 0);

  Message up;
  ASSERT_TRUE(PeekMessage(up, kNoWindow, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_EQ(PointFromLParam(up.lParam), (Point{5, 6}));
  // Removes the move, the right button press and the second release. The key press and the WM_USER
  // message lie outside the mouse range and keep their order.
  EXPECT_EQ(RemoveMessages(kNoWindow, WM_MOUSEFIRST, WM_MOUSELAST), 3u);
  PostMessage(up.hwnd, up.message, up.wParam, up.lParam);

  std::vector<Message> left = DrainMessages();
  EXPECT_EQ(NumbersOf(left), (std::vector<uint32_t>{WM_KEYDOWN, WM_USER, WM_LBUTTONUP}));
  EXPECT_EQ(PointFromLParam(left.back().lParam), (Point{5, 6}));
}

TEST_F(MessageLoopTest, WindowFilterTakesTheWindowAndItsChildren) {
  TestWindow child(TestWindow::Child(*main, {10, 10, 20, 20}));
  WindowSpec otherSpec = TestWindow::Child(*main, {30, 30, 40, 40});
  TestWindow other(otherSpec);
  // Posted ahead of the child's message, so the filter for the child has to pass over it and leave
  // it queued. The filter for the main window then finds it, because the other window is also its
  // child.
  PostMessage(other, WM_USER, 1, 0);
  PostMessage(child, WM_USER, 2, 0);
  PostMessage(kNoWindow, WM_USER, 3, 0);
  Message m;
  ASSERT_TRUE(PeekMessage(m, child, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessage(m, child, WM_USER, WM_USER, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(m, *main, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  // A message of the loop itself (no window) is seen only without a filter.
  EXPECT_FALSE(PeekMessage(m, *main, WM_USER, WM_USER, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(m, kNoWindow, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageLoopTest, QuitComesAfterPostedMessagesAndStaysWhenPeeked) {
  PostQuitMessage(3);
  PostMessage(*main, WM_USER, 0, 0);
  Message m;
  // Found whatever the range, and left in place by a look.
  ASSERT_TRUE(PeekMessage(m, kNoWindow, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  ASSERT_TRUE(GetMessage(m));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  // Taking WM_QUIT uses it up, so the loop does not find it a second time.
  EXPECT_FALSE(PeekMessage(m, kNoWindow, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageLoopTest, PaintAndTimerComeOnlyWhenNothingElseWaits) {
  SetTimer(*main, 1, 10);
  // Makes the timer due before the first message is taken, so that the posted message, the paint
  // and the timer all wait together and only their rank decides.
  session.Clock().Advance(10);
  InvalidateRect(*main, nullptr, false);
  PostMessage(*main, WM_USER, 0, 0);
  Message m;
  GetMessage(m);
  EXPECT_EQ(m.message, WM_USER);
  GetMessage(m);
  EXPECT_EQ(m.message, WM_PAINT);
  // Without this the window would still need painting, and WM_PAINT would come again ahead of the
  // timer.
  DispatchMessage(m);  // the default handling validates
  GetMessage(m);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 1u);
}

TEST_F(MessageLoopTest, HeartbeatArrivesWhileTheLoopWaits) {
  ASSERT_TRUE(SetTimer(*main, 0, 0));  // 0 asks for the shortest period
  uint64_t start = session.Clock().NowMilliseconds();
  for (int beat = 1; beat <= 3; ++beat) {
    Message m;
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 0u);
    // The headless wait advances the clock by its timeout, so the beats fall at 10, 20 and 30 ms
    // after the start.
    EXPECT_EQ(session.Clock().NowMilliseconds() - start, 10u * beat);
  }
  // One wait per beat, each until the timer: no polling.
  EXPECT_EQ(session.Host().Waits(), (std::vector<int>{10, 10, 10}));
}

TEST_F(MessageLoopTest, ALateLoopGetsOneTimerMessageNotABacklog) {
  SetTimer(*main, 5, 10);
  session.Clock().Advance(95);
  // At 95 ms nine periods have passed but one message comes, and the next is due a full period
  // after that, at 105 ms. So nothing is found at 104 ms, although 100 is a multiple of the
  // period.
  EXPECT_EQ(DrainMessages().size(), 1u);
  session.Clock().Advance(9);
  EXPECT_TRUE(DrainMessages().empty());
  session.Clock().Advance(1);
  EXPECT_EQ(DrainMessages().size(), 1u);
}

TEST_F(MessageLoopTest, KilledTimersAndTimersOfGoneWindowsStop) {
  TestWindow child(TestWindow::Child(*main, {0, 0, 5, 5}));
  SetTimer(*main, 1, 10);
  SetTimer(child, 2, 10);
  EXPECT_TRUE(KillTimer(*main, 1));
  // The timer has already ended, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(*main, 1));
  // Ends the child's timer with the window. The handle no longer names a window, so a new timer
  // for it is refused.
  DestroyWindow(child);
  EXPECT_FALSE(SetTimer(child, 3, 10));
  session.Clock().Advance(50);
  EXPECT_TRUE(DrainMessages(WM_TIMER, WM_TIMER).empty());
}

TEST_F(MessageLoopTest, SendCallsAtOnceAndSeesTheCurrentMessage) {
  Message seen;
  main->SetHandler([&](uint32_t m, WParam w, LParam) -> std::optional<LResult> {
    if (m != WM_USER) return std::nullopt;
    // Read inside the handler, since it is the message being handled that is checked here.
    seen = GetCurrentMessage();
    return static_cast<LResult>(w * 2);
  });
  EXPECT_EQ(SendMessage(*main, WM_USER, 21, 0), 42);
  EXPECT_EQ(seen.message, WM_USER);
  EXPECT_EQ(seen.hwnd, main->Handle());
  EXPECT_EQ(SendMessage(9999, WM_USER, 21, 0), 0);
  EXPECT_FALSE(PostMessage(9999, WM_USER, 0, 0));
}

TEST_F(MessageLoopTest, DispatchToAGoneWindowDoesNothing) {
  TestWindow child(TestWindow::Child(*main, {0, 0, 5, 5}));
  PostMessage(child, WM_USER, 0, 0);
  // Kept in a variable so the message can be compared with it after the window is destroyed.
  WindowHandle gone = child.Handle();
  DestroyWindow(gone);
  Message m;
  // The posted message outlives its window: it is still taken with the old handle, and
  // DispatchMessage then answers 0.
  ASSERT_TRUE(GetMessage(m));
  EXPECT_EQ(m.hwnd, gone);
  EXPECT_EQ(DispatchMessage(m), 0);
}

TEST_F(MessageLoopTest, MouseMovesDoNotPileUp) {
  session.Host().MoveMouse({1, 1});
  session.Host().MoveMouse({2, 2});
  session.Host().MoveMouse({3, 3});
  // Nothing stands between the three moves, so they are merged into one message with the latest
  // point.
  std::vector<Message> got = DrainMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(PointFromLParam(got[0].lParam), (Point{3, 3}));
}

TEST_F(MessageLoopTest, WakeEndsAWaitFromAnotherThread) {
  // The script is empty, and its end would otherwise ask the loop to quit and end the wait early.
  session.Host().SetQuitWhenScriptEnds(false);
  SetTimer(*main, 1, 1000);
  // The join makes sure that the wake comes before the wait, so it has to be remembered. The first
  // wait then ends at once with no message, and the second runs the full 1000 ms to the timer.
  std::thread([] { Wakeup(); }).join();
  WaitMessage();  // the timer is due after the first wait that is not woken
  EXPECT_EQ(session.Host().Waits().size(), 2u);
  EXPECT_EQ(session.Clock().NowMilliseconds(), 1000u);
}

// Uses no fixture, so there is no session; the call fails when it asks for one, before it looks
// for a message.
TEST(MessageLoopWithoutSession, ThrowsNotSupported) {
  Message m;
  EXPECT_THROW(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE), CNotSupportedException);
}

}  // namespace
}  // namespace platform

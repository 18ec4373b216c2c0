/*
 * Checks how scripted host input turns into window messages, key state and the cursor position.
 * Host calls such as Click, KeyDown and Wait queue script steps, which run when a test drains the
 * queue through Input() or calls RunScript. Calls such as SetCapture and SetCursorPos act at once,
 * so a test first drains the steps that must come before them. Expected points rest on the
 * fixture's layout: the view's origin lies at screen (100 + 20, 50 + 10) = (120, 60).
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

// A main window at (100, 50) on an 800 x 600 screen with a view inside it
// at (20, 10).
class InputTest : public ::testing::Test {
 protected:
  // The view needs the main window as its parent, so the order of creation matters. Validating
  // both windows and draining the queue removes the first paints and the activation, so that a
  // test sees just the messages it causes.
  InputTest() : session(HeadlessHost::Options{{800, 600}}) {
    main = std::make_unique<TestWindow>(TestWindow::Main({100, 50, 740, 530}));
    view = std::make_unique<TestWindow>(TestWindow::Child(*main, {20, 10, 620, 460}));
    ValidateRect(*main, nullptr);
    ValidateRect(*view, nullptr);
    DrainMessages();
  }
  HeadlessHost& host() { return session.Host(); }
  // The input messages now waiting.
  std::vector<Message> Input() { return DrainMessages(WM_KEYFIRST, WM_MOUSELAST); }

  // Declared before the windows, so it is destroyed after them and they can still reach it while
  // they go.
  HeadlessSession session;
  std::unique_ptr<TestWindow> main;
  std::unique_ptr<TestWindow> view;
};

TEST_F(InputTest, AClickGivesDownAndUpWithThePointPacked) {
  host().Click({125, 70});
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].hwnd, view->Handle());
  EXPECT_EQ(got[1].wParam, MK_LBUTTON);
  // The view's origin is (120, 60), so screen (125, 70) becomes (5, 10). The y goes in the high
  // word and the x in the low one, which gives 0x000A0005, while pt keeps the screen point.
  EXPECT_EQ(got[1].lParam, MakeLParam(5, 10));
  EXPECT_EQ(got[1].lParam, 0x000A0005);
  EXPECT_EQ(got[1].pt, (Point{125, 70}));
  EXPECT_EQ(got[2].message, WM_LBUTTONUP);
  // The flags tell the state after the change, so the released button no longer shows.
  EXPECT_EQ(got[2].wParam, 0u);
  EXPECT_EQ(GetCursorPos(), (Point{125, 70}));
}

TEST_F(InputTest, WhileCapturedTheMouseOutsideGivesNegativePoints) {
  host().MoveMouse({125, 70});
  host().Press();
  // Runs the move and the press before the capture is set, and drops their messages, so that only
  // the move and the release that follow are counted.
  Input();
  SetCapture(*view);
  host().MoveMouse({110, 55});  // left of and above the view
  host().Release();
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].message, WM_LBUTTONUP);
  EXPECT_EQ(got[1].hwnd, view->Handle());
  // Relative to the view's origin, (110, 55) is (110 - 120, 55 - 60) = (-10, -5). As 16-bit words
  // these are 0xFFF6 and 0xFFFB, so a reader of lParam has to sign-extend each half, as
  // PointFromLParam does.
  EXPECT_EQ(PointFromLParam(got[1].lParam), (Point{-10, -5}));
  EXPECT_EQ(static_cast<uint32_t>(got[1].lParam), 0xFFFBFFF6u);

  // Without the capture the mouse outside every window reaches none.
  ReleaseCapture();
  host().MoveMouse({10, 10});
  host().Press();
  host().Release();
  EXPECT_TRUE(Input().empty());
}

// The rows sit on the edges of the rule: 500 ms still pairs and 501 does not; an offset of 2
// pixels in x and y still pairs and 3 in x does not.
TEST_F(InputTest, DoubleClicksNeedTheSameWindowTimeAndPlace) {
  struct Case {
    const char* name;
    uint32_t delay;
    Point second;
    uint32_t expected;
  } cases[] = {
      {"quick and close", 500, {202, 198}, WM_LBUTTONDBLCLK},
      {"too late", 501, {200, 200}, WM_LBUTTONDOWN},
      {"too far", 100, {203, 200}, WM_LBUTTONDOWN},
      {"on the main window", 100, {115, 55}, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    host().Wait(1000);  // far from any earlier click
    host().Click({200, 200});
    host().Wait(c.delay);
    host().Click(c.second);
    // Plays the queued clicks and waits to the end, so that both presses of the row are in the
    // queue before it is read.
    RunScript(host());
    std::vector<uint32_t> presses;
    for (const Message& msg : Input())
      if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) presses.push_back(msg.message);
    ASSERT_EQ(presses.size(), 2u) << c.name;
    EXPECT_EQ(presses[1], c.expected) << c.name;
  }
}

// A double click uses up the press it is paired with. Without that the third press, as quick and
// close as the second, would be another WM_LBUTTONDBLCLK.
TEST_F(InputTest, AThirdQuickPressStartsANewPair) {
  for (int i = 0; i < 3; ++i) host().Click({200, 200});
  std::vector<uint32_t> presses;
  for (const Message& m : Input())
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK) presses.push_back(m.message);
  EXPECT_EQ(presses, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, KeysCarryTheCodeCountAndState) {
  SetFocus(*view);
  host().KeyDown('A');
  // The second argument marks a repetition: the key was already down, so this message carries
  // kKeyWasDown and the first does not. The low word stays at a count of 1 in all three messages.
  host().KeyDown('A', true);
  host().KeyUp('A');
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 3u);
  for (const Message& m : got) {
    EXPECT_EQ(m.hwnd, view->Handle());
    EXPECT_EQ(m.wParam, 'A');
    EXPECT_EQ(m.lParam & 0xFFFF, 1);
  }
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(static_cast<uint32_t>(got[0].lParam) & kKeyWasDown, 0u);
  EXPECT_NE(static_cast<uint32_t>(got[1].lParam) & kKeyWasDown, 0u);
  EXPECT_EQ(got[2].message, WM_KEYUP);
  EXPECT_NE(static_cast<uint32_t>(got[2].lParam) & kKeyReleased, 0u);
}

TEST_F(InputTest, AltAndControlKeepPlainKeyMessagesAndShowInTheState) {
  host().KeyDown(VK_MENU);
  host().KeyDown(VK_CONTROL);
  host().KeyDown('F');
  // Runs the three presses and drops their messages, so the key state can be read while the keys
  // are held and the next drain holds just the releases.
  Input();
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // F is released before Alt, so its WM_KEYUP is made while Alt is still held and carries
  // kKeyAltDown.
  host().KeyUp('F');
  host().KeyUp(VK_CONTROL);
  host().KeyUp(VK_MENU);
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYUP);  // not a system key message
  EXPECT_NE(static_cast<uint32_t>(got[0].lParam) & kKeyAltDown, 0u);
  EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);

  // Keys go to the main window when no window has the focus.
  EXPECT_EQ(got[0].hwnd, main->Handle());
}

TEST_F(InputTest, CapsLockToggles) {
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  // A press and a release: the low bit turns on with the press and stays, while the sign, which
  // shows a held key, is clear again after the release.
  host().Key(VK_CAPITAL);
  Input();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_GE(GetKeyState(VK_CAPITAL), 0);  // toggled on, not held
  host().KeyDown(VK_CAPITAL);
  host().KeyDown(VK_CAPITAL, true);  // repetition does not toggle again
  Input();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(InputTest, MouseFlagsShowButtonsAndModifiers) {
  host().KeyDown(VK_SHIFT);
  host().MoveMouse({300, 300});
  host().Press(MouseButton::right);
  host().MoveMouse({301, 300});
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].message, WM_RBUTTONDOWN);
  // The move after the press shows both the held button and the shift key. It is the fourth
  // message, after the key press, the first move and the button press.
  EXPECT_EQ(got[3].wParam, MK_RBUTTON | MK_SHIFT);
}

TEST_F(InputTest, TypedTextBecomesCharactersOfTheCodePage) {
  // The host is given UTF-8 and each character arrives as one 8-bit code: the two bytes of e acute
  // become 0xE9 and the three of the euro sign 0x80. The last character has no code there and
  // gives no message at all.
  host().Type("a\xc3\xa9\xe2\x82\xac\xe4\xb8\xad");  // a, e acute, euro sign, a character it lacks
  std::vector<WParam> chars;
  for (const Message& m : Input()) {
    EXPECT_EQ(m.message, WM_CHAR);
    chars.push_back(m.wParam);
  }
  EXPECT_EQ(chars, (std::vector<WParam>{'a', 0xE9, 0x80}));
}

TEST_F(InputTest, AMovedPointerIsRecordedAndTheNextPressComesFromThere) {
  host().MoveMouse({125, 70});
  Input();
  // Moving the pointer by call tells the host through a warp but queues no WM_MOUSEMOVE, which is
  // why the next drain holds just the press and the release. Press names no point, so it takes the
  // recorded one.
  SetCursorPos({300, 200});
  EXPECT_EQ(GetCursorPos(), (Point{300, 200}));
  ASSERT_EQ(host().Warps().size(), 1u);
  EXPECT_EQ(host().Warps()[0], (Point{300, 200}));
  host().Press();
  host().Release();
  std::vector<Message> got = Input();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[0].pt, (Point{300, 200}));
  // A scripted move names its own point again.
  host().Click({130, 75});
  got = Input();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].pt, (Point{130, 75}));
}

TEST_F(InputTest, ActivationChangesArePostedAndTracked) {
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  host().Activate(false);
  // Repeats the state already reached, so it must not post a second WM_ACTIVATEAPP.
  host().Activate(false);
  std::vector<Message> got = DrainMessages(WM_ACTIVATEAPP, WM_ACTIVATEAPP);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 0u);
  // An inactive program has no active window; the main window is reported again once the program
  // is activated.
  EXPECT_EQ(GetActiveWindow(), kNoWindow);
  host().Activate(true);
  got = DrainMessages(WM_ACTIVATEAPP, WM_ACTIVATEAPP);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(GetActiveWindow(), main->Handle());
}

}  // namespace
}  // namespace platform

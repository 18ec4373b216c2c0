#include "framework/windows/CWXView.h"

#include <gtest/gtest.h>

#include "framework/windows/WindowsTesting.h"
#include "platform/Capture.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"

namespace {

using namespace windows_testing;

// A view whose framework window logs what it is handed.
class LoggingView : public CWXView {
 public:
  explicit LoggingView(std::vector<XEventMessage>& parts) : m_parts(parts) {}

 protected:
  XWindow* CreateFrameworkWindow() override { return new LoggingWindow(GetSafeHwnd(), m_parts); }

 private:
  std::vector<XEventMessage>& m_parts;
};

class CWXViewTest : public ::testing::Test, public ShellFixture {
 protected:
  CWXViewTest() {
    frame = std::make_unique<CWXMainFrame>();
    frame->SetDisplaySwitching(false);
    EXPECT_TRUE(frame->LoadFrame("Vindrel Pelmora", [this] { return std::make_unique<LoggingView>(parts); }));
    Pump();
    parts.clear();
  }
  void Pump() {
    platform::Message m;
    while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE))
      platform::DispatchMessage(m);
  }
  platform::WindowHandle View() const { return frame->GetActiveView()->GetSafeHwnd(); }

  std::vector<XEventMessage> parts;
  std::unique_ptr<CWXMainFrame> frame;
};

TEST_F(CWXViewTest, MouseMessagesBecomeEventsWithTheirClickCount) {
  Host().Click({100, 70});  // (20, 10) in the view
  Host().Click({100, 70});
  Host().Click({100, 70}, platform::MouseButton::right);
  Host().MoveMouse({101, 71});
  Pump();
  // Moves come as they happen; the presses and releases in order.
  std::vector<XEventMessage> moves;
  std::erase_if(parts, [&](const XEventMessage& p) {
    if (p.message != platform::WM_MOUSEMOVE) return false;
    moves.push_back(p);
    return true;
  });
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(platform::PointFromLParam(moves.back().lParam), (platform::Point{21, 11}));
  ASSERT_EQ(parts.size(), 4u);  // the right button is not handled
  EXPECT_EQ(parts[0].message, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(parts[0].clickCount, 1);
  EXPECT_EQ(platform::PointFromLParam(parts[0].lParam), (platform::Point{20, 10}));
  EXPECT_EQ(parts[0].cursorX, 100);
  EXPECT_EQ(parts[1].message, platform::WM_LBUTTONUP);
  EXPECT_EQ(parts[2].message, platform::WM_LBUTTONDBLCLK);
  EXPECT_EQ(parts[2].clickCount, 2);
  EXPECT_EQ(parts[3].message, platform::WM_LBUTTONUP);
}

TEST_F(CWXViewTest, KeysCarryTheCharacterOfTheKeyTable) {
  // Each step is handled before the next comes: the key state is read
  // when the message is.
  Host().Key(platform::VK_CAPITAL);  // Caps Lock on
  Host().KeyDown(platform::VK_SHIFT);
  Pump();
  Host().Key('A');
  Pump();
  Host().KeyUp(platform::VK_SHIFT);
  Pump();
  Host().Key('A');
  Host().Key(platform::VK_LEFT);
  Pump();
  std::vector<std::pair<uint32_t, int32_t>> keys;
  for (const XEventMessage& p : parts)
    if (p.wParam == 'A' || p.wParam == platform::VK_LEFT) keys.push_back({p.message, p.character});
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {platform::WM_KEYDOWN, 'a'}, {platform::WM_KEYUP, 0},   {platform::WM_KEYDOWN, 'A'},
      {platform::WM_KEYUP, 0},     {platform::WM_KEYDOWN, 0}, {platform::WM_KEYUP, 0}};
  EXPECT_EQ(keys, expected);
}

TEST_F(CWXViewTest, HighCharactersArriveAsAPressAndARelease) {
  platform::PostMessage(View(), platform::WM_CHAR, 0xDC, 1);
  platform::PostMessage(View(), platform::WM_CHAR, 'x', 1);  // the key-down gave it already
  Pump();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(parts[0].wParam, 0xDCu);
  EXPECT_EQ(parts[0].character, '\\');
  EXPECT_EQ(parts[1].message, platform::WM_KEYUP);
  EXPECT_EQ(parts[1].wParam, 0xDCu);
}

TEST_F(CWXViewTest, TheMovieHookSeesMessagesFirst) {
  std::vector<uint32_t> seen;
  CWXView::SetMovieHook([&](platform::WindowHandle, uint32_t m, platform::WParam, platform::LParam) {
    seen.push_back(m);
    if (m == platform::WM_LBUTTONDOWN)
      EXPECT_TRUE(std::none_of(parts.begin(), parts.end(),
                               [](const XEventMessage& p) { return p.message == platform::WM_LBUTTONDOWN; }));
  });
  Host().Click({100, 70});
  Pump();
  CWXView::SetMovieHook(nullptr);
  EXPECT_NE(std::find(seen.begin(), seen.end(), platform::WM_LBUTTONDOWN), seen.end());
}

TEST_F(CWXViewTest, TheWindowGoesWithTheViewWhenNoModuleHadIt) {
  XCmdTargetWatch watch(frame->GetActiveView()->GetFrameworkWindow());
  ASSERT_NE(watch.Get(), nullptr);
  frame->DestroyWindow();
  EXPECT_EQ(frame->GetActiveView()->GetFrameworkWindow(), nullptr);  // cleared with the window
  EXPECT_NE(watch.Get(), nullptr);                                   // but still there for the application
  frame.reset();
  EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(CWXViewTest, BlackenWindowFillsTheClientArea) {
  const platform::WindowHandle view = View();
  {
    platform::ScopedDC dc(view);
    dc->FillRect(platform::GetClientRect(view), 7);
  }
  EXPECT_EQ(BlackenWindow(view), 1);
  const std::vector<uint8_t> pixels = platform::ReadWindowPixels(view);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(BlackenWindow(12345), 0);
}

}  // namespace

#include "framework/windows/CWXView.h"

#include <gtest/gtest.h>

#include "framework/core/XStringUtils.h"
#include "framework/panes/XMoviePane.h"
#include "framework/windows/WindowsTesting.h"
#include "platform/Capture.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/MovieWindow.h"
#include "platform/WinApp.h"


// The movie libraries, mapped and unmapped again by a test, leave entries of
// thread-local storage that the leak checker cannot walk once they are gone:
// it leaves such storage out, and the loader's and GLib's own blocks that it
// then sees as unreferenced are not this program's leaks.
extern "C" __attribute__((used)) const char* __lsan_default_options() {
  return "use_tls=0";
}
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:_dl_resize_dtv\nleak:_dl_map_object_deps\nleak:libglib-2.0.so\n";
}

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

TEST_F(CWXViewTest, TypedCharactersAbove127ArriveAsThemselves) {
  // À, Ü, é, ½ and the euro sign in the Western code page; the US key table
  // would give '`', '\\', nothing, '-' and nothing.
  const std::vector<platform::WParam> typed = {0xC0, 0xDC, 0xE9, 0xBD, 0x80, 0xFF};
  for (platform::WParam code : typed) platform::PostMessage(View(), platform::WM_CHAR, code, 1);
  platform::PostMessage(View(), platform::WM_CHAR, 'x', 1);    // the key-down gave it already
  platform::PostMessage(View(), platform::WM_CHAR, 0x100, 1);  // not in the code page
  Pump();
  ASSERT_EQ(parts.size(), 2 * typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    const XEventMessage& down = parts[2 * i];
    const XEventMessage& up = parts[2 * i + 1];
    EXPECT_EQ(down.message, platform::WM_KEYDOWN) << i;
    EXPECT_EQ(down.wParam, typed[i]) << i;
    EXPECT_EQ(down.character, static_cast<int32_t>(typed[i])) << i;
    EXPECT_EQ(up.message, platform::WM_KEYUP) << i;
    EXPECT_EQ(up.wParam, typed[i]) << i;
    EXPECT_EQ(up.character, 0) << i;
  }
}

TEST_F(CWXViewTest, TypedTextReachesTheWindowAsItsCharacters) {
  // From the input layer: UTF-8 text becomes the code page's characters.
  Host().Type("\xc3\x80\xc3\x9c\xc3\xa9\xc2\xbd");
  Pump();
  std::vector<int32_t> characters;
  for (const XEventMessage& p : parts)
    if (p.message == platform::WM_KEYDOWN) characters.push_back(p.character);
  EXPECT_EQ(characters, (std::vector<int32_t>{0xC0, 0xDC, 0xE9, 0xBD}));
}

TEST_F(CWXViewTest, TheMovieHookSeesMessagesFirst) {
  std::vector<uint32_t> seen;
  CWXView::SetMovieHook([&](platform::WindowHandle, uint32_t m, platform::WParam, platform::LParam) {
    seen.push_back(m);
    if (m == platform::WM_LBUTTONDOWN) {
      EXPECT_TRUE(std::none_of(parts.begin(), parts.end(),
                               [](const XEventMessage& p) { return p.message == platform::WM_LBUTTONDOWN; }));
    }
  });
  Host().Click({100, 70});
  Pump();
  CWXView::SetMovieHook(nullptr);
  EXPECT_NE(std::find(seen.begin(), seen.end(), platform::WM_LBUTTONDOWN), seen.end());
}

// A root pane shown in the view's framework window.
class ViewRoot : public XPane {
 public:
  ViewRoot(XWindow* window, const XRect& frame)
      : XPane(XMakeCode("Root"), nullptr, frame), m_window(window) {}
  XPaneHost* GetPaneHost() override { return m_window->GetPaneHost(); }

 private:
  XWindow* m_window;
};

// Logs the events of its movie and hides as an auto pane does.
class EventPane : public XAutoMoviePane {
 public:
  using XAutoMoviePane::XAutoMoviePane;
  void OnMovieEvent(int code) override {
    events.push_back(code);
    XAutoMoviePane::OnMovieEvent(code);
  }
  std::vector<int> events;
};

platform::RgbImage Solid(uint8_t r, uint8_t g, uint8_t b) {
  platform::RgbImage image;
  image.width = 32;
  image.height = 24;
  for (int i = 0; i < 32 * 24; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
  return image;
}

TEST_F(CWXViewTest, MoviePanesPlayInTheViewThroughTheMovieLibrary) {
  const platform::MovieDecoderFactory previous = platform::SetMovieDecoderFactory({});
  platform::InstallMovieDecoders();
  std::string error;
  ASSERT_TRUE(
      platform::WriteAviMovie(temp.HostPath() + "/1.avi", std::vector(5, Solid(255, 0, 0)), 10, error));
  ASSERT_TRUE(
      platform::WriteAviMovie(temp.HostPath() + "/2.avi", std::vector(10, Solid(0, 0, 255)), 10, error));
  EXPECT_FALSE(platform::IsMovieLibraryMapped());
  {
    ViewRoot root(frame->GetActiveView()->GetFrameworkWindow(), XRect(0, 0, 400, 300));
    EventPane shorter(XMakeCode("Mov1"), &root, XRect(10, 10, 10, 10));
    EventPane longer(XMakeCode("Mov2"), &root, XRect(100, 10, 100, 10));
    shorter.SetMovie(std::make_unique<XPaneMovie>((temp / "1.avi").c_str(), shorter, XMovie::kTakeMovieSize));
    longer.SetMovie(std::make_unique<XPaneMovie>((temp / "2.avi").c_str(), longer, XMovie::kTakeMovieSize));
    EXPECT_EQ(longer.GetFrame(), XRect(100, 10, 132, 34));
    EXPECT_TRUE(platform::IsMovieLibraryMapped());
    shorter.Play();
    longer.Play();
    EXPECT_TRUE(shorter.IsVisible());
    for (int i = 0; i < 70; ++i) {
      Clock().Advance(10);
      Pump();
    }
    EXPECT_FALSE(shorter.IsPlaying());
    EXPECT_FALSE(shorter.IsVisible());
    EXPECT_TRUE(longer.IsPlaying());
    longer.Stop();
    EXPECT_FALSE(longer.IsVisible());
    for (EventPane* pane : {&shorter, &longer})
      EXPECT_EQ(pane->events, (std::vector<int>{XMovie::kStarted, XMovie::kStopped}));
  }
  EXPECT_FALSE(platform::IsMovieLibraryMapped());
  platform::SetMovieDecoderFactory(previous);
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

// The program's course on a view whose window a module takes over: the
// loop ends at the script's end with the main window still there.
class CWXViewLoopTest : public ::testing::Test, public ShellFixture {
 protected:
  // Opens the module at start, as the product does.
  class OpeningApp : public LoggingApp {
   public:
    using LoggingApp::LoggingApp;
    bool OnOpen() override {
      LoggingApp::OnOpen();
      PostModuleSwitch(kModule);
      return true;
    }
  };
  static constexpr uint32_t kModule = 700;

  CWXViewLoopTest() : app(&framework) {
    framework.modules[kModule] = {};
    frame = std::make_unique<CWXMainFrame>();
    frame->SetDisplaySwitching(false);
    EXPECT_TRUE(frame->LoadFrame("Vindrel Pelmora", [this] { return std::make_unique<LoggingView>(parts); }));
    app.SetMainFrame(frame.get());
    Host().SetQuitWhenScriptEnds(true);
  }
  ~CWXViewLoopTest() override {
    DrainPostedCallbacks();
    frame.reset();
  }

  std::vector<XEventMessage> parts;
  OpeningApp framework{log};
  TestCWXApp app;
  std::unique_ptr<CWXMainFrame> frame;
};

TEST_F(CWXViewLoopTest, TheViewForgetsTheWindowTheApplicationDeletes) {
  Host().Click({100, 70});
  Host().Wait(100);
  platform::RunApplication(app);
  ASSERT_NE(std::find(log.begin(), log.end(), "700.deleted"), log.end()) << "the module was open and closed";
  ASSERT_FALSE(parts.empty()) << "the click reached the module's window";
  ASSERT_TRUE(frame->IsWindow());

  CWXView* view = frame->GetActiveView();
  EXPECT_EQ(view->GetFrameworkWindow(), nullptr);
  EXPECT_EQ(app.GetActiveWindow(), nullptr);
  // A paint and a click after the loop reach nothing.
  parts.clear();
  platform::InvalidateRect(view->GetSafeHwnd(), nullptr, true);
  Host().Click({100, 70});
  platform::Message m;
  while (platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_REMOVE))
    platform::DispatchMessage(m);
  EXPECT_TRUE(parts.empty());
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

/*
 * Drives WinApp's loop and start sequence in a headless session and compares exit codes, window
 * state and the order of hooks. LoggingApp records the hooks it overrides, and FailingApp fails in
 * a chosen start step. Events are scripted through session.Host() before the loop runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/Trace.h"
#include "platform/WinApp.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

// Logs the hooks the loop calls.
class LoggingApp : public WinApp {
 public:
  std::vector<std::string> log;
  int idleWanted = 0;  // passes that ask for more
  bool initInstance = true;

  bool InitInstance() override {
    log.push_back("init");
    return initInstance;
  }
  bool PreTranslateMessage(Message& m) override {
    log.push_back("pre " + std::to_string(m.message));
    return false;
  }
  bool OnIdle(long count) override {
    log.push_back("idle " + std::to_string(count));
    // With idleWanted at 2, pass 0 answers true (1 < 2) and pass 1 answers false, so an
    // undisturbed idle period logs two passes.
    return count + 1 < idleWanted;
  }
  int ExitInstance() override {
    log.push_back("exit");
    // The added 100 shows that the code came through this override: a quit code of 4 comes out as
    // 104.
    return WinApp::ExitInstance() + 100;
  }
};

TEST(WinApp, IdlePassesRunWhileNothingWaitsAndStartAgainAfterInput) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  // The log is compared entry by entry, so a message left in the queue from the window's creation
  // would add a "pre" entry and break it.
  ValidateRect(main, nullptr);
  DrainMessages();
  LoggingApp app;
  app.idleWanted = 2;
  session.Host().Wait(5);
  session.Host().Do([] { PostMessage(GetMainWindow(), WM_USER, 0, 0); });
  session.Host().Wait(5);
  session.Host().Do([] { PostQuitMessage(4); });
  EXPECT_EQ(app.Run(), 104);
  // WM_USER starts the count again from 0, hence the second pair of idle passes; 18 is WM_QUIT,
  // which PreTranslateMessage sees although no idle pass follows it.
  std::vector<std::string> expected = {
      "idle 0", "idle 1", "pre " + std::to_string(WM_USER), "idle 0", "idle 1", "pre 18", "exit",
  };
  EXPECT_EQ(app.log, expected);
  EXPECT_EQ(main.Numbers(WM_USER, WM_USER).size(), 1u);
}

TEST(WinApp, PaintsAndStillMouseMovesAreNotIdleTraffic) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  LoggingApp app;
  Message m{main, WM_PAINT, 0, 0, 0, {}};
  EXPECT_FALSE(app.IsIdleMessage(m));
  m = {main, WM_MOUSEMOVE, 0, 0, 0, {5, 5}};
  // The last move point starts at (-1, -1), so the first move to (5, 5) counts and its repeat does
  // not.
  EXPECT_TRUE(app.IsIdleMessage(m));
  EXPECT_FALSE(app.IsIdleMessage(m));
  m.pt = {6, 5};
  EXPECT_TRUE(app.IsIdleMessage(m));
  EXPECT_TRUE(app.IsIdleMessage({main, WM_TIMER, 0, 0, 0, {}}));
}

TEST(WinApp, ExceptionsOfWindowProceduresGoToTheApplication) {
  HeadlessSession session;
  LoggingApp app;
  TestWindow main(TestWindow::Main(), [](uint32_t m, WParam, LParam) -> std::optional<LResult> {
    if (m == WM_USER) throw CFileException(CFileException::diskFull);
    return std::nullopt;
  });
  TraceCapture trace;
  // The 0 is ProcessWndProcException's default answer for a message other than WM_CREATE.
  EXPECT_EQ(SendMessage(main, WM_USER, 0, 0), 0);
  EXPECT_TRUE(trace.Contains("CFileException escaped the window procedure"));

  WindowSpec refusing = TestWindow::Child(main, {0, 0, 5, 5});
  refusing.proc = [](WindowHandle h, uint32_t m, WParam w, LParam l) -> LResult {
    if (m == WM_CREATE) throw CMemoryException();
    return DefWindowProc(h, m, w, l);
  };
  EXPECT_EQ(CreateWindow(refusing), kNoWindow);  // WM_CREATE answered -1
}

TEST(WinApp, WithoutAnApplicationExceptionsReachTheCaller) {
  HeadlessSession session;
  // No WinApp is made in this test, so there is no ProcessWndProcException to take the exception.
  TestWindow main(TestWindow::Main(), [](uint32_t m, WParam, LParam) -> std::optional<LResult> {
    if (m == WM_USER) throw CUserException();
    return std::nullopt;
  });
  EXPECT_THROW(SendMessage(main, WM_USER, 0, 0), CUserException);
}

TEST(WinApp, AFailedStartDestroysTheWindowAndExits) {
  HeadlessSession session;
  LoggingApp app;
  app.initInstance = false;
  TestWindow main(TestWindow::Main());
  // ExitInstance answers 0 + 100, which is not 0 and so wins over the start failure code of 1. The
  // log has no idle entry because Run is never reached.
  EXPECT_EQ(RunApplication(app), 100);
  EXPECT_EQ(app.log, (std::vector<std::string>{"init", "exit"}));
  EXPECT_FALSE(IsWindow(main));
}

// A start that fails in one of its two steps, with the code it sets.
class FailingApp : public WinApp {
 public:
  FailingApp(bool failApplication, int code) : m_failApplication(failApplication) {
    if (code >= 0) SetStartFailureCode(code);
  }
  bool InitApplication() override { return !m_failApplication; }
  bool InitInstance() override { return false; }

 private:
  bool m_failApplication;
};

TEST(WinApp, AFailedStartEndsWithAFailureCodeUnlessToldOtherwise) {
  HeadlessSession session;
  struct Case {
    bool failApplication;
    int code;  // -1: left as it is
    int status;
  };
  // In the first and third cases InitApplication fails and the failure code is returned at once;
  // in the others ExitInstance answers 0, so the failure code replaces it.
  const Case cases[] = {{true, -1, 1}, {false, -1, 1}, {true, 0, 0}, {false, 3, 3}};
  for (const Case& c : cases) {
    FailingApp app(c.failApplication, c.code);
    EXPECT_EQ(RunApplication(app), c.status) << c.failApplication << " " << c.code;
  }
}

TEST(WinApp, ClosingTheWindowEndsTheProgram) {
  HeadlessSession session;
  LoggingApp app;
  TestWindow main(TestWindow::Main());
  session.Host().Wait(20);
  session.Host().RequestClose();
  // The quit code is 0, and LoggingApp adds its 100.
  EXPECT_EQ(RunApplication(app), 100);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(app.log.back(), "exit");
}

}  // namespace
}  // namespace platform

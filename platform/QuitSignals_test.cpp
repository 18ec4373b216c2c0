#include "platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/headless/HeadlessSession.h"

namespace platform {
namespace {

class QuitSignals : public ::testing::Test {
 protected:
  QuitSignals() { InstallQuitSignals(); }
  ~QuitSignals() override { ResetQuitSignalForTesting(); }
};

TEST_F(QuitSignals, EitherSignalEndsTheLoopAsARequestedQuit) {
  for (int number : {SIGTERM, SIGINT}) {
    HeadlessSession session;
    ::raise(number);
    EXPECT_TRUE(QuitSignalled());
    Message m;
    EXPECT_FALSE(GetMessage(m)) << number;
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_FALSE(TakeQuitSignal());  // taken once
    ResetQuitSignalForTesting();
  }
}

TEST_F(QuitSignals, ABoxUpWhenTheSignalComesAnswersItsBackOutButton) {
  HeadlessSession session;
  // The signal comes while the box waits for its answer; the answer that
  // comes after it is nobody's.
  HeadlessHost& host = session.Host();
  host.Do([&host] {
    ::raise(SIGTERM);
    host.AnswerMessageBox(IDRETRY);
  });
  EXPECT_EQ(MessageBox(kNoWindow, "Please insert the CD-ROM.", "c", MB_RETRYCANCEL), IDCANCEL);
  // Nobody is there to answer a later one: it is not shown.
  EXPECT_EQ(MessageBox(kNoWindow, "t", "c", MB_YESNO), IDNO);
  EXPECT_EQ(session.Host().MessageBoxes().size(), 1u);
  Message m;
  EXPECT_FALSE(GetMessage(m));
}

TEST_F(QuitSignals, TheChildThatShowsABoxIsEnded) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) ::pause();  // as a box waits for its click
  }
  {
    ScopedSignalledBox box;
    ::raise(SIGTERM);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace
}  // namespace platform

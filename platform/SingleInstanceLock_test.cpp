#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace platform {
namespace {

// Runs the work in a forked child and answers its exit status (-signal when
// a signal ended it).
int InChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

int AcquiredInChild(const std::string& folder) {
  return InChild([&] { return SingleInstanceLock("Brsk", folder).Acquired() ? 1 : 0; });
}

TEST(SingleInstanceLock, ASecondCopyGivesWayUntilTheFirstEnds) {
  TempFolder home;  // the application folder while it lives
  auto first = std::make_unique<SingleInstanceLock>("Brsk");
  EXPECT_TRUE(first->Acquired());
  EXPECT_EQ(first->Path(), home.HostPath() + "/Brsk.lock");
  EXPECT_EQ(home.Contents("Brsk.lock"), std::to_string(::getpid()) + "\n");
  {
    SingleInstanceLock second("Brsk");
    EXPECT_FALSE(second.Acquired());
  }
  // The second one, in this process or another, left the first its lock.
  EXPECT_EQ(AcquiredInChild(home.HostPath()), 0);
  first.reset();
  EXPECT_EQ(AcquiredInChild(home.HostPath()), 1);
  SingleInstanceLock third("Brsk");
  EXPECT_TRUE(third.Acquired());
}

// A copy killed while a process it forked lives on (a message box on the
// screen) leaves nothing that keeps the next copy out, which takes over.
TEST(SingleInstanceLock, AProcessForkedByTheHolderDoesNotKeepTheLock) {
  TempFolder home;
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  pid_t box = 0;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const int killed = InChild([&] {
    SingleInstanceLock lock("Brsk", home.HostPath());
    if (!lock.Acquired()) return 1;
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::close(release[1]);
      char c;
      (void)!::read(release[0], &c, 1);  // until the test lets go
      ::_exit(0);
    }
    (void)!::write(ready[1], &grandchild, sizeof grandchild);
    ::raise(SIGKILL);
    return 2;
  });
  ::close(ready[1]);
  ASSERT_EQ(::read(ready[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
  ::close(ready[0]);
  ::close(release[0]);
  EXPECT_EQ(killed, -SIGKILL);
  EXPECT_EQ(::kill(box, 0), 0);  // the forked process still runs

  {
    SingleInstanceLock next("Brsk", home.HostPath());
    EXPECT_TRUE(next.Acquired());
    EXPECT_EQ(home.Contents("Brsk.lock"), std::to_string(::getpid()) + "\n");
  }
  ::close(release[1]);
  ::waitpid(box, nullptr, 0);
}

TEST(SingleInstanceLock, AFolderThatCannotHoldTheFileIsAnError) {
  EXPECT_THROW(SingleInstanceLock("Brsk", "/nonexistent/folder"), CFileException);
}

// Whatever stands in the lock file's place is neither followed nor cut
// down, and nothing waits on it.
TEST(SingleInstanceLock, OnlyTheProgramsOwnPlainFileIsUsed) {
  TempFolder home;
  const std::string lock = home.HostPath() + "/Brsk.lock";
  const std::string precious = home.HostPath() + "/precious.txt";
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a link to a file", [&] { ASSERT_EQ(::symlink(precious.c_str(), lock.c_str()), 0); }},
      {"a link to nowhere",
       [&] { ASSERT_EQ(::symlink((home.HostPath() + "/made.txt").c_str(), lock.c_str()), 0); }},
      {"a second name of a file", [&] { ASSERT_EQ(::link(precious.c_str(), lock.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder", [&] { ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.Put("precious.txt", "keep me");
    c.make();
    EXPECT_GT(FileCauseOf([&] { SingleInstanceLock("Brsk", home.HostPath()); }), 0);
    EXPECT_EQ(home.Contents("precious.txt"), "keep me");
    struct stat st;
    EXPECT_NE(::lstat((home.HostPath() + "/made.txt").c_str(), &st), 0);
    ::unlink(lock.c_str());
    ::rmdir(lock.c_str());
  }
}

}  // namespace
}  // namespace platform

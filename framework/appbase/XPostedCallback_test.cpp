/*
 * Posts callbacks and runs the drain by hand on the test's own thread, while a shared log records
 * what ran and what was destroyed, in order. The fixture empties the queue before a test and
 * installs a handler that turns reported exceptions into text. Later tests send commands and
 * undoable edits through the same drain, where the question becomes which target gets the command
 * and who owns the edit afterwards.
 */
#include "framework/appbase/XPostedCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XCommand.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XCommandHistory.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/Wakeup.h"

namespace {

using Log = std::vector<std::string>;

// Logs its name when run and "~" plus the name when destroyed, so one log shows both order and
// deletion. The log is held by reference and must outlive the note.
class Note : public XPostedCallback {
 public:
  Note(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  ~Note() override { m_log.push_back("~" + m_name); }
  void OnCallback() override {
    // Logged before the hook and the throws, so a callback that fails still shows that it started.
    m_log.push_back(m_name);
    if (then) then();
    if (throwCException) throw CUserException();
    if (throwStd) throw std::runtime_error("broken");
    if (throwBadAlloc) throw std::bad_alloc();
  }
  std::function<void()> then;
  bool throwCException = false;
  bool throwStd = false;
  bool throwBadAlloc = false;

 private:
  std::string m_name;
  Log& m_log;
};

class PostedTest : public ::testing::Test {
 protected:
  PostedTest() {
    // The queue is shared by the whole process, so leftovers would otherwise run inside this test.
    // The loop ends at the first drain that completes no callback.
    while (DrainPostedCallbacks()) {
    }
    SetCallbackExceptionHandler([this](CException& e, int flag) {
      reported.push_back(std::string(e.what()) + " " + std::to_string(flag));
    });
  }
  ~PostedTest() override {
    EXPECT_FALSE(DrainPostedCallbacks()) << "a test left callbacks queued";
    // The handler captures this fixture and must not stay installed once the fixture is gone.
    SetCallbackExceptionHandler(nullptr);
  }
  Note* Make(const char* name) { return new Note(name, log); }
  Log log;
  std::vector<std::string> reported;
};

TEST_F(PostedTest, CallbacksRunFirstInFirstOutAndAreDeleted) {
  EXPECT_FALSE(DrainPostedCallbacks()) << "an empty queue runs nothing";
  // Only the growth from this starting value is checked, so wakeups of earlier tests do not
  // matter.
  int wakeups = platform::WakeupCount();
  Make("A")->Post();
  Make("B")->Post();
  Make("C")->Post();
  EXPECT_EQ(platform::WakeupCount(), wakeups + 3) << "each post wakes the main loop";
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"A", "~A", "B", "~B", "C", "~C"}));
}

TEST_F(PostedTest, ACallbackPostedDuringTheDrainRunsLastInTheSameDrain) {
  Note* a = Make("A");
  // The new note is posted while A runs and B already waits, so it joins behind B.
  a->then = [this] { Make("late")->Post(); };
  a->Post();
  Make("B")->Post();
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"A", "~A", "B", "~B", "late", "~late"}));
}

TEST_F(PostedTest, AThrowingCallbackIsReportedDeletedAndTheDrainGoesOn) {
  Note* bad = Make("bad");
  bad->throwCException = true;
  bad->Post();
  // False although a callback started: the result reports only callbacks that ran to their end.
  EXPECT_FALSE(DrainPostedCallbacks()) << "no callback completed";
  EXPECT_EQ(log, (Log{"bad", "~bad"}));
  EXPECT_EQ(reported, (std::vector<std::string>{"CUserException 1"}));

  log.clear();
  reported.clear();
  Note* std1 = Make("std");
  std1->throwStd = true;
  Note* oom = Make("oom");
  oom->throwBadAlloc = true;
  std1->Post();
  oom->Post();
  Make("good")->Post();
  // True because "good" completes, even though the two before it threw.
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"std", "~std", "oom", "~oom", "good", "~good"}));
  // A standard exception reaches the handler as a plain CException and bad_alloc as a
  // CMemoryException; neither stops the drain.
  EXPECT_EQ(reported, (std::vector<std::string>{"CException 1", "CMemoryException 1"}));
}

TEST_F(PostedTest, ACallbackWaitingIsNotQueuedTwice) {
  Note* once = Make("once");
  once->Post();
  // Adds nothing while the first post still waits. A second entry would point at an object the
  // drain had already deleted.
  once->Post();
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"once", "~once"}));
}

TEST_F(PostedTest, ACallbackThatCannotBeQueuedIsDeleted) {
  Note* note = Make("lost");
  {
    // The note is made before allocation starts to fail, so it is the queueing that runs out of
    // memory.
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(note->Post(), CMemoryException);
  }
  // Destroyed without its name in the log: it was deleted but never run.
  EXPECT_EQ(log, (Log{"~lost"}));
  EXPECT_FALSE(DrainPostedCallbacks());
}

// Keeps itself: clears the delete flag and posts itself again once.
class Repeater : public XPostedCallback {
 public:
  // With the flag cleared the drain leaves the object alone, which lets the test below keep it on
  // the stack.
  Repeater() { SetDeleteAfterCall(false); }
  void OnCallback() override {
    // Only the first run posts again. Posting on every run would keep the drain going forever,
    // since it also runs what is posted meanwhile.
    if (++runs == 1) Post();
  }
  int runs = 0;
};

TEST_F(PostedTest, ACallbackThatKeepsItselfMayPostItselfAgain) {
  Repeater repeater;
  repeater.Post();
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(repeater.runs, 2);
}

TEST_F(PostedTest, PostsFromManyThreadsRunExactlyOnce) {
  constexpr int kThreads = 8;
  constexpr int kPosts = 500;
  // One slot per callback, 8 * 500 = 4000 in all. Post 3 of thread 2 counts in slot 2 * 500 + 3 =
  // 1003, so a lost or repeated callback shows at its own index.
  std::vector<std::atomic<int>> runs(kThreads * kPosts);
  struct Counter : XPostedCallback {
    explicit Counter(std::atomic<int>& slot) : slot(slot) {}
    void OnCallback() override { ++slot; }
    std::atomic<int>& slot;
  };
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) (new Counter(runs[t * kPosts + i]))->Post();
      ++finished;
    });
  // The main thread drains while the workers post.
  while (finished.load() < kThreads) DrainPostedCallbacks();
  for (auto& t : threads) t.join();
  // The loop above can end with callbacks still waiting, so this takes the rest once no worker can
  // post any more.
  DrainPostedCallbacks();
  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "callback " << i;
}

class Target : public XCmdTarget {
 public:
  Target(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  bool CanTakeFocus() override { return true; }
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    // A source other than the target itself adds a suffix, so the plain entries expected below
    // also check the source.
    m_log.push_back(m_name + " " + std::to_string(id) + (source == this ? "" : " other-source"));
    return true;
  }

 private:
  std::string m_name;
  Log& m_log;
};

TEST_F(PostedTest, PostedCommandsGoToTheFocusOfTheMomentTheyRun) {
  Target a("a", log), b("b", log);
  ASSERT_TRUE(XCmdTarget::SetFocus(&a));
  // Command 7 names no target and command 8 names a. The focus moves to b before the drain, so 7
  // goes to b while 8 still reaches a.
  PostCommand(nullptr, 7);
  PostCommand(&a, 8);
  ASSERT_TRUE(XCmdTarget::SetFocus(&b));
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"b 7", "a 8"}));
  ASSERT_TRUE(XCmdTarget::SetFocus(nullptr));
  PostCommand(nullptr, 9);
  // The callback ran to its end, which counts as completed even though it found no target.
  EXPECT_TRUE(DrainPostedCallbacks()) << "with no focus nothing happens";
  EXPECT_EQ(log.size(), 2u);
}

class Edit : public XCommand {
 public:
  Edit(Log& log, bool fail = false) : m_log(log), m_fail(fail) {}
  ~Edit() override { m_log.push_back("~edit"); }
  void Do() override {
    m_log.push_back("do");
    if (m_fail) throw CUserException();
  }
  void Undo() override { m_log.push_back("undo"); }
  void Redo() override { m_log.push_back("redo"); }

 private:
  Log& m_log;
  bool m_fail;
};

TEST_F(PostedTest, APostedCommandIsKeptByTheUndoHistory) {
  XCommandHistory& history = XCommandHistory::Get();
  history.Clear();
  Edit* edit = new Edit(log);
  edit->Post();
  EXPECT_TRUE(DrainPostedCallbacks());
  EXPECT_EQ(log, (Log{"do"})) << "the drain does not delete it";
  ASSERT_FALSE(history.GetUndoList().IsEmpty());
  EXPECT_EQ(history.GetUndoList().GetTail(), edit);
  history.Undo();
  EXPECT_EQ(log, (Log{"do", "undo"}));

  // May live on the stack because Do throws: the history does not keep it, and the drain does not
  // delete it.
  Edit failing(log, true);
  failing.Post();
  EXPECT_FALSE(DrainPostedCallbacks());
  EXPECT_FALSE(history.Contains(&failing)) << "a command whose Do throws is not kept";
  EXPECT_EQ(reported, (std::vector<std::string>{"CUserException 1"}));
  // The kept edit refers to this test's log, so it must not remain in the process-wide history
  // after the test.
  history.Clear();
}

}  // namespace

/*
 * Runs small thread bodies through the life of a thread object: birth suspended with two
 * references, start, exit code, lookup, registry walks and deletion. Most tests drop the creator's
 * reference before Resume, so the object deletes itself on its own thread once the body ends.
 * Tests that need that moment wait on an event set by the destructor. A shared live counter and
 * the registry count taken in SetUp let TearDown check that nothing is left behind.
 */
#include "framework/core/XThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "framework/core/EventuallyTesting.h"
#include "framework/core/XSync.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"

namespace {

// Runs a function; its destruction sets an event the test waits on.
class TestThread : public XThread {
 public:
  explicit TestThread(std::function<void()> body, XEventSemaphore* deleted = nullptr)
      : m_body(std::move(body)), m_deleted(deleted) {
    // Reached only once the XThread constructor has succeeded, so a construction that throws there
    // leaves the counter alone.
    ++live;
  }
  // By the time this runs for a counted release, OnLastReference has already taken the entry out
  // of the registry. A test may therefore check RegisteredCount as soon as the event or the
  // counter reports the deletion.
  ~TestThread() override {
    --live;
    if (m_deleted) m_deleted->Set();
  }
  static inline std::atomic<int> live{0};
  void Run() override {
    if (m_body) m_body();
  }

 private:
  std::function<void()> m_body;
  XEventSemaphore* m_deleted;
};

// Deletion is signalled by the thread; a generous bound only guards a hang.
constexpr uint32_t kBound = 10000;

// Every test lets its threads end and waits until they are deleted, so the
// registry is back where it was for the next one.
class Threads : public ::testing::Test {
 protected:
  void SetUp() override { baseline = XThread::RegisteredCount(); }
  void TearDown() override {
    // Threads end in their own time, so the counter is polled; the registry count is compared only
    // after it reaches 0.
    EXPECT_TRUE(Eventually([] { return TestThread::live == 0; }));
    EXPECT_EQ(XThread::RegisteredCount(), baseline);
  }
  int32_t baseline = 0;
};

TEST_F(Threads, ExitCodesFollowWhatRunThrows) {
  struct Row {
    std::function<void()> body;
    int32_t code;
  } rows[] = {
      {[] {}, 0},
      {[] { throw XCancelActionException(); }, 2},
      {[] { throw CFileException(CFileException::endOfFile); }, 1},
      {[] { throw CMemoryException(); }, 1},
  };
  for (auto& row : rows) {
    auto* thread = new TestThread(row.body);
    EXPECT_EQ(thread->GetReferenceCount(), 2);
    EXPECT_FALSE(thread->IsDone());
    thread->Resume();
    ASSERT_TRUE(Eventually([&] { return thread->IsDone(); }));
    EXPECT_EQ(thread->GetResult(), row.code);
    // Done is set before the thread drops its own reference, so for a moment the count can still
    // be 2. Waiting for 1 makes the release below the last one.
    ASSERT_TRUE(Eventually([&] { return thread->GetReferenceCount() == 1; }));
    thread->RemoveReference();  // the creator's release deletes it
  }
}

TEST_F(Threads, DeletesItselfAfterTheCreatorsReleaseAndItsEnd) {
  XEventSemaphore deleted(false, true);
  XEventSemaphore proceed;
  uint32_t creatorId = 0;
  XThread* seenBeforeEnd = nullptr;
  // The object is built on a short-lived thread, which shows that it and its registry entry
  // outlive the thread whose id it carries.
  std::thread creator([&] {
    creatorId = XThread::GetCurrentThreadID();
    auto* thread = new TestThread([&] { proceed.Wait(kBound); }, &deleted);
    seenBeforeEnd = XThread::GetCurrentThread();
    // The lookup added a reference; keeping it would stop the object from ever being deleted.
    if (seenBeforeEnd) seenBeforeEnd->RemoveReference();
    thread->RemoveReference();
    // The pointer is still good here because the unstarted thread holds its own reference.
    thread->Resume();
  });
  creator.join();
  EXPECT_NE(seenBeforeEnd, nullptr);
  EXPECT_EQ(XThread::RegisteredCount(), baseline + 1);
  proceed.Set();
  deleted.Wait(kBound);
  EXPECT_EQ(XThread::RegisteredCount(), baseline);
  EXPECT_EQ(XThread::FindThread(creatorId), nullptr);
}

TEST_F(Threads, SuspendCountsAndTheStartGate) {
  std::atomic<bool> ran{false};
  XEventSemaphore deleted(false, true);
  auto* thread = new TestThread([&] { ran = true; }, &deleted);
  thread->RemoveReference();
  // The count goes from 1 to 2 here and back to 1 on the next line, so the thread is still gated
  // and the check of ran cannot race. Start then takes it from 1 to 0.
  EXPECT_EQ(thread->Suspend(), 1);
  EXPECT_EQ(thread->Resume(), 2);
  EXPECT_FALSE(ran);
  thread->Start();  // the same as Resume: the count reaches 0
  deleted.Wait(kBound);
  EXPECT_TRUE(ran);
}

TEST_F(Threads, LookupsAddAReferenceForTheCaller) {
  auto* thread = new TestThread(nullptr);
  XThread* found = XThread::GetCurrentThread();
  ASSERT_NE(found, nullptr);
  // Two references from birth plus the one from the lookup; the thread has not started, so the
  // number cannot change meanwhile.
  EXPECT_EQ(found->GetReferenceCount(), 3);
  found->RemoveReference();
  EXPECT_EQ(XThread::FindThread(0xFFFFFFF0u), nullptr);
  thread->RemoveReference();
  thread->Resume();
}

class Recorder : public XThreadVisitor {
 public:
  void VisitThread(XThread* thread) override {
    visited.push_back(thread);
    // Suspend is used to read the count, since it answers the previous value; the Resume after it
    // puts the count back.
    countsDuringVisit.push_back(thread->Suspend());
    thread->Resume();
  }
  std::vector<XThread*> visited;
  std::vector<int32_t> countsDuringVisit;
};

TEST_F(Threads, RegistryWalksSkipTheMiddleOneRemovedAndTheDone) {
  // The visited list is compared exactly below, so an object left in the registry would spoil it.
  ASSERT_EQ(baseline, 0);
  Recorder empty;
  XThread::VisitAllThreads(empty);
  EXPECT_TRUE(empty.visited.empty());

  XEventSemaphore middleDeleted(false, true);
  auto* first = new TestThread(nullptr);
  auto* middle = new TestThread(nullptr, &middleDeleted);
  auto* last = new TestThread(nullptr);
  middle->RemoveReference();
  middle->Resume();
  middleDeleted.Wait(kBound);

  XEventSemaphore doneDeleted(false, true);
  // The creator's reference is kept, so this object stays registered after its end and the walk
  // has to skip it for being done, not for being absent.
  auto* done = new TestThread(nullptr, &doneDeleted);
  done->Resume();
  ASSERT_TRUE(Eventually([&] { return done->IsDone(); }));

  Recorder recorder;
  XThread::VisitAllThreads(recorder);
  EXPECT_EQ(recorder.visited, (std::vector<XThread*>{first, last}));
  EXPECT_EQ(recorder.countsDuringVisit, (std::vector<int32_t>{2, 2}));  // suspended around the visit
  EXPECT_EQ(first->Suspend(), 1);                                       // and resumed afterwards
  first->Resume();

  done->RemoveReference();
  doneDeleted.Wait(kBound);
  for (XThread* t : {first, last}) {
    t->RemoveReference();
    t->Resume();
  }
}

TEST_F(Threads, VisitingFromAThreadNeverSuspendsTheCaller) {
  XEventSemaphore deleted(false, true);
  auto* idle = new TestThread(nullptr);
  Recorder recorder;
  // Both objects were constructed on the test's thread and carry its id, so the walk must
  // recognise the caller's own object by the thread that runs it.
  auto* visiting = new TestThread([&] { XThread::VisitAllThreads(recorder); }, &deleted);
  visiting->RemoveReference();
  visiting->Resume();
  deleted.Wait(kBound);
  EXPECT_EQ(recorder.visited, (std::vector<XThread*>{idle}));
  idle->RemoveReference();
  idle->Resume();
}

TEST_F(Threads, WithoutThreadsConstructionFailsAndLeavesNoEntry) {
  platform::ScopedNoThreads none;
  EXPECT_FALSE(XThread::ThreadsAvailable());
  EXPECT_THROW(new TestThread(nullptr), CResourceException);
  EXPECT_EQ(XThread::RegisteredCount(), baseline);
}

TEST_F(Threads, AFailingSubclassConstructorEndsTheUnstartedThread) {
  struct Failing : TestThread {
    // The exception destroys the finished base parts directly, without OnLastReference, so the
    // XThread destructor has to clear the registry entry and end the thread without running its
    // body.
    Failing() : TestThread([] { ADD_FAILURE() << "must not run"; }) { throw CResourceException(); }
  };
  EXPECT_THROW(new Failing, CResourceException);
  EXPECT_EQ(XThread::RegisteredCount(), baseline);
  EXPECT_TRUE(XThread::ThreadsAvailable());
}

TEST_F(Threads, YieldAndSleepZeroReturn) {
  XThread::Yield();
  auto* thread = new TestThread(nullptr);
  thread->Sleep(0);
  thread->RemoveReference();
  thread->Resume();
}

}  // namespace

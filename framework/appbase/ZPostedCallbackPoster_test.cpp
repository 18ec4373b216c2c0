/*
 * Runs real background reads and a worker thread against the installed poster, then drains the
 * queue on the test's thread to see what arrives. The tests cover reads with and without a
 * callback, a focus that moves or disappears during the read, and callbacks that are deleted
 * without running.
 */
#include "framework/appbase/ZPostedCallbackPoster.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XResource.h"
#include "framework/core/XThread.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"

namespace {

class Target : public XCmdTarget {
 public:
  bool CanTakeFocus() override { return true; }
  bool HandleCommand(uint32_t id, XCmdTarget*) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

// Counts runs and deletions separately, so a callback deleted without running can be told from one
// that was lost. Both counters must outlive it.
class Done : public XPostedCallback {
 public:
  Done(int& runs, int& deaths) : m_runs(runs), m_deaths(deaths) {}
  ~Done() override { ++m_deaths; }
  void OnCallback() override { ++m_runs; }

 private:
  int& m_runs;
  int& m_deaths;
};

class PostedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ten bytes, so the 10-byte reads below take the whole file.
    std::ofstream(temp.HostPath() + "/data.bin") << "0123456789";
    ZPostedCallbackPoster::Install();
  }
  void TearDown() override {
    ZPostedCallbackPoster::Install(false);
    XCmdTarget::SetFocus(nullptr);
  }
  // Waits for the reading thread to end, then runs what it posted.
  void Finish() {
    while (XThread::RegisteredCount() > 0) XThread::Yield();
    DrainPostedCallbacks();
  }
  platform::TempFolder temp;
};

TEST_F(PostedReadTest, AReadWithoutACallbackSendsASRDToTheFocusOfItsStart) {
  Target first, later;
  XCmdTarget::SetFocus(&first);
  XFile file(XString((temp / "data.bin").c_str()));
  file.Open(XFile::modeRead);
  char buffer[10];
  // With no callback given, the command is bound to the focus of this moment, which is first.
  // Moving the focus before the drain must not redirect it.
  file.ReadAsyncPosted(buffer, 10, nullptr);
  XCmdTarget::SetFocus(&later);
  Finish();
  EXPECT_EQ(first.commands, std::vector<uint32_t>{0x41535244});
  EXPECT_TRUE(later.commands.empty());
}

TEST_F(PostedReadTest, AReadWhoseFocusTargetIsGoneBeforeItEndsSendsNothing) {
  Target survivor;
  auto first = std::make_unique<Target>();
  XCmdTarget::SetFocus(first.get());
  XFile file(XString((temp / "data.bin").c_str()));
  file.Open(XFile::modeRead);
  char buffer[10];
  file.ReadAsyncPosted(buffer, 10, nullptr);
  // The survivor has the focus when the drain runs, so its empty list shows that the command was
  // dropped and not passed on.
  XCmdTarget::SetFocus(&survivor);
  first.reset();  // a module switch deletes the screen during the load
  Finish();
  EXPECT_TRUE(survivor.commands.empty());
}

TEST_F(PostedReadTest, ACallbackRunsOnTheMainThreadAndAnUnstartedOneIsDeleted) {
  XFile file(XString((temp / "data.bin").c_str()));
  file.Open(XFile::modeRead);
  char buffer[20];
  int runs = 0, deaths = 0;
  file.ReadAsyncPosted(buffer, 10, new Done(runs, deaths));
  // Also keeps the buffer and the counters in scope until the reading thread is done with them.
  Finish();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(deaths, 1);

  platform::ScopedNoThreads noThreads;
  file.Seek(XFile::fromStart, 0);
  // The read fails in the caller's own thread, and its callback is deleted on the way out: deaths
  // goes from 1 to 2 while runs stays at 1.
  EXPECT_THROW(file.ReadAsyncPosted(buffer, 20, new Done(runs, deaths)), CFileException);
  DrainPostedCallbacks();
  EXPECT_EQ(runs, 1);  // never run, but not lost either
  EXPECT_EQ(deaths, 2);
}

TEST_F(PostedReadTest, ABackgroundResourceLoadSendsASRDToTheFocus) {
  Target target;
  XCmdTarget::SetFocus(&target);
  const char bytes[] = "resource bytes";
  auto* ref = new XFileResourceRef(
      std::make_unique<ZMemoryResourceFile>(reinterpret_cast<const uint8_t*>(bytes), sizeof bytes));
  {
    // The inner block ends the handle before the test gives up its own reference to ref.
    XResource handle(ref);
    ASSERT_TRUE(handle.LoadAsync());
    Finish();
    EXPECT_EQ(target.commands, std::vector<uint32_t>{0x41535244});
    EXPECT_TRUE(handle.IsLoaded());
  }
  ref->RemoveReference();
}

TEST_F(PostedReadTest, WorkFromAnotherThreadRunsWhenTheMainThreadDrains) {
  XMainThreadPoster* poster = XMainThreadPoster::Installed();
  int runs = 0;
  // Both the making and the posting happen on the worker. After the join the work is certainly
  // queued, so a count of 0 shows that posting alone does not run it.
  std::thread worker([&] { poster->Post(poster->MakeWork([&] { ++runs; })); });
  worker.join();
  EXPECT_EQ(runs, 0);
  DrainPostedCallbacks();
  EXPECT_EQ(runs, 1);
  // Discarded work was never posted, so the next drain finds nothing and the count stays at 1.
  poster->Discard(poster->MakeWork([&] { ++runs; }));
  DrainPostedCallbacks();
  EXPECT_EQ(runs, 1);
}

}  // namespace

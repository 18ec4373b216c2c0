/*
 * Runs real copies inside a temporary folder and checks what is left on disk, together with the
 * error, step and progress results. The parameterized tests put a source file, start a copier,
 * step it to the end and compare the copy, once with threads and once without. The later tests
 * interfere at a known chunk through the static read hook, which reaches its data through globals,
 * so the globals are set before the hook and the hook is cleared afterwards. The progress test
 * moves a manual clock instead of waiting.
 */
#include "framework/core/ZFileCopier.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/core/CopyTestFiles.h"
#include "framework/core/XClock.h"
#include "framework/core/XSync.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"

namespace {

using copytest::Get;
using copytest::Pattern;
using copytest::Put;
using Names = std::vector<std::string>;

constexpr int32_t kChunk = ZFileCopier::kChunkSize;

Names FilesIn(const platform::TempFolder& folder) {
  return copytest::FilesIn(folder.HostPath());
}

// Runs a test body once with threads and once on the platform without.
class ZFileCopierTest : public ::testing::TestWithParam<bool> {
 protected:
  ZFileCopierTest() {
    // The scope is a member, so it covers the whole test body and the copiers that are local to
    // it.
    if (!GetParam()) noThreads = std::make_unique<platform::ScopedNoThreads>();
  }
  std::string In(const std::string& name) const { return temp / name; }
  std::unique_ptr<ZFileCopier> Copier(const std::string& name) {
    return std::make_unique<ZFileCopier>(XFilePath(In(name).c_str()), XDirPath(temp.Path().c_str()),
                                         XString(("copy of " + name).c_str()));
  }
  std::string CopyOf(const std::string& name) const { return temp / ("copy of " + name); }
  // Step returns true while the copy is under way. Without threads it is also what moves the copy
  // on, so a loop that merely waited would not end there.
  static void RunToEnd(ZFileCopier& c) {
    while (c.Step()) c.WaitForProgress(1000);
  }

  platform::TempFolder temp;
  std::unique_ptr<platform::ScopedNoThreads> noThreads;
};

TEST_P(ZFileCopierTest, CopiesFilesOfEverySizeAroundTheChunkAndTheRing) {
  // The last size leaves a final piece of 17 bytes after five full chunks, and size 0 gives a copy
  // without any bytes to read.
  for (const size_t size :
       {size_t(0), size_t(1), size_t(kChunk), size_t(kChunk) + 1, size_t(kChunk) * 5 + 17}) {
    SCOPED_TRACE(size);
    const std::string name = "f" + std::to_string(size);
    // The size also seeds the pattern, so the content differs from the older destination, which is
    // made with seed 9.
    Put(In(name), Pattern(size, static_cast<int>(size)));
    // An older, longer destination is cut to the source's length.
    Put(CopyOf(name), Pattern(size + 1000, 9));
    auto c = Copier(name);
    c->Start();
    RunToEnd(*c);
    EXPECT_TRUE(c->IsDone());
    EXPECT_EQ(c->GetError(), 0);
    // Starting at -1 shows that GetProgress sets the values: for the empty file the expected total
    // and done are 0, which a zero start would hide.
    int32_t total = -1, done = -1;
    float rate = -1;
    EXPECT_FALSE(c->GetProgress(total, done, rate));
    EXPECT_EQ(total, static_cast<int32_t>(size));
    EXPECT_EQ(done, static_cast<int32_t>(size));
    // The copy is read after the copier is destroyed, so the check covers the file as the
    // destructor leaves it.
    c.reset();
    EXPECT_EQ(Get(CopyOf(name)), Pattern(size, static_cast<int>(size)));
  }
}

// The copy gains the owner's write bit and keeps the rest: 0444 with 0200 added is 0644.
TEST_P(ZFileCopierTest, AReadOnlySourceGivesAWritableCopyWithItsOtherBits) {
  Put(In("ro"), Pattern(10));
  copytest::SetMode(In("ro"), 0444);
  auto c = Copier("ro");
  c->Start();
  RunToEnd(*c);
  c.reset();
  EXPECT_EQ(copytest::GetMode(CopyOf("ro")), mode_t(0644));
  copytest::SetMode(In("ro"), 0600);
}

TEST_P(ZFileCopierTest, AFailedWriteDeletesThePartialCopyAndKeepsAnOlderOne) {
  Put(In("big"), Pattern(size_t(kChunk) * 3));
  auto c = Copier("big");
  // The limit of one chunk and 10 bytes is below the three chunks of the source. It stays in force
  // to the end of the test, so the second copier below fails as well.
  platform::ScopedWriteFailure full(kChunk + 10);
  c->Start();
  RunToEnd(*c);
  // The same error value, 1, is expected after a failed write, a failed read and a Stop.
  EXPECT_EQ(c->GetError(), 1);
  EXPECT_FALSE(c->IsDone());
  EXPECT_FALSE(copytest::Exists(CopyOf("big")));
  EXPECT_EQ(FilesIn(temp), Names{"big"});

  // What was under the destination's name before stays as it was.
  Put(CopyOf("big"), "older");
  auto again = Copier("big");
  again->Start();
  RunToEnd(*again);
  EXPECT_EQ(again->GetError(), 1);
  EXPECT_EQ(Get(CopyOf("big")), "older");
  EXPECT_EQ(FilesIn(temp), (Names{"big", "copy of big"}));
  int32_t total, done;
  float rate;
  // This asks the first copier, not the second: after a failure its done count is 0, whatever it
  // had copied before.
  EXPECT_FALSE(c->GetProgress(total, done, rate));
  EXPECT_EQ(done, 0);
}

TEST_P(ZFileCopierTest, AStartThatFailsLeavesACopierStoppedAndNoFile) {
  auto c = Copier("missing");
  // A missing source is reported by an exception from Start, and the copier then counts as not
  // running: Step is false and Stop may still be called.
  EXPECT_THROW(c->Start(), CFileException);
  EXPECT_FALSE(c->Step());
  EXPECT_FALSE(copytest::Exists(CopyOf("missing")));
  c->Stop();  // nothing under way: changes nothing
}

TEST_P(ZFileCopierTest, AStartThatFailsAfterTheOpenLeavesNoFile) {
  Put(In("f"), Pattern(5000));
  Put(CopyOf("f"), "older");
  // In a child: sizing the new file past the process's file-size limit
  // fails once the file is open.
  const auto startPastTheLimit = [this] {
    ::signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes is less than the 5000 of the source. The limit holds for the whole process and
    // lowers the hard limit too, hence the child process. With SIGXFSZ ignored, going past the
    // limit gives an error instead of ending the child.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto c = Copier("f");
    try {
      c->Start();
    } catch (const CFileException&) {
      // Success needs both the exception and a copier that is no longer running. A Start that
      // returns normally ends in the false below and makes the child exit with 1.
      return !c->Step();
    }
    return false;
  };
  EXPECT_EXIT(std::exit(startPastTheLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  // The child worked in the same folder, so the parent can check here what its failed Start left
  // behind.
  EXPECT_EQ(FilesIn(temp), (Names{"copy of f", "f"}));
  EXPECT_EQ(Get(CopyOf("f")), "older");
}

TEST_P(ZFileCopierTest, ACopyKilledHalfwayLeavesNothingUnderTheDestinationsName) {
  const std::string bytes = Pattern(size_t(kChunk) * 3 + 5);
  Put(In("f"), bytes);
  // The hook is installed before the child is made, so the child inherits it. The parent clears
  // its own hook afterwards, or the second copy below would be killed too.
  ZFileCopier::SetReadHook(copytest::KillAtThirdChunk);
  EXPECT_EXIT(
      {
        auto c = Copier("f");
        c->Start();
        // Without threads each step is one chunk: two, then the kill.
        c->Step();
        c->Step();
        if (!GetParam()) ::raise(SIGKILL);
        RunToEnd(*c);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ZFileCopier::SetReadHook(nullptr);
  EXPECT_FALSE(copytest::Exists(CopyOf("f")));
  // Only the dead copy's temporary file is left, which nothing takes for it.
  const Names left = FilesIn(temp);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "f");
  // rfind with position 0 tests for a prefix. The name sorts after "f" because '~' is above the
  // letters in ASCII.
  EXPECT_EQ(left[1].rfind("~br", 0), 0u) << left[1];

  auto c = Copier("f");
  c->Start();
  RunToEnd(*c);
  EXPECT_TRUE(Get(CopyOf("f")) == bytes);
}

// Destroying a running copier completes the copy rather than cancelling it. Without threads no
// Step has run by then, so the destructor has the whole copy to do.
TEST_P(ZFileCopierTest, ADroppedCopierFinishesItsCopy) {
  Put(In("f"), Pattern(size_t(kChunk) * 2 + 3));
  auto c = Copier("f");
  c->Start();
  c.reset();
  EXPECT_EQ(Get(CopyOf("f")), Pattern(size_t(kChunk) * 2 + 3));
}

INSTANTIATE_TEST_SUITE_P(Threads, ZFileCopierTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "SingleThread"; });

// ---- stopping mid-copy

XEventSemaphore* g_reached = nullptr;

// Holds the reader at its third chunk until the copier is asked to stop.
void HoldThirdChunk(ZFileCopier& copier, int32_t chunk) {
  // Chunks are counted from 0, so 2 is the third one.
  if (chunk != 2) return;
  g_reached->Set();
  copier.WaitForStopRequest();
}

TEST(ZFileCopierStop, StopMidCopyEndsBothThreadsAndDeletesTheCopy) {
  platform::TempFolder temp;
  Put(temp / "src", Pattern(size_t(kChunk) * 8));
  XEventSemaphore reached(false, true);
  g_reached = &reached;
  ZFileCopier::SetReadHook(HoldThirdChunk);
  {
    // The inner block ends the copier's life before the hook and g_reached are cleared, since its
    // reader uses both.
    ZFileCopier c(XFilePath((temp / "src").c_str()), XDirPath(temp.Path().c_str()), "dst");
    c.Start();
    // Once the event is set the reader is held with most of the eight chunks unread, so the Step
    // below must find the copy still under way.
    reached.Wait(kXInfinite);
    EXPECT_TRUE(c.Step());
    // Under way, the bytes go to a temporary file beside the destination.
    const std::string partial = c.GetTemporaryPath().c_str();
    EXPECT_EQ(partial.rfind(temp.Path() + "\\", 0), 0u) << partial;
    EXPECT_TRUE(copytest::Exists(partial));
    EXPECT_FALSE(copytest::Exists(temp / "dst"));
    c.Stop();
    EXPECT_EQ(c.GetError(), 1);
    EXPECT_FALSE(c.Step());
    EXPECT_FALSE(copytest::Exists(partial));
    EXPECT_EQ(FilesIn(temp), Names{"src"});
  }
  ZFileCopier::SetReadHook(nullptr);
  g_reached = nullptr;
}

std::string g_shrink;

// Cuts the source short before the reader's second chunk.
void ShrinkSource(ZFileCopier&, int32_t chunk) {
  // With the file cut to 100 bytes, the second chunk starts beyond its end and the read cannot
  // deliver what the copy expects.
  if (chunk == 1) ::truncate(copytest::Host(g_shrink).c_str(), 100);
}

TEST(ZFileCopierStop, AReadThatFailsStopsTheCopy) {
  platform::TempFolder temp;
  g_shrink = temp / "src";
  Put(g_shrink, Pattern(size_t(kChunk) * 3));
  ZFileCopier::SetReadHook(ShrinkSource);
  ZFileCopier c(XFilePath(g_shrink.c_str()), XDirPath(temp.Path().c_str()), "dst");
  c.Start();
  while (c.Step()) c.WaitForProgress(1000);
  ZFileCopier::SetReadHook(nullptr);
  EXPECT_EQ(c.GetError(), 1);
  EXPECT_FALSE(copytest::Exists(temp / "dst"));
}

TEST(ZFileCopierStop, StopOnThePlatformWithoutThreads) {
  platform::TempFolder temp;
  platform::ScopedNoThreads noThreads;
  Put(temp / "src", Pattern(size_t(kChunk) * 3));
  ZFileCopier c(XFilePath((temp / "src").c_str()), XDirPath(temp.Path().c_str()), "dst");
  c.Start();
  EXPECT_TRUE(c.Step());
  // One Step without threads copies exactly one chunk, which makes the state at the Stop below
  // predictable.
  EXPECT_EQ(c.GetDoneBytes(), kChunk);
  c.Stop();
  EXPECT_EQ(c.GetError(), 1);
  EXPECT_FALSE(copytest::Exists(temp / "dst"));
}

TEST(ZFileCopierProgress, TheRateIsTheBytesDoneUntilASecondHasPassed) {
  platform::TempFolder temp;
  platform::ScopedNoThreads noThreads;
  // A start other than 0 shows that time is counted from Start: measured from zero, the first rate
  // below would be divided by about six seconds.
  platform::ManualClock clock(5000);
  platform::ScopedClock useClock(clock);
  Put(temp / "src", Pattern(size_t(kChunk) * 3));
  ZFileCopier c(XFilePath((temp / "src").c_str()), XDirPath(temp.Path().c_str()), "dst");
  int32_t total, done;
  float rate;
  EXPECT_FALSE(c.GetProgress(total, done, rate));
  EXPECT_EQ(rate, 0.0f);  // never started

  c.Start();
  clock.Advance(999);
  EXPECT_TRUE(c.GetProgress(total, done, rate));  // copies one chunk
  EXPECT_EQ(total, 3 * kChunk);
  EXPECT_EQ(done, kChunk);
  // At 999 ms the rate is the plain byte count, not kChunk / 0.999.
  EXPECT_EQ(rate, static_cast<float>(kChunk));
  clock.Advance(1001);  // 2000 ms in
  EXPECT_TRUE(c.GetProgress(total, done, rate));
  EXPECT_EQ(done, 2 * kChunk);
  // Two chunks in 2 seconds give one chunk per second.
  EXPECT_EQ(rate, static_cast<float>(kChunk));
  EXPECT_FALSE(c.GetProgress(total, done, rate));  // the last chunk ends it at 2000 ms
  clock.Advance(4000);
  EXPECT_FALSE(c.GetProgress(total, done, rate));
  EXPECT_EQ(done, 3 * kChunk);
  // Three chunks over 2 seconds give 1.5. Had the 4 idle seconds counted, it would be 0.5.
  EXPECT_EQ(rate, 1.5f * static_cast<float>(kChunk));  // over the copy's own time
}

}  // namespace

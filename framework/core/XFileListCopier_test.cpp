/*
 * Copies real files between two folders of a temporary folder and checks the results, the error
 * codes and the progress figures. The parameterised tests run once with threads and once without,
 * since polling must give the same outcome both ways. The measuring tests replace the volume and
 * the clock to get exact numbers.
 */
#include "framework/core/XFileListCopier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/CopyTestFiles.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/HostPaths.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"
#include "platform/Trace.h"

namespace {

using copytest::Exists;
using copytest::Get;
using copytest::Pattern;
using copytest::Put;

constexpr int32_t kChunk = ZFileCopier::kChunkSize;

// The parameter tells whether threads are allowed; for false, noThreads keeps them off as long as
// the fixture lives.
class XFileListCopierTest : public ::testing::TestWithParam<bool> {
 protected:
  XFileListCopierTest() {
    if (!GetParam()) noThreads = std::make_unique<platform::ScopedNoThreads>();
    platform::MakeDirectory(copytest::Host(temp / "src"));
    platform::MakeDirectory(copytest::Host(temp / "cache"));
  }
  XFilePath Source(const std::string& name, size_t size) {
    // The pattern is seeded with the first letter of the name, so files with different initials
    // differ in content and a mix-up would show.
    Put(temp / ("src\\" + name), Pattern(size, static_cast<int>(name[0])));
    return XFilePath((temp / ("src\\" + name)).c_str());
  }
  std::string Cached(const std::string& name) const { return temp / ("cache\\" + name); }
  XDirPath Cache() const { return XDirPath((temp / "cache").c_str()); }
  // Step alone decides when the list has ended; the wait only keeps the loop from spinning.
  static void RunToEnd(XFileListCopier& c) {
    while (c.Step()) c.WaitForProgress(1000);
  }

  platform::TempFolder temp;
  std::unique_ptr<platform::ScopedNoThreads> noThreads;
};

TEST_P(XFileListCopierTest, CopiesEachFileOnceUnderItsOwnName) {
  platform::TraceCapture trace;
  XFileListCopier c(Cache());
  c.AddFile(Source("a.vrk", 10));
  // Five bytes over a chunk force a second, short read.
  c.AddFile(Source("b.vrk", size_t(kChunk) + 5));
  // Source writes the same file again and returns the same path, which AddFile must drop.
  c.AddFile(Source("a.vrk", 10));
  EXPECT_EQ(c.GetPendingCount(), 2);
  EXPECT_TRUE(trace.Contains("duplicate file"));
  c.Start();
  int32_t total = 0, done = 0;
  float rate = 0;
  XString name;
  while (c.GetProgress(total, done, rate, name)) {
    EXPECT_TRUE(name == "a.vrk" || name == "b.vrk");
    c.WaitForProgress(1000);
  }
  EXPECT_EQ(c.GetError(), 0);
  // 10 + (kChunk + 5): the duplicate is not counted.
  EXPECT_EQ(total, kChunk + 15);
  EXPECT_EQ(done, kChunk + 15);
  EXPECT_EQ(Get(Cached("a.vrk")), Pattern(10, 'a'));
  EXPECT_EQ(Get(Cached("b.vrk")), Pattern(size_t(kChunk) + 5, 'b'));
}

TEST_P(XFileListCopierTest, AFailingCopyStopsTheListAndKeepsTheFilesBeforeIt) {
  XFileListCopier c(Cache());
  c.AddFile(Source("a", 100));
  c.AddFile(Source("b", size_t(kChunk) * 2));
  c.AddFile(Source("c", 100));
  // 150 bytes are enough for the 100 of "a" and run out inside "b", so "c" is not reached.
  platform::ScopedWriteFailure full(100 + 50);
  c.Start();
  RunToEnd(c);
  EXPECT_EQ(c.GetError(), 1);
  EXPECT_TRUE(Exists(Cached("a")));
  EXPECT_FALSE(Exists(Cached("b")));
  EXPECT_FALSE(Exists(Cached("c")));
}

TEST_P(XFileListCopierTest, AFileThatCannotBeMeasuredGivesMinusOneBeforeAnyCopy) {
  XFileListCopier c(Cache());
  c.AddFile(Source("a", 100));
  c.AddFile(XFilePath((temp / "src\\none").c_str()));
  c.Start();
  // Start gave up while measuring, so the list does not count as working, and "a" is not copied
  // although it comes first and can be measured.
  EXPECT_FALSE(c.Step());
  EXPECT_EQ(c.GetError(), -1);
  EXPECT_FALSE(Exists(Cached("a")));
}

TEST_P(XFileListCopierTest, AStopIsNeverASuccess) {
  // Between files (here: none at all) the error is "cancelled".
  XFileListCopier empty(Cache());
  // An empty list still counts as working until its first Step, so the Stop that follows has
  // something to cancel.
  empty.Start();
  empty.Stop();
  EXPECT_EQ(empty.GetError(), platform::kErrorCancelled);
  EXPECT_FALSE(empty.Step());

  // During a copy it is the copier's, and the partial file goes.
  XFileListCopier c(Cache());
  // Six chunks leave plenty to copy when Stop follows right after Start.
  c.AddFile(Source("big", size_t(kChunk) * 6));
  c.Start();
  c.Stop();
  // The copier's error is recorded first, and the cancel code that follows does not replace it.
  EXPECT_EQ(c.GetError(), 1);
  EXPECT_FALSE(Exists(Cached("big")));
}

INSTANTIATE_TEST_SUITE_P(Threads, XFileListCopierTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "SingleThread"; });

TEST(XFileListCopierMeasures, DiskBytesRoundEachFileUpToTheUnitOfAllocation) {
  platform::TempFolder temp;
  platform::HostVolumeInfo volume;
  volume.bytesPerSector = 512;
  platform::ScopedFakeVolume fake(volume);
  XFileListCopier c(XDirPath(temp.Path().c_str()));
  // The sizes sit around the unit of 512: below it, equal to it, one above it, and zero.
  for (const auto& [name, size] : {std::pair{"a", 1}, {"b", 512}, {"c", 513}, {"d", 0}}) {
    Put(temp / name, Pattern(size_t(size)));
    c.AddFile(XFilePath((temp / name).c_str()));
  }
  c.AddFile(XFilePath((temp / "missing").c_str()));
  // 1 and 512 bytes take one unit each and 513 takes two; the empty file and the missing one add
  // nothing, which makes 2048.
  EXPECT_EQ(c.GetDiskBytes(), 512u + 512u + 1024u);
}

TEST(XFileListCopierMeasures, TheRateOverTheWholeList) {
  platform::TempFolder temp;
  // Without threads the chunks are copied within the polling calls, so the byte counts below are
  // exact.
  platform::ScopedNoThreads noThreads;
  platform::ManualClock clock(100);
  platform::ScopedClock useClock(clock);
  Put(temp / "a", Pattern(size_t(kChunk) * 2));
  platform::MakeDirectory(copytest::Host(temp / "out"));
  XFileListCopier out(XDirPath((temp / "out").c_str()));
  out.AddFile(XFilePath((temp / "a").c_str()));
  int32_t total, done;
  float rate;
  XString name;
  // Before Start there is no start time to measure from, so the rate is 0.
  out.GetProgress(total, done, rate, name);
  EXPECT_EQ(rate, 0.0f);
  out.Start();
  clock.Advance(400);
  EXPECT_TRUE(out.GetProgress(total, done, rate, name));
  EXPECT_EQ(done, kChunk);
  EXPECT_EQ(rate, static_cast<float>(kChunk));  // within the first second: the bytes done
  // 400 + 1600 = 2000 ms since Start, so the rate is now divided by the time.
  clock.Advance(1600);
  out.Step();
  EXPECT_FALSE(out.GetProgress(total, done, rate, name));
  EXPECT_EQ(done, 2 * kChunk);
  EXPECT_EQ(rate, static_cast<float>(kChunk));  // 2 chunks in 2 seconds
}

}  // namespace

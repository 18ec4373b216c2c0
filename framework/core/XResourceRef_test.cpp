/*
 * Exercises file-backed resource refs through handles, with a test file whose failures and read
 * gate are steered by a state object shared with the test. A test usually makes a ref with one
 * reference, as a cache would hold it, puts handles on it, and drops that first reference at the
 * end; the ref deletes itself when the last holder has gone. Tests of background loads close the
 * gate to look at the pending state, then open it and wait for the posted completion before they
 * check the bytes.
 */
#include "framework/core/XResourceRef.h"

#include "framework/core/TestResources.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XResource.h"
#include "platform/Clock.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"

namespace {

// A clock that moves a second on every reading, so a wait runs out at once.
class RacingClock : public platform::Clock {
 public:
  // The sixty-first reading lies 60000 past the first, the whole of kPendingLoadTimeout, with no
  // real time spent.
  uint64_t NowMilliseconds() override { return m_now += 1000; }

 private:
  uint64_t m_now = 0;
};

class FileRef : public ResourceTest {
 protected:
  static constexpr int32_t kSize = 40000;  // three chunks of a background read

  // A ref as a fetcher's cache would hold it: one reference.
  XFileResourceRef* MakeRef() {
    return new XFileResourceRef(std::make_unique<TestResourceFile>(bytes, state));
  }
  static const uint8_t* Bytes(XResource& r) { return static_cast<const uint8_t*>(r.GetData()); }

  kit::Bytes bytes = Pattern(kSize);
  // Shared with the file that the ref owns, so a test can steer reads and count opens from
  // outside.
  std::shared_ptr<TestFileState> state = std::make_shared<TestFileState>();
  CompletionRecorder completions;
};

TEST_F(FileRef, FileIsOpenWhileAHandleHoldsTheRef) {
  XFileResourceRef* ref = MakeRef();
  EXPECT_EQ(ref->GetSize(), kSize);
  EXPECT_FALSE(state->open);
  {
    XResource first(ref);
    EXPECT_TRUE(state->open);
    EXPECT_FALSE(ref->IsPurgeable());
    {
      XResource second(first);
      XResource third = second;
      third = first;
      // One reference for the cache and one for each of the three handles; assigning a handle on
      // the same ref leaves the count as it was.
      EXPECT_EQ(ref->GetReferenceCount(), 4);
    }
    EXPECT_TRUE(state->open);
    EXPECT_EQ(state->opens, 1);
  }
  EXPECT_FALSE(state->open);
  EXPECT_EQ(state->closes, 1);
  EXPECT_EQ(ref->GetReferenceCount(), 1);
  // This is the last reference: the ref deletes itself here and must not be touched afterwards.
  ref->RemoveReference();
}

TEST_F(FileRef, LockLoadsAndUnloadKeepsTheBytesOfALockedRef) {
  XFileResourceRef* ref = MakeRef();
  {
    XResource r(ref);
    EXPECT_FALSE(r.IsLoaded());
    // Without a block only the base size counts; the loaded block comes on top, 28 + 40000 =
    // 40028.
    EXPECT_EQ(r.GetPurgeSize(), 28);
    r.Lock();
    EXPECT_TRUE(r.IsLoaded());
    EXPECT_EQ(Bytes(r)[kSize - 1], bytes[kSize - 1]);
    EXPECT_EQ(r.GetPurgeSize(), 28 + kSize);
    EXPECT_FALSE(r.CanPurge());
    EXPECT_EQ(r.Unload(), XResourceRef::kUnloadRefused);
    EXPECT_TRUE(r.IsLoaded());
    r.Unlock();
    EXPECT_TRUE(r.CanPurge());
    // Unload answers the bytes it freed, 40000, without the base size that GetPurgeSize includes.
    EXPECT_EQ(r.Unload(), kSize);
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(r.Unload(), XResourceRef::kUnloadRefused);  // nothing left to free
  }
  ref->RemoveReference();
}

TEST_F(FileRef, EveryRestoreSetsPurgeLevelNine) {
  XFileResourceRef* ref = MakeRef();
  XResource r(ref);
  // None of these levels is 9, so the 9 seen after the lock must come from the restore.
  for (int16_t level : {2, 0, 5}) {
    r.SetPurgeLevel(level);
    r.Lock();
    EXPECT_EQ(r.GetPurgeLevel(), XResourceRef::kPurgeLevel);
    r.Unlock();
    // Drops the bytes, so that the next round's lock has to restore again instead of finding them
    // present.
    ref->Purge();
    EXPECT_TRUE(ref->IsPurged());
    EXPECT_FALSE(r.IsLoaded());
  }
  ref->RemoveReference();
}

TEST_F(FileRef, ReadErrorsLeaveNoBlockAndPassOn) {
  XFileResourceRef* ref = MakeRef();
  XResource r(ref);
  state->failAt = 100;
  EXPECT_THROW(r.Lock(), CFileException);
  // A failed lock must not stay counted, or the next one would not be a first lock and would load
  // nothing.
  EXPECT_FALSE(r.IsLocked());
  EXPECT_FALSE(r.IsLoaded());
  state->failAt = -1;
  XLockGuard lock(r);
  EXPECT_EQ(Bytes(r)[0], bytes[0]);
  ref->RemoveReference();
}

TEST_F(FileRef, LoadAsyncWithoutThreadsAnswersFalseAndChangesNothing) {
  XFileResourceRef* ref = MakeRef();
  {
    platform::ScopedNoThreads noThreads;
    XResource r(ref);
    // False hands the load back to the caller, yet the completion is still taken over, here by
    // discarding it.
    EXPECT_FALSE(r.LoadAsync(completions.Make(1)));
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_FALSE(ref->IsLoadPending());
    EXPECT_EQ(completions.Discarded(), std::vector<int>{1});
  }
  ref->RemoveReference();
}

TEST_F(FileRef, BackgroundLoadIsNotLoadedUntilItsCompletionHasRun) {
  XFileResourceRef* ref = MakeRef();
  {
    XResource r(ref);
    // Closed before the load starts, so the read cannot end before the pending state has been
    // checked.
    state->CloseGate();
    ASSERT_TRUE(r.LoadAsync());
    state->WaitForReadAtGate();
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_TRUE(ref->IsLoadPending());
    EXPECT_FALSE(r.CanPurge());
    EXPECT_EQ(r.GetPurgeLevel(), XResourceRef::kPurgeLevel);
    // A second request while the first is on its way posts nothing more.
    EXPECT_TRUE(r.LoadAsync(completions.Make(2)));
    state->OpenGate();
    completions.WaitForPosts(1);
    EXPECT_EQ(completions.Posted(), std::vector<int>{CompletionRecorder::kDefaultId});
    EXPECT_EQ(completions.Discarded(), std::vector<int>{2});
    EXPECT_TRUE(r.IsLoaded());
    // The bytes are present, so the answer is true and nothing is posted; the count below stays at
    // one.
    EXPECT_TRUE(r.LoadAsync(completions.Make(3)));
    XLockGuard lock(r);
    EXPECT_EQ(Bytes(r)[kSize - 1], bytes[kSize - 1]);
    EXPECT_EQ(completions.Posted().size(), 1u);
  }
  ref->RemoveReference();
}

TEST_F(FileRef, FailedBackgroundLoadEndsNotLoaded) {
  XFileResourceRef* ref = MakeRef();
  {
    XResource r(ref);
    state->failAt = 20000;
    // The start succeeds, so the answer is true although the read will fail; a failed load posts
    // its completion too.
    ASSERT_TRUE(r.LoadAsync(completions.Make(7)));
    completions.WaitForPosts(1);
    EXPECT_EQ(completions.Posted(), std::vector<int>{7});
    // The block held garbage past the failure: it is gone, nothing waits.
    EXPECT_FALSE(ref->IsLoadPending());
    EXPECT_FALSE(r.IsLoaded());
    // With no block left the lock reads again by itself, so the file's error reaches the caller
    // directly.
    EXPECT_THROW(r.Lock(), CFileException);
    state->failAt = -1;
    XLockGuard lock(r);
    EXPECT_EQ(Bytes(r)[kSize - 1], bytes[kSize - 1]);
  }
  ref->RemoveReference();
}

TEST_F(FileRef, BackgroundLoadThatCannotStartAnswersFalseAndLeavesNoMark) {
  XFileResourceRef* ref = MakeRef();
  state->failOpen = true;
  {
    // Making the handle must not throw with failOpen set; the failure comes out at the lock.
    XResource r(ref);
    EXPECT_FALSE(r.LoadAsync(completions.Make(4)));
    EXPECT_EQ(completions.Discarded(), std::vector<int>{4});
    EXPECT_FALSE(ref->IsLoadPending());
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_THROW(r.Lock(), CFileException);
  }
  ref->RemoveReference();
}

TEST_F(FileRef, PendingLoadThatNeverEndsTimesOut) {
  XFileResourceRef* ref = MakeRef();
  {
    XResource r(ref);
    state->CloseGate();
    ASSERT_TRUE(r.LoadAsync(completions.Make(5)));
    state->WaitForReadAtGate();
    {
      RacingClock clock;
      // The racing clock goes with this scope, so the waits after it have their full time again.
      platform::ScopedClock scoped(clock);
      EXPECT_THROW(r.Lock(), CResourceException);
      EXPECT_THROW(r.Unload(), CResourceException);
    }
    state->OpenGate();
    completions.WaitForPosts(1);
    // A time-out ends only the wait. The load goes on, and once it has ended the ref locks as
    // usual.
    XLockGuard lock(r);
    EXPECT_EQ(Bytes(r)[0], bytes[0]);
  }
  ref->RemoveReference();
}

int32_t ReadPartial(XResource& r, uint8_t* buffer, int32_t offset, int32_t length) {
  // The routine writes its count here, so this must live until Wait returns. The answer of
  // ReadPartialAsync can be dropped because the routine is called even when the read cannot start.
  PartialRead read;
  r.ReadPartialAsync(buffer, offset, length, &OnPartialRead, &read);
  return read.Wait();
}

TEST_F(FileRef, PartialReadsStopAtTheResourcesEnd) {
  XFileResourceRef* ref = MakeRef();
  {
    XResource r(ref);
    std::vector<uint8_t> buffer(kSize + 100, 0xEE);
    EXPECT_EQ(ReadPartial(r, buffer.data(), 100, 50), 50);
    EXPECT_EQ(buffer[0], bytes[100]);
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    // From 39990 only 10 bytes remain, so the request for 1000 is cut and byte 10 of the buffer
    // keeps its filler.
    EXPECT_EQ(ReadPartial(r, buffer.data(), kSize - 10, 1000), 10);
    EXPECT_EQ(buffer[9], bytes[kSize - 1]);
    EXPECT_EQ(buffer[10], 0xEE);
    EXPECT_EQ(ReadPartial(r, buffer.data(), kSize, 10), 0);
    EXPECT_EQ(ReadPartial(r, buffer.data(), kSize + 5, 10), 0);
  }
  ref->RemoveReference();
}

TEST_F(FileRef, ARangeOfTheFileIsOpenExactlyWhileInUseAndReadsOnlyItsBytes) {
  auto* ref = new XFileResourceRef(std::make_unique<TestResourceFile>(bytes, state), 1000, 300);
  EXPECT_EQ(ref->GetSize(), 300);
  EXPECT_FALSE(state->open);
  {
    XResource r(ref);
    EXPECT_TRUE(state->open);
    XLockGuard lock(r);
    EXPECT_EQ(Bytes(r)[0], bytes[1000]);
    EXPECT_EQ(Bytes(r)[299], bytes[1299]);
    std::vector<uint8_t> buffer(400, 0xEE);
    // The offset counts from the start of the range: 10 of its 300 bytes remain at 290, and the
    // read must stop there although the file itself goes on.
    EXPECT_EQ(ReadPartial(r, buffer.data(), 290, 100), 10);
    EXPECT_EQ(buffer[9], bytes[1299]);
  }
  EXPECT_FALSE(state->open);
  ref->RemoveReference();
}

TEST_F(FileRef, ARangeOutsideTheFileIsRefused) {
  struct Case {
    uint32_t offset;
    int32_t size;
  };
  // In turn: one byte too many, a start past the end even for no bytes, a sum that would wrap to
  // 0x10 in 32 bits, and a negative size.
  for (const Case& c : {Case{kSize - 10, 11}, Case{kSize + 1, 0}, Case{0xFFFFFFF0u, 0x20}, Case{0, -1}}) {
    const int cause = platform::FileCauseOf([&] {
      XFileResourceRef(std::make_unique<TestResourceFile>(bytes, state), c.offset, c.size);
    });
    EXPECT_EQ(cause, CFileException::endOfFile) << c.offset << " + " << c.size;
  }
  // A range that ends exactly at the file's end is accepted: 39990 + 10 = 40000.
  auto* whole = new XFileResourceRef(std::make_unique<TestResourceFile>(bytes, state), kSize - 10, 10);
  EXPECT_EQ(whole->GetSize(), 10);
  whole->RemoveReference();
}

TEST_F(FileRef, MemoryManagerPurgesOnlyRefsThatNoHandleHolds) {
  XInstallMemoryManager(0);
  XFileResourceRef* idle = MakeRef();
  auto heldState = std::make_shared<TestFileState>();
  auto* held = new XFileResourceRef(std::make_unique<TestResourceFile>(Pattern(100), heldState));
  {
    XResource a(idle);
    XLockGuard lock(a);
  }
  XResource b(held);
  // Locking once loads the bytes; b stays on the ref afterwards, and that alone must keep them
  // through the purge.
  b.Lock();
  b.Unlock();
  XPurgeAll();
  EXPECT_FALSE(idle->IsLoaded());
  EXPECT_TRUE(idle->IsPurged());
  EXPECT_TRUE(b.IsLoaded());
  XRemoveMemoryManager();
  idle->RemoveReference();
  held->RemoveReference();
}

TEST_F(FileRef, MissingFileIsRefusedAtConstruction) {
  platform::TempFolder folder;
  try {
    XFileResourceRef ref(XFilePath((folder / "128.PCX").c_str()));
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

}  // namespace

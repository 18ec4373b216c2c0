#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Alloc.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "platform/Threads.h"
#include "platform/Trace.h"

namespace {

TEST(FileCauses, SystemErrorsMapToClassicCauses) {
  struct Row {
    int32_t code;
    int cause;
  } rows[] = {
      {2, CFileException::fileNotFound}, {3, CFileException::badPath},
      {5, CFileException::accessDenied}, {21, CFileException::hardIO},
      {32, CFileException::sharingViolation}, {38, CFileException::endOfFile},
      {112, CFileException::diskFull}, {183, CFileException::accessDenied},
      {999, CFileException::badSeek}, {1, CFileException::genericException},
      {1223, CFileException::genericException},
  };
  // Codes 1 and 1223 end in genericException, and 183, an existing file, counts as denied access.
  // The code is streamed so that a failure names its row.
  for (const auto& r : rows) EXPECT_EQ(CFileException::OsErrorToException(r.code), r.cause) << r.code;
  EXPECT_TRUE(platform::IsFileOsError(267));
  EXPECT_FALSE(platform::IsFileOsError(8));
}

TEST(FileCauses, ErrnoThrowsWithCauseCodeAndName) {
  struct Row {
    int err;
    int cause;
  } rows[] = {
      {ENOENT, CFileException::fileNotFound}, {ENOTDIR, CFileException::badPath},
      {ENAMETOOLONG, CFileException::badPath}, {EACCES, CFileException::accessDenied},
      {EPERM, CFileException::accessDenied}, {EIO, CFileException::hardIO},
      {ENOSPC, CFileException::diskFull}, {EDQUOT, CFileException::diskFull},
  };
  for (const auto& r : rows) {
    try {
      CFileException::ThrowErrno(r.err, "C:\\x.dat");
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      FAIL();
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, r.cause) << r.err;
      EXPECT_EQ(e.m_lOsError, platform::WinErrorFromErrno(r.err));
      EXPECT_EQ(e.m_strFileName, "C:\\x.dat");
    }
  }
  // Running out of memory is no file error, so it leaves as another exception type that the
  // handler above would not catch.
  EXPECT_THROW(CFileException::ThrowErrno(ENOMEM), CMemoryException);
}

TEST(Trace, CaptureSeesFormattedLinesFromAnyCategory) {
  platform::TraceCapture capture;
  XTrace("XWarning", "bad position %d.\n", 7);
  // 600 characters make sure that long text is not cut to a short fixed buffer.
  XTrace("XDebug", "%s", std::string(600, 'x').c_str());
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].category, "XWarning");
  EXPECT_EQ(lines[0].text, "bad position 7.\n");
  EXPECT_EQ(lines[1].text.size(), 600u);
}

TEST(Clock, ManualClockDrivesTickCountAndRestores) {
  platform::ManualClock manual(1000);
  {
    platform::ScopedClock scoped(manual);
    EXPECT_EQ(platform::GetTickCount(), 1000u);
    manual.Advance(25);
    EXPECT_EQ(platform::GetTickCount(), 1025u);
    // The value is 2^32 + 5, and the 32-bit count keeps only the low part, 5.
    manual.Set(0x100000005ull);
    EXPECT_EQ(platform::GetTickCount(), 5u);  // wraps like a tick count
  }
  EXPECT_EQ(&platform::CurrentClock() == &manual, false);
}

TEST(Alloc, InjectedFailuresFollowTheScript) {
  {
    // Lets one allocation through, fails the next two, then lets all through. Realloc counts as
    // well: the first Malloc works, the second Malloc and the first Realloc fail, and the second
    // Realloc works.
    platform::ScopedAllocFailure fail(1, 2);
    void* a = platform::Malloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(platform::Malloc(8), nullptr);
    EXPECT_EQ(platform::Realloc(a, 16), nullptr);
    // A failed Realloc leaves the old block valid, so the same pointer can be used again.
    void* b = platform::Realloc(a, 16);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(fail.Failures(), 2);
    platform::Free(b);
  }
  void* c = platform::Malloc(8);
  EXPECT_NE(c, nullptr);
  platform::Free(c);
}

int g_handlerCalls = 0;
size_t g_handlerSize = 0;
// Answers 1, meaning try again, on the first call after the count is reset and 0 on later ones,
// and notes the size it was asked about.
int RetryOnce(size_t size) {
  g_handlerSize = size;
  return ++g_handlerCalls == 1;
}

TEST(Alloc, AllocateAsksTheHandlerAndRetriesUntilItGivesUp) {
  g_handlerCalls = 0;
  EXPECT_EQ(platform::SetAllocFailureHandler(RetryOnce), nullptr);
  {
    // Only the first attempt fails. The handler asks for a retry, which succeeds, so it is called
    // exactly once.
    platform::ScopedAllocFailure fail(0, 1);
    void* block = platform::Allocate(24);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(g_handlerCalls, 1);
    EXPECT_EQ(g_handlerSize, 24u);
    platform::Free(block);
  }
  {
    // Without arguments every attempt fails here. The count is already 1, so the handler's next
    // call makes it 2 and answers 0, which ends in the exception.
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(platform::Allocate(8), CMemoryException);  // the handler's second answer is 0
    EXPECT_EQ(g_handlerCalls, 2);
  }
  // Installing null hands back the old handler and keeps it from acting in later tests.
  EXPECT_EQ(platform::SetAllocFailureHandler(nullptr), &RetryOnce);
  platform::ScopedAllocFailure fail;
  EXPECT_THROW(platform::Allocate(8), CMemoryException);  // no handler: at once
  EXPECT_EQ(g_handlerCalls, 2);
}

TEST(Memory, HeadlessAnswersAFixedAmountAndFakesCountQueries) {
  EXPECT_EQ(platform::AvailableMemory(), uint64_t(1) << 30);
  platform::FakeMemoryStatus fake(1234);
  {
    platform::ScopedMemoryStatus scoped(fake);
    EXPECT_EQ(platform::AvailableMemory(), 1234u);
  }
  // The fake is asked once, by the call inside the block; the calls outside it do not reach it.
  EXPECT_EQ(fake.Queries(), 1);
  EXPECT_GT(platform::SystemMemoryStatus().AvailableBytes(), 0u);
}

TEST(Threads, IdsAreDistinctAndTheGateHoldsTheBody) {
  uint32_t mine = platform::CurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(platform::CurrentThreadId(), mine);
  uint32_t theirs = 0;
  {
    platform::GatedThread thread([&] { theirs = platform::CurrentThreadId(); });
    EXPECT_FALSE(thread.Started());
    // The first Resume opens the gate and answers 1; a second finds it open already and answers 0.
    EXPECT_EQ(thread.Resume(), 1);
    EXPECT_EQ(thread.Resume(), 0);
  }  // joined
  EXPECT_NE(theirs, 0u);
  EXPECT_NE(theirs, mine);
  bool ran = false;
  {
    // A thread that is never resumed must still be destroyed without hanging and without running
    // its body.
    platform::GatedThread never([&] { ran = true; });
  }
  EXPECT_FALSE(ran);
}

TEST(Beep, IsCountedAndHandedToTheBackEnd) {
  platform::ResetBeepCount();
  int sounded = 0;
  platform::SetBeepHandler([&] { ++sounded; });
  platform::Beep();
  platform::Beep();
  // The handler refers to a local variable, so it has to be removed before the test returns.
  platform::SetBeepHandler(nullptr);
  EXPECT_EQ(platform::BeepCount(), 2);
  EXPECT_EQ(sounded, 2);
}

}  // namespace

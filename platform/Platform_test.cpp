#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Alloc.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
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
      FAIL();
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, r.cause) << r.err;
      EXPECT_EQ(e.m_lOsError, platform::WinErrorFromErrno(r.err));
      EXPECT_EQ(e.m_strFileName, "C:\\x.dat");
    }
  }
  EXPECT_THROW(CFileException::ThrowErrno(ENOMEM), CMemoryException);
}

TEST(Trace, CaptureSeesFormattedLinesFromAnyCategory) {
  platform::TraceCapture capture;
  XTrace("XWarning", "bad position %d.\n", 7);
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
    manual.Set(0x100000005ull);
    EXPECT_EQ(platform::GetTickCount(), 5u);  // wraps like a tick count
  }
  EXPECT_EQ(&platform::CurrentClock() == &manual, false);
}

TEST(Alloc, InjectedFailuresFollowTheScript) {
  {
    platform::ScopedAllocFailure fail(1, 2);
    void* a = platform::Malloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(platform::Malloc(8), nullptr);
    EXPECT_EQ(platform::Realloc(a, 16), nullptr);
    void* b = platform::Realloc(a, 16);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(fail.Failures(), 2);
    platform::Free(b);
  }
  void* c = platform::Malloc(8);
  EXPECT_NE(c, nullptr);
  platform::Free(c);
}

TEST(Beep, IsCountedAndHandedToTheBackEnd) {
  platform::ResetBeepCount();
  int sounded = 0;
  platform::SetBeepHandler([&] { ++sounded; });
  platform::Beep();
  platform::Beep();
  platform::SetBeepHandler(nullptr);
  EXPECT_EQ(platform::BeepCount(), 2);
  EXPECT_EQ(sounded, 2);
}

}  // namespace

/*
 * Checks which exception type each error code raises, and that a file exception carries both the
 * cause and the code.
 */
#include "framework/core/XOsError.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"

namespace {

TEST(XThrowOsError, FileCodesRaiseFileExceptionsKeepingTheCode) {
  struct Row {
    int32_t code;
    int cause;
  } rows[] = {
      {2, CFileException::fileNotFound}, {38, CFileException::endOfFile}, {112, CFileException::diskFull},
      {267, CFileException::badPath},    {999, CFileException::badSeek},
  };
  for (const auto& r : rows) {
    try {
      XThrowOsError(r.code);
      // Reached only if the call returns; an exception of another type passes the catch and fails
      // the test.
      ADD_FAILURE() << "no exception for " << r.code;
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, r.cause) << r.code;
      EXPECT_EQ(e.m_lOsError, r.code);
      EXPECT_EQ(GetFileExceptionCause(&e), r.cause);
    }
  }
}

TEST(XThrowOsError, MemoryCodesAndUnmappedCodes) {
  EXPECT_THROW(XThrowOsError(8), CMemoryException);
  EXPECT_THROW(XThrowOsError(14), CMemoryException);
  // None of these counts as a memory or file code, so the final throw is reached.
  for (int32_t code : {1, 0, -1, 7, 1223}) EXPECT_THROW(XThrowOsError(code), CUserException) << code;
}

TEST(GetFileExceptionCause, NullIsGeneric) {
  EXPECT_EQ(GetFileExceptionCause(nullptr), 1);
}

}  // namespace

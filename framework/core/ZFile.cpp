/*
 * Remembers a failed open instead of raising it: TryOpen stores the cause, OS error and reason,
 * from which MayOpenLater judges a retry and ThrowOpenFailure builds the exception.
 */
#include "framework/core/ZFile.h"

#include <string>

#include "platform/Exceptions.h"

ZFile::~ZFile() {
  Close();
}

bool ZFile::TryOpen(int16_t mode) {
  try {
    Open(mode);
  } catch (const CFileException& e) {
    // A successful attempt leaves these unchanged, so they may describe an earlier one.
    m_lastCause = e.m_cause;
    m_lastOsError = e.m_lOsError;
    m_lastReason = e.GetReason();
  } catch (const CException& e) {
    m_lastCause = CFileException::genericException;
    m_lastOsError = -1;
    m_lastReason = e.GetReason();
  }
  return IsOpen();
}

void ZFile::ThrowOpenFailure() const {
  const XString& path = GetPath();
  throw CFileException(m_lastCause, m_lastOsError, std::string(path.c_str(), path.length()), m_lastReason);
}

bool ZFile::MayOpenLater() const {
  return m_lastCause == CFileException::sharingViolation || m_lastCause == CFileException::lockViolation;
}

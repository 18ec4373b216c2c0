/*
 * Picks an exception by error code. Every path through XThrowOsError ends in a throw, as its
 * noreturn declaration requires.
 */
#include "framework/core/XOsError.h"

#include "platform/Exceptions.h"

int GetFileExceptionCause(const CFileException* e) {
  return e ? e->m_cause : CFileException::genericException;
}

void XThrowOsError(int32_t code) {
  if (code == platform::kErrorNotEnoughMemory || code == platform::kErrorOutOfMemory)
    throw CMemoryException();
  if (platform::IsFileOsError(code)) CFileException::ThrowOsError(code);
  throw CUserException();
}

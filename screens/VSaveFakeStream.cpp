/*
 * Measures a save without writing it: the stream adds up the sizes of the writes it is given, then
 * asks its file to reserve that total. Writing comes first, since SetLengthToCount reserves only
 * what has been counted so far.
 */
#include "screens/VSaveFakeStream.h"

#include "platform/Exceptions.h"
#include "platform/Trace.h"

VSaveFakeStream::VSaveFakeStream(const XDirPath& folder, const XString& name, uint32_t type, uint32_t creator,
                                 bool noHeader)
    : XOutFileStream(folder, name, type, creator, noHeader) {}

VSaveFakeStream::VSaveFakeStream(XFile& file, bool noHeader) : XOutFileStream(file, noHeader) {}

void VSaveFakeStream::WriteBytes(const void*, int32_t n) {
  if (n <= 0) return;
  // Past 2 GB with its 4 header bytes a work could never be read back: a
  // stream's positions are signed 32-bit.
  if (uint64_t(m_total) + uint64_t(n) > uint64_t(INT32_MAX - 4)) throw CFileException(CFileException::diskFull);
  // Reached only within the limit, so a refused write leaves the count as it was: a total of
  // 2147483643 passes, one byte more throws.
  m_total += uint32_t(n);
}

bool VSaveFakeStream::SetLengthToCount() {
  // Cleared first, so that a reservation that throws does not leave true from an earlier call.
  m_tested = false;
  try {
    m_tested = GetFile().Reserve(m_total);
  } catch (const CFileException& e) {
    XTrace("XWarning", "%u bytes cannot be reserved for the save (cause %d).\n", m_total, e.m_cause);
    return false;
  }
  if (!m_tested) XTrace("XWarning", "The disk cannot reserve space; the save goes on untested.\n");
  return true;
}

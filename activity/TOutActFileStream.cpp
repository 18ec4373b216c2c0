/*
 * Gathers small writes in memory and hands them to the base file stream in larger pieces. Truncate
 * and GetPosition allow for bytes the file has not received yet. Code that must know whether the
 * last piece was written calls Flush itself, since the destructor only reports a failure.
 */
#include "activity/TOutActFileStream.h"

#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr size_t kPiece = 64 * 1024;

}  // namespace

TOutActFileStream::TOutActFileStream(const XDirPath& folder, const XString& name, uint32_t type,
                                     uint32_t creator, bool noHeader)
    : XOutFileStream(folder, name, type, creator, noHeader) {
  m_pending.reserve(kPiece);
}

TOutActFileStream::TOutActFileStream(XFile& file, bool noHeader) : XOutFileStream(file, noHeader) {
  m_pending.reserve(kPiece);
}

TOutActFileStream::~TOutActFileStream() {
  // More exceptions in flight than at construction means this stream is being unwound.
  if (std::uncaught_exceptions() > m_unwinding) return;
  try {
    Flush();
  } catch (const CException& e) {
    XReportFailure("the end of %s was not written (%s).", GetFile().GetPath().c_str(), e.what());
  }
}

void TOutActFileStream::WriteBytes(const void* data, int32_t n) {
  if (n <= 0) return;
  const size_t count = size_t(n);
  // Earlier bytes go out first to keep the order: with 65000 gathered, 1000 more would pass 65536.
  if (m_pending.size() + count > kPiece) Flush();
  if (count >= kPiece) {
    XOutFileStream::WriteBytes(data, n);
    return;
  }
  const char* bytes = static_cast<const char*>(data);
  m_pending.insert(m_pending.end(), bytes, bytes + count);
}

void TOutActFileStream::Truncate() {
  Flush();
  XOutFileStream::Truncate();
}

uint32_t TOutActFileStream::GetPosition() {
  return GetFile().GetPosition() + uint32_t(m_pending.size());
}

void TOutActFileStream::Flush() {
  if (m_pending.empty()) return;
  // Dropped whether or not the write succeeds: a failed file is not
  // written on again.
  try {
    XOutFileStream::WriteBytes(m_pending.data(), int32_t(m_pending.size()));
  } catch (...) {
    m_pending.clear();
    throw;
  }
  m_pending.clear();
}

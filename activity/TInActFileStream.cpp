/*
 * Serves small reads of a saved work from a piece of the file held in memory, to spare a file
 * access for each value. The logical position is always m_start + m_at, and the file's own
 * position is set by a Seek before each read. ReadBytes copies from the piece and calls Fill when
 * it is used up.
 */
#include "activity/TInActFileStream.h"

#include <algorithm>
#include <cstring>

#include "activity/TBadRecordSink.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kPiece = 64 * 1024;

}  // namespace

TInActFileStream::TInActFileStream(const XDirPath& folder, const XString& name, bool noHeader)
    : XInFileStream(folder, name, noHeader), m_length(GetFile().GetLength()) {}

void TInActFileStream::ReportBadRecord(XInStream& s) {
  XTrace("XWarning", "A record of the work carries an unknown version.\n");
  auto* file = dynamic_cast<TInActFileStream*>(&s);
  if (file && file->m_sink) file->m_sink->ReportBadRecord();
}

bool TInActFileStream::AtEnd() {
  return uint32_t(GetPosition()) >= m_length;
}

int32_t TInActFileStream::GetPosition() {
  return int32_t(m_start + m_at);
}

void TInActFileStream::SetPosition(int32_t position) {
  if (position < 0) CFileException::ThrowOsError(131, std::string(GetFile().GetPath().c_str()));
  const uint32_t to = uint32_t(position);
  // A target inside the piece, or just at its end, only moves the index. Any other drops the
  // piece, and the file is not touched until the next read.
  if (to >= m_start && to - m_start <= m_piece.size()) {
    m_at = to - m_start;
    return;
  }
  m_start = to;
  m_at = 0;
  m_piece.clear();
}

int64_t TInActFileStream::GetRemaining() {
  const int64_t left = int64_t(m_length) - GetPosition();
  return left > 0 ? left : 0;
}

void TInActFileStream::Fill() {
  m_start += m_at;
  m_at = 0;
  // The last piece is shorter: at 65536 in a file of 70000 bytes it holds 4464. At or past the end
  // it is empty, which also keeps the unsigned subtraction from wrapping.
  m_piece.resize(m_start < m_length ? std::min(kPiece, m_length - m_start) : 0);
  if (m_piece.empty()) return;
  GetFile().Seek(XFile::fromStart, int32_t(m_start));
  GetFile().Read(m_piece.data(), int32_t(m_piece.size()));
}

void TInActFileStream::ReadBytes(void* buffer, int32_t n) {
  if (n <= 0) return;
  // Checked before anything is copied, so a request that is too long changes neither the buffer
  // nor the position.
  if (int64_t(n) > GetRemaining()) ThrowPastEnd();
  char* into = static_cast<char*>(buffer);
  uint32_t left = uint32_t(n);
  while (left > 0) {
    if (m_at >= m_piece.size()) {
      // A large read goes straight to the caller's buffer.
      if (left >= kPiece) {
        m_start += m_at;
        m_at = 0;
        m_piece.clear();
        GetFile().Seek(XFile::fromStart, int32_t(m_start));
        GetFile().Read(into, int32_t(left));
        m_start += left;
        return;
      }
      Fill();
    }
    const uint32_t take = std::min(left, uint32_t(m_piece.size()) - m_at);
    std::memcpy(into, m_piece.data() + m_at, take);
    m_at += take;
    into += take;
    left -= take;
  }
}

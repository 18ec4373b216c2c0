/*
 * Writes bytes into a memory block at m_position, growing it through Reserve when needed. The
 * block may be larger than what was written until GetHandle cuts it.
 */
#include "framework/core/XOutHandleStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/core/XLockable.h"
#include "platform/Exceptions.h"

XOutHandleStream::XOutHandleStream(bool noHeader)
    : XOutStream(noHeader), m_handle(kInitialSize), m_position(0) {}

XOutHandleStream::XOutHandleStream(const XMemHandle& handle, int32_t start, bool noHeader)
    : XOutStream(noHeader), m_handle(handle), m_position(start) {}

XOutHandleStream::~XOutHandleStream() = default;

void XOutHandleStream::WriteBytes(const void* data, int32_t n) {
  if (n < 0 || m_position < 0) throw XRangeException();
  if (n == 0) return;
  // Added in 64 bits, since the sum of two int32_t values could overflow before the limit is
  // tested.
  const int64_t end = static_cast<int64_t>(m_position) + n;
  if (end > std::numeric_limits<int32_t>::max()) throw CMemoryException();  // a block holds at most 2 GB
  if (end > m_handle.GetSize()) Reserve(static_cast<int32_t>(end));
  // The lock and the data pointer are taken only after any growth.
  XLockGuard lock(m_handle);
  std::memcpy(static_cast<char*>(m_handle.GetData()) + m_position, data, static_cast<size_t>(n));
  m_position += n;
}

void XOutHandleStream::Reserve(int32_t n) {
  // A block of 4 bytes that needs 6 grows to 8; one that needs 20 goes straight to 20.
  const int64_t doubled =
      std::min<int64_t>(2 * static_cast<int64_t>(m_handle.GetSize()), std::numeric_limits<int32_t>::max());
  try {
    m_handle.SetSize(static_cast<int32_t>(std::max<int64_t>(doubled, n)));
  } catch (...) {
    m_handle.SetSize(n);
  }
}

XMemHandle XOutHandleStream::GetHandle() {
  m_handle.SetSize(m_position);
  return m_handle;
}

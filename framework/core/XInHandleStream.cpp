/*
 * Serves the stream interface from a memory block, with m_position as its cursor. SetPosition
 * takes any number, so ReadBytes tests the range at each call.
 */
#include "framework/core/XInHandleStream.h"

#include <cstring>

#include "framework/core/XLockable.h"
#include "platform/Exceptions.h"

XInHandleStream::XInHandleStream(const XMemHandle& handle, int32_t start, bool noHeader)
    : XInStream(noHeader), m_handle(handle), m_position(start) {}

XInHandleStream::XInHandleStream(uint32_t type, int32_t id, int32_t start, bool noHeader)
    : XInStream(noHeader), m_handle(XSizedHandle(type, id)), m_position(start) {}

XInHandleStream::~XInHandleStream() = default;

bool XInHandleStream::AtEnd() {
  return m_position >= m_handle.GetSize();
}

void XInHandleStream::ReadBytes(void* buffer, int32_t n) {
  // The sum is made in 64 bits: a position of 2147483647 plus 1 would overflow an int32_t before
  // it could be compared.
  if (n < 0 || m_position < 0 || static_cast<int64_t>(m_position) + n > m_handle.GetSize())
    throw XRangeException();
  if (n == 0) return;
  XLockGuard lock(m_handle);
  std::memcpy(buffer, static_cast<const char*>(m_handle.GetData()) + m_position, static_cast<size_t>(n));
  m_position += n;
}

int64_t XInHandleStream::GetRemaining() {
  const int64_t left = static_cast<int64_t>(m_handle.GetSize()) - m_position;
  return left > 0 ? left : 0;
}

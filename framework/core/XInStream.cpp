/*
 * Builds typed reads on the raw ReadBytes of a subclass. The numeric reads go through Read, which
 * checks the header first, and then swap their bytes when m_swapped says so; the compound reads
 * are made from these. Because the header is settled by the first value, code that calls ReadBytes
 * directly must either follow such a read or want raw bytes.
 */
#include "framework/core/XInStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "framework/core/XSwapBytes.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

void XInStream::ReadHeader() {
  if (m_noHeader) {
    m_swapped = false;
    m_headerRead = true;
    return;
  }
  uint8_t first = 0, second = 0;
  ReadBytes(&first, 1);
  ReadBytes(&second, 1);
  if (second != 0x01 || first != 0x00) {
    XTrace("XWarning", "Incompatible stream header.\n");
    throw CFileException(CFileException::endOfFile, -1, {},
                         "the stream's header is not one this program writes");
  }
  uint16_t marker = 0;
  ReadBytes(&marker, 2);
  // The marker is read in this machine's byte order. The bytes 00 02 give 2 on a big-endian
  // machine and no swap, but 0x0200, or 512, on a little-endian one, where values are then
  // swapped.
  m_swapped = marker != 2;
  m_headerRead = true;
}

void XInStream::ThrowPastEnd() {
  throw XRangeException("the data ends early");
}

void XInStream::RequireRemaining(int64_t n) {
  if (n <= 0) return;
  const int64_t left = GetRemaining();
  // A negative answer means the source cannot tell, so the check passes and a short read has to
  // fail in ReadBytes itself.
  if (left >= 0 && n > left) ThrowPastEnd();
}

void XInStream::Read(void* buffer, int32_t n) {
  if (!m_headerRead) ReadHeader();
  ReadBytes(buffer, n);
}

bool XInStream::ReadBool() {
  return ReadUShort() != 0;
}

char XInStream::ReadChar() {
  char v = 0;
  Read(&v, 1);
  return v;
}

signed char XInStream::ReadSChar() {
  signed char v = 0;
  Read(&v, 1);
  return v;
}

unsigned char XInStream::ReadUChar() {
  unsigned char v = 0;
  Read(&v, 1);
  return v;
}

int16_t XInStream::ReadShort() {
  int16_t v = 0;
  Read(&v, 2);
  if (m_swapped) XSwapBytes(v);
  return v;
}

uint16_t XInStream::ReadUShort() {
  uint16_t v = 0;
  Read(&v, 2);
  if (m_swapped) XSwapBytes(v);
  return v;
}

int32_t XInStream::ReadLong() {
  int32_t v = 0;
  Read(&v, 4);
  if (m_swapped) XSwapBytes(v);
  return v;
}

uint32_t XInStream::ReadULong() {
  uint32_t v = 0;
  Read(&v, 4);
  if (m_swapped) XSwapBytes(v);
  return v;
}

XPoint XInStream::ReadPoint() {
  const int32_t x = ReadLong();
  const int32_t y = ReadLong();
  return {x, y};
}

XSize XInStream::ReadSize() {
  const int32_t w = ReadLong();
  const int32_t h = ReadLong();
  return {w, h};
}

XRect XInStream::ReadRect() {
  XRect r;
  r.top = ReadLong();
  r.left = ReadLong();
  r.right = ReadLong();
  r.bottom = ReadLong();
  return r;
}

XString XInStream::ReadString() {
  // This read also settles the header, so the raw ReadBytes calls below start at the text.
  const uint32_t n = ReadULong();
  if (n == 0) return XString();  // no writer makes it; read as empty
  const int64_t remaining = GetRemaining();
  if (remaining >= 0 && n > remaining) ThrowPastEnd();

  // Without a known end, the block grows only as the bytes arrive.
  constexpr uint32_t kStep = 0x10000;
  std::vector<char> bytes;
  try {
    // With a known end, n has been checked and is reserved at once. Otherwise a false count costs
    // at most one step of 65536 bytes before ReadBytes runs out of data.
    bytes.reserve(remaining >= 0 ? n : std::min(n, kStep));
    for (uint32_t done = 0; done < n;) {
      const uint32_t chunk = std::min(n - done, kStep);
      bytes.resize(done + chunk);
      ReadBytes(bytes.data() + done, static_cast<int32_t>(chunk));
      done += chunk;
    }
  } catch (const std::bad_alloc&) {
    throw CMemoryException();
  }
  // A count of 3 with the bytes "ab" and NUL gives "ab"; without a NUL all n bytes are the text.
  const void* nul = std::memchr(bytes.data(), 0, n);
  const uint32_t length = nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - bytes.data()) : n;
  return XString(bytes.data(), length);
}

void XInStream::ReadColorComponents(uint8_t& red, uint8_t& green, uint8_t& blue) {
  red = static_cast<uint8_t>(ReadUShort() & 0xFF);
  green = static_cast<uint8_t>(ReadUShort() & 0xFF);
  blue = static_cast<uint8_t>(ReadUShort() & 0xFF);
}

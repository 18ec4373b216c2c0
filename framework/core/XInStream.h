#pragma once
// Typed reading of the framework's binary stream format. A stream begins
// with a four-byte header, 00 01 and the 16-bit value 2 in the writer's byte
// order; a reader that finds another value swaps every 16-bit and 32-bit
// value that follows. A stream made with the no-header flag has no header
// and is never swapped. The header is read lazily, before the first value.
//
// Streams read outside input (saved works, resources): a string's count is
// checked against the bytes that remain before anything is allocated.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"

class XInStream {
 public:
  explicit XInStream(bool noHeader = false) : m_noHeader(noHeader) {}
  virtual ~XInStream() = default;
  XInStream(const XInStream&) = delete;
  XInStream& operator=(const XInStream&) = delete;

  virtual bool AtEnd() = 0;
  // Raw byte positions of the source, header included.
  virtual int32_t GetPosition() = 0;
  virtual void SetPosition(int32_t position) = 0;
  // Checks the header (or with the no-header flag only marks it read).
  // A bad header raises CFileException end of file (14).
  virtual void ReadHeader();
  virtual void ReadBytes(void* buffer, int32_t n) = 0;

  // The bytes left to read, or -1 when the source cannot tell.
  virtual int64_t GetRemaining() { return -1; }
  // Raises the end-of-data exception when fewer than n bytes are known to
  // be left: a reader checks a count against the bytes its items need.
  void RequireRemaining(int64_t n);

  // The header first when it has not been read, then the bytes.
  void Read(void* buffer, int32_t n);

  bool ReadBool();  // any non-zero 16-bit value is true
  char ReadChar();
  signed char ReadSChar();
  unsigned char ReadUChar();
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadLong();
  uint32_t ReadULong();
  XPoint ReadPoint();
  XSize ReadSize();
  XRect ReadRect();  // stored top, left, right, bottom
  // A 32-bit count n (length + 1), then n bytes; the text ends at the first
  // NUL within them. A count of 0 reads as the empty string; a count beyond
  // the bytes that remain raises the stream's end-of-data exception.
  XString ReadString();
  // A colour's three 16-bit components; each takes the low byte of its value.
  // The colour, font and text style forms are read by the graphics library
  // (framework/graphics/XStreamGraphicsTypes.h), which owns those types.
  void ReadColorComponents(uint8_t& red, uint8_t& green, uint8_t& blue);

  // Whether values are swapped (known once the header is read).
  bool IsSwapped() const { return m_swapped; }
  bool IsHeaderRead() const { return m_headerRead; }
  // False for a stream made with the no-header flag.
  bool HasHeader() const { return !m_noHeader; }

 protected:
  // Raises what reading past the end of this source raises.
  virtual void ThrowPastEnd();

  bool m_swapped = false;
  bool m_headerRead = false;
  bool m_noHeader;
};

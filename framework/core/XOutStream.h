#pragma once
// Typed writing of the framework's binary stream format (see XInStream.h).
// A writer writes its own byte order and never swaps.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"

class XOutStream {
 public:
  explicit XOutStream(bool noHeader = false) : m_noHeader(noHeader) {}
  virtual ~XOutStream() = default;
  XOutStream(const XOutStream&) = delete;
  XOutStream& operator=(const XOutStream&) = delete;

  // Writes 00 01 and the 16-bit value 2, unless made with the no-header flag.
  virtual void WriteHeader();
  virtual void WriteBytes(const void* data, int32_t n) = 0;

  // The header first when it has not been written, then the bytes.
  void Write(const void* data, int32_t n);

  void WriteBool(bool value);  // as the 16-bit value 0 or 1
  void WriteChar(char value);
  void WriteSChar(signed char value);
  void WriteUChar(unsigned char value);
  void WriteShort(int16_t value);
  void WriteUShort(uint16_t value);
  void WriteLong(int32_t value);
  void WriteULong(uint32_t value);
  void WritePoint(const XPoint& p);
  void WriteSize(const XSize& s);
  void WriteRect(const XRect& r);      // top, left, right, bottom
  void WriteString(const XString& s);  // count length + 1, the text, a NUL
  // The colour, font and text style forms: framework/graphics/XStreamGraphicsTypes.h.
  void WriteColorComponents(uint8_t red, uint8_t green, uint8_t blue);

  bool IsHeaderWritten() const { return m_headerWritten; }
  // False for a stream made with the no-header flag.
  bool HasHeader() const { return !m_noHeader; }

 protected:
  bool m_headerWritten = false;
  bool m_noHeader;
};

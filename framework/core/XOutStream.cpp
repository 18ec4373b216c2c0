/*
 * Turns typed values into bytes in the machine's own order. The typed writers end in Write, which
 * puts the header before the first data and hands the bytes to the derived class's WriteBytes.
 */
#include "framework/core/XOutStream.h"

void XOutStream::WriteHeader() {
  if (!m_noHeader) {
    const uint8_t start[2] = {0x00, 0x01};
    const uint16_t marker = 2;
    // WriteBytes, not Write: the flag is still false here, so Write would call WriteHeader again
    // without end.
    WriteBytes(start, 2);
    WriteBytes(&marker, 2);
  }
  m_headerWritten = true;
}

void XOutStream::Write(const void* data, int32_t n) {
  if (!m_headerWritten) WriteHeader();
  WriteBytes(data, n);
}

void XOutStream::WriteBool(bool value) {
  WriteUShort(value ? 1 : 0);
}
void XOutStream::WriteChar(char value) {
  Write(&value, 1);
}
void XOutStream::WriteSChar(signed char value) {
  Write(&value, 1);
}
void XOutStream::WriteUChar(unsigned char value) {
  Write(&value, 1);
}
void XOutStream::WriteShort(int16_t value) {
  Write(&value, 2);
}
void XOutStream::WriteUShort(uint16_t value) {
  Write(&value, 2);
}
void XOutStream::WriteLong(int32_t value) {
  Write(&value, 4);
}
void XOutStream::WriteULong(uint32_t value) {
  Write(&value, 4);
}

void XOutStream::WritePoint(const XPoint& p) {
  WriteLong(p.x);
  WriteLong(p.y);
}

void XOutStream::WriteSize(const XSize& s) {
  WriteLong(s.width);
  WriteLong(s.height);
}

void XOutStream::WriteRect(const XRect& r) {
  WriteLong(r.top);
  WriteLong(r.left);
  WriteLong(r.right);
  WriteLong(r.bottom);
}

void XOutStream::WriteString(const XString& s) {
  // The count includes the NUL: "ab" is written as 3, two characters and a NUL, 7 bytes in all.
  WriteULong(s.length() + 1);
  Write(s.c_str(), static_cast<int32_t>(s.length()));
  WriteChar('\0');
}

// Components are widened to 16 bits, not scaled: 255 stays 255.
void XOutStream::WriteColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  WriteUShort(red);
  WriteUShort(green);
  WriteUShort(blue);
}

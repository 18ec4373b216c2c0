// The stream forms of the graphics types, declared with the streams in the
// core library, which cannot see these types.
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XTextStyle.h"

XColor XInStream::ReadColor() {
  uint8_t red = 0, green = 0, blue = 0;
  ReadColorComponents(red, green, blue);
  return XColor(red, green, blue);
}

XFont XInStream::ReadFont() {
  const XString face = ReadString();
  const int32_t size = ReadLong();
  const int32_t style = ReadLong();
  return XFont(face, size, style);
}

XTextStyle XInStream::ReadTextStyle() {
  const XFont font = ReadFont();
  const auto format = static_cast<uint32_t>(ReadLong());
  const int32_t second = ReadLong();
  const XColor color = ReadColor();
  return XTextStyle(format, color, font, second);
}

void XOutStream::WriteColor(const XColor& c) {
  WriteColorComponents(c.GetRed(), c.GetGreen(), c.GetBlue());
}

void XOutStream::WriteFont(const XFont& f) {
  WriteString(f.GetFaceName());
  WriteLong(f.GetSize());
  WriteLong(f.GetStyle());
}

void XOutStream::WriteTextStyle(const XTextStyle& s) {
  WriteFont(s.GetFont());
  WriteLong(static_cast<int32_t>(s.GetFormat()));
  WriteLong(s.GetSecondValue());
  WriteColor(s.GetColor());
}

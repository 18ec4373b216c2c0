/*
 * Converts colours, fonts and text styles to and from stream records. Each reader takes the fields
 * in the order its writer puts them, so the two must change together.
 */
#include "framework/graphics/XStreamGraphicsTypes.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"

XColor ReadColor(XInStream& s) {
  uint8_t red = 0, green = 0, blue = 0;
  s.ReadColorComponents(red, green, blue);
  return XColor(red, green, blue);
}

XFont ReadFont(XInStream& s) {
  // Each field is read in its own statement, because C++ doesn't fix the order in which function
  // arguments are evaluated.
  const XString face = s.ReadString();
  const int32_t size = s.ReadLong();
  const int32_t style = s.ReadLong();
  return XFont(face, size, style);
}

XTextStyle ReadTextStyle(XInStream& s) {
  const XFont font = ReadFont(s);
  // The cast keeps all 32 bits: a stored 0xFFFFFFFE is read as -2 and becomes 0xFFFFFFFE again.
  const auto format = static_cast<uint32_t>(s.ReadLong());
  const int32_t second = s.ReadLong();
  const XColor color = ReadColor(s);
  return XTextStyle(format, color, font, second);
}

void WriteColor(XOutStream& s, const XColor& c) {
  s.WriteColorComponents(c.GetRed(), c.GetGreen(), c.GetBlue());
}

void WriteFont(XOutStream& s, const XFont& f) {
  s.WriteString(f.GetFaceName());
  s.WriteLong(f.GetSize());
  s.WriteLong(f.GetStyle());
}

void WriteTextStyle(XOutStream& s, const XTextStyle& style) {
  WriteFont(s, style.GetFont());
  s.WriteLong(static_cast<int32_t>(style.GetFormat()));
  s.WriteLong(style.GetSecondValue());
  WriteColor(s, style.GetColor());
}

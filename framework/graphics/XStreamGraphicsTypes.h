#pragma once
// The stream forms of the graphics types. They are free functions here, not
// members of the streams, because the core library that holds the streams
// stands below the one that holds these types.
//   colour:     three 16-bit components red, green, blue (the low byte kept)
//   font:       the face name as a string, the size and the style as 32-bit values
//   text style: the font, the format and the second value as 32-bit values, the colour

#include "framework/graphics/XColor.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XTextStyle.h"

class XInStream;
class XOutStream;

XColor ReadColor(XInStream& s);
XFont ReadFont(XInStream& s);
XTextStyle ReadTextStyle(XInStream& s);

void WriteColor(XOutStream& s, const XColor& c);
void WriteFont(XOutStream& s, const XFont& f);
void WriteTextStyle(XOutStream& s, const XTextStyle& style);

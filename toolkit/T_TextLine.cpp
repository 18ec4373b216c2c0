/*
 * Measures the text in the box font, sizes the frame to it and then runs the ordinary layout.
 */
#include "toolkit/T_TextLine.h"

#include <algorithm>
#include <cstdint>

T_TextLine::T_TextLine(XPoint topLeft, const T_Text& text, const T_Font& font)
    : T_TextBox(XRect(topLeft.x, topLeft.y, topLeft.x, topLeft.y), text, font, 0, nullptr) {}

void T_TextLine::Compose() {
  T_Font& font = *GetFont();
  int32_t a = font.GetAscent();
  T_FontMetrics metrics;
  font.MeasureText(GetText(), metrics, nullptr);
  // A descent of 3 against the font's 1 raises an ascent of 6 to 8, so the height is 3 + 8 + 1 =
  // 12.
  if (metrics.descent > font.GetDescent()) a += metrics.descent - font.GetDescent();
  if (metrics.ascent > a) a = metrics.ascent;
  // Saturates: a wrapped size would fold a huge text into a sliver.
  auto cut = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  T_TextBox::SetSize(cut(metrics.descent + a + 1), cut(metrics.width));
  ComputeTextArea();
  T_TextBox::Compose();
}

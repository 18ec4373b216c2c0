#include "toolkit/T_TextLine.h"

T_TextLine::T_TextLine(XPoint topLeft, const T_Text& text, const T_Font& font)
    : T_TextBox(XRect(topLeft.x, topLeft.y, topLeft.x, topLeft.y), text, font, 0, nullptr) {}

void T_TextLine::Compose() {
  T_Font& font = *GetFont();
  int32_t a = font.GetAscent();
  T_FontMetrics metrics;
  font.MeasureText(GetText(), metrics, nullptr);
  if (metrics.descent > font.GetDescent()) a += metrics.descent - font.GetDescent();
  if (metrics.ascent > a) a = metrics.ascent;
  T_TextBox::SetSize(int16_t(metrics.descent + a + 1), int16_t(metrics.width));
  ComputeTextArea();
  T_TextBox::Compose();
}

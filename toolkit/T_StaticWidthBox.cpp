/*
 * Fits a text box's height to its text while the width stays as given. Compose and Recompose
 * compute the text area, then run LayoutLines, which breaks the lines through the base class and
 * passes on to SetSize; an empty text goes straight to the base SetSize.
 */
#include "toolkit/T_StaticWidthBox.h"

#include <algorithm>
#include <cstdint>

#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"

T_StaticWidthBox::T_StaticWidthBox(XPoint topLeft, int16_t width, const T_Text& text, const T_Font& font,
                                   uint8_t alignment, const XRect* margins)
    : T_TextBox(XRect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y), text, font, alignment, margins) {}

void T_StaticWidthBox::Compose() {
  SetComposed(true);
  EnsureFrameNotEmpty();
  ComputeTextArea();
  ApplyAlignmentDefaults();
  LayoutLines(-1, int16_t(GetFrame().Width()));
  ComputeTextArea();
  DrawEverything();
  Invalidate(false);
}

void T_StaticWidthBox::Recompose(int32_t, bool updatePane) {
  // Marks the old frame before the layout changes it; without this a text that shrinks would leave
  // its former lower part on screen.
  Invalidate(false);
  EnsureFrameNotEmpty();
  ComputeTextArea();
  LayoutLines(-1, int16_t(GetFrame().Width()));
  DrawEverything();
  ComputeTextArea();
  Invalidate(false);
  if (!updatePane) return;
  if (XLayerPane* pane = GetLayerPane(GetContainer())) pane->Update();
}

void T_StaticWidthBox::LayoutLines(int16_t height, int16_t width) {
  T_TextBox::LayoutLines(height, width);
  if (GetText().GetLength() == 0) {
    T_TextBox::SetSize(height == -1 ? int16_t(0) : height, width);
    return;
  }
  SetSize(height, width);
}

void T_StaticWidthBox::SetSize(int16_t, int16_t width) {
  if (GetLineCount() == 0) return;
  const T_LayoutLine& last = GetLine(GetLineCount() - 1);
  T_Font& font = last.startFont ? *last.startFont : *GetFont();
  T_FontMetrics metrics;
  font.MeasureRun(GetText(), last.start, last.length, metrics, last.tabEntries.get());
  XRect& area = TextAreaRef();
  // Saturates: a wrapped height would fold a huge text into a sliver.
  const int16_t height =
      int16_t(std::clamp<int32_t>(area.top + last.baseline + metrics.descent + 2, INT16_MIN, INT16_MAX));
  // With area.top 4, baseline 30 and descent 5 the height is 4 + 30 + 5 + 2 = 41; a bottom margin
  // of 3 ends the area at 38.
  area.bottom = height - GetMargins().bottom;
  // Named by its class: a plain call would come back here without end.
  T_TextBox::SetSize(height, width);
}

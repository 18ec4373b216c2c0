#pragma once
// One line of text whose frame takes the measured size of the text.

#include "toolkit/T_TextBox.h"

class T_TextLine : public T_TextBox {
 public:
  // A frame of zero size at the point, left and top, no margins.
  T_TextLine(XPoint topLeft, const T_Text& text, const T_Font& font);

  // Sizes the frame to the text first.
  void Compose() override;
};

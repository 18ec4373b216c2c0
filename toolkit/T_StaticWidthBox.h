#pragma once
// A label or message text: its width is fixed and its height follows the
// text, so it never scrolls and takes no floating objects.

#include "toolkit/T_TextBox.h"

class T_StaticWidthBox : public T_TextBox {
 public:
  // Zero height until composed.
  T_StaticWidthBox(XPoint topLeft, int16_t width, const T_Text& text, const T_Font& font, uint8_t alignment,
                   const XRect* margins = nullptr);

  void Compose() override;
  void Recompose(int32_t ignored, bool updatePane) override;
  // An empty text collapses the frame to the given height (-1: none).
  void LayoutLines(int16_t height, int16_t width) override;
  // The height comes from the last line; the one given is not used.
  void SetSize(int16_t height, int16_t width) override;
  bool ScrollBy(int32_t, bool) override { return false; }
  bool SetTopLine(int32_t, bool) override { return false; }
  bool AddFloatingObject(const T_EmbedRef&, XPoint, int32_t, uint8_t, int32_t) override { return false; }
  bool FitsText(const T_Text&) override { return false; }
  int16_t GetFreeSpaceBelow() override { return 0; }
};

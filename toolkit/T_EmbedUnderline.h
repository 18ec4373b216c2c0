#pragma once
// "undr": switches the underline of the owner box's font on or off where
// it is drawn.

#include <cstdint>

#include "toolkit/T_EmbedObj.h"

class T_EmbedUnderline : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x756E6472;  // 'undr'
  static void RegisterKind();

  T_EmbedUnderline() { m_yOffset = 2; }

  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;
  bool ApplyToBox(T_Text& text, int32_t pos) override;
};

#pragma once
// "colr": where it is drawn, the owner box's font takes the named colour.

#include <cstdint>

#include "framework/graphics/XColor.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_Text.h"

// The colour of a name of the table (exact, case-sensitive); black and
// false for any other name.
bool LookUpColorName(const T_Text& name, XColor& color);

class T_FontColorChanger : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x636F6C72;  // 'colr'
  static void RegisterKind();

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;

  const XColor& GetColor() const { return m_color; }
  const T_Text& GetColorName() const { return m_colorName; }

 private:
  XColor m_color = XColor::kBlack;
  T_Text m_colorName;
};

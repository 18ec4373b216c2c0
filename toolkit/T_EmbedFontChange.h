#pragma once
// "font": switches the owner box's font, during layout and where it is
// drawn; a numeric name is a bitmap font id, any other a TrueType face.

#include <cstdint>
#include <memory>

#include "framework/graphics/XColor.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextNumber.h"

class T_EmbedFontChange : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x666F6E74;  // 'font'
  static void RegisterKind();

  T_EmbedFontChange();
  ~T_EmbedFontChange() override;

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;
  bool ApplyToBox(T_Text& text, int32_t pos) override;

  // None when neither the font nor the default font could be made.
  T_Font* GetFont() const { return m_font.get(); }
  const XColor& GetColor() const { return m_color; }
  int16_t GetPointSize() const { return m_size; }

 private:
  // A face that cannot be opened gives the screen's default font.
  void MakeFont();
  // The box font becomes a copy of the object's; false without either.
  bool SwitchBoxFont(T_Text& text);

  std::unique_ptr<T_Font> m_font;
  T_TextNumber m_fontName;
  T_Text m_colorName;
  XColor m_color = XColor::kBlack;
  int16_t m_size = 0;
};

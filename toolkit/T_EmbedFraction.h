#pragma once
// "frac": a whole part, a numerator and a denominator drawn once, when
// read, into a small picture whose whole part sits on the line's baseline.

#include <cstdint>
#include <memory>

#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_Text.h"

class XPixelMap;

// Replaces the two fonts fractions share by clones of these; a null gives
// a clone of the screen's default font (none when there is none yet).
void SetFractionFonts(const T_Font* big, const T_Font* small);
// The screen's close calls it.
void ReleaseFractionFonts();

class T_EmbedFraction : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x66726163;  // 'frac'
  static void RegisterKind();

  T_EmbedFraction();
  ~T_EmbedFraction() override;

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  void GetSize(XSize& size, T_Text& text, T_Font* font) override;
  void Draw(XPixelMap& map, T_Font* font, XPoint position, XPoint origin, const XRect& clip, T_Text& text,
            int32_t& charIndex, int32_t charCount) override;

  // Builds the picture; without fonts there is none.
  void Layout();
  XPixelMap* GetPicture() const { return m_picture.get(); }

 private:
  std::unique_ptr<XPixelMap> m_picture;
  T_Text m_wholeText;
  T_Text m_numeratorText;
  T_Text m_denominatorText;
  uint32_t m_wholeFontID = 0;
  uint32_t m_smallFontID = 0;
  int16_t m_dx = 0;
  int16_t m_dy = 0;
};

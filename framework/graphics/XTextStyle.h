#pragma once
// A font with the format flags of the text call (alignment and word
// breaks, see XDrawText.h), a second value and a colour.

#include <cstdint>

#include "framework/core/XResType.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XFont.h"

constexpr XResType kTextStyleResourceType = XMakeResType("TxTr");

// A 'TxTr' record: the 'XFnt' id of the font, the format flags, the second
// value, then red, green and blue (low bytes used), 16 bits each,
// little-endian.
struct XTextStyleRecord {
  static constexpr int32_t kSize = 12;
  int16_t fontId = 0;
  int32_t format = 0;
  int32_t second = 0;
  XColor color;
};

class XTextStyle {
 public:
  // Vertically centred and left-aligned, black, the default font.
  XTextStyle();
  XTextStyle(uint32_t format, const XColor& color, const XFont& font, int32_t second = 0);
  // From the 'TxTr' resource of that id and the font it names;
  // CResourceException when either cannot be loaded or is too short.
  explicit XTextStyle(XResId id);

  uint32_t GetFormat() const { return m_format; }
  void SetFormat(uint32_t format) { m_format = format; }
  int32_t GetSecondValue() const { return m_second; }
  void SetSecondValue(int32_t value) { m_second = value; }
  const XColor& GetColor() const { return m_color; }
  void SetColor(const XColor& color) { m_color = color; }
  const XFont& GetFont() const { return m_font; }
  XFont& GetFont() { return m_font; }
  void SetFont(const XFont& font) { m_font = font; }

  // Equal when both values, the colour and the font's name, size and style
  // are.
  friend bool operator==(const XTextStyle& a, const XTextStyle& b);

  // Reads a 'TxTr' record; CResourceException when it is too short.
  static XTextStyleRecord ParseRecord(const void* data, int32_t length);

 private:
  uint32_t m_format = 4;
  int32_t m_second = 0;
  XColor m_color;
  XFont m_font;
};

#pragma once
// The shared data of a bitmap font: the glyph picture of its id and the
// index text of the same id, scanned once for every glyph's rectangle and
// metrics. Both come from outside, so every scan keeps to the picture and
// to the index text whatever they hold.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/T_FontData.h"

class T_Sprite;
class T_SpriteData;
class XPixelMap;

struct T_BitGlyph {
  uint8_t present = 0;
  int16_t height = 0;
  int16_t width = 0;
  int16_t ascent = 0;   // rows above the baseline row
  int16_t descent = 0;  // rows below it
  int16_t left = 0;
  int16_t top = 0;
  int32_t offset = 0;  // of the top-left pixel in the picture
};

class T_BitFontData : public T_FontData {
 public:
  static constexpr int16_t kDefaultPointSize = 12;
  static constexpr int32_t kMaxGlyphRows = 10;

  // Loads picture and index text of the id and joins the list; never purged.
  explicit T_BitFontData(int32_t id);
  ~T_BitFontData() override;

  const T_BitGlyph& Glyph(uint8_t ch) const { return m_glyphs[ch]; }
  int16_t GetGlyphCount() const { return m_glyphCount; }
  int16_t GetMaxDescent() const { return m_maxDescent; }
  int16_t GetAscent() const { return m_ascent; }
  int16_t GetLineColorIndex() const { return m_lineColorIndex; }
  void SetLineColorIndex(int16_t index) { m_lineColorIndex = index; }
  uint8_t GetBaselineMarker() const { return m_baselineMarker; }
  uint8_t GetGlyphMarker() const { return m_glyphMarker; }
  int16_t GetLineHeight() const { return m_lineHeight; }
  int16_t GetPointSize() const { return m_pointSize; }
  // The ascent again: what reports read as the metric after the point size.
  int16_t GetAscentCopy() const { return m_ascentCopy; }
  const std::vector<uint8_t>& GetInkValues() const { return m_inkValues; }
  // The glyph picture, held for the data's life; none when it is missing.
  XPixelMap* GetPicture() const;
  T_SpriteData* GetImage() const;

 private:
  void ReadIndexText(int32_t id, T_Text& index);
  void Scan(XPixelMap& picture, const T_Text& index);
  void ScanColumn(XPixelMap& picture, int32_t x, int32_t y, T_BitGlyph& glyph);

  int16_t m_glyphCount = 0;
  int16_t m_maxDescent = 0;
  int16_t m_ascent = 0;
  int16_t m_lineColorIndex = 0;
  uint8_t m_baselineMarker = 0;
  uint8_t m_glyphMarker = 0;
  int16_t m_lineHeight = 0;
  int16_t m_pointSize = kDefaultPointSize;
  int16_t m_ascentCopy = 0;
  std::array<T_BitGlyph, 256> m_glyphs{};
  std::vector<uint8_t> m_inkValues;
  std::unique_ptr<T_Sprite> m_image;
};

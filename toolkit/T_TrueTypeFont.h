#pragma once
// A font drawn from a TrueType face at a point size, one-bit or smoothed.
// Smoothed glyphs write the grey ramp (five output values, one per grey
// level); one-bit glyphs write the colour map's entry 0. Pen moves and
// kerning are worked in 26.6 pixels.

#include <array>
#include <cstdint>

#include "toolkit/T_Font.h"

class T_TTFontData;
struct T_GlyphMetrics;

class T_TrueTypeFont : public T_Font {
 public:
  static constexpr int16_t kPlainTabAdvance = 20;

  // Shares the data of the face name, opening the face when there is none;
  // T_FontOpenException when it cannot be opened (no font is made). A size
  // above T_TTFontData::kMaxPointSize is held there, here and in
  // SetPointSize, so the size the font answers is the one it draws.
  T_TrueTypeFont(const T_Text& face, int16_t pointSize, const XColor& color, bool smoothing = false,
                 int16_t spacing = 0);
  T_TrueTypeFont(const T_TrueTypeFont& other);

  void Assign(const T_Font& other) override;
  T_Font* Clone() const override;

  void SetPointSize(int16_t size);
  bool IsSmoothing() const { return m_smoothing; }
  void SetSmoothing(bool smoothing) { m_smoothing = smoothing; }
  // The ramp for text over a known background: the font's colour blended
  // with it at 75, 50 and 25 percent for levels 2 to 4, matched in
  // [first, first + count) at depth 8, else 15-bit values.
  void MakeSmoothRamp(const XColor& background, int16_t depth, int16_t first, int16_t count);
  const std::array<int16_t, 5>& GetGreyRamp() const { return m_greyRamp; }

  void DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
               const XRect* clip, const T_TabEntries* tabs) override;
  void DrawUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
                     const XRect* clip, int32_t unused, int32_t colorIndex) override;
  void DrawChar(XPixelMap& map, uint8_t ch, const XRect* clip) override;
  void MeasureRun(T_Text& text, int32_t start, int32_t count, T_FontMetrics& metrics,
                  const T_TabEntries* tabs) override;

  int16_t GetGlyphHeight(uint8_t ch) const override;
  int16_t GetCharWidth(uint8_t ch) const override;
  XSize GetGlyphSize(uint8_t ch) const override;
  int16_t GetGlyphDescent(uint8_t ch) const override;
  void GetCharAdvance(uint8_t ch, int16_t& width, int16_t& step) const override;
  int16_t GetPointSize() const override { return m_pointSize; }
  int16_t GetAscent() const override;
  int16_t GetLineHeight() const override;
  int16_t GetDescent() const override;
  int16_t GetBaseline() const override { return GetAscent(); }
  int32_t GetKerning(uint8_t first, uint8_t second) const override;
  int32_t GetKerningPixels(uint8_t first, uint8_t second) const override;

  int16_t GetColorIndex() const override;
  void SetColor(const XColor& color, int16_t depth) override;
  int16_t GetLineColorIndex() const override { return GetColorIndex(); }
  void SetLineColorIndex(int16_t) override {}
  bool HasGlyph(uint8_t ch) const override { return ch > 0; }

  T_TTFontData* GetTTData() const;

 protected:
  void DrawGlyph(XPixelMap& map, uint8_t ch, const XRect* clip, int32_t count) override;
  int16_t GetPlainTabAdvance(T_Text& text) const override { return kPlainTabAdvance; }
  void MeasureChar(uint8_t ch, uint8_t previous, T_FontMetrics& metrics) const override;

 private:
  // The size and smoothing of this font put on the shared data.
  T_TTFontData& Data() const;
  const T_GlyphMetrics* Metrics(uint8_t ch) const;
  void CopyGlyph(XPixelMap& map, class T_Glyph& glyph, int32_t top, const XRect* clip);

  int16_t m_pointSize;
  bool m_smoothing;
  std::array<int16_t, 5> m_greyRamp{0, 255, 252, 249, 246};
};

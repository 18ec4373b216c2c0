#pragma once
// A font drawn from the glyph picture of a bitmap font resource. Glyph
// pixels are copied through the colour map in force; fill characters of
// tabs are not drawn (only their advance counts).

#include <cstdint>
#include <optional>

#include "toolkit/T_Font.h"

class T_BitFontData;
struct T_BitGlyph;

class T_BitMapFont : public T_Font {
 public:
  // Shares the data of the id, loading it first when there is none; with
  // a colour, the glyphs take it.
  T_BitMapFont(int32_t resourceID, std::optional<XColor> color, int16_t spacing);
  T_BitMapFont(const T_BitMapFont& other);

  T_Font* Clone() const override;

  void DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
               const XRect* clip, const T_TabEntries* tabs) override;
  void DrawUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
                     const XRect* clip, int32_t unused, int32_t colorIndex) override;

  int16_t GetGlyphHeight(uint8_t ch) const override;
  int16_t GetCharWidth(uint8_t ch) const override;
  XSize GetGlyphSize(uint8_t ch) const override;
  int16_t GetGlyphDescent(uint8_t ch) const override;
  void GetCharAdvance(uint8_t ch, int16_t& width, int16_t& step) const override;
  int16_t GetPointSize() const override;
  int16_t GetAscent() const override;
  int16_t GetLineHeight() const override;
  int16_t GetDescent() const override;
  int16_t GetBaseline() const override { return GetAscent(); }

  void SetColor(const XColor& color, int16_t depth) override;
  // Of the shared data: a change reaches every font of the id.
  int16_t GetLineColorIndex() const override;
  void SetLineColorIndex(int16_t index) override;
  bool HasGlyph(uint8_t ch) const override;

  T_BitFontData* GetBitData() const;

  // Installs the maker of the toolkit's default font.
  static void InstallDefaultFontMaker();

 protected:
  void DrawGlyph(XPixelMap& map, uint8_t ch, const XRect* clip, int32_t count) override;
  int16_t GetPlainTabAdvance(T_Text& text) const override;
  void MeasureChar(uint8_t ch, uint8_t previous, T_FontMetrics& metrics) const override;

 private:
  void CopyGlyph(XPixelMap& map, const XRect& area, const T_BitGlyph& glyph, int32_t glyphX, int32_t glyphY);
};

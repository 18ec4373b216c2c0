/*
 * Draws and measures text from a shared glyph sheet. The metric getters look a character up
 * through GlyphOf, which answers with an empty glyph where there is none, so they need no checks
 * of their own. For drawing, DrawRun locks the target and hands the run to the base class,
 * DrawGlyph clips a glyph at the pen and moves the pen on, and CopyGlyph copies the pixels through
 * the colour map. DrawUnderline walks the text by itself and draws no glyphs.
 */
#include "toolkit/T_BitMapFont.h"

#include <algorithm>
#include <new>

#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "toolkit/T_BitFontData.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_Text.h"

namespace {
constexpr uint8_t kBlank = ' ';
constexpr int32_t kPlainTabBlanks = 5;

// Zero in its fields, so a missing character has no width, height or ink; being static, the
// reference stays valid.
const T_BitGlyph& NoGlyph() {
  static const T_BitGlyph none;
  return none;
}

// None when the font cannot be made; the next request tries again.
T_Font* MakeDefaultFont(int32_t fontID, const XColor& color, int16_t spacing) {
  try {
    return new T_BitMapFont(fontID, color, spacing);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const CException&) {
    return nullptr;
  }
}
}  // namespace

T_BitMapFont::T_BitMapFont(int32_t resourceID, std::optional<XColor> color, int16_t spacing)
    : T_Font(resourceID, spacing, false) {
  // Outline data answers id 0 too; a bitmap font keeps to bitmap data.
  if (m_fontData && m_fontData->GetKind() != T_FontData::kBitmapKind) {
    m_fontData->RemoveReference();
    m_fontData = nullptr;
  }
  if (!m_fontData) AdoptFontData(new T_BitFontData(resourceID));
  const int16_t points = GetPointSize();
  // The fraction is cut off before the subtraction: 12 points give 16.8, then 16 - 12 = 4.
  m_lineGap = int16_t(int32_t(1.4f * float(points)) - points);
  // Needs the font data in place, since SetColor maps the ink values found in the sheet.
  if (color) SetColor(*color, 8);
}

T_BitMapFont::T_BitMapFont(const T_BitMapFont& other) : T_Font() {
  Assign(other);
}

T_Font* T_BitMapFont::Clone() const {
  return new T_BitMapFont(*this);
}

T_BitFontData* T_BitMapFont::GetBitData() const {
  // Another kind's data (assigned from an outline font) has no glyph sheet.
  if (!m_fontData || m_fontData->GetKind() != T_FontData::kBitmapKind) return nullptr;
  return static_cast<T_BitFontData*>(m_fontData);
}

namespace {
const T_BitGlyph& GlyphOf(const T_BitMapFont& font, uint8_t ch) {
  const T_BitFontData* data = font.GetBitData();
  return data ? data->Glyph(ch) : NoGlyph();
}
}  // namespace

int16_t T_BitMapFont::GetGlyphHeight(uint8_t ch) const {
  return GlyphOf(*this, ch).height;
}

int16_t T_BitMapFont::GetCharWidth(uint8_t ch) const {
  return GlyphOf(*this, ch).width;
}

XSize T_BitMapFont::GetGlyphSize(uint8_t ch) const {
  const T_BitGlyph& g = GlyphOf(*this, ch);
  return {g.width, g.height};
}

int16_t T_BitMapFont::GetGlyphDescent(uint8_t ch) const {
  return GlyphOf(*this, ch).descent;
}

void T_BitMapFont::GetCharAdvance(uint8_t ch, int16_t& width, int16_t& step) const {
  width = GlyphOf(*this, ch).width;
  // A glyph without width takes no spacing either, so missing characters leave the pen where it
  // is.
  step = width ? int16_t(width + m_charSpacing) : int16_t(0);
}

int16_t T_BitMapFont::GetPointSize() const {
  return GetBitData() ? GetBitData()->GetPointSize() : T_BitFontData::kDefaultPointSize;
}

int16_t T_BitMapFont::GetAscent() const {
  return GetBitData() ? GetBitData()->GetAscent() : int16_t(0);
}

int16_t T_BitMapFont::GetLineHeight() const {
  return GetBitData() ? GetBitData()->GetLineHeight() : int16_t(0);
}

int16_t T_BitMapFont::GetDescent() const {
  return GetBitData() ? GetBitData()->GetMaxDescent() : int16_t(0);
}

int16_t T_BitMapFont::GetLineColorIndex() const {
  return GetBitData() ? GetBitData()->GetLineColorIndex() : int16_t(0);
}

void T_BitMapFont::SetLineColorIndex(int16_t index) {
  if (GetBitData()) GetBitData()->SetLineColorIndex(index);
}

bool T_BitMapFont::HasGlyph(uint8_t ch) const {
  return GlyphOf(*this, ch).present != 0;
}

// Builds a new map instead of changing the one in force, because clones share that one and must
// keep their colour. At depth 8 the value is a palette index, otherwise five bits a channel: (16,
// 32, 64) gives 2 * 1024 + 4 * 32 + 8 = 2184. Where the sheet's background is 0, that value counts
// as an ink, so entry 0, the underline colour, is set too.
void T_BitMapFont::SetColor(const XColor& color, int16_t depth) {
  m_color = color;
  auto map = std::make_shared<T_FontColorMap>(depth);
  int16_t value;
  if (depth == 8)
    value = FindNearestPaletteIndex(color, 10, 236);
  else
    value = int16_t((color.GetRed() / 8) * 1024 + (color.GetGreen() / 8) * 32 + color.GetBlue() / 8);
  if (GetBitData())
    for (uint8_t ink : GetBitData()->GetInkValues()) map->entries[ink] = value;
  m_colorMap = std::move(map);
}

void T_BitMapFont::DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
                           const XRect* clip, const T_TabEntries* tabs) {
  // The copy writes one byte a pixel, so a map made for another depth is first rebuilt from the
  // stored colour.
  if (m_colorMap && m_colorMap->depth != 8) SetColor(m_color, 8);
  XLockGuard mapLock(map);
  DrawRunFrame(map, x, y, text, start, count, clip, tabs);
}

int16_t T_BitMapFont::GetPlainTabAdvance(T_Text&) const {
  return int16_t(kPlainTabBlanks * GetCharWidth(kBlank));
}

void T_BitMapFont::DrawGlyph(XPixelMap& map, uint8_t ch, const XRect* clip, int32_t count) {
  const T_BitGlyph& glyph = GlyphOf(*this, ch);
  if (!glyph.present) return;
  const int32_t penX = m_penX;
  const int32_t spacing = glyph.width ? m_charSpacing : 0;
  XRect area = XRect::FromSize(penX, m_penY - glyph.ascent, glyph.width, glyph.height);
  if (clip) area &= *clip;
  area &= map.GetBounds();
  if (!area.IsEmpty()) {
    const bool underline = m_colorMap && m_colorMap->underline;
    const uint8_t lineColor = m_colorMap ? uint8_t(m_colorMap->entries[0]) : 0;
    // The line goes down before the glyph, so descending strokes are drawn over it.
    if (underline) DrawUnderlineSpan(map, penX, glyph.width, lineColor, clip);
    CopyGlyph(map, area, glyph, penX, m_penY - glyph.ascent);
    // The spacing is underlined while more characters follow; a count of -1 underlines it after
    // the last one as well.
    if (underline && glyph.width && m_charSpacing > 0 && (count == -1 || count > 1))
      DrawUnderlineSpan(map, penX + glyph.width, m_charSpacing, lineColor, clip);
  }
  m_penX = int16_t(penX + glyph.width + spacing);
  // A glyph clipped away still counts: a link's colour must not spill onto
  // the characters after it when only part of a line is redrawn.
  CountColorChar(false);
}

// Maps the clipped area back to the sheet: a glyph at left 1, drawn at x 4 and clipped from x 5,
// is read from column 2. The caller holds the target's lock. Source value 0 is transparent.
void T_BitMapFont::CopyGlyph(XPixelMap& map, const XRect& area, const T_BitGlyph& glyph, int32_t glyphX,
                             int32_t glyphY) {
  // GetBitData cannot be null here, because DrawGlyph comes this far with a present glyph, and
  // NoGlyph is not present.
  XPixelMap* picture = GetBitData()->GetPicture();
  if (!picture) return;
  // A built picture shared by a private id may have been resized since
  // the glyphs were found: a part no longer wholly inside it is not copied.
  const XRect from = XRect::FromSize(glyph.left + (area.left - glyphX), glyph.top + (area.top - glyphY),
                                     area.Width(), area.Height());
  if ((from & picture->GetBounds()) != from) return;
  XLockGuard lock(*picture);
  const int16_t* entries = m_colorMap ? m_colorMap->entries.data() : nullptr;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* source = picture->GetPixelAddress(from.left, from.top + (y - area.top));
    uint8_t* to = map.GetPixelAddress(area.left, y);
    for (int32_t x = 0; x < area.Width(); ++x) {
      const uint8_t v = source[x];
      if (v != 0) to[x] = entries ? uint8_t(entries[v]) : v;
    }
  }
}

void T_BitMapFont::MeasureChar(uint8_t ch, uint8_t, T_FontMetrics& metrics) const {
  const T_BitGlyph& glyph = GlyphOf(*this, ch);
  int16_t width = 0;
  int16_t step = 0;
  GetCharAdvance(ch, width, step);
  metrics.ascent = glyph.ascent;
  metrics.descent = glyph.descent;
  metrics.width = step;
}

// Reads start but does not move it on. The colour is the one given; for -1 it is entry 0 of the
// colour map, or the sheet's line colour where no map is set.
void T_BitMapFont::DrawUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start,
                                 int32_t count, const XRect* clip, int32_t, int32_t colorIndex) {
  uint8_t color;
  if (colorIndex != -1)
    color = uint8_t(colorIndex);
  else
    color = uint8_t(m_colorMap ? m_colorMap->entries[0] : GetLineColorIndex());
  m_penX = int16_t(x);
  m_penY = int16_t(y);
  const int32_t length = text.GetLength();
  const int32_t first = std::clamp(start, 0, length);
  const int32_t end = count < 0 ? length : std::min(length, first + count);
  XLockGuard lock(map);
  const int32_t blank = GetCharWidth(kBlank);
  for (int32_t i = first; i < end; ++i) {
    const uint8_t ch = text.GetChar(i);
    // Goes by position, not by what is drawn: if the final character has no glyph, the spacing
    // before it is still underlined.
    const bool last = i == end - 1;
    int32_t width = 0;    // underlined
    int32_t spacing = 0;  // underlined too, except after the last
    int32_t move = 0;
    if (ch == kTab) {
      width = move = kPlainTabBlanks * blank;
    } else if (ch == kBlank) {
      // The spacing after a blank moves the pen but gets no line: a blank of 4 with spacing 1
      // underlines 4 columns and moves 5.
      width = blank;
      move = blank ? blank + m_charSpacing : 0;
    } else if (ch == T_Text::kObjectMark) {
      T_EmbedRef* ref = text.FindObjectRef(i);
      if (!ref || !ref->GetObject()) continue;
      XSize size;
      ref->GetObject()->GetSize(size, text, this);
      width = size.width;
      spacing = m_charSpacing;
      move = width + spacing;
    } else if (HasGlyph(ch)) {
      width = GetCharWidth(ch);
      spacing = width ? m_charSpacing : 0;
      move = width + spacing;
    } else {
      continue;
    }
    DrawUnderlineSpan(map, m_penX, width, color, clip);
    if (!last) DrawUnderlineSpan(map, m_penX + width, spacing, color, clip);
    m_penX = int16_t(m_penX + move);
  }
}

void T_BitMapFont::InstallDefaultFontMaker() {
  T_LayerPane::SetDefaultFontMaker(&MakeDefaultFont);
}

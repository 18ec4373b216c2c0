/*
 * Draws and measures runs of single-byte text with glyphs from outline data that fonts of one face
 * name share. That data holds one current size and smoothing, so size-dependent paths go through
 * Data(), which puts this font's own there first. In drawing, DrawRun prepares the shared state,
 * DrawGlyph adds kerning, DrawChar draws and moves the pen, and CopyGlyph writes the bytes.
 * MeasureRun repeats the pen's arithmetic without a map, so a change to rounding in one must be
 * made in the other. Glyph metrics are in 26.6 pixels, and a shift right by 6 floors them to whole
 * pixels.
 */
#include "toolkit/T_TrueTypeFont.h"

#include <algorithm>
#include <cstddef>

#include "framework/core/XPurgeable.h"
#include "framework/graphics/XPixelMap.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_Glyph.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_Text.h"

namespace {
constexpr uint8_t kReturn = 13;

// Five bits per channel, red highest. White gives 31 * 1024 + 31 * 32 + 31 = 32767, so the result
// still fits a signed 16-bit value.
int16_t FifteenBit(const XColor& c) {
  return int16_t((c.GetRed() / 8) * 1024 + (c.GetGreen() / 8) * 32 + c.GetBlue() / 8);
}

// A weighted mean that truncates; fontQuarters runs from 0 to 4. Font 0 over background 255 at 3
// quarters gives 255 / 4 = 63.
uint8_t Mix(uint8_t font, uint8_t background, int32_t fontQuarters) {
  return uint8_t((font * fontQuarters + background * (4 - fontQuarters)) / 4);
}

// Rounds a 26.6 value towards minus infinity: 100 becomes 64, and -31 becomes -64 rather than 0.
int32_t FloorPixel(int32_t v) {
  return v & ~63;
}

// Only the upper end is bounded; zero and negative sizes pass through.
int16_t Bounded(int16_t pointSize) {
  return std::min(pointSize, T_TTFontData::kMaxPointSize);
}
}  // namespace

T_TrueTypeFont::T_TrueTypeFont(const T_Text& face, int16_t pointSize, const XColor& color, bool smoothing,
                               int16_t spacing)
    : T_Font(face, spacing, false), m_pointSize(Bounded(pointSize)), m_smoothing(smoothing) {
  // New data is made only when the base constructor has left none for this face.
  if (!m_fontData) AdoptFontData(new T_TTFontData(face));
  m_lineGap = 2;
  SetColor(color, 8);
}

// The base starts empty and Assign fills it, so the ramp and the shared state are copied in one
// place only.
T_TrueTypeFont::T_TrueTypeFont(const T_TrueTypeFont& other)
    : T_Font(), m_pointSize(other.m_pointSize), m_smoothing(other.m_smoothing) {
  Assign(other);
}

void T_TrueTypeFont::Assign(const T_Font& other) {
  T_Font::Assign(other);
  auto* tt = dynamic_cast<const T_TrueTypeFont*>(&other);
  // From a font of another kind only the base part is taken; size, smoothing and ramp stay as they
  // were.
  if (!tt || tt == this) return;
  m_pointSize = tt->m_pointSize;
  m_smoothing = tt->m_smoothing;
  m_greyRamp = tt->m_greyRamp;
}

T_Font* T_TrueTypeFont::Clone() const {
  return new T_TrueTypeFont(*this);
}

// Gives the data with whatever size was last put on it, so it suits size-free questions or callers
// that have been through Data() first.
T_TTFontData* T_TrueTypeFont::GetTTData() const {
  return static_cast<T_TTFontData*>(m_fontData);
}

// Another font of the same face may have left its own size here, so metrics must be read after
// this call and before another font uses the data.
T_TTFontData& T_TrueTypeFont::Data() const {
  T_TTFontData& data = *GetTTData();
  data.UseSize(m_pointSize, m_smoothing);
  return data;
}

// Null when the glyph cannot be measured; the callers here then answer 0 or leave their output
// alone.
const T_GlyphMetrics* T_TrueTypeFont::Metrics(uint8_t ch) const {
  return Data().MeasureGlyph(ch);
}

void T_TrueTypeFont::SetPointSize(int16_t size) {
  size = Bounded(size);
  if (size == m_pointSize) return;
  m_pointSize = size;
  Data();
}

// The ramp is a snapshot: SetColor does not refresh it, so a new colour or background needs
// another call. Black on white blends to 63, 127 and 191 for levels 2 to 4.
void T_TrueTypeFont::MakeSmoothRamp(const XColor& background, int16_t depth, int16_t first, int16_t count) {
  // Taken back from the palette entry rather than from m_color, so the blend starts from the
  // colour that is really drawn.
  const XColor font = GetPaletteColor(GetColorIndex());
  m_greyRamp[0] = 0;
  m_greyRamp[1] = GetColorIndex();
  for (int32_t level = 2; level <= 4; ++level) {
    const int32_t quarters = 5 - level;  // the font's share
    const XColor mixed(Mix(font.GetRed(), background.GetRed(), quarters),
                       Mix(font.GetGreen(), background.GetGreen(), quarters),
                       Mix(font.GetBlue(), background.GetBlue(), quarters));
    m_greyRamp[level] =
        depth == 8 ? int16_t(FindNearestPaletteIndex(mixed, first, count)) : FifteenBit(mixed);
  }
}

int16_t T_TrueTypeFont::GetColorIndex() const {
  return m_colorMap ? m_colorMap->entries[0] : 0;
}

// A fresh map replaces the old one instead of changing it, so other holders of the old map keep
// their colour. Any underline or span count in the old map is dropped with it.
void T_TrueTypeFont::SetColor(const XColor& color, int16_t depth) {
  auto map = std::make_shared<T_FontColorMap>(depth);
  map->entries[0] = depth == 8 ? int16_t(FindNearestPaletteIndex(color, 10, 236)) : FifteenBit(color);
  m_colorMap = std::move(map);
  m_color = color;
}

// The right edge of the ink measured from the pen, not the distance the pen moves; GetCharAdvance
// gives both.
int16_t T_TrueTypeFont::GetCharWidth(uint8_t ch) const {
  const T_GlyphMetrics* m = Metrics(ch);
  return m ? int16_t(m->xMax >> 6) : int16_t(0);
}

void T_TrueTypeFont::GetCharAdvance(uint8_t ch, int16_t& width, int16_t& step) const {
  const T_GlyphMetrics* m = Metrics(ch);
  width = m ? int16_t(m->xMax >> 6) : int16_t(0);
  step = m ? int16_t(m->advance >> 6) : int16_t(0);
}

// Top and bottom are floored separately to count the pixel rows touched: yMax 650 and yMin -130
// give 10 - (-3) = 13, where flooring the difference would give 12.
int16_t T_TrueTypeFont::GetGlyphHeight(uint8_t ch) const {
  const T_GlyphMetrics* m = Metrics(ch);
  return m ? int16_t((m->yMax >> 6) - (m->yMin >> 6)) : int16_t(0);
}

XSize T_TrueTypeFont::GetGlyphSize(uint8_t ch) const {
  return {GetCharWidth(ch), GetGlyphHeight(ch)};
}

// Positive below the baseline, and negative for a glyph that lies wholly above it: yMin 128 gives
// -2.
int16_t T_TrueTypeFont::GetGlyphDescent(uint8_t ch) const {
  const T_GlyphMetrics* m = Metrics(ch);
  return m ? int16_t(-(m->yMin >> 6)) : int16_t(0);
}

// Scaled from the face's own units with truncation: 20 pixels per em, ascender 1900 and 2048 units
// give 38000 / 2048 = 18.
int16_t T_TrueTypeFont::GetAscent() const {
  const T_TTFontData& data = Data();
  return int16_t(data.GetYPixelsPerEm() * data.GetAscender() / data.GetUnitsPerEm());
}

int16_t T_TrueTypeFont::GetDescent() const {
  const T_TTFontData& data = Data();
  return int16_t(-(data.GetYPixelsPerEm() * data.GetDescender() / data.GetUnitsPerEm()));
}

int16_t T_TrueTypeFont::GetLineHeight() const {
  return int16_t(GetAscent() + GetDescent() + 1);
}

// In font units, which do not depend on the size, so the data is used without Data().
int32_t T_TrueTypeFont::GetKerning(uint8_t first, uint8_t second) const {
  return GetTTData()->GetKerning(first, second);
}

// Floors the shift, while DrawGlyph rounds it to the nearest pixel, so the two can differ by one.
int32_t T_TrueTypeFont::GetKerningPixels(uint8_t first, uint8_t second) const {
  const T_TTFontData& data = Data();
  const int32_t k = data.GetKerning(first, second);
  return T_TTFontData::KerningShift(data.GetXPixelsPerEm(), k, data.GetUnitsPerEm()) >> 6;
}

void T_TrueTypeFont::DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start,
                             int32_t count, const XRect* clip, const T_TabEntries* tabs) {
  if (text.IsEmpty()) return;
  // DrawGlyph reads the pixels per em through GetTTData(), so the size has to be on the data
  // before the run starts.
  Data();
  // CopyGlyph writes single bytes, so a map made for another depth is rebuilt from the kept colour
  // as a palette index.
  if (m_colorMap && m_colorMap->depth != 8) SetColor(m_color, 8);
  // Every glyph drawn is locked, and glyphs rendered meanwhile are made:
  // one reading of the clock stamps them all.
  XPurgeable::StampScope stamp;
  XLockGuard mapLock(map);
  DrawRunFrame(map, x, y, text, start, count, clip, tabs);
}

void T_TrueTypeFont::DrawGlyph(XPixelMap& map, uint8_t ch, const XRect* clip, int32_t) {
  if (ch == kReturn) return;
  // Zero in m_previousChar means no character came before, so the first glyph is not kerned.
  const int32_t k = m_previousChar ? GetKerning(m_previousChar, ch) : 0;
  if (k != 0) {
    const T_TTFontData& data = *GetTTData();
    // Adding 32 rounds to the nearest pixel: a shift of -40 moves the pen by -1, one of -31 does
    // not move it.
    m_penX = int16_t(
        m_penX + ((T_TTFontData::KerningShift(data.GetXPixelsPerEm(), k, data.GetUnitsPerEm()) + 32) >> 6));
  }
  DrawChar(map, ch, clip);
  m_previousChar = ch;
}

void T_TrueTypeFont::DrawChar(XPixelMap& map, uint8_t ch, const XRect* clip) {
  T_TTFontData& data = Data();
  T_Glyph* glyph = data.GetGlyph(ch);
  const T_GlyphMetrics& m = data.GetCachedMetrics(ch);
  // Without metrics the pen stays where it is and the character is not counted against the colour
  // span.
  if (m.IsEmpty()) return;
  if (glyph && !m_colorMap) return;
  const int32_t advance = m.advance >> 6;
  // m_penY is the baseline, so the box starts yMax above it: pen 30 and yMax 1100 give row 30 - 17
  // = 13.
  if (glyph) CopyGlyph(map, *glyph, m_penY - (m.yMax >> 6), clip);
  const bool underline = m_colorMap && m_colorMap->underline && m_colorMap->remaining != 0;
  if (underline && (m.xMax != 0 || !glyph))
    DrawUnderlineSpan(map, m_penX, advance, uint8_t(m_colorMap->entries[0]), clip);
  // A glyph clipped away still counts, so a link's colour ends where it should.
  CountColorChar(false);
  m_penX = int16_t(m_penX + advance);
}

void T_TrueTypeFont::CopyGlyph(XPixelMap& map, T_Glyph& glyph, int32_t top, const XRect* clip) {
  // A glyph is both a pixel map and a purgeable, and each base has its own lock; the casts choose
  // between them.
  XLockGuard glyphLock(static_cast<XPixelMap&>(glyph));
  XLockGuard keep(static_cast<XPurgeable&>(glyph));
  const XSize size = glyph.GetSize();
  XRect area = XRect::FromSize(m_penX, top, size.width, size.height);
  if (clip) area &= *clip;
  // Cutting to the map even when there is no clip keeps both row pointers inside their images.
  area &= map.GetBounds();
  if (area.IsEmpty()) return;
  const bool smoothed = glyph.IsSmoothed() && m_smoothing;
  const uint8_t ink = uint8_t(m_colorMap->entries[0]);
  // Rows are walked by their step: the address of each row costs more than
  // copying it.
  const int32_t rows = area.Height();
  const int32_t width = area.Width();
  // Skips the columns and rows cut away: with the pen at -3 the copy starts at the glyph's column
  // 3.
  const uint8_t* from = glyph.GetPixelAddress(area.left - m_penX, area.top - top);
  uint8_t* to = map.GetPixelAddress(area.left, area.top);
  // The address of a second row is asked for only when there is one.
  const ptrdiff_t fromStep = rows > 1 ? glyph.GetPixelAddress(area.left - m_penX, area.top - top + 1) - from : 0;
  const ptrdiff_t toStep = rows > 1 ? map.GetPixelAddress(area.left, area.top + 1) - to : 0;
  // Without branches on the pixels: ink falls unpredictably.
  if (smoothed) {
    // Levels are 0 to 4; the tables run to 7 so a mask bounds the index.
    std::array<uint8_t, 8> keep{0xFF, 0, 0, 0, 0, 0, 0, 0};
    std::array<uint8_t, 8> put{};
    for (size_t level = 1; level < put.size(); ++level)
      put[level] = uint8_t(m_greyRamp[std::min<size_t>(level, 4)]);
    for (int32_t y = 0; y < rows; ++y, from += fromStep, to += toStep) {
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t level = from[x] & 7;
        to[x] = uint8_t((to[x] & keep[level]) | put[level]);
      }
    }
    return;
  }
  for (int32_t y = 0; y < rows; ++y, from += fromStep, to += toStep) {
    for (int32_t x = 0; x < width; ++x) {
      // A mask of 0xFF where the glyph has ink and 0 elsewhere, which picks the ink or the old
      // pixel without a branch.
      const uint8_t inked = uint8_t(-uint8_t(from[x] == 1));
      to[x] = uint8_t((to[x] & ~inked) | (ink & inked));
    }
  }
}

// Draws nothing and leaves start alone; underlines are drawn glyph by glyph in DrawChar.
void T_TrueTypeFont::DrawUnderline(XPixelMap&, int32_t, int32_t, T_Text&, int32_t&, int32_t, const XRect*,
                                   int32_t, int32_t) {
  Data();
}

void T_TrueTypeFont::MeasureChar(uint8_t ch, uint8_t previous, T_FontMetrics& metrics) const {
  const T_GlyphMetrics* m = Metrics(ch);
  if (!m) return;
  metrics.ascent = m->yMax >> 6;
  metrics.descent = -(m->yMin >> 6);
  metrics.width = (m->advance >> 6) + (previous ? GetKerningPixels(previous, ch) : 0);
}

void T_TrueTypeFont::MeasureRun(T_Text& text, int32_t start, int32_t count, T_FontMetrics& metrics,
                                const T_TabEntries* tabs) {
  metrics = T_FontMetrics();
  T_TTFontData& data = Data();
  XPurgeable::StampScope stamp;  // for the glyphs rendered as they are measured
  // The count is cut to the text here, so the loop can index the characters directly.
  const int32_t end = start + RunLength(text, start, count);
  int32_t tabIndex = 0;
  // Long runs at large sizes pass 32 bits: summed wide, clamped at the end.
  int64_t advance = 0;  // 26.6
  int64_t width = 0;    // whole pixels of tabs and objects
  int32_t trailing = 0;  // whole pixels
  uint8_t previous = 0;
  // Kept apart from the caller's record, so the loop holds them in registers.
  int32_t ascent = 0, descent = 0;
  const auto* chars = reinterpret_cast<const uint8_t*>(text.GetChars());
  for (int32_t i = start; i < end; ++i) {
    const uint8_t ch = chars[i];
    if (ch == kTab) {
      // Each tab takes the next entry in order; once the entries run out a tab adds nothing.
      if (tabs && tabIndex < tabs->GetCount()) width += (*tabs)[tabIndex++].advance;
      previous = kTab;
      trailing = 0;
    } else if (ch == kReturn) {
      trailing = 0;
      break;
    } else if (ch == T_Text::kObjectMark) {
      T_EmbedRef* ref = text.FindObjectRef(i);
      previous = 0;
      trailing = 0;
      if (ref && ref->GetObject()) {
        T_FontMetrics object;
        MeasureObject(*ref->GetObject(), text, object, trailing);
        // The object was handed the text, so the character pointer is fetched again in case the
        // buffer moved.
        chars = reinterpret_cast<const uint8_t*>(text.GetChars());
        width += object.width;
        ascent = std::max(ascent, object.ascent);
        descent = std::max(descent, object.descent);
      }
    } else {
      const T_GlyphMetrics* m = data.MeasureGlyph(ch);
      if (!m) continue;
      ascent = std::max(ascent, m->yMax >> 6);
      descent = std::max(descent, -(m->yMin >> 6));
      // Floored per glyph because the pen moves in whole pixels: three advances of 100 draw 3
      // pixels wide, while their sum of 300 would floor to 4.
      advance += FloorPixel(m->advance);
      // The blank to the right of the ink: advance 700 and xMax 610 leave 1 pixel. A glyph without
      // ink, such as a space, keeps its full advance.
      trailing = m->xMax != 0 ? (m->advance - m->xMax) >> 6 : 0;
      const int32_t k = previous ? data.GetKerning(previous, ch) : 0;
      if (k != 0) {
        const int32_t r = T_TTFontData::KerningShift(data.GetXPixelsPerEm(), k, data.GetUnitsPerEm()) + 32;
        advance += FloorPixel(r);
        trailing += r >> 6;
      }
      previous = ch;
    }
  }
  width += advance >> 6;
  // Only a positive bearing is taken off; ink that reaches past the advance does not widen the
  // run.
  if (width != 0 && trailing > 0) width -= trailing;
  metrics.width = int32_t(std::clamp<int64_t>(width, -kMaxRunWidth, kMaxRunWidth));
  metrics.ascent = ascent;
  metrics.descent = descent;
  metrics.height = ascent + descent;
}

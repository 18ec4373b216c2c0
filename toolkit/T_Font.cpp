/*
 * Draws, measures and hit-tests runs that mix glyphs, tabs and embedded objects, leaving the
 * glyphs themselves to virtual methods. DrawRunFrame walks a run with the pen, which the glyph,
 * tab and object steps move on, while MeasureRun and FindCharAtX add up widths and leave the pen
 * alone. Tab entries are used up in order, so a walk starts its index at 0. The colour map in
 * force is state shared by these steps: an object can replace it mid-run, and CountColorChar goes
 * back to the saved map when a count runs out.
 */
#include "toolkit/T_Font.h"

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/XPixelMap.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextTokenizer.h"

namespace {
// Null is accepted because a lookup that finds no data leaves the font without any.
void ShareData(T_FontData* data) {
  if (data) data->AddReference();
}
}  // namespace

T_Font::T_Font() = default;

// With 10 characters, start 7 and count 5 give 3, and so does count -1; a start outside the text
// gives 0, so the loops over a run do nothing.
int32_t T_Font::RunLength(const T_Text& text, int32_t start, int32_t count) {
  if (start < 0 || start >= text.GetLength()) return 0;
  const int32_t rest = text.GetLength() - start;
  return count < 0 ? rest : std::min(count, rest);
}

T_Font::T_Font(int32_t resourceID, int16_t spacing, bool) : m_charSpacing(spacing) {
  m_fontData = FindFontDataByID(resourceID);
  ShareData(m_fontData);
}

T_Font::T_Font(const T_Text& name, int16_t spacing, bool) : m_charSpacing(spacing) {
  m_fontData = FindFontDataByName(name);
  ShareData(m_fontData);
}

// Gives back the one reference the font holds, whether it was added by ShareData or taken over
// through AdoptFontData.
T_Font::~T_Font() {
  if (m_fontData) m_fontData->RemoveReference();
}

void T_Font::Assign(const T_Font& other) {
  if (&other == this || other.m_fontData == m_fontData) return;
  if (m_fontData) m_fontData->RemoveReference();
  m_fontData = other.m_fontData;
  ShareData(m_fontData);
  m_lineGap = other.m_lineGap;
  m_charSpacing = other.m_charSpacing;
  m_underlineOffset = other.m_underlineOffset;
  m_penY = other.m_penY;
  m_penX = other.m_penX;
  // The map is shared, not copied: a change to its entries shows in both fonts until one of them
  // gets another map.
  if (other.m_colorMap != m_colorMap) m_colorMap = other.m_colorMap;
  m_color = other.m_color;
}

void T_Font::MeasureObject(T_EmbedObj& object, T_Text& text, T_FontMetrics& metrics, int32_t& trailing) {
  XSize size;
  object.GetSize(size, text, this);
  if (size.width != 0) {
    metrics.width += size.width + m_charSpacing;
    trailing = m_charSpacing;
  }
  // The y offset is how far the object reaches below the baseline: height 10 with offset 2 gives
  // ascent 8 and descent 2.
  metrics.ascent = std::max(metrics.ascent, size.height - object.GetYOffset());
  metrics.descent = std::max(metrics.descent, int32_t(object.GetYOffset()));
}

void T_Font::DrawText(XPixelMap& map, int32_t x, int32_t y, T_Text& text, const XRect* clip,
                      const T_TabEntries* tabs) {
  int32_t start = 0;
  DrawRun(map, x, y, text, start, text.GetLength(), clip, tabs);
}

void T_Font::DrawTextUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, const XRect* clip,
                               int32_t colorIndex) {
  int32_t start = 0;
  DrawUnderline(map, x, y, text, start, text.GetLength(), clip, 0, colorIndex);
}

// Sends each character to the tab, object or glyph step, which moves the pen. The tab state is
// kept in members so that GetRemainingRunTabs can answer while an object of this run is being
// drawn.
void T_Font::DrawRunFrame(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t start, int32_t count,
                          const XRect* clip, const T_TabEntries* tabs) {
  m_penX = int16_t(x);
  m_penY = int16_t(y);
  const int32_t n = RunLength(text, start, count);
  m_runTabs = tabs;
  m_runTabIndex = 0;
  m_previousChar = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = start + i;
    const uint8_t ch = text.GetChar(index);
    if (ch == kTab) {
      if (tabs && m_runTabIndex < tabs->GetCount())
        DrawTabFill(map, (*tabs)[m_runTabIndex++], clip);
      else
        m_penX = int16_t(m_penX + GetPlainTabAdvance(text));
      m_previousChar = kTab;
    } else if (ch == T_Text::kObjectMark) {
      T_EmbedRef* ref = text.FindObjectRef(index);
      // A mark without a reference is skipped and the pen stays where it is.
      if (!ref) continue;
      m_previousChar = 0;
      // A copy of the index, which the object's Draw may move on; a value past index means that
      // the characters up to there are already drawn.
      int32_t at = index;
      DrawEmbeddedObject(map, *ref, text, at, n - i, clip);
      // An object that drew the rest itself (a font change) ends the run.
      if (at > index) break;
    } else {
      DrawGlyph(map, ch, clip, count);
    }
  }
  // Reached after an early break too. The entries belong to the caller, so the pointer must not
  // outlive the run.
  m_runTabs = nullptr;
  m_runTabIndex = 0;
}

bool T_Font::GetRemainingRunTabs(T_TabEntries& rest) const {
  if (!m_runTabs || m_runTabIndex >= m_runTabs->GetCount()) return false;
  // DrawRunFrame moves the index on as it takes an entry, so the copy begins with the first stop
  // still unused.
  for (int32_t k = m_runTabIndex; k < m_runTabs->GetCount(); ++k) rest.Add((*m_runTabs)[k]);
  return true;
}

void T_Font::DrawTabFill(XPixelMap& map, const T_TabEntry& entry, const XRect* clip) {
  const int32_t before = m_penX;
  const int32_t advance = entry.advance;
  const bool fills = (entry.alignment == T_TabLayout::kLeft || entry.alignment == T_TabLayout::kRight) &&
                     entry.fill != 255 && advance != 0;
  // The width test below also keeps a zero step, possible with negative spacing, out of the
  // division.
  const int32_t w = GetCharWidth(entry.fill) + m_charSpacing;
  if (fills && w > 0) {
    const int32_t n = advance / w;
    // Half of what the whole fill characters leave over goes in front: advance 40 and step 6 give
    // 6 characters, 4 pixels over and a start 2 pixels in.
    m_penX = int16_t(m_penX + ((advance - w * n) >> 1));
    for (int32_t k = 0; k < n; ++k) {
      const int32_t at = m_penX;
      DrawChar(map, entry.fill, clip);
      // Set from the remembered place, so it does not matter whether DrawChar moves the pen.
      m_penX = int16_t(at + w);
    }
  }
  // The tab ends exactly at its advance, filled or not.
  m_penX = int16_t(before + advance);
}

void T_Font::DrawEmbeddedObject(XPixelMap& map, T_EmbedRef& ref, T_Text& text, int32_t& index, int32_t count,
                                const XRect* clip) {
  T_EmbedObj* object = ref.GetObject();
  if (!object) return;
  XSize size;
  object->GetSize(size, text, this);
  const int32_t oldPen = m_penX;
  const int16_t dx = object->GetXOffset();
  // An object that uses its x offset gets the gap on the side the sign tells: from pen 20, offset
  // 3 draws at 23, and offset -3 draws at 20 with the 3 pixels left after it. The pen moves by the
  // same amount either way.
  const int32_t x = (object->UsesXOffset() && dx <= 0) ? m_penX : m_penX + dx;
  // Puts the bottom row on baseline plus y offset: baseline 20, offset 2 and height 10 give top 13
  // and last row 22.
  const int32_t top = m_penY + object->GetYOffset() - size.height + 1;
  ref.SetDrawnAt(x, top);
  if (object->UsesXOffset()) m_penX = int16_t(m_penX + std::abs(dx));
  if (object->TakesWidth()) m_penX = int16_t(m_penX + size.width + (size.width ? m_charSpacing : 0));
  // Must come before the object's own map is put in force, or the object would use up one
  // character of its own span.
  CountColorChar(true);
  if (m_colorMap && m_colorMap->underline && object->TakesWidth() && size.width != 0)
    DrawUnderlineSpan(map, oldPen, m_charSpacing + size.width, uint8_t(m_colorMap->entries[0]), clip);
  T_ColorMapRef& link = object->GetColorMap();
  if (link.map) {
    // Keeps the map to return to when the link's count runs out.
    if (m_colorMap && m_colorMap != m_savedColorMap) m_savedColorMap = m_colorMap;
    m_colorMap = link.map;
    // Set at each drawing, because drawing counts it down in the map itself.
    m_colorMap->remaining = object->GetColorSpan();
  }
  const XRect whole = map.GetBounds();
  // Comes last, with the pen and maps already moved on, so a map the object puts in force holds
  // for the characters after it and is not overwritten here.
  object->Draw(map, this, XPoint(x, top), XPoint(0, 0), clip ? *clip : whole, text, index, count);
}

// A count of 3 falls back to the saved map after the third character. With no saved map the font
// is left without one. After a plain character the saved map stays held and equals the map in
// force, which is why the test against it stops a second fallback.
void T_Font::CountColorChar(bool afterObject) {
  if (!m_colorMap || !m_colorMap->IsCounted()) return;
  if (--m_colorMap->remaining != 0 || m_colorMap == m_savedColorMap) return;
  m_colorMap = m_savedColorMap;
  if (afterObject) m_savedColorMap.reset();
}

void T_Font::DrawUnderlineSpan(XPixelMap& map, int32_t x, int32_t length, uint8_t color, const XRect* clip) {
  if (length <= 0) return;
  const int32_t y = m_penY + m_underlineOffset;
  // The end point is the last pixel: x 5 and length 4 run from 5 to 8.
  DrawPixelLine(map, XPoint(x, y), XPoint(x + length - 1, y), color, true, clip);
}

// Adds up the widths and keeps the largest ascent and descent. Both start at 0, so an empty run
// measures no width, and RunHeight here makes its height 1.
void T_Font::MeasureRun(T_Text& text, int32_t start, int32_t count, T_FontMetrics& metrics,
                        const T_TabEntries* tabs) {
  metrics = T_FontMetrics();
  const int32_t n = RunLength(text, start, count);
  int32_t tabIndex = 0;
  int32_t trailing = 0;
  uint8_t previous = 0;
  // Long runs of wide glyphs or pictures pass 32 bits: summed wide,
  // clamped at the end.
  int64_t width = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = start + i;
    const uint8_t ch = text.GetChar(index);
    if (ch == kTab) {
      if (tabs && tabIndex < tabs->GetCount()) width += (*tabs)[tabIndex++].advance;
      // A tab's advance carries no character spacing, so none may be taken off if the run ends
      // here.
      trailing = 0;
    } else if (ch == T_Text::kObjectMark) {
      T_EmbedRef* ref = text.FindObjectRef(index);
      if (ref && ref->GetObject()) {
        T_FontMetrics object;
        MeasureObject(*ref->GetObject(), text, object, trailing);
        width += object.width;
        metrics.ascent = std::max(metrics.ascent, object.ascent);
        metrics.descent = std::max(metrics.descent, object.descent);
      }
    } else {
      T_FontMetrics item;
      MeasureChar(ch, previous, item);
      metrics.ascent = std::max(metrics.ascent, item.ascent);
      metrics.descent = std::max(metrics.descent, item.descent);
      width += item.width;
      // A character without width gains no spacing, so it leaves the
      // trailing spacing of the one before it.
      if (item.width != 0) trailing = m_charSpacing;
    }
    previous = ch;
  }
  // The spacing after the last item is not part of the run: two characters of 6, spacing 1
  // included, measure 11.
  if (width != 0) width -= trailing;
  metrics.width = int32_t(std::clamp<int64_t>(width, -kMaxRunWidth, kMaxRunWidth));
  metrics.height = RunHeight(metrics);
}

int32_t T_Font::RunHeight(const T_FontMetrics& metrics) const {
  return metrics.ascent + metrics.descent + 1;
}

void T_Font::MeasureText(T_Text& text, T_FontMetrics& metrics, const T_TabEntries* tabs) {
  MeasureRun(text, 0, text.GetLength(), metrics, tabs);
}

int32_t T_Font::GetRunWidth(T_Text& text, int32_t start, int32_t count, const T_TabEntries* tabs) {
  T_FontMetrics metrics;
  MeasureRun(text, start, count, metrics, tabs);
  return metrics.width;
}

int32_t T_Font::GetTextWidth(T_Text& text, const T_TabEntries* tabs) {
  return GetRunWidth(text, 0, text.GetLength(), tabs);
}

XSize T_Font::GetRunSize(T_Text& text, int32_t start, int32_t count, const T_TabEntries* tabs) {
  T_FontMetrics metrics;
  MeasureRun(text, start, count, metrics, tabs);
  return {metrics.width, metrics.height};
}

XSize T_Font::GetTextSize(T_Text& text, const T_TabEntries* tabs) {
  return GetRunSize(text, 0, text.GetLength(), tabs);
}

// Each line is measured on its own, so the tab entries start again from the first one. Lines of 30
// and 42 with spacing 1 give 43.
int32_t T_Font::GetWidestLine(T_Text& text, const T_TabEntries* tabs) {
  if (text.IsEmpty()) return 0;
  T_TextTokenizer tokenizer(&text);
  int32_t widest = 0;
  T_Text line;
  for (int32_t pos = 0; tokenizer.NextLine(pos, line, 1, true);)
    widest = std::max(widest, GetTextWidth(line, tabs));
  return widest + m_charSpacing;
}

// Uses up a tab entry through tabIndex, so a walk must call it once for each character, in order.
int32_t T_Font::GetCharStep(T_Text& text, int32_t index, bool first, int32_t& tabIndex,
                            const T_TabEntries* tabs) {
  const uint8_t ch = text.GetChar(index);
  if (ch == T_Text::kObjectMark) {
    T_EmbedRef* ref = text.FindObjectRef(index);
    if (!ref || !ref->GetObject()) return m_charSpacing;
    T_EmbedObj* object = ref->GetObject();
    XSize size;
    object->GetSize(size, text, this);
    return size.width + m_charSpacing + (object->UsesXOffset() ? std::abs(object->GetXOffset()) : 0);
  }
  if (ch == kTab) return (tabs && tabIndex < tabs->GetCount()) ? (*tabs)[tabIndex++].advance : 0;
  int16_t width = 0;
  int16_t step = 0;
  GetCharAdvance(ch, width, step);
  // The first character of a run has no partner inside the run, and at index 0 there is none in
  // the text either.
  const int32_t kerning = !first ? GetKerningPixels(text.GetChar(index - 1), ch) : 0;
  return step + kerning;
}

int32_t T_Font::FindCharAtX(T_Text& text, int32_t start, int32_t count, int32_t& x,
                            const T_TabEntries* tabs) {
  const int32_t n = RunLength(text, start, count);
  if (n == 0 || x < 0) return 0;
  int32_t tabIndex = 0;
  if (n == 1) {
    const int32_t s = GetCharStep(text, start, true, tabIndex, tabs);
    if (x > s) return 0;
    return x >= s - m_charSpacing - x ? 1 : 0;
  }
  int32_t left = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t right = left + GetCharStep(text, start + i, i == 0, tabIndex, tabs);
    // The nearer edge wins, measured to the glyph's right edge without the spacing: from 12 to 18
    // with spacing 1, x 14 gives i and x 15 gives i + 1.
    if (left <= x && x <= right) return x - left < right - m_charSpacing - x ? i : i + 1;
    left = right;
  }
  // Past the right edge of the last character the boundary is the end of the run.
  return n;
}

int16_t T_Font::GetColorIndex() const {
  return m_colorMap ? m_colorMap->entries[0] : 0;
}

// Writes into the map itself, so fonts sharing it change colour as well; without a map the call
// has no effect.
void T_Font::SetColorIndex(int16_t index) {
  if (m_colorMap) m_colorMap->entries[0] = index;
}

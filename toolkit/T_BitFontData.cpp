/*
 * Turns a glyph picture and the index text of the same id into metrics by character code, once, in
 * the constructor. The text is read first because its length limits how many cells the scan gives
 * out. Scan then walks the marked baseline rows from left to right, pairing the next closed cell
 * with the next character of the text, and ScanColumn measures that cell's height in its last
 * column. Ascent and line height are worked out afterwards from the finished glyphs.
 */
#include "toolkit/T_BitFontData.h"

#include <algorithm>
#include <cstdio>

#include "framework/graphics/XPixelMap.h"
#include "toolkit/T_Sprite.h"
#include "toolkit/T_SpriteData.h"
#include "toolkit/T_TextTokenizer.h"

namespace {
const char kIndexOpen[] = "Index Values:\r";
const char kPointOpen[] = "Point Size:\r";
const char kClose[] = "\rEnd";

// The first group of the text between the two literals.
bool ReadSection(T_Text& text, const char* open, T_Text& out) {
  T_TextTokenizer tokenizer(&text);
  int32_t pos = 0;
  return tokenizer.FindGroup(pos, T_Text(open), T_Text(kClose), out, 1, false, false, false);
}

// Gives the default 12 when the section is missing but 0 when it holds no number; other values are
// held within 16 bits.
int16_t ReadPointSize(T_Text& text) {
  T_Text section;
  if (!ReadSection(text, kPointOpen, section)) return T_BitFontData::kDefaultPointSize;
  long value = 0;
  if (std::sscanf(section.GetChars(), "%ld", &value) != 1) return 0;
  return int16_t(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}
}  // namespace

T_BitFontData::T_BitFontData(int32_t id) : T_FontData(id, T_Text(), kBitmapKind) {
  m_image = std::make_unique<T_Sprite>(id, nullptr);
  PreventPurge();
  // The picture is kept for the data's whole life.
  m_image->Lock(0);
  T_Text index;
  ReadIndexText(id, index);
  XPixelMap* picture = GetPicture();
  if (m_glyphCount > 0 && picture) Scan(*picture, index);
  m_ascent = 0;
  int32_t below = 0;
  for (const T_BitGlyph& g : m_glyphs) {
    m_ascent = std::max(m_ascent, g.ascent);
    if (g.height > g.ascent) below = std::max(below, g.height - g.ascent);
  }
  // An ordinary glyph's height counts its baseline row, so below is its descent plus one. With
  // ascent 2 and a glyph of ascent 1 and height 4, below is 3 and the line height 2 + 3 + 1 = 6.
  m_lineHeight = int16_t(m_ascent + below + 1);
  m_ascentCopy = m_ascent;
  m_inkValues = m_image->GetData()->CollectPixelValues();
  AddToList();
}

T_BitFontData::~T_BitFontData() = default;

XPixelMap* T_BitFontData::GetPicture() const {
  return m_image->GetData()->GetPixelMap();
}

T_SpriteData* T_BitFontData::GetImage() const {
  return m_image->GetData();
}

void T_BitFontData::ReadIndexText(int32_t id, T_Text& index) {
  T_Text text;
  text.LoadTextResource(id, false);
  // The section literals hold bare carriage returns, so the line feeds must go before the search.
  text.RemoveChar('\n');
  if (ReadSection(text, kIndexOpen, index))
    m_glyphCount = int16_t(std::min<int32_t>(index.GetLength(), INT16_MAX));
  m_pointSize = ReadPointSize(text);
}

void T_BitFontData::Scan(XPixelMap& picture, const T_Text& index) {
  XLockGuard lock(picture);
  const XSize size = picture.GetSize();
  if (size.width < 1 || size.height < 1) return;
  // The signed cast turns an index above 127 negative, 200 into -56; casting back to uint8_t
  // restores it.
  m_lineColorIndex = int16_t(int8_t(*picture.GetPixelAddress(0, 0)));
  if (size.height > 1 && *picture.GetPixelAddress(0, 1) != 0)
    m_baselineMarker = *picture.GetPixelAddress(0, 1);
  std::vector<int32_t> rows;
  for (int32_t y = 2; y < size.height && int32_t(rows.size()) < kMaxGlyphRows; ++y) {
    const uint8_t v = *picture.GetPixelAddress(0, y);
    if (v == 0) continue;
    rows.push_back(y);
    m_glyphMarker = v;
  }
  const int32_t stride = picture.GetRowBytes();
  int32_t k = 0;
  for (int32_t y : rows) {
    const uint8_t* row = picture.GetPixelAddress(0, y);
    int32_t w = 0;
    bool inGlyph = false;
    // Cells beyond the index text's characters have no character: left out.
    for (int32_t x = 1; x < size.width && k < m_glyphCount; ++x) {
      const bool marker = row[x] == m_glyphMarker;
      if (!inGlyph) {
        if (marker) continue;
        inGlyph = true;
        w = 0;
      }
      if (!marker) {
        ++w;
        continue;
      }
      // A closed cell takes the next character; a character that occurs twice keeps its later
      // cell.
      const uint8_t ch = index.GetChar(k++);
      T_BitGlyph glyph;
      glyph.width = int16_t(w);
      glyph.present = 1;
      ScanColumn(picture, x - 1, y, glyph);
      glyph.left = int16_t(x - w);
      glyph.offset = (y - glyph.ascent) * stride + (x - w);
      glyph.top = int16_t(glyph.offset / stride);
      m_glyphs[ch] = glyph;
      inGlyph = false;
    }
  }
}

void T_BitFontData::ScanColumn(XPixelMap& picture, int32_t x, int32_t y, T_BitGlyph& glyph) {
  const int32_t height = picture.GetSize().height;
  auto at = [&](int32_t row) { return *picture.GetPixelAddress(x, row); };
  // Upward to the top marker, or to the picture's top edge without one.
  int32_t top = y;
  int32_t lastRaise = -1;
  while (top >= 0 && at(top) != m_glyphMarker) {
    // Overwritten on the way up, so the topmost marker pixel counts.
    if (m_baselineMarker != 0 && at(top) == m_baselineMarker) lastRaise = top;
    --top;
  }
  if (lastRaise >= 0) {
    // A raised glyph: only what stands above the marker pixel.
    glyph.ascent = int16_t(y - top - 1);
    glyph.height = int16_t(lastRaise - top - 1);
    glyph.descent = 0;
    return;
  }
  // up includes the baseline row, down does not. At y 3 in a picture 5 high without markers, top
  // ends at -1 and bottom at 5, so ascent is 3, descent 1 and height 4 + 1 = 5.
  const int32_t up = y - top;
  int32_t bottom = y + 1;
  while (bottom < height && at(bottom) != m_glyphMarker) ++bottom;
  const int32_t down = bottom - y - 1;
  glyph.ascent = int16_t(up - 1);
  glyph.descent = int16_t(down);
  glyph.height = int16_t(up + down);
  m_maxDescent = std::max<int16_t>(m_maxDescent, glyph.descent);
}

/*
 * Draws a fraction once into an offscreen picture when it is read, and afterwards only reports
 * that picture's size and copies it into the text. Read parses the groups, font ids and offsets,
 * then calls Layout, which measures the parts, paints them and sets the vertical offset. The two
 * shared fonts are file-wide state, filled on the first layout if nobody has set them, and each
 * layout draws with clones of them or with fonts made from ids.
 */
#include "toolkit/T_EmbedFraction.h"

#include <algorithm>
#include <optional>

#include "framework/graphics/XPixelMap.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_TextNumber.h"
#include "toolkit/T_TextTokenizer.h"

namespace {

std::unique_ptr<T_Font> g_bigFont;
std::unique_ptr<T_Font> g_smallFont;

// The caller owns the clone. Null comes back only when there is neither a font nor a default to
// copy.
T_Font* CloneOrDefault(const T_Font* font) {
  if (font) return font->Clone();
  T_LayerPane* pane = gCurrentPane.Get();
  const T_Font* fallback = pane ? pane->GetDefaultFont() : gDefaultFont;
  return fallback ? fallback->Clone() : nullptr;
}

// An id of 0 selects the shared font; any other id makes a bitmap font with no colour given.
std::unique_ptr<T_Font> PartFont(uint32_t id, const T_Font* shared) {
  if (id != 0) return std::make_unique<T_BitMapFont>(int32_t(id), std::nullopt, 0);
  return std::unique_ptr<T_Font>(shared ? shared->Clone() : nullptr);
}

// Empty text counts as blank, since the loop finds nothing to reject.
bool IsBlank(const T_Text& text) {
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if (text.GetChars()[i] != ' ') return false;
  return true;
}

void WriteGroup(const T_Text& text, T_Text& out) {
  out += '{';
  out += text;
  out += '}';
}

}  // namespace

void SetFractionFonts(const T_Font* big, const T_Font* small) {
  g_bigFont.reset(CloneOrDefault(big));
  g_smallFont.reset(CloneOrDefault(small));
  // Registered here so that fonts made on demand by Layout are released as well.
  T_LayerPane::AddTeardown(&ReleaseFractionFonts);
}

void ReleaseFractionFonts() {
  g_bigFont.reset();
  g_smallFont.reset();
}

void T_EmbedFraction::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedFraction); });
}

T_EmbedFraction::T_EmbedFraction() = default;

T_EmbedFraction::~T_EmbedFraction() = default;

void T_EmbedFraction::Read(T_Text& content, int32_t& pos) {
  T_EmbedObj::Read(content, pos);
  T_TextTokenizer tokenizer(&content);
  tokenizer.ReadGroup(pos, m_wholeText);
  tokenizer.ReadGroup(pos, m_numeratorText);
  tokenizer.ReadGroup(pos, m_denominatorText);
  // The numbers are blank-separated from the groups too.
  while (pos < content.GetLength() && content.GetChar(pos) == ' ') ++pos;
  int32_t id = 0;
  tokenizer.NextLong(pos, id, ' ', 1, true);
  m_wholeFontID = uint32_t(id);
  // Cleared so that a missing second id reads as 0 and not as the first one.
  id = 0;
  tokenizer.NextLong(pos, id, ' ', 1, true);
  m_smallFontID = uint32_t(id);
  tokenizer.NextShort(pos, m_dx, ' ', 1, true);
  tokenizer.NextShort(pos, m_dy, ' ', 1, true);
  Layout();
  // The offsets are added after Layout because it assigns m_yOffset afresh and would discard an
  // earlier dy.
  m_xOffset = int16_t(m_xOffset + m_dx);
  m_yOffset = int16_t(m_yOffset + m_dy);
}

void T_EmbedFraction::Write(T_Text& out) {
  T_EmbedObj::Write(out);
  WriteGroup(m_wholeText, out);
  WriteGroup(m_numeratorText, out);
  WriteGroup(m_denominatorText, out);
  T_TextNumber number;
  for (int32_t id : {int32_t(m_wholeFontID), int32_t(m_smallFontID)}) {
    out += ' ';
    number.SetLong(id);
    out += number;
  }
  for (int16_t d : {m_dx, m_dy}) {
    out += ' ';
    number.SetShort(d);
    out += number;
  }
}

void T_EmbedFraction::Layout() {
  if (!g_bigFont || !g_smallFont) SetFractionFonts(nullptr, nullptr);
  std::unique_ptr<T_Font> whole = PartFont(m_wholeFontID, g_bigFont.get());
  std::unique_ptr<T_Font> small = PartFont(m_smallFontID, g_smallFont.get());
  if (!whole || !small) return;
  T_FontMetrics w, n, d;
  if (IsBlank(m_wholeText)) {
    // A blank whole part borrows the height and ascent of a digit, so the fraction sits where it
    // would beside a number, but takes no width.
    T_Text zero("0");
    whole->MeasureText(zero, w, nullptr);
    w.width = 0;
  } else {
    whole->MeasureText(m_wholeText, w, nullptr);
  }
  small->MeasureText(m_numeratorText, n, nullptr);
  small->MeasureText(m_denominatorText, d, nullptr);
  const int32_t gap = w.width == 0 ? 0 : 1;
  const int32_t width = gap + std::max(n.width, d.width) + w.width;
  const int32_t height = std::max(w.height, n.height + d.height + 7);
  if (m_picture)
    m_picture->SetSize(XSize(width, height));
  else
    m_picture = std::make_unique<XPixelMap>(XSize(width, height));
  // A picture kept from an earlier layout may still hold ink.
  FillPixelRect(*m_picture, XRect(0, 0, width, height), 0, nullptr);
  // Puts the middle of the whole part's ascent near the bar. With ascent 8, descent 2 and height
  // 10 for all parts, the height is 27 and the bar is at 11; lift is 10 + 3 - 4 = 9, so the
  // baseline is 27 - 9 - 2 - 1 = 15.
  const int32_t lift = d.height + 3 - (w.ascent + 1) / 2;
  if (!IsBlank(m_wholeText))
    whole->DrawText(*m_picture, 0, height - lift - w.descent - 1, m_wholeText, nullptr, nullptr);
  // The middle of the column right of the whole part. For a whole width of 6 and a widest part of
  // 11, width is 18 and centre is 7 + 5 = 12, so that part starts at 7.
  const int32_t centre = w.width + gap + (width - gap - w.width) / 2;
  small->DrawText(*m_picture, centre - n.width / 2, n.ascent, m_numeratorText, nullptr, nullptr);
  const int32_t barY = n.ascent + 3;
  DrawPixelLine(*m_picture, XPoint(w.width + gap, barY), XPoint(width, barY),
                uint8_t(small->GetLineColorIndex()), true, nullptr);
  small->DrawText(*m_picture, centre - d.width / 2, height - d.descent - 1, m_denominatorText, nullptr,
                  nullptr);
  // The rows below the whole part's baseline: 9 + 2 = 11 in the example above, which puts that
  // baseline on the line's own.
  m_yOffset = int16_t(lift + w.descent);
}

void T_EmbedFraction::GetSize(XSize& size, T_Text&, T_Font*) {
  size = m_picture ? m_picture->GetSize() : XSize(0, 0);
}

void T_EmbedFraction::Draw(XPixelMap& map, T_Font*, XPoint position, XPoint, const XRect& clip, T_Text&,
                           int32_t&, int32_t) {
  if (!m_picture) return;
  const XSize size = m_picture->GetSize();
  m_picture->CopyTo(size, map, position, &clip, 1);
}

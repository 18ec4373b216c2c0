/*
 * Shows wrapped text in a rectangle, on a filled background when opaque. Setters that change the
 * text, style, size or margins mark the layout as stale, and the next method that needs the lines
 * rebuilds them. Layout cuts the text into lines kept as two parallel lists, start and length,
 * both byte positions in m_text. LayoutText finds each line end, BreakBefore chooses the word
 * break and FitEnd measures how much fits. Setters report damage before they change a field,
 * because the old area must be known to be erased.
 */
#include "framework/media/XTextAnimation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XFont.h"

namespace {

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || IsLineEnd(c);
}

}  // namespace

XTextAnimation::XTextAnimation(XPoint size, const XString& text, const XTextStyle& style,
                               XAnimationLayer* container)
    : XTextAnimation(size, text.c_str(), static_cast<int32_t>(text.length()), style, container) {}

XTextAnimation::XTextAnimation(XPoint size, const char* text, int32_t length, const XTextStyle& style,
                               XAnimationLayer* container)
    : XAnimation(container), m_style(style), m_size(size) {
  SetText(text, length);
}

XTextAnimation::~XTextAnimation() {
  Invalidate(false);
}

XRect XTextAnimation::GetBounds() {
  return XRect(GetPosition(), XSize(m_size.x, m_size.y));
}

XRect XTextAnimation::GetTextRect() {
  XRect r = GetBounds();
  // The margins are distances from the four sides, not a rectangle: bounds (10, 10, 110, 60) with
  // margins (5, 2, 5, 2) give (15, 12, 105, 58).
  if (m_margins == XRect()) return r;
  return XRect(r.left + m_margins.left, r.top + m_margins.top, r.right - m_margins.right,
               r.bottom - m_margins.bottom);
}

bool XTextAnimation::HitTest(XPoint p) {
  if (m_opaque) return GetBounds().Contains(p);
  LayoutIfNeeded();
  XRect r = GetTextRect();
  // Transparent text is hit just as far down as its lines reach. With top 10, line height 12 and 3
  // lines the bottom is 45, or the text rectangle's own bottom if that is higher up. The sum is
  // made in 64 bits so that many lines cannot overflow it.
  const int64_t linesBottom = int64_t(r.top) + int64_t(m_style.GetFont().GetHeight()) * GetLineCount() - 1;
  r.bottom = static_cast<int32_t>(std::min<int64_t>(r.bottom, linesBottom));
  return r.Contains(p);
}

void XTextAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  const XRect bounds = GetBounds();
  const XRect textRect = GetTextRect();
  CRegion saved;
  drawer.SaveClip(saved);
  drawer.ClipToRect(clip);
  drawer.ClipToRect(bounds);
  DrawBackground(drawer, bounds);
  if (!m_text.empty()) {
    // Narrowed after the background is painted, so the fill covers the whole bounds and the
    // margins cut the text alone.
    drawer.ClipToRect(textRect);
    DrawText(drawer, textRect);
  }
  drawer.RestoreClip(saved);
}

void XTextAnimation::DrawBackground(XDrawer& drawer, const XRect& r) {
  if (m_opaque) drawer.FillRect(r, m_backColor);
}

void XTextAnimation::DrawText(XDrawer& drawer, const XRect& textRect) {
  LayoutIfNeeded();
  const int32_t lineHeight = m_style.GetFont().GetHeight();
  XRect line(textRect.left, textRect.top, textRect.right, textRect.top + lineHeight);
  char buffer[kLineBufferSize];
  for (size_t i = 0; i < m_lineStarts.size(); ++i) {
    // Lines outside the clip are not drawn, but the rectangle still moves on below, so later lines
    // keep their places.
    if (drawer.IsRectVisible(line)) {
      // Kept within the buffer whatever the width.
      const size_t n = std::min<size_t>(size_t(m_lineLengths[i]), kLineBufferSize - 1);
      // Lines are slices of m_text without a terminator, so each is copied and closed with a zero
      // before drawing.
      std::memcpy(buffer, m_text.data() + m_lineStarts[i], n);
      buffer[n] = '\0';
      drawer.DrawText(buffer, line, m_style);
    }
    line.top += lineHeight;
    line.bottom += lineHeight;
  }
}

void XTextAnimation::SetBackColor(const XColor& color) {
  if (color == m_backColor) return;
  // A transparent text shows no background, so a new colour needs no repaint.
  if (m_opaque) Invalidate(true);
  m_backColor = color;
}

void XTextAnimation::SetTransparent(bool transparent) {
  const bool opaque = !transparent;
  if (opaque == m_opaque) return;
  // Turning transparent passes false, to erase the fill that was there; turning opaque passes
  // true, to draw over the area.
  Invalidate(opaque);
  m_opaque = opaque;
}

void XTextAnimation::SetTextRect(const XRect& margins) {
  if (margins == m_margins) return;
  Invalidate(m_opaque);
  m_margins = margins;
  m_needsLayout = true;
}

void XTextAnimation::SetText(const XString& text) {
  SetText(text.c_str(), static_cast<int32_t>(text.length()));
}

void XTextAnimation::SetText(const char* text, int32_t length) {
  // Null, zero and negative lengths all mean no text.
  if (!text || length <= 0) {
    if (m_text.empty()) return;
    Invalidate(false);
    m_text.clear();
    m_needsLayout = true;
    return;
  }
  // The same bytes again cause neither damage nor a new layout.
  if (size_t(length) == m_text.size() && std::memcmp(text, m_text.data(), m_text.size()) == 0) return;
  Invalidate(false);
  m_text.assign(text, text + length);
  m_needsLayout = true;
}

void XTextAnimation::SetStyle(const XTextStyle& style) {
  if (style == m_style) return;
  Invalidate(false);
  m_style = style;
  m_needsLayout = true;
}

void XTextAnimation::SetBounds(const XRect& r) {
  const XPoint position(r.left, r.top);
  const XPoint size(r.Width(), r.Height());
  if (position == GetPosition() && size == m_size) return;
  // The first call erases the old area and the last one draws the new, so the position and size
  // must change between the two.
  Invalidate(false);
  PositionRef() = position;
  m_size = size;
  m_needsLayout = true;
  Invalidate(true);
}

void XTextAnimation::SetSize(XPoint size) {
  if (size == m_size) return;
  const XPoint p = GetPosition();
  SetBounds(XRect(p.x, p.y, p.x + size.x, p.y + size.y));
}

int32_t XTextAnimation::GetLineCount() {
  LayoutIfNeeded();
  return static_cast<int32_t>(m_lineStarts.size());
}

int32_t XTextAnimation::GetLineStart(int32_t line) {
  LayoutIfNeeded();
  return line >= 0 && size_t(line) < m_lineStarts.size() ? m_lineStarts[size_t(line)] : 0;
}

int32_t XTextAnimation::GetLineLength(int32_t line) {
  LayoutIfNeeded();
  return line >= 0 && size_t(line) < m_lineLengths.size() ? m_lineLengths[size_t(line)] : 0;
}

void XTextAnimation::LayoutIfNeeded() {
  if (m_needsLayout) LayoutText();
}

// Measures the bytes from 'from' up to but not including 'to'; both must lie within the text.
int32_t XTextAnimation::WidthOf(int32_t from, int32_t to) const {
  if (to <= from) return 0;
  return TextExtent(m_style.GetFont(), m_text.data() + from, to - from).width;
}

bool XTextAnimation::IsSpaceAt(int32_t pos) const {
  // The cast matters: isspace is undefined for negative values, which bytes above 127 are where
  // char is signed. The position is not checked here.
  return std::isspace(static_cast<unsigned char>(m_text[size_t(pos)])) != 0;
}

int32_t XTextAnimation::FitEnd(int32_t start, int32_t width, int32_t limit) const {
  if (start >= limit) return limit;
  // The last end m in [start, limit] whose bytes [start, m) fit: galloping
  // first, so a line costs its own length, not the rest of the text.
  int32_t low = start;
  int32_t high = limit;
  // The step doubles until a probe is too wide or reaches the limit. With 10 units a byte and
  // width 65, offsets 1, 2 and 4 fit and 8 does not, which leaves 4 to 7 to search.
  for (int64_t step = 1;; step *= 2) {
    const int32_t probe = static_cast<int32_t>(std::min<int64_t>(start + step, limit));
    if (WidthOf(start, probe) > width) {
      high = probe - 1;
      break;
    }
    low = probe;
    if (probe == limit) return limit;
  }
  while (low < high) {
    // Rounded up, so that low moves on when the two are one apart; rounded down, the loop would
    // never end. From 4 to 7 it tries 6, which fits, then 7, which does not, and ends at 6.
    const int32_t middle = low + (high - low + 1) / 2;
    if (WidthOf(start, middle) > width)
      high = middle - 1;
    else
      low = middle;
  }
  while (low > start && WidthOf(start, low) > width) --low;
  return low;
}

// Returns where the next line starts, between s + 1 and limit. White space at the break stays with
// this line, and LayoutText trims it from the drawn length.
int32_t XTextAnimation::BreakBefore(int32_t s, int32_t width, int32_t limit) {
  int32_t e = FitEnd(s, width, limit);
  if (e >= limit) return limit;
  // The word bounds at e, looked at only back to s and forward over white
  // space: a word as long as the text costs its length once, not per line.
  if (IsSpaceAt(e)) {
    // In "ab cd" with room for "ab", e is 2, the space, and moves to 3, so the next line starts
    // with "cd".
    if (s < e) {
      while (IsSpaceAt(e))
        if (++e >= limit) return limit;  // only white space is left
    }
  } else {
    // The width ended inside or right before a word, so go back to its start. In "ab cd" with room
    // for "ab c", e is 4 and ws stops at 3.
    int32_t ws = e;
    while (ws > s && !IsSpaceAt(ws - 1)) --ws;
    // A first word wider than the line is cut where the width ends.
    if (s < ws) e = ws;
  }
  // Every line takes at least one byte, even where none fits the width.
  return std::max(e, s + 1);
}

void XTextAnimation::LayoutText() {
  m_needsLayout = false;
  m_lineStarts.clear();
  m_lineLengths.clear();
  const int32_t length = GetTextLength();
  // The last byte takes part too, so a single byte after a break is shown.
  // The first line end at or after s; found again only once s passes it,
  // so a text without line ends is searched once, not once per line.
  int32_t lineEnd = -1;
  // Ends because each line takes at least one byte. Text beyond kMaxLines lines gets no entry and
  // is not shown.
  for (int32_t s = 0; s < length && int32_t(m_lineStarts.size()) < kMaxLines;) {
    if (lineEnd < s) {
      lineEnd = s;
      while (lineEnd < length && !IsLineEnd(m_text[size_t(lineEnd)])) ++lineEnd;
    }
    // No line runs past its first line end, so nothing beyond is measured.
    const int32_t limit = std::min(lineEnd + 1, length);
    const int32_t e = BreakBefore(s, m_size.x, limit);
    int32_t t = e;
    while (t > s && IsTrimmed(m_text[size_t(t - 1)])) --t;
    m_lineStarts.push_back(s);
    m_lineLengths.push_back(t - s);
    s = e;
  }
  m_lineStarts.shrink_to_fit();
  m_lineLengths.shrink_to_fit();
}

int32_t XTextAnimation::CharIndexAtWidth(int32_t start, int32_t width) {
  const int32_t length = GetTextLength();
  // A start outside the text is brought to its nearest end: -3 gives 0, and one past the end gives
  // the length.
  if (start < 0 || start >= length) return std::clamp(start, 0, length);
  return FitEnd(start, width, length);
}

int32_t XTextAnimation::CharIndexAtPoint(XPoint p) {
  LayoutIfNeeded();
  if (m_text.empty()) return 0;
  // The point is measured from the animation's own top-left corner, unlike the one for HitTest.
  // Outside the width or the lines the answer is -1.
  if (p.x < 0 || p.x > m_size.x) return -1;
  const int32_t lineHeight = m_style.GetFont().GetHeight();
  if (lineHeight <= 0 || p.y < 0) return -1;
  const int32_t line = p.y / lineHeight;
  if (line >= GetLineCount()) return -1;
  return CharIndexAtWidth(m_lineStarts[size_t(line)], p.x);
}

void XTextAnimation::GetWordBounds(int32_t pos, int32_t& start, int32_t& end) {
  const int32_t length = GetTextLength();
  // On white space or outside the text the bounds are empty, start equal to end, which
  // WordStartBefore relies on.
  if (pos < 0 || pos >= length || IsSpaceAt(pos)) {
    start = end = pos;
    return;
  }
  start = pos;
  while (start > 0 && !IsSpaceAt(start - 1)) --start;
  end = pos;
  while (end + 1 < length && !IsSpaceAt(end + 1)) ++end;
  // The end takes in the one byte after the word, if there is one. In "ab cd" position 0 gives 0
  // to 3, and position 3 gives 3 to 5.
  end = std::min(end + 2, length);
}

int32_t XTextAnimation::WordStartBefore(int32_t pos) {
  int32_t j = std::min(pos, GetTextLength() - 1);
  int32_t start = std::max(j, 0);
  // Steps back over white space until a word is found: in "ab cd" position 2 leads to 1 and so to
  // start 0. If there is no word at or before the position, or no text, the result is 0.
  for (; j >= 0; --j) {
    int32_t end = 0;
    GetWordBounds(j, start, end);
    if (start != end) break;
  }
  return start;
}

// Scrolling by whole lines, hit tests on characters and words, and the fit
// test of the text box.
#include <algorithm>

#include "toolkit/T_TextBox.h"

namespace {
// Taking the maximum last means low wins when high is below it, so an empty range gives low, where
// std::clamp would be undefined.
int32_t Clamp(int32_t v, int32_t low, int32_t high) {
  return std::max(low, std::min(v, high));
}
}  // namespace

bool T_TextBox::IsLineVisible(int32_t k) {
  if (k < 0 || k >= GetLineCount()) return false;
  return IsShownLineVisible(m_lines[size_t(k)]->shownBounds);
}

// A line counts as visible when its whole height is inside the window. One taller than the window
// could never pass that, so for it any overlap is enough.
bool T_TextBox::IsShownLineVisible(const XRect& b) {
  XRect window = GetBounds();
  window.MoveTo(XPoint(m_margins.left, m_margins.top));
  if (b.top >= window.top && b.bottom <= window.bottom) return true;
  const bool taller = b.Height() > window.Height();
  return taller && b.left < window.right && b.right > window.left && b.top < window.bottom &&
         b.bottom > window.top;
}

// Answers for a top line that is not set: the shift is worked out from the unscrolled bounds, and
// neither m_topLine nor the shown bounds change.
bool T_TextBox::IsLineVisibleAt(int32_t k, int32_t topLine) {
  if (k < 0 || k >= GetLineCount()) return false;
  const Placement p = PlacementFor(topLine);
  return IsShownLineVisible(m_lines[size_t(k)]->bounds + XPoint(0, ShiftFor(p, k)));
}

// Gives -1 both for no lines and when the lines from the top one to the end all show; callers read
// it as nothing further down.
int32_t T_TextBox::LastVisibleLine() {
  const int32_t n = GetLineCount();
  if (n == 0) return -1;
  if (n == 1) return 0;
  int32_t k = m_topLine;
  if (!IsLineVisible(k)) return m_topLine;
  while (k < n && IsLineVisible(k)) ++k;
  return k == n ? -1 : k - 1;
}

// Tells how many of n steps down make sense: 0 if the last line is already inside, else the fewest
// that bring it inside, or n if even n steps do not.
int32_t T_TextBox::ScrollAheadLimit(int32_t n) {
  if (n == 0 || m_lines.empty()) return 0;
  XRect bounds = GetBounds();
  bounds.MoveTo(XPoint(0, 0));
  const T_LayoutLine& last = *m_lines.back();
  if (bounds.Contains(last.shownBounds)) return 0;
  if (n == 1) return 1;
  // Each try places the last line as the positioning pass would for that
  // top line, without running the pass over every line.
  const int32_t lastIndex = GetLineCount() - 1;
  auto lastInsideAt = [&](int32_t top) {
    const Placement p = PlacementFor(top);
    return bounds.Contains(last.bounds + XPoint(0, ShiftFor(p, lastIndex)));
  };
  int32_t answer = n;
  // Counts down while the last line stays inside. With six lines of 16 in a height of 40 and n =
  // 5, tops 5 and 4 pass and 3 fails, so the answer is 4.
  for (int32_t k = n; k > 0; --k) {
    if (!lastInsideAt(m_topLine + k)) break;
    answer = k;
  }
  DrawLines(false, nullptr, false);
  return answer;
}

bool T_TextBox::SetTopLine(int32_t line, bool redraw) {
  const int32_t n = GetLineCount();
  if (n == 0) return false;
  int32_t k = Clamp(line, 0, n - 1);
  if (k > m_topLine) {
    const int32_t limit = ScrollAheadLimit(k - m_topLine);
    if (limit == 0) return false;
    k = std::min(m_topLine + limit, n - 1);
  }
  if (k == m_topLine) return false;
  m_topLine = k;
  // Without redraw only the index changes here; the lines' shown bounds are not brought up to date
  // by this call.
  if (!redraw) return true;
  DrawBackground(&m_textArea, true);
  DrawObjectsAndLines(kAllObjects, true, &m_textArea);
  Invalidate(false);
  return true;
}

bool T_TextBox::ScrollBy(int32_t delta, bool redraw) {
  const int32_t n = GetLineCount();
  if (n == 0) return false;
  // The sum is made in 64 bits so that a huge delta cannot overflow before it is cut to the valid
  // lines.
  return SetTopLine(int32_t(std::clamp<int64_t>(int64_t(m_topLine) + delta, 0, n - 1)), redraw);
}

bool T_TextBox::ShowLine(int32_t line) {
  const int32_t n = GetLineCount();
  if (n == 0) return false;
  const int32_t k = Clamp(line, 0, n - 1);
  if (IsLineVisible(k)) return true;
  const int32_t last = LastVisibleLine();
  // Below the window, scroll by the distance from the last shown line. With last at -1 everything
  // further down shows, so the line must be above and the distance runs from the top line.
  if (k > last && last != -1) return ScrollBy(k - last, true);
  return ScrollBy(k - m_topLine, true);
}

void T_TextBox::PageUp() {
  const int32_t t = m_topLine;
  // Scrolls one line at a time with redraw, since IsLineVisible reads the shown bounds and the
  // loop ends when the old top line has left.
  while (IsLineVisible(t) && m_topLine != 0)
    if (!ScrollBy(-1, true)) return;
}

void T_TextBox::PageDown() {
  // If this is -1, IsLineVisible is false at once and nothing scrolls, which covers an empty box
  // and one already at its end.
  const int32_t v = LastVisibleLine();
  while (IsLineVisible(v))
    if (!ScrollBy(1, true)) return;
}

bool T_TextBox::ScrollToTop() {
  return SetTopLine(0, true);
}

bool T_TextBox::ScrollToEnd() {
  return SetTopLine(GetLineCount() - 1, true);
}

int32_t T_TextBox::CharIndexAt(XPoint p, bool& onText) {
  m_lastHitLine = 1;
  onText = false;
  for (auto& line : m_lines) {
    const XRect& b = line->shownBounds;
    T_Font& font = line->startFont ? *line->startFont : *m_font;
    if (b.Contains(p)) {
      int32_t x = p.x - b.left;
      onText = true;
      return line->start + font.FindCharAtX(m_text, line->start, line->length, x, line->tabEntries.get());
    }
    // The lines are tried from top to bottom, so the first one whose bottom is not above the point
    // takes it, also for points beside it or in the gap above it.
    if (p.y <= b.bottom) {
      int32_t x = Clamp(p.x, b.left, b.right) - b.left;
      return line->start + font.FindCharAtX(m_text, line->start, line->length, x, line->tabEntries.get());
    }
  }
  if (m_lines.empty()) return 0;
  m_lastHitLine = GetLineCount();
  return m_text.GetLength();
}

bool T_TextBox::FindWordEdge(int32_t position, int32_t& index, int32_t direction) {
  const int32_t length = m_text.GetLength();
  if (position < 0 || position > length) return false;
  // The end of the text ends a word like a break character.
  auto breakAt = [&](int32_t i) { return i >= length || IsWordBreak(m_text.GetChar(i)); };
  // A position on a break belongs to the word that ends just before it. Between two breaks there
  // is no word, and index becomes -1.
  if (breakAt(position) && position > 0) {
    if (breakAt(position - 1)) {
      index = -1;
      return false;
    }
    --position;
  }
  // Direction 1 walks back to the word's first character, otherwise forward to its last. In "a
  // face." from 5, it stops on the blank at 1 and steps back to 2, or on the dot at 6 and back to
  // 5.
  const int32_t step = direction == 1 ? -1 : 1;
  while (position >= 0 && position < length && !breakAt(position)) position += step;
  if (position >= 0 && position < length)
    position -= step;
  else if (position >= length)
    position = length - 1;
  index = Clamp(position, 0, length - 1);
  return true;
}

bool T_TextBox::GetWordBounds(int32_t position, int32_t& start, int32_t& count) {
  count = 0;
  if (m_text.GetLength() == 0) return false;
  int32_t first = 0, last = 0;
  if (!FindWordEdge(position, first, 1) || !FindWordEdge(position, last, 2)) return false;
  start = first;
  count = last - first + 1;
  return true;
}

// Lays the text out in the box itself, measures the union of its lines, then restores text, owner
// and top line.
bool T_TextBox::FitsText(const T_Text& text) {
  T_Text saved(m_text);
  // The passes cut the top line to the tested text's lines.
  const int32_t savedTop = m_topLine;
  m_text = text;
  m_text.SetOwner(this);
  LayoutLines(int16_t(m_textArea.Height()), int16_t(m_textArea.Width()));
  DrawLines(false, nullptr, false);
  bool any = false;
  XRect all;
  for (auto& line : m_lines) {
    const XRect& b = line->shownBounds;
    all = any ? XRect(std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
                      std::max(all.bottom, b.bottom))
              : b;
    any = true;
  }
  m_text = saved;
  m_text.SetOwner(this);
  // Put back before the last DrawLines, so that the lines are placed for the old scroll position.
  m_topLine = savedTop;
  // The line records must index the box's own text again.
  LayoutLines(int16_t(m_textArea.Height()), int16_t(m_textArea.Width()));
  DrawLines(false, nullptr, false);
  return all.Width() <= m_textArea.Width() && all.Height() <= m_textArea.Height();
}

/*
 * Moves a running x through tabs and records each tab's advance in a list of entries. NextTab
 * picks the stop; a left tab is settled at once, while an aligned one opens a segment whose text
 * is fed through AddChar until EndTab, or until the text fills the room before the stop. The last
 * entry is the one still being adjusted.
 */
#include "toolkit/T_TabLayout.h"

T_TabLayout::T_TabLayout(int16_t defaultInterval, int32_t margin)
    : m_defaultInterval(defaultInterval), m_margin(margin) {}

void T_TabLayout::NextTab(const XArray<T_TabStop>& stops, int32_t& x, int32_t& index) {
  // The index moves past each stop looked at, so the next tab goes on from there; a negative index
  // skips the stops altogether.
  while (index >= 0 && index < stops.GetCount()) {
    const T_TabStop& stop = stops[index++];
    // Stops are measured from an origin m_margin before that of x; one exactly at x is taken, with
    // an advance of 0.
    if (stop.position >= m_margin + x) {
      BeginTab(stop, x);
      return;
    }
  }
  BeginTab(T_TabStop(), x);
}

void T_TabLayout::BeginTab(const T_TabStop& stop, int32_t& x) {
  m_stop = stop;
  // A new tab ends the aligned segment before it; only an aligned stop
  // starts another.
  m_pending = 0;
  T_TabEntry entry{0, stop.alignment, stop.fill};
  if (stop.alignment == kLeft && stop.position < 0) {
    // A zero interval would divide by zero: such a tab does not move.
    const int32_t next = m_defaultInterval > 0 ? m_defaultInterval * (x / m_defaultInterval + 1) : x;
    // With an interval of 36 and x at 50, next is 36 * (1 + 1) = 72 and the advance 22; from
    // exactly 72 the tab goes on to 108.
    entry.advance = int16_t(next - x);
    x = next;
  } else if (stop.alignment == kLeft) {
    m_stop.position = int16_t(stop.position - m_margin);
    entry.advance = int16_t(stop.position - m_margin - x);
    x += entry.advance;
  } else {
    m_stop.position = int16_t(stop.position - m_margin);
    // Provisional: SetLastAdvance replaces it once the segment's text is known.
    entry.advance = m_stop.position;
    StartAligned(x);
    x = Room();
  }
  if (!m_entries) {
    m_entries = std::make_unique<T_TabEntries>();
    m_entries->SetGrowBy(4);
  }
  m_entries->Add(entry);
}

void T_TabLayout::StartAligned(int32_t x) {
  m_leftWidth = 0;
  m_leftPart = 0;
  m_rightWidth = 0;
  m_savedLeftWidth = 0;
  m_savedLeftPart = 0;
  m_startX = x;
  m_savedX = x;
  m_onSeen = 0;
  m_pending = 1;
}

// The gap left before the segment's text: a stop at 100, a start at 10 and a left part of 30 leave
// 60.
int16_t T_TabLayout::Room() const {
  return int16_t(m_stop.position - m_leftPart - m_startX);
}

void T_TabLayout::AddChar(int16_t width, int32_t& x, uint8_t ch) {
  m_savedLeftWidth = m_leftWidth;
  m_savedLeftPart = m_leftPart;
  m_savedX = x;
  if (m_stop.alignment == kOn) {
    // For this alignment the stop's fill holds the character to align on; only its first
    // occurrence counts, and it is split across the stop, a width of 7 as 3 left and 4 right.
    if (!m_onSeen && ch == m_stop.fill) {
      m_onSeen = 1;
      m_leftWidth = int16_t(m_leftWidth + (width >> 1));
      m_rightWidth = int16_t(m_rightWidth + (width - (width >> 1)));
    } else if (m_onSeen) {
      m_rightWidth = int16_t(m_rightWidth + width);
    } else {
      m_leftWidth = int16_t(m_leftWidth + width);
    }
    m_leftPart = m_leftWidth;
  } else if (m_stop.alignment == kCenter) {
    const int32_t total = m_leftWidth + width;
    m_leftWidth = int16_t(total);
    // A total of 15 puts 7 before the stop and 8 after it, so x ends 8 past the stop.
    m_leftPart = total >> 1;
    m_rightWidth = int16_t(total - (total >> 1));
  } else {
    m_rightWidth = 0;
    m_leftWidth = int16_t(m_leftWidth + width);
    m_leftPart = m_leftWidth;
  }
  if (Room() > 0) {
    x = m_stop.position + m_rightWidth;
    return;
  }
  // The segment reached the tab position: the rest flows as plain text.
  m_leftPart = m_stop.position - m_startX;
  // The left part now takes up the whole gap, so Room() is 0 and the tab itself gets no width.
  SetLastAdvance(Room());
  x = m_startX + m_leftWidth;
  m_pending = 0;
  m_rightWidth = 0;
}

void T_TabLayout::UndoChar(int32_t& x) {
  m_leftWidth = m_savedLeftWidth;
  m_leftPart = m_savedLeftPart;
  x = m_savedX;
}

void T_TabLayout::EndTab(int32_t& x, bool final) {
  SetLastAdvance(Room());
  if (final && m_stop.alignment != kLeft) x = m_stop.position + m_rightWidth;
}

void T_TabLayout::SetLastAdvance(int16_t advance) {
  if (m_entries && !m_entries->IsEmpty()) (*m_entries)[m_entries->GetCount() - 1].advance = advance;
}

/*
 * Keeps the caret and the selected range of an editable box, and paints the highlight into the
 * box's sprite. During a drag the tracker hands each event to TrackTo, which moves the extent,
 * scrolls if asked and has Highlight work out the range and paint it. The caret and the extent are
 * the two ends as set by the user; start and end are the same range put in order and perhaps
 * widened to words or lines. m_highlight remembers the area last painted, empty when none is, and
 * is what a later clear or repaint works from.
 */
#include "toolkit/T_TextSelection.h"

#include <algorithm>

#include "framework/core/XLockable.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/layerpane/XLayerPane.h"
#include "toolkit/T_EditableBox.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_SpriteData.h"

namespace {
// An empty operand is left out rather than merged, so a cleared m_highlight adds nothing to the
// area being redrawn.
XRect Union(const XRect& a, const XRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return XRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

XBasicPane* PaneOf(T_EditableBox* box) {
  return GetLayerPane(box->GetContainer());
}
}  // namespace

bool T_TextSelection::HasSelection() {
  const int32_t length = m_box->GetText().GetLength();
  if (length < m_start || length < m_end) {
    m_caret = 0;
    Collapse();
    // The caret is drawn where typing now goes.
    m_box->PlaceCaret(false);
  }
  return m_start != m_end;
}

void T_TextSelection::Collapse() {
  m_start = m_end = m_caret;
  m_highlight = XRect();
}

// An end before the start gives an empty selection: Select(5, 2, 1) in a long enough text leaves
// both ends at 5.
void T_TextSelection::Select(int32_t start, int32_t end, int32_t mode) {
  start = std::clamp(start, 0, m_box->GetText().GetLength());
  end = std::max(end, start);
  // Must come before the new ends are stored, because ClearHighlight(false) collapses start and
  // end onto the caret.
  if (!m_highlight.IsEmpty()) ClearHighlight(false);
  m_start = m_caret = start;
  m_end = m_extent = end;
  if (m_start != m_end) Highlight(mode);
  NotifyChanged();
}

void T_TextSelection::NotifyChanged() {
  if (HasSelection())
    m_box->HideCaret();
  else
    m_box->ShowCaret();
}

// The caret takes the start before the text shrinks, since Collapse copies it into both ends and
// SetCaret then needs an index that still exists.
void T_TextSelection::DeleteSelection(bool updatePane) {
  m_caret = m_start;
  m_box->GetText().Delete(m_start, m_end - m_start);
  Collapse();
  m_box->SetCaret(m_caret);
  m_box->Recompose(0, updatePane);
  m_box->ShowCaret();
}

void T_TextSelection::Repaint(const XRect& area) {
  if (area.IsEmpty()) return;
  m_box->DrawBackground(&area, true);
  m_box->DrawObjectsAndLines(T_TextBox::kAllObjects, true, &area);
  if (XAnimationLayer* layer = m_box->GetContainer()) {
    XRect shown = area;
    // The area is in box coordinates, while the layer wants its damage shifted by the frame's
    // corner.
    shown.Offset(m_box->GetFrame().TopLeft());
    layer->AddContentDamage(shown);
  }
}

void T_TextSelection::ClearHighlight(bool keep) {
  if (!m_highlight.IsEmpty()) {
    XLockGuard lock(m_box->GetSprite());
    // Copied first, because the member is emptied before the old area is redrawn.
    const XRect area = m_highlight;
    m_highlight = XRect();
    Repaint(area);
  }
  if (!keep) Collapse();
}

void T_TextSelection::RepaintHighlight() {
  if (m_highlight.IsEmpty()) return;
  // Highlighting by characters from the ends as they stand, which words
  // or lines may have widened: the moving end is kept.
  const int32_t caret = m_caret, extent = m_extent;
  m_caret = m_start;
  m_extent = m_end;
  Highlight(1);
  m_caret = caret;
  m_extent = extent;
}

void T_TextSelection::Highlight(int32_t mode) {
  T_EditableBox& box = *m_box;
  T_Text& text = box.GetText();
  int32_t start = std::min(m_caret, m_extent);
  int32_t end = std::max(m_caret, m_extent);
  int32_t first = 0, count = 0, line = 0, column = 0;
  if (mode == 2) {
    if (box.GetWordBounds(start, first, count)) start = first;
    if (box.GetWordBounds(end, first, count)) end = std::max(end, first + count);
  } else if (mode == 3) {
    if (const T_LayoutLine* l = box.FindLineHolding(start, line, column)) start = l->start;
    if (const T_LayoutLine* l = box.FindLineHolding(end, line, column)) end = l->start + l->length;
  }
  m_start = start;
  m_end = end;
  int32_t a = -1, b = -1;
  for (int32_t k = 0; k < box.GetLineCount(); ++k) {
    const T_LayoutLine& l = box.GetLine(k);
    if (a < 0 && l.start <= start && start < l.start + l.length) a = k;
    if (b < 0 && l.start <= end && end <= l.start + l.length) b = k;
  }
  // The range is already stored at this point; without a line for both ends just the painting is
  // skipped.
  if (a < 0 || b < 0 || b < a) return;
  const T_LayoutLine& lineA = box.GetLine(a);
  const T_LayoutLine& lineB = box.GetLine(b);
  T_Font& fontA = lineA.startFont ? *lineA.startFont : *box.GetFont();
  T_Font& fontB = lineB.startFont ? *lineB.startFont : *box.GetFont();
  int32_t xs = fontA.GetRunWidth(text, lineA.start, start - lineA.start, lineA.tabEntries.get());
  if (fontA.GetCharSpacing() != 0 && start < text.GetLength()) xs += fontA.GetCharSpacing() - 1;
  int32_t xe = fontB.GetRunWidth(text, lineB.start, end - lineB.start, lineB.tabEntries.get());
  if (xe != 0) xe += 1;

  XRect area;
  if (a == b) {
    const XRect& sb = lineA.shownBounds;
    area = XRect(sb.left + xs, sb.top, sb.left + std::max(xe, xs), sb.bottom);
    if (area.Width() < 1) area.right = area.left + 1;
  } else {
    // Over several lines the area is the full bounds of each line, wider than the fill of the
    // first and last line may be.
    for (int32_t k = a; k <= b; ++k) area = Union(area, box.GetLine(k).shownBounds);
  }
  XLockGuard lock(box.GetSprite());
  XPixelMap* map = box.GetSpriteData()->GetPixelMap();
  // Takes in the old highlight too, so that characters a shrinking drag has left get their plain
  // background back.
  const XRect both = Union(area, m_highlight);
  box.DrawBackground(&both, true);
  m_highlight = area;
  if (map) {
    for (int32_t k = a; k <= b; ++k) {
      XRect fill = box.GetLine(k).shownBounds;
      // Both offsets count from the line's own left edge, which must be kept because fill.left may
      // move before the right side is set.
      const int32_t left = fill.left;
      if (k == a) fill.left = left + xs;
      if (k == b) fill.right = left + xe;
      if (fill.Width() < 1) fill.right = fill.left + 1;
      FillPixelRect(*map, fill, uint8_t(m_highlightColor), nullptr);
    }
  }
  // Comes after the fill, which would otherwise cover the text.
  box.DrawObjectsAndLines(T_TextBox::kAllObjects, true, &both);
  if (XAnimationLayer* layer = box.GetContainer()) {
    XRect shown = both;
    shown.Offset(box.GetFrame().TopLeft());
    layer->AddContentDamage(shown);
  }
}

void T_TextSelection::ScrollToward(int32_t index) {
  int32_t line = 0, column = 0;
  m_box->FindLineHolding(index, line, column);
  if (m_box->IsLineVisible(line)) return;
  const int32_t last = m_box->LastVisibleLine();
  const bool allVisible = m_box->GetTopLine() == 0 && last == m_box->GetLineCount() - 1;
  const int32_t direction = (line <= last || allVisible) ? -1 : 1;
  if (!m_box->ScrollBy(direction, true)) m_box->Recompose(0, false);
}

void T_TextSelection::TrackTo(const XEvent& event, int32_t mode) {
  if (m_box->GetText().IsEmpty()) return;
  const XPoint p = event.GetWhere() - m_box->GetFrame().TopLeft();
  const XRect& area = m_box->GetTextArea();
  const bool inArea = p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom;
  bool onText = false;
  const int32_t c = m_box->CharIndexAt(p, onText);
  // Inside the text area an unchanged index needs no work. Outside it the same index still goes
  // on, so that scrolling can continue towards it.
  if (c == m_extent && inArea) return;
  m_extent = c;
  if (m_box->IsAutoScroll()) ScrollToward(c);
  // With the moving end back on the caret, character mode clears the highlight, while the other
  // modes leave the last one standing.
  if (m_extent != m_caret)
    Highlight(mode);
  else if (mode == 1)
    ClearHighlight(false);
  m_box->UpdatePane();
}

// The click count serves as the highlight mode, so two clicks drag by words and three by lines. A
// single click drops the old selection first.
T_TextSelectionTracker::T_TextSelectionTracker(T_EditableBox* box, const XEvent& event)
    : XTracker(PaneOf(box), true),
      m_selection(&box->GetSelection()),
      m_box(box),
      m_downPoint(event.GetWhere() - box->GetRect().TopLeft()),
      m_clickCount(int16_t(event.GetClickCount())) {
  if (m_clickCount == 1) m_selection->ClearHighlight(false);
}

void T_TextSelectionTracker::OnBegin(const XEvent& e) {
  OnTrack(e);
}

void T_TextSelectionTracker::OnTrack(const XEvent& e) {
  // The selection pointer came from the box, so the box has to be checked before the pointer is
  // used.
  if (!m_box.Get()) return;
  m_selection->TrackTo(e, m_clickCount);
  m_selection->NotifyChanged();
}

void T_TextSelectionTracker::OnEnd(const XEvent&) {
  if (m_box.Get()) m_selection->NotifyChanged();
}

/*
 * Keeps an array of text rows, each with its own selected flag, and shows the slice that starts at
 * m_top. Flags of existing rows change in SetFlags and SetSelected, which end by sending the owner
 * a notice; the owner may delete the list on it, so code that goes on afterwards tests an XSafePtr
 * or uses only locals. Initialize has to run before the scroll bar can move the rows, as it makes
 * the bar when needed and listens to it. A press on a row starts a ZListBoxTracker, which turns
 * pointer positions into rows with ItemAt and hands them back through ApplyClickRule and
 * ExtendSelection.
 */
#include "framework/panes/XListBox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/appbase/XEvent.h"
#include "framework/core/XClock.h"
#include "framework/core/XCursor.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XScreenMetrics.h"
#include "framework/panes/XWinScrollBar.h"
#include "platform/Messages.h"

namespace {

// The scroll bar sits inside the pane by this much.
constexpr int32_t kScrollBarInset = 3;

// A frame n pixels thick inside r, as one-pixel frames: the same pixels
// whichever way a drawer grows a thick pen.
void FrameInside(XDrawer& d, XRect r, const XColor& color, int32_t n) {
  // Stops early once nothing is left: a 4 by 4 rectangle with n = 3 gets frames of 4 by 4 and 2 by
  // 2, then r is empty.
  for (int32_t i = 0; i < n && !r.IsEmpty(); ++i) {
    d.FrameRect(r, color);
    r.Inset(1, 1);
  }
}

// Both ends count, and a may be greater than b, so ranges can run upwards or downwards.
bool Between(int32_t i, int32_t a, int32_t b) {
  return i >= std::min(a, b) && i <= std::max(a, b);
}

}  // namespace

// Construction

XListBox::XListBox(uint32_t id, XPane* parent, const XRect& frame, bool multiple, bool hasScrollBar)
    : XListBox(id, parent, frame, ::GetHighlightColor(), multiple, hasScrollBar) {}

// The scroll bar is left to Initialize: a virtual call to CreateScrollBar from a constructor would
// not reach a subclass's override.
XListBox::XListBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& selectionColor,
                   bool multiple, bool hasScrollBar)
    : XPane(id, parent, frame),
      m_selectionColor(selectionColor),
      m_multiple(multiple),
      m_hasScrollBar(hasScrollBar) {
  m_streamVersion = kStreamVersion;
  SetOpaque(true);
}

// The base constructor has already read the pane's part, so only this class's fields follow;
// calling Read here would read the pane part twice.
XListBox::XListBox(XInStream& s) : XPane(s), m_selectionColor(::GetHighlightColor()) {
  SetOpaque(true);
  ReadFields(s);
}

XListBox::~XListBox() = default;

// Records

void XListBox::ReadFields(XInStream& s) {
  // The order of these reads must match the order of the writes in Write.
  m_focusFrame = s.ReadBool();
  m_multiple = s.ReadBool();
  m_hasScrollBar = s.ReadBool();
  // The version is tested before m_streamVersion is raised below. An older record has no border
  // flag, so nothing is read for it and the border is on.
  m_border = GetStreamVersion() >= kStreamVersion ? s.ReadBool() : true;
  // Written again whole, so a border changed later is not lost.
  m_streamVersion = std::max(m_streamVersion, kStreamVersion);
  FindScrollBar();
}

void XListBox::FindScrollBar() {
  // Cleared first, so a second read cannot keep an earlier bar. A child with the right id but
  // another type also gives null, and Initialize then makes a bar.
  m_scrollBar = nullptr;
  if (m_hasScrollBar) m_scrollBar = dynamic_cast<XScrollBar*>(FindChildByID(kScrollBarId));
}

void XListBox::Read(XInStream& s) {
  XPane::Read(s);
  ReadFields(s);
}

void XListBox::Write(XOutStream& s) const {
  XPane::Write(s);
  s.WriteBool(m_focusFrame);
  s.WriteBool(m_multiple);
  // Writes whether a bar exists, not whether one was asked for: a list whose bar was never made or
  // has been deleted reads back as one without a bar.
  s.WriteBool(m_scrollBar.Get() != nullptr);
  s.WriteBool(m_border);
}

void XListBox::Initialize() {
  if (m_hasScrollBar && !m_scrollBar) {
    XRect frame = GetLocalRect();
    frame.Inset(kScrollBarInset, kScrollBarInset);
    XScrollBar* bar = CreateScrollBar(kScrollBarId, frame);
    m_scrollBar = bar;
    bar->CreateParts();
  }
  XScrollBar* bar = m_scrollBar.Get();
  if (!bar) return;
  // The test lets Initialize run more than once without adding the list as a listener again.
  if (!IsListeningTo(bar)) bar->AddListener(this);
  SyncScrollBar();
}

XScrollBar* XListBox::CreateScrollBar(uint32_t id, const XRect& frame) {
  return new XWinScrollBar(id, this, frame, true);
}

// Geometry

int32_t XListBox::ScrollBarWidth() const {
  // The width goes back to 0 when the bar is deleted, so the rows then take up its space.
  const XScrollBar* bar = m_scrollBar.Get();
  return bar ? bar->GetWidth() : 0;
}

// With a local rectangle from 0 to 100 across and a bar 16 wide, the rows run from 5 to 79.
XRect XListBox::GetInnerRect() const {
  XRect r = GetLocalRect();
  r.Inset(kInset, kInset);
  // A streamed bar may be of any width.
  r.right = XWrapSub(r.right, ScrollBarWidth());
  return r;
}

int32_t XListBox::GetVisibleCount() const {
  // The item height is 0 until a subclass sets it; this guards the division here, and ItemAt
  // relies on the 0 before it divides.
  if (m_itemHeight <= 0) return 0;
  // A streamed frame's height may lie anywhere in 32 bits.
  const int64_t rows = (int64_t{GetHeight()} - 2 * kInset) / m_itemHeight;
  // A height of 100 with rows of 20 gives (100 - 10) / 20 = 4 rows, with 10 pixels left over. A
  // pane too small for its insets gives 0.
  return static_cast<int32_t>(std::max<int64_t>(rows, 0));
}

XRect XListBox::GetRowRect(int32_t index) const {
  const XRect inner = GetInnerRect();
  const int64_t top = int64_t{inner.top} + int64_t{index - m_top} * m_itemHeight;
  // The limits leave room to add the 16-bit item height below without overflow. With m_top 2, rows
  // of 20 and an inner top of 5, row 4 starts at 5 + 2 * 20 = 45.
  const auto y = static_cast<int32_t>(std::clamp<int64_t>(top, -0x3FFFFFFF, 0x3FFFFFFF));
  return XRect(inner.left, y, inner.right, y + m_itemHeight);
}

// Rows are drawn in bands of one item height from the inner top, so the
// row under a point is the band it falls in, not a share of the inner
// height: the two differ whenever the height is not a whole number of rows.
int32_t XListBox::ItemAt(XPoint p) const {
  const XRect inner = GetInnerRect();
  if (!inner.Contains(p)) return -1;
  const int32_t visible = GetVisibleCount();
  if (visible <= 0) return -1;
  // With 4 rows of 20 in an inner height of 90, a point 85 down falls in band 4 and is cut to band
  // 3. The result can lie past the last item of a short list, so the mouse code also compares it
  // with GetCount().
  const int32_t band = std::min((p.y - inner.top) / m_itemHeight, visible - 1);
  return m_top + band;
}

void XListBox::SetFrame(const XRect& frame, bool redraw) {
  XPane::SetFrame(frame, redraw);
  if (XScrollBar* bar = m_scrollBar.Get()) bar->SetVisibleSize(GetVisibleCount());
}

// Damage

void XListBox::InvalidateInner() {
  Invalidate(GetInnerRect(), false);
}

void XListBox::InvalidateRow(int32_t index) {
  if (index < m_top || index - m_top >= GetVisibleCount()) return;
  Invalidate(GetRowRect(index), false);
}

void XListBox::InvalidateFrom(int32_t index) {
  // Inserting or removing an item shifts the rows after it, so the damage runs to the bottom; a
  // change above the view is cut to the first visible row.
  index = std::max(index, m_top);
  if (index - m_top >= GetVisibleCount()) return;
  XRect r = GetInnerRect();
  r.top = GetRowRect(index).top;
  Invalidate(r, false);
}

// Scrolling

void XListBox::SyncScrollBar() {
  XScrollBar* bar = m_scrollBar.Get();
  if (!bar) return;
  const int32_t visible = GetVisibleCount();
  const int32_t count = GetCount();
  // The greatest first row is the one that still fills the view: 10 items with 4 visible give an
  // upper end of 6. With fewer items than fit it is 0.
  bar->SetRange(bar->GetMinimum(), std::max(count - visible, 0), true);
  bar->SetValue(m_top, true);
  bar->SetTotalSize(count);
  bar->SetVisibleSize(visible);
}

void XListBox::SetTop(int32_t top) {
  if (top == m_top) return;
  // Takes the value as given, so callers must work out a row within the list first. It is stored
  // before the sync because SyncScrollBar reads m_top.
  m_top = top;
  SyncScrollBar();
  InvalidateInner();
}

void XListBox::ScrollTo(int32_t index) {
  if (!IsValidIndex(index)) return;
  const int32_t visible = GetVisibleCount();
  if (m_top <= index && index <= m_top + visible - 1) return;
  // A row below the view becomes the last visible one, a row above it the first. With 4 visible
  // and m_top 0, row 6 gives 6 + 1 - 4 = 3, which shows rows 3 to 6.
  int32_t top = index >= m_top ? index + 1 - visible : index;
  if (top + visible - 1 >= GetCount()) top = std::max(GetCount() - visible, 0);
  SetTop(std::max(top, 0));
}

void XListBox::OnMessage(const SScrollBarMesg& m) {
  // The bar is the source of this change, so m_top is set directly, without the sync that SetTop
  // would do. With 10 items and 4 visible, a value of 9 is cut to 6.
  const int32_t top = std::clamp(m.value, 0, std::max(GetCount() - GetVisibleCount(), 0));
  if (top == m_top) return;
  m_top = top;
  InvalidateInner();
}

// Items

void XListBox::AppendItem(const XString& text, bool redraw) {
  InsertItem(GetCount(), text, redraw);
}

void XListBox::InsertItem(int32_t index, const XString& text, bool redraw) {
  index = std::clamp(index, 0, GetCount());
  m_items.InsertAt(index, SListItem{text, false});
  // The hook runs with the item already in the array, so the counts it uses include it. A new item
  // starts unselected, so no selection notice is due.
  OnItemInserted(index);
  if (redraw && index >= m_top) InvalidateFrom(index);
}

void XListBox::OnItemInserted(int32_t index) {
  // An item put in at or above the first visible row would push the view's rows down; raising
  // m_top keeps the same items in place. With 10 items, 4 visible and m_top 3, inserting at 1
  // makes 11 items, and as 3 + 3 < 11 m_top becomes 4, where the old row 3 now is.
  if (m_top + GetVisibleCount() - 1 < GetCount() && index <= m_top) {
    ++m_top;
    InvalidateInner();
  }
  SyncScrollBar();
}

void XListBox::SetItem(int32_t index, const XString& text, bool redraw) {
  if (!IsValidIndex(index) || m_items[index].text == text) return;
  m_items[index].text = text;
  if (redraw && index >= m_top) InvalidateRow(index);
}

void XListBox::RemoveItem(int32_t index, bool redraw) {
  if (!IsValidIndex(index) || !CanRemoveItem(index)) return;
  // The owner may delete the list at the deselection's notice.
  XSafePtr<XBasicPane> self(this);
  // Runs while the item is still in the array, so its flag can be cleared and the notice sent. The
  // bar waits for OnItemRemoved, when the count has dropped.
  OnItemRemoving(index);
  if (!self) return;
  m_items.RemoveAt(index);
  OnItemRemoved(index);
  if (redraw && index >= m_top) InvalidateFrom(index);
}

void XListBox::OnItemRemoving(int32_t index) {
  XSafePtr<XBasicPane> self(this);
  SetSelected(index, false, false);
  if (!self) return;
  const int32_t top = m_top;
  // With 10 items, 4 visible and m_top 6, removing row 1 gives m_top 5, so the same items stay in
  // view. Removing row 8 leaves 9 items, and 9 - 6 < 4 moves m_top to 5 in the loop below.
  if (index < m_top) m_top = std::max(m_top - 1, 0);
  // Keep the view full once the item has gone.
  const int32_t remaining = GetCount() - 1;
  while (remaining - m_top < GetVisibleCount() && m_top > 0) --m_top;
  if (m_top != top) InvalidateInner();
}

void XListBox::OnItemRemoved(int32_t) {
  SyncScrollBar();
}

// One pass, as removing each row on its own would be quadratic in the
// rows; the view ends where the removals one by one would leave it, and
// each row removed still gives its own selection notice, sent once the
// list is in its final state.
void XListBox::RemoveSelectedItems(bool redraw) {
  const int32_t count = GetCount();
  const int32_t visible = GetVisibleCount();
  int32_t top = m_top;
  int32_t remaining = count;
  int32_t lowest = -1;
  std::vector<bool> removed(static_cast<size_t>(count), false);
  // Going from the end keeps each i valid as an original index. With 10 items, 4 visible, m_top 6
  // and rows 2 and 9 selected, removing 9 gives m_top 5 and removing 2 gives 4, with 8 items left.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!m_items[i].selected || !CanRemoveItem(i)) continue;
    removed[static_cast<size_t>(i)] = true;
    lowest = i;
    if (i < top) top = std::max(top - 1, 0);
    --remaining;
    while (remaining - top < visible && top > 0) --top;
  }
  if (lowest < 0) return;
  // Closes the gaps by moving kept items forward. With rows 2 and 4 of 6 removed, row 3 moves to 2
  // and row 5 to 3, and kept ends at 4, the new count.
  int32_t kept = lowest;
  for (int32_t i = lowest; i < count; ++i) {
    if (removed[static_cast<size_t>(i)]) continue;
    if (kept != i) m_items[kept] = std::move(m_items[i]);
    ++kept;
  }
  m_items.SetCount(kept);
  if (top != m_top) {
    m_top = top;
    InvalidateInner();
  }
  SyncScrollBar();
  if (redraw) InvalidateFrom(lowest);
  XSafePtr<XBasicPane> self(this);
  // The number of notices comes from locals, and self is tested before each one, since an earlier
  // notice may have deleted the list.
  for (int32_t n = count - kept; n > 0 && self; --n) OnSelectionChanged();
}

bool XListBox::FindItem(const XString& text, int32_t& index) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (m_items[i].text == text) {
      index = i;
      return true;
    }
  }
  index = -1;
  return false;
}

// Selection

bool XListBox::IsSelected(int32_t index) const {
  return IsValidIndex(index) && m_items[index].selected;
}

bool XListBox::HasSelection() const {
  return GetFirstSelected() >= 0;
}

bool XListBox::HasSingleSelection() const {
  const int32_t first = GetFirstSelected();
  // The first and the last selected row are the same only when there is exactly one.
  return first >= 0 && first == GetLastSelected();
}

int32_t XListBox::GetFirstSelected() const {
  int32_t index = -1;
  return GetNextSelected(index) ? index : -1;
}

int32_t XListBox::GetLastSelected() const {
  for (int32_t i = GetCount() - 1; i >= 0; --i)
    if (m_items[i].selected) return i;
  return -1;
}

// Leaves index as it was when nothing is found, so a caller can pass the same variable back in
// until the result is false.
bool XListBox::GetNextSelected(int32_t& index) const {
  for (int32_t i = std::max(index + 1, 0); i < GetCount(); ++i) {
    if (m_items[i].selected) {
      index = i;
      return true;
    }
  }
  return false;
}

template <class Keep>
void XListBox::SetFlags(Keep keep, bool redraw) {
  bool changed = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    // keep is asked before the row's flag is written, so it may return the present flag to leave
    // the row alone, as SetRange does.
    const bool selected = keep(i);
    if (m_items[i].selected == selected) continue;
    m_items[i].selected = selected;
    changed = true;
    if (redraw) InvalidateRow(i);
  }
  // The notice comes last, with no member used after it.
  if (changed) OnSelectionChanged();
}

// A flag that already has the value gives no notice, so removing an unselected row stays silent.
// m_multiple is not tested here: the click, drag and key code does that before it adds a row.
void XListBox::SetSelected(int32_t index, bool selected, bool redraw) {
  if (!IsValidIndex(index) || m_items[index].selected == selected) return;
  m_items[index].selected = selected;
  if (redraw) InvalidateRow(index);
  OnSelectionChanged();
}

void XListBox::SelectOnly(int32_t index, bool redraw) {
  SetFlags([index](int32_t i) { return i == index; }, redraw);
}

void XListBox::SelectAll(bool selected, bool redraw) {
  SetFlags([selected](int32_t) { return selected; }, redraw);
}

void XListBox::SetRange(int32_t first, int32_t last, bool selected, bool redraw) {
  SetFlags([&](int32_t i) { return Between(i, first, last) ? selected : m_items[i].selected; }, redraw);
}

void XListBox::SelectItem(const XString& text, bool redraw) {
  int32_t index = -1;
  if (!FindItem(text, index)) return;
  // The notice from SelectOnly may delete the list before the scroll.
  XSafePtr<XBasicPane> self(this);
  SelectOnly(index, redraw);
  if (self) ScrollTo(index);
}

void XListBox::OnSelectionChanged() {
  SendCommand(kSelectionChanged);
}

void XListBox::OnDoubleClick() {
  SendCommand(kDoubleClicked);
}

void XListBox::ApplyClickRule(int32_t row, int32_t lastRow, bool shift, bool control) {
  if (shift && m_multiple) {
    XSafePtr<XBasicPane> self(this);
    // A press passes -1 and just adds its row. A release passes the last row of the drag, which
    // gives way to the row released on, with a notice for each flag that changes.
    if (lastRow >= 0) SetSelected(lastRow, false, true);
    if (self) SetSelected(row, true, true);
  } else if (control && m_multiple) {
    SetSelected(row, !IsSelected(row), true);
  } else {
    SelectOnly(row, true);
  }
}

void XListBox::ExtendSelection(int32_t row, int32_t anchor, int32_t lastRow, bool shift, bool control) {
  XSafePtr<XBasicPane> self(this);
  if (shift && m_multiple) {
    // Without an anchor the range starts at the row itself.
    const int32_t a = anchor >= 0 ? anchor : row;
    // What the previous step selected beyond the new row goes; one notice.
    SetFlags(
        [&](int32_t i) {
          // The new range is tested first, so it wins where the two overlap. With anchor 2, a drag
          // back from row 6 to row 4 keeps 2 to 4, clears 5 and 6, and leaves all other rows as
          // they were.
          if (Between(i, a, row)) return true;
          if (lastRow >= 0 && Between(i, a, lastRow)) return false;
          return m_items[i].selected;
        },
        true);
  } else if (control && m_multiple) {
    SetSelected(row, !IsSelected(row), true);
  } else {
    SelectOnly(row, true);
  }
  if (self) Update();
}

void XListBox::SetSelectionColor(const XColor& color, bool redraw) {
  if (color == m_selectionColor) return;
  m_selectionColor = color;
  if (redraw) InvalidateAll(false);
}

void XListBox::SetBackgroundColor(const XColor& color, bool redraw) {
  if (color == m_backgroundColor) return;
  m_backgroundColor = color;
  if (redraw) InvalidateAll(false);
}

void XListBox::SetBorder(bool border, bool redraw) {
  if (border == m_border) return;
  m_border = border;
  if (redraw) InvalidateAll(false);
}

void XListBox::SetFocusFrame(bool focusFrame, bool redraw) {
  if (focusFrame == m_focusFrame) return;
  m_focusFrame = focusFrame;
  if (redraw) InvalidateAll(false);
}

// Focus. The selection and the border are drawn differently with the
// focus, so the list redraws on every change, focus frame or not.

void XListBox::OnTakeFocus(XCmdTarget* previous) {
  XPane::OnTakeFocus(previous);
  InvalidateAll(false);
}

bool XListBox::CanReleaseFocus(XCmdTarget* next) {
  // The base class's answer is not used: the list always lets the focus go.
  XPane::CanReleaseFocus(next);
  InvalidateAll(false);
  return true;
}

// Keys

int32_t XListBox::KeyUp(bool shift, bool control) {
  // Only locals after a selection change: the owner may delete the list.
  const int32_t f = GetFirstSelected();
  const int32_t last = GetCount() - 1;
  // With nothing selected, Up starts from the last row. In an empty list that is -1, which
  // SelectOnly and ScrollTo both take without effect.
  if (f < 0) {
    SelectOnly(last, true);
    return last;
  }
  if (control && shift) {
    // With the first selected row at 4, rows 0 to 3 join and the rest keep their flags. At row 0
    // the range is -1 to 0, which changes nothing and sends no notice.
    SetRange(f - 1, 0, true, true);
    return 0;
  }
  if (control) {
    SelectOnly(0, true);
    return 0;
  }
  // Nothing changes at the first row, but it is still returned so that the caller scrolls it into
  // view.
  if (f == 0) return f;
  if (shift) {
    SetSelected(f - 1, true, true);
  } else {
    SelectOnly(f - 1, true);
  }
  return f - 1;
}

int32_t XListBox::KeyDown(bool shift, bool control) {
  // Moves from the last selected row, where KeyUp moves from the first. With rows 3 to 5 selected,
  // Down leaves only row 6 selected, while Shift and Down add it to the others.
  const int32_t l = GetLastSelected();
  const int32_t last = GetCount() - 1;
  if (l < 0) {
    SelectOnly(0, true);
    return 0;
  }
  if (control && shift) {
    SetRange(l + 1, last, true, true);
    return last;
  }
  if (control) {
    SelectOnly(last, true);
    return last;
  }
  if (l == last) return l;
  if (shift) {
    SetSelected(l + 1, true, true);
  } else {
    SelectOnly(l + 1, true);
  }
  return l + 1;
}

bool XListBox::HandleKeyDown(XEvent* event) {
  const int32_t visible = GetVisibleCount();
  const int32_t count = GetCount();
  // Shift is dropped in a single-selection list, so Shift with an arrow acts as the arrow alone.
  const bool shift = event->IsShiftDown() && m_multiple;
  const bool control = event->IsControlDown();
  XSafePtr<XBasicPane> self(this);
  switch (static_cast<uint32_t>(event->GetKeyCode())) {
    // The page, Home and End keys move only the view; Up and Down are the keys that change the
    // selection.
    case platform::VK_PRIOR:
      // Never the wrong way, whatever the visible count.
      if (m_top >= 1) SetTop(std::min(std::max(m_top - visible + 1, 0), m_top));
      return true;
    case platform::VK_NEXT:
      // Skipped once the last row is in view. With 10 items and 4 visible, m_top goes from 0 to 3,
      // and from 5 to 6 instead of 8, so the view stays full.
      if (m_top + visible - 1 < count - 1)
        SetTop(std::max(std::min(std::max(count - visible, 0), m_top + visible - 1), m_top));
      return true;
    case platform::VK_END:
      ScrollTo(count - 1);
      return true;
    case platform::VK_HOME:
      ScrollTo(0);
      return true;
    case platform::VK_UP: {
      const int32_t row = KeyUp(shift, control);
      if (self) ScrollTo(row);
      return true;
    }
    case platform::VK_DOWN: {
      const int32_t row = KeyDown(shift, control);
      if (self) ScrollTo(row);
      return true;
    }
    default:
      return XPane::HandleKeyDown(event);
  }
}

// Mouse

bool XListBox::WantsMouseMoves() {
  return IsFocused() || XPane::WantsMouseMoves();
}

bool XListBox::OnMouseEnter() {
  if (!IsFocused()) return false;
  XSetCursor(kDefaultCursorID);
  return true;
}

bool XListBox::OnMouseDown(const XEvent& e) {
  // The first click only gives the list the focus.
  if (!IsFocused()) {
    SetFocus(this);
    return true;
  }
  XRect inset = GetLocalRect();
  inset.Inset(kInset, kInset);
  // A press in the margin around the rows leaves the selection alone, unlike one on the empty
  // space below the last item.
  if (!inset.Contains(e.GetWhere())) return true;
  const int32_t index = ItemAt(e.GetWhere());
  // Where no row is drawn, the selection goes.
  if (index < 0 || index >= GetCount()) {
    SelectAll(false, true);
  } else if (e.GetClickCount() > 1 && IsSelected(index)) {
    // Needs the row to be selected: if the first click toggled it off, the second starts a tracker
    // instead.
    OnDoubleClick();
  } else {
    new ZListBoxTracker(this);
  }
  return true;
}

// Drawing

void XListBox::DrawContent(XDrawer& d, const XRect*) {
  const XRect local = GetLocalRect();
  const bool focused = IsFocused();
  // Always painted: the pane is opaque, and this band is where a focus
  // frame drawn before has to go.
  FrameInside(d, local, m_backgroundColor, 3);
  XRect r = local;
  r.Inset(3, 3);
  r.right = XWrapSub(r.right, ScrollBarWidth());
  d.FillRect(r, m_backgroundColor);

  XRect row = r;
  // The 3 above and 2 here add up to kInset, so the rows are drawn where GetInnerRect and ItemAt
  // place them; changing one alone would make clicks hit the wrong row.
  row.Inset(2, 2);
  row.bottom = row.top + m_itemHeight;
  const int32_t last = std::min(m_top + GetVisibleCount() - 1, GetCount() - 1);
  for (int32_t i = m_top; i <= last; ++i) {
    const SListItem& item = m_items[i];
    // Drawn before the item, so that the item's content lies on top of the highlight.
    if (item.selected) DrawSelection(d, row);
    DrawItem(d, row, item, item.selected);
    row.Offset(XPoint(0, m_itemHeight));
  }

  if (m_border) {
    const int32_t right = XWrapSub(r.right, 1);
    const int32_t bottom = XWrapSub(r.bottom, 1);
    d.DrawLine(XPoint(r.left, r.top), XPoint(right, r.top), XColor::kBlack);
    d.DrawLine(XPoint(r.left, r.top), XPoint(r.left, bottom), XColor::kBlack);
    d.DrawLine(XPoint(r.left, bottom), XPoint(right, bottom), XColor::kBlack);
    // With the focus only the top, left and bottom lines are drawn; without it a whole frame is
    // added, one pixel wider on the right.
    if (!focused) d.FrameRect(XRect(r.left, r.top, XWrapAdd(r.right, 1), r.bottom), XColor::kBlack);
  }
  if (m_focusFrame && focused) DrawFocus(d);
}

void XListBox::DrawFocus(XDrawer& d) {
  // Two pixels fit inside the 3-pixel band that DrawContent first paints in the background colour,
  // so a repaint without the focus leaves nothing of this frame.
  FrameInside(d, GetLocalRect(), XColor::kBlack, 2);
}

void XListBox::DrawSelection(XDrawer& d, const XRect& row) {
  if (IsFocused()) {
    d.FillRect(row, m_selectionColor);
  } else {
    d.FrameRect(row, m_selectionColor);
  }
}

// ZListBoxTracker

ZListBoxTracker::ZListBoxTracker(XListBox* list) : XTracker(list, true) {}

XListBox* ZListBoxTracker::GetList() const {
  // The cast holds because the constructor accepts only an XListBox; a null pane stays null.
  return static_cast<XListBox*>(GetPane());
}

void ZListBoxTracker::OnBegin(const XEvent& e) {
  XListBox* list = GetList();
  if (!list) return;
  XSafePtr<XBasicPane> alive(list);
  const int32_t f = list->ItemAt(e.GetWhere());
  // Read before ApplyClickRule changes the flags, as the anchor depends on what was selected when
  // the button went down.
  const int32_t first = list->GetFirstSelected();
  const int32_t last = list->GetLastSelected();
  bool contiguous = first >= 0;
  for (int32_t i = first; contiguous && i <= last; ++i) contiguous = list->IsSelected(i);
  // A Control press toggles one row in whatever selection there is: it
  // must not lose the rows picked so far.
  const bool toggling = e.IsControlDown() && !e.IsShiftDown() && list->IsMultiple();
  if (contiguous) {
    // The anchor is the end of the block farther from the press, so a Shift drag stretches the
    // whole block. With rows 2 to 5 selected, a press on 7 anchors at 2 and a press on 0 anchors
    // at 5; a tie takes the first row.
    m_anchor = std::abs(f - first) >= std::abs(f - last) ? first : last;
  } else {
    // A selection with gaps has no single end to extend from, so it is cleared and the pressed row
    // becomes the anchor.
    if (!toggling) list->SelectAll(false, true);
    m_anchor = f;
  }
  if (alive) list->ApplyClickRule(f, -1, e.IsShiftDown(), e.IsControlDown());
  if (alive) list->Update();
  m_lastRow = f;
  m_lastScrollTime = XGetMilliseconds();
  m_scrollDelay = kInitialDelay;
}

int32_t ZListBoxTracker::ScrollStep(XListBox& list, int32_t y, int32_t now) {
  const XRect inner = list.GetInnerRect();
  const int32_t top = list.GetTop();
  const int32_t visible = list.GetVisibleCount();
  const int32_t count = list.GetCount();
  int64_t delay = 0;
  int32_t candidate = -1;
  if (y < inner.top && top > 0) {
    list.SetTop(top - 1);
    candidate = top - 1;
    // The distance outside shortens the wait before the next step: 20 pixels above gives (60 - 20)
    // * 5 = 200 ms, and 50 pixels gives 50, raised to 100 below.
    delay = (int64_t{y} - inner.top + 60) * 5;
  } else if (y >= inner.bottom && top + visible < count) {
    list.SetTop(top + 1);
    // This is the row that has just come into view. With top 2 and 4 visible, rows 2 to 5 become 3
    // to 6, and the candidate is 2 + 4 = 6.
    candidate = std::min(top + visible, count - 1);
    delay = (int64_t{inner.bottom} - y + 60) * 5;
  } else {
    return -1;
  }
  m_scrollDelay = static_cast<int32_t>(std::max<int64_t>(delay, kMinimumDelay));
  // A step counts from now even when the row under it is the last one.
  m_lastScrollTime = now;
  return candidate;
}

void ZListBoxTracker::OnTrack(const XEvent& e) {
  XListBox* list = GetList();
  if (!list) return;
  const XPoint p = e.GetWhere();
  const int32_t now = XGetMilliseconds();
  int32_t candidate = -1;
  if (list->GetInnerRect().Contains(p)) {
    candidate = list->ItemAt(p);
    // Stays 0 while the pointer rests on one row. Reaching a new row stores the present time
    // further down, so the wait for the first scroll step then counts from there.
    m_lastScrollTime = 0;
  } else if (XElapsed(now, m_lastScrollTime) >= m_scrollDelay) {
    XSafePtr<XBasicPane> alive(list);
    candidate = ScrollStep(*list, p.y, now);
    if (!alive) return;
  }
  // Also drops empty bands below the last item, which ItemAt can return for a short list.
  if (candidate == m_lastRow || candidate < 0 || candidate >= list->GetCount()) return;
  const int32_t lastRow = m_lastRow;
  // Moved on before the call that may send a notice; the old value goes along so that
  // ExtendSelection can clear the rows the drag has left.
  m_lastRow = candidate;
  m_lastScrollTime = now;
  list->ExtendSelection(candidate, m_anchor, lastRow, e.IsShiftDown(), e.IsControlDown());
}

void ZListBoxTracker::OnEnd(const XEvent& e) {
  XListBox* list = GetList();
  if (!list) return;
  const int32_t row = list->ItemAt(e.GetWhere());
  // A release on the row handled last changes nothing, so the selection made by the press or drag
  // stands.
  if (row == m_lastRow || row < 0 || row >= list->GetCount()) return;
  XSafePtr<XBasicPane> alive(list);
  list->ApplyClickRule(row, m_lastRow, e.IsShiftDown(), e.IsControlDown());
  if (alive) list->Update();
}

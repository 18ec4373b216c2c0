#pragma once
// A vertical list of rows in a pane, with single or multiple selection,
// keyboard navigation, drag selection with automatic scrolling and an
// optional scroll bar. The rows lie in the inner area (the local rectangle
// inset by 5, less the scroll bar's width on the right), one item height
// each from the first visible row down. The list tells its owner along the
// command chain: 'LSTS' when the selection changed, 'LSTD' on a double
// click of a selected row. Subclasses set the item height and draw items.
//
// Its record (version 2) adds the focus-frame, multiple-selection,
// has-scroll-bar and border flags after the pane record; a version-1
// record ends before the border flag.

#include <cstdint>

#include "framework/core/XArray.h"
#include "framework/core/XBroadcaster.h"
#include "framework/core/XSafePtr.h"
#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XScrollBar.h"
#include "framework/panes/XTracker.h"

struct SListItem {
  XString text;
  bool selected = false;
};

class XListBox : public XPane, public XMsgListener<SScrollBarMesg> {
 public:
  static constexpr uint32_t kSelectionChanged = 0x4C535453;  // 'LSTS'
  static constexpr uint32_t kDoubleClicked = 0x4C535444;     // 'LSTD'
  static constexpr uint32_t kScrollBarId = 0x5343524C;       // 'SCRL'
  static constexpr uint32_t kStreamVersion = 2;
  // The rows lie this far inside the pane.
  static constexpr int32_t kInset = 5;

  // The system's highlight colour selects.
  XListBox(uint32_t id, XPane* parent, const XRect& frame, bool multiple, bool hasScrollBar);
  XListBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& selectionColor, bool multiple,
           bool hasScrollBar);
  // Keeps the child 'SCRL' as its scroll bar when the record asks for one.
  explicit XListBox(XInStream& s);
  ~XListBox() override;

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // Command target.
  bool CanTakeFocus() override { return true; }
  void OnTakeFocus(XCmdTarget* previous) override;
  bool CanReleaseFocus(XCmdTarget* next) override;
  bool HandleKeyDown(XEvent* event) override;

  // Pane.
  void DrawContent(XDrawer& d, const XRect* update) override;
  bool WantsMouseMoves() override;
  bool OnMouseEnter() override;
  bool OnMouseDown(const XEvent& e) override;
  // The scroll bar keeps its place; its visible size follows the pane.
  void SetFrame(const XRect& frame, bool redraw) override;

  // The scroll bar moved.
  void OnMessage(const SScrollBarMesg& m) override;

  // Makes the scroll bar when one is wanted and none exists, and ties it
  // to the list.
  virtual void Initialize();
  virtual XScrollBar* CreateScrollBar(uint32_t id, const XRect& frame);

  // Items. Indexes outside the list change nothing (an insertion beyond
  // the end appends).
  virtual void AppendItem(const XString& text, bool redraw);
  virtual void SetItem(int32_t index, const XString& text, bool redraw);
  virtual void InsertItem(int32_t index, const XString& text, bool redraw);
  virtual void RemoveItem(int32_t index, bool redraw);
  virtual void RemoveSelectedItems(bool redraw);
  virtual bool CanRemoveItem(int32_t index) { return true; }
  virtual void OnItemInserted(int32_t index);
  virtual void OnItemRemoving(int32_t index);
  virtual void OnItemRemoved(int32_t index);

  // Selection.
  virtual bool HasSelection() const;
  virtual bool HasSingleSelection() const;
  virtual int32_t GetFirstSelected() const;
  // The next selected index after index (-1: from the start); false when
  // there is none.
  virtual bool GetNextSelected(int32_t& index) const;
  virtual void SelectAll(bool selected, bool redraw);
  virtual void SetSelected(int32_t index, bool selected, bool redraw);
  virtual void SelectItem(const XString& text, bool redraw);
  // Only that row selected; an index outside the list clears the selection.
  virtual void SelectOnly(int32_t index, bool redraw);
  virtual void OnSelectionChanged();

  virtual void SetSelectionColor(const XColor& color, bool redraw);
  virtual void SetBackgroundColor(const XColor& color, bool redraw);
  virtual void SetBorder(bool border, bool redraw);
  virtual void SetFocusFrame(bool focusFrame, bool redraw);

  // Scrolls the least that brings the row into view, leaving no empty rows
  // at the end; nothing for an index outside the list.
  virtual void ScrollTo(int32_t index);
  // The first item equal to the text, byte for byte; -1 and false when none.
  virtual bool FindItem(const XString& text, int32_t& index) const;

  virtual void OnDoubleClick();
  virtual void DrawFocus(XDrawer& d);
  virtual void DrawSelection(XDrawer& d, const XRect& row);
  virtual void DrawItem(XDrawer& d, const XRect& row, const SListItem& item, bool selected) = 0;
  virtual int32_t GetLastSelected() const;
  // Whole rows that fit in the inner area; 0 without an item height.
  virtual int32_t GetVisibleCount() const;

  // The scroll bar shows the range of first rows and the current one.
  void SyncScrollBar();
  // The row drawn under the local point (the band below the last whole row
  // counts as that row); -1 outside the inner area or without rows.
  int32_t ItemAt(XPoint p) const;

  int32_t GetCount() const { return m_items.GetCount(); }
  const SListItem& GetItem(int32_t index) const { return m_items[index]; }
  bool IsSelected(int32_t index) const;
  int32_t GetTop() const { return m_top; }
  int32_t GetItemHeight() const { return m_itemHeight; }
  bool IsMultiple() const { return m_multiple; }
  bool HasBorder() const { return m_border; }
  bool HasFocusFrame() const { return m_focusFrame; }
  bool WantsScrollBar() const { return m_hasScrollBar; }
  const XColor& GetSelectionColor() const { return m_selectionColor; }
  const XColor& GetBackgroundColor() const { return m_backgroundColor; }
  XScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
  bool IsFocused() const { return GetFocus() == this; }

  // The local rectangle inset by 5, less the scroll bar's width.
  XRect GetInnerRect() const;
  // The band of a row inside the inner area.
  XRect GetRowRect(int32_t index) const;

  // Selection steps of the tracker: the rule of a press or release on a
  // row, and a drag over rows from the anchor.
  void ApplyClickRule(int32_t row, int32_t lastRow, bool shift, bool control);
  void ExtendSelection(int32_t row, int32_t anchor, int32_t lastRow, bool shift, bool control);
  // Moves the first visible row, syncing the scroll bar and redrawing.
  void SetTop(int32_t top);

 protected:
  void SetItemHeight(int16_t height) { m_itemHeight = height; }

 private:
  void ReadFields(XInStream& s);
  void FindScrollBar();
  int32_t ScrollBarWidth() const;
  bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
  // Sets the flags of rows first..last (in either order, cut to the list)
  // to the value, redrawing changed rows; one notice when any changed.
  void SetRange(int32_t first, int32_t last, bool selected, bool redraw);
  // Every flag becomes keep(i); one notice when any changed.
  template <class Keep>
  void SetFlags(Keep keep, bool redraw);
  void InvalidateRow(int32_t index);
  void InvalidateFrom(int32_t index);
  void InvalidateInner();
  int32_t KeyUp(bool shift, bool control);
  int32_t KeyDown(bool shift, bool control);

  XArray<SListItem> m_items;
  int16_t m_itemHeight = 0;
  int32_t m_top = 0;
  XColor m_selectionColor;
  XColor m_backgroundColor{255, 255, 255};
  bool m_focusFrame = true;
  bool m_border = true;
  bool m_multiple = false;
  // A child pane: safe, so a scroll bar deleted on its own is let go.
  XSafePtr<XScrollBar> m_scrollBar;
  bool m_hasScrollBar = false;
};

// Selects rows while the mouse is held on a list box; above or below the
// rows it scrolls one row per step, every 300 ms at the edge and 5 ms
// sooner for each pixel further out, down to 100 ms.
class ZListBoxTracker : public XTracker {
 public:
  static constexpr int32_t kInitialDelay = 300;
  static constexpr int32_t kMinimumDelay = 100;

  explicit ZListBoxTracker(XListBox* list);

  void OnBegin(const XEvent& e) override;
  XEvent MapEvent(const XEvent& e) override { return e; }
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // None once the list has been destroyed.
  XListBox* GetList() const;
  int32_t GetLastRow() const { return m_lastRow; }
  int32_t GetAnchor() const { return m_anchor; }
  int32_t GetScrollDelay() const { return m_scrollDelay; }

 private:
  // The candidate row of a drag outside the rows after a scroll step, or
  // -1 when no step is due.
  int32_t ScrollStep(XListBox& list, int32_t y, int32_t now);

  int32_t m_lastRow = -1;
  int32_t m_anchor = -1;
  int32_t m_lastScrollTime = 0;
  int32_t m_scrollDelay = kInitialDelay;
};

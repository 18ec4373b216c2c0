#pragma once
// The caret position and the selection of an editable box, and the
// highlight that shows the selection in the box's picture. Modes: 1
// characters, 2 words, 3 lines, 4 everything.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XTracker.h"

class T_EditableBox;
class XEvent;

class T_TextSelection {
 public:
  static constexpr int32_t kHighlightColor = 249;

  explicit T_TextSelection(T_EditableBox* box) : m_box(box) {}

  // Repairs a selection beyond the text (caret 0, collapsed) first.
  bool HasSelection();
  void Collapse();
  void Select(int32_t start, int32_t end, int32_t mode);
  void DeleteSelection(bool updatePane);
  void Highlight(int32_t mode);
  void ClearHighlight(bool keep);
  // The highlight shown drawn again over the selection as it stands.
  void RepaintHighlight();
  // The moving end follows a point in layer coordinates.
  void TrackTo(const XEvent& event, int32_t mode);
  void NotifyChanged();

  int32_t GetCaret() const { return m_caret; }
  void SetCaretValue(int32_t caret) { m_caret = caret; }
  int32_t GetStart() const { return m_start; }
  int32_t GetEnd() const { return m_end; }
  int32_t GetExtent() const { return m_extent; }
  const XRect& GetHighlight() const { return m_highlight; }
  int32_t GetHighlightColor() const { return m_highlightColor; }
  void SetHighlightColor(int32_t color) { m_highlightColor = color; }

 private:
  // The area given the background, then the objects and lines again, and
  // shown on screen.
  void Repaint(const XRect& area);
  void ScrollToward(int32_t index);

  T_EditableBox* m_box;
  int32_t m_caret = 0;
  int32_t m_start = 0;
  int32_t m_end = 0;
  int32_t m_extent = 0;
  XRect m_highlight;
  int32_t m_highlightColor = kHighlightColor;
};

// Follows a drag that makes a selection.
class T_TextSelectionTracker : public XTracker {
 public:
  T_TextSelectionTracker(T_EditableBox* box, const XEvent& event);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  int32_t GetClickCount() const { return m_clickCount; }
  XPoint GetDownPoint() const { return m_downPoint; }

 private:
  T_TextSelection* m_selection;
  XSafePtr<T_EditableBox> m_box;
  XPoint m_downPoint;
  int16_t m_clickCount;
};

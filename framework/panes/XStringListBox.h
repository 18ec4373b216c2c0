#pragma once
// A list box of text rows: each row is its text, cut to the row's width,
// in one text style; selected rows of the focused list take the highlight
// text colour. With type-ahead on, printable keys typed within 333 ms of
// each other build an upper-case prefix that selects the first row at or
// after it. Its record, tag 'StLb', adds the type-ahead flag, the text
// style and the visible row count (written, never read back).

#include <cstdint>

#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/panes/XListBox.h"
#include "framework/panes/XReanimator.h"

class XStringListBox : public XListBox {
 public:
  static constexpr uint32_t kClassTag = 0x53744C62;  // 'StLb'
  // Keys further apart start a new prefix.
  static constexpr int32_t kTypeAheadWindow = 333;

  XStringListBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& selectionColor,
                 const XColor& highlightTextColor, bool typeAhead, bool multiple, const XTextStyle& style,
                 bool hasScrollBar);
  // The system's highlight colours.
  XStringListBox(uint32_t id, XPane* parent, const XRect& frame, bool typeAhead, bool multiple,
                 const XTextStyle& style, bool hasScrollBar);
  explicit XStringListBox(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  bool HandleKeyDown(XEvent* event) override;
  void DrawItem(XDrawer& d, const XRect& row, const SListItem& item, bool selected) override;

  // Selects the first row whose upper-cased prefix of the text's length is
  // equal to the text or after it, or the last row when none is.
  virtual void TypeAhead(const XString& text);

  bool HasTypeAhead() const { return m_typeAhead; }
  const XString& GetTypedText() const { return m_typed; }
  const XTextStyle& GetTextStyle() const { return m_style; }
  const XColor& GetHighlightTextColor() const { return m_highlightTextColor; }

 private:
  void ReadFields(XInStream& s);

  bool m_typeAhead = false;
  XString m_typed;
  int32_t m_lastKeyTime = 0;
  XTextStyle m_style;
  XColor m_highlightTextColor;
};

// Builds the box from a stream, then makes what it lacks.
class StrListBoxClassCreatorFunctor : public ClassCreatorFunctor {
 public:
  XStreamable* Create(XInStream& s) override;
};

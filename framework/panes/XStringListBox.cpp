/*
 * Adds text rows and type-ahead to a list box. HandleKeyDown collects printable keys into a prefix
 * and hands it to TypeAhead, which selects a row and scrolls to it; other keys go to the base
 * class. The row height is taken from the font both when a box is built and when it is read.
 */
#include "framework/panes/XStringListBox.h"

#include <memory>

#include "framework/appbase/XEvent.h"
#include "framework/core/XClock.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XScreenMetrics.h"
#include "framework/graphics/XStreamGraphicsTypes.h"

namespace {

char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A text shorter than n gives a shorter prefix, so the loop goes by the prefix's own length.
XString UpperCasePrefix(const XString& text, uint32_t n) {
  XString prefix = text.Mid(0, n);
  for (uint32_t i = 0; i < prefix.length(); ++i) prefix[i] = UpperCase(prefix[i]);
  return prefix;
}

// The item height is a signed 16-bit field.
int16_t RowHeight(const XTextStyle& style) {
  const int32_t h = style.GetFont().GetHeight();
  // A height of 40000 would turn negative in 16 bits, so it is held at 32767.
  return static_cast<int16_t>(h > 0x7FFF ? 0x7FFF : h);
}

}  // namespace

XStringListBox::XStringListBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& selectionColor,
                               const XColor& highlightTextColor, bool typeAhead, bool multiple,
                               const XTextStyle& style, bool hasScrollBar)
    : XListBox(id, parent, frame, selectionColor, multiple, hasScrollBar),
      m_typeAhead(typeAhead),
      m_style(style),
      m_highlightTextColor(highlightTextColor) {
  // Replaces whatever second value the caller's style came with.
  m_style.SetSecondValue(1);
  SetItemHeight(RowHeight(m_style));
}

XStringListBox::XStringListBox(uint32_t id, XPane* parent, const XRect& frame, bool typeAhead, bool multiple,
                               const XTextStyle& style, bool hasScrollBar)
    : XStringListBox(id, parent, frame, ::GetHighlightColor(), ::GetHighlightTextColor(), typeAhead, multiple,
                     style, hasScrollBar) {}

// The record holds no highlight text colour, so the system's is taken.
XStringListBox::XStringListBox(XInStream& s) : XListBox(s), m_highlightTextColor(::GetHighlightTextColor()) {
  ReadFields(s);
}

void XStringListBox::ReadFields(XInStream& s) {
  m_typeAhead = s.ReadBool();
  m_style = ReadTextStyle(s);
  // The visible count follows from the frame and the font.
  s.ReadULong();
  SetItemHeight(RowHeight(m_style));
}

void XStringListBox::Read(XInStream& s) {
  XListBox::Read(s);
  ReadFields(s);
}

void XStringListBox::Write(XOutStream& s) const {
  XListBox::Write(s);
  s.WriteBool(m_typeAhead);
  WriteTextStyle(s, m_style);
  // ReadFields ignores this number but still consumes it, so it must stay in the record.
  s.WriteULong(static_cast<uint32_t>(GetVisibleCount()));
}

bool XStringListBox::HandleKeyDown(XEvent* event) {
  const int32_t c = event->GetCharacter();
  if (!m_typeAhead || GetCount() == 0 || c < 32 || c > 127) return XListBox::HandleKeyDown(event);
  const auto time = static_cast<int32_t>(event->GetTime());
  // The gap is counted from the last key: 332 ms carries the prefix on, 333 starts a new one.
  if (XElapsed(time, m_lastKeyTime) >= kTypeAheadWindow) m_typed = XString();
  m_typed += UpperCase(static_cast<char>(c));
  m_lastKeyTime = time;
  // Selecting may end in this box being deleted, so no member is used after this call.
  TypeAhead(m_typed);
  return true;
}

void XStringListBox::TypeAhead(const XString& text) {
  const int32_t count = GetCount();
  if (count == 0) return;
  int32_t row = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    // The text must be upper case already, as only the item is converted. The rows are expected in
    // order: with Cherry before Banana, "B" would stop at Cherry.
    if (UpperCasePrefix(GetItem(i).text, text.length()).compare(text) >= 0) {
      row = i;
      break;
    }
  }
  // Turns null if the selection deletes the box. The text may be m_typed itself, so it is not used
  // after that either.
  XSafePtr<XBasicPane> self(this);
  SelectOnly(row, true);
  if (self) ScrollTo(row);
}

void XStringListBox::DrawItem(XDrawer& d, const XRect& row, const SListItem& item, bool selected) {
  const XString text = m_style.GetFont().FitText(item.text, row.Width(), 0);
  if (selected && IsFocused()) {
    // The colour goes into a copy, so the other rows keep theirs.
    XTextStyle style = m_style;
    style.SetColor(m_highlightTextColor);
    d.DrawText(text.c_str(), row, style);
    return;
  }
  d.DrawText(text.c_str(), row, m_style);
}

XStreamable* StrListBoxClassCreatorFunctor::Create(XInStream& s) {
  // Frees the box if Initialize throws; after the release the caller owns it.
  auto box = std::make_unique<XStringListBox>(s);
  box->Initialize();
  return box.release();
}

/*
 * Draws one text over the pane's whole area, and reads and writes it after the base pane's fields.
 * The stream constructor and Read share ReadFields, which must take the text and then the style,
 * in the order in which Write puts them.
 */
#include "framework/panes/XStaticText.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XStringTable.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XStreamGraphicsTypes.h"

XStaticText::XStaticText(uint32_t id, XPane* parent, const XRect& frame, const XString& text,
                         const XTextStyle& style)
    : XBasicPane(id, parent, frame), m_text(text), m_style(style) {}

XStaticText::XStaticText(uint32_t id, XPane* parent, const XRect& frame, uint32_t stringId,
                         const XTextStyle& style)
    : XStaticText(id, parent, frame, XLoadString(stringId), style) {}

XStaticText::XStaticText(XInStream& s) : XBasicPane(s) {
  // The base constructor has already taken its fields, so calling Read here would try to read them
  // twice.
  ReadFields(s);
}

void XStaticText::ReadFields(XInStream& s) {
  m_text = s.ReadString();
  m_style = ReadTextStyle(s);
}

void XStaticText::Read(XInStream& s) {
  XBasicPane::Read(s);
  ReadFields(s);
}

void XStaticText::Write(XOutStream& s) const {
  XBasicPane::Write(s);
  s.WriteString(m_text);
  WriteTextStyle(s, m_style);
}

void XStaticText::DrawContent(XDrawer& d, const XRect*) {
  d.DrawText(m_text.c_str(), GetLocalRect(), m_style);
}

void XStaticText::SetText(const XString& text, bool redraw) {
  if (!(text != m_text)) return;
  m_text = text;
  if (redraw) InvalidateAll(true);
}

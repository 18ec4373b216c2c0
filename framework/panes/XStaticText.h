#pragma once
// A pane that shows one text in a text style. Its record, tag 'STxt', adds
// the text and the style after the pane record.

#include <cstdint>

#include "framework/core/XString.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/panes/XBasicPane.h"
#include "framework/panes/XReanimator.h"

class XStaticText : public XBasicPane {
 public:
  static constexpr uint32_t kClassTag = 0x53547874;  // 'STxt'

  XStaticText(uint32_t id, XPane* parent, const XRect& frame, const XString& text, const XTextStyle& style);
  // The text of the string-table entry.
  XStaticText(uint32_t id, XPane* parent, const XRect& frame, uint32_t stringId, const XTextStyle& style);
  explicit XStaticText(XInStream& s);

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  void DrawContent(XDrawer& d, const XRect* update) override;

  // Nothing when unchanged; with redraw the whole pane is invalidated.
  void SetText(const XString& text, bool redraw);
  const XString& GetText() const { return m_text; }
  const XTextStyle& GetStyle() const { return m_style; }

 private:
  void ReadFields(XInStream& s);

  XString m_text;
  XTextStyle m_style;
};

class StatTxtClassCreatorFunctor : public XClassCreator<XStaticText> {};

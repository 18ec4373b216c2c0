#pragma once
// The box in which a child types a new name. Only the characters of the
// allowed-characters text may go in: a refused key beeps, a pasted or set
// text loses them silently. Up and Down move the selection of the list.

#include <cstdint>

#include "framework/core/XString.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/panes/XTextBox.h"

class FSignInUserEdit : public XTextBox {
 public:
  static constexpr uint32_t kPaneID = 0x4E616D65;  // 'Name'

  FSignInUserEdit(XCmdTarget* owner, uint32_t id, XPane* parent, const XRect& frame, const XColor& highlight,
                  const XColor& selectedText, int32_t maxLength, const XFont& font, const XColor& textColor,
                  const XColor& background);

  // Every character when the allowed text is empty; exact case.
  bool IsCharAllowed(char c);
  bool IsAcceptableChar(char c) override;
  void SetText(const XString& s, bool redraw) override;
  void Paste() override;
  // Tells the owner too, which may close the panel from there.
  void NotifyChanged() override;
  bool HandleKeyDown(XEvent* event) override;
  bool OnMouseDown(const XEvent& e) override;
  bool OnMouseLeave() override;
  void DrawContent(XDrawer& d, const XRect* update) override;

  const XString& GetAllowedCharacters() const { return m_allowed; }
  void SetAllowedCharacters(const XString& allowed) { m_allowed = allowed; }

 private:
  XCmdTargetWatch m_owner;
  XString m_allowed;
  bool m_beepOnRefusal = true;
};

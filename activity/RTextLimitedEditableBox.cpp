/*
 * Screens typed characters before the base box inserts them, and keeps the box registered as a
 * text cursor region from construction to destruction.
 */
#include "activity/RTextLimitedEditableBox.h"

#include <cstring>

#include "activity/TAnimationCursor.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XResourceText.h"
#include "platform/Exceptions.h"

namespace {

XString LoadAllowed(int32_t id) {
  constexpr uint32_t kText = XMakeResType("TEX ");
  // Id 0, a missing resource and a failed load give the same empty string, which InsertChar takes
  // as no restriction.
  if (id == 0 || !ResourceExists(kText, id)) return XString();
  try {
    return LoadResourceText(kText, id);
  } catch (const CException&) {
    return XString();
  }
}

}  // namespace

RTextLimitedEditableBox::RTextLimitedEditableBox(const XRect& frame, int32_t allowedTextID, const T_Text& text,
                                                 const T_Font& font, uint8_t alignment, XAnimationLayer* layer)
    : T_EditableBox(frame, text, font, alignment, nullptr, XCmdTarget::GetFocus()),
      m_allowed(LoadAllowed(allowedTextID)) {
  if (layer) SetContainer(layer, true);
  SetTextCursorRegion(this);
}

RTextLimitedEditableBox::~RTextLimitedEditableBox() {
  RemoveCursorRegion(this);
}

bool RTextLimitedEditableBox::InsertChar(uint8_t ch) {
  // The length is tested before the insert: at 30 characters one more goes in, at 31 it is
  // swallowed.
  if (GetText().GetLength() >= kMaxTypedLength) return true;
  if (m_allowed.length() > 0 && !std::memchr(m_allowed.c_str(), ch, size_t(m_allowed.length()))) return true;
  return T_EditableBox::InsertChar(ch);
}

bool RTextLimitedEditableBox::ScrollToTop() {
  int32_t line = 0, column = 0;
  // With no caret line, Home falls back to the base behaviour.
  if (!FindCaretLine(line, column)) return T_EditableBox::ScrollToTop();
  SetCaretLineColumn(line, 0);
  return true;
}

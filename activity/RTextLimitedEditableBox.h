#pragma once
// The editable box for names (of saved works): typing stops at 31
// characters and can be held to a set of allowed characters; a text beam
// shows while the mouse is over it.

#include <cstdint>

#include "framework/core/XString.h"
#include "toolkit/T_EditableBox.h"

class RTextLimitedEditableBox : public T_EditableBox {
 public:
  static constexpr int32_t kMaxTypedLength = 31;

  // The allowed characters are the bytes of the 'TEX ' resource of the id
  // (none: every character), when it exists.
  RTextLimitedEditableBox(const XRect& frame, int32_t allowedTextID, const T_Text& text, const T_Font& font,
                          uint8_t alignment, XAnimationLayer* layer);
  ~RTextLimitedEditableBox() override;

  // A character past the limit, or not allowed, is swallowed: reported as
  // taken, nothing inserted.
  bool InsertChar(uint8_t ch) override;
  // Home: to the start of the caret's line.
  bool ScrollToTop() override;

  const XString& GetAllowed() const { return m_allowed; }

 private:
  XString m_allowed;
};

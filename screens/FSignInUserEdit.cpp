/*
 * Filters what enters a text box by a set of allowed characters loaded at construction. A typed
 * character is tested before it goes in, whereas SetText stores a whole text first and then cleans
 * it. Both use IsCharAllowed, and m_beepOnRefusal tells it whether a refusal is heard. Enter and
 * the arrows are posted to the owner, while a text change is sent to it directly.
 */
#include "screens/FSignInUserEdit.h"

#include <cstring>

#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XCursor.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XResourceText.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XDrawer.h"
#include "platform/Beep.h"
#include "platform/Exceptions.h"
#include "screens/SignInSupport.h"

namespace {

constexpr XResType kText = XMakeResType("TEX ");

// A text that is missing or cannot be read allows everything.
XString LoadAllowed() {
  if (!ResourceExists(kText, SignIn::kAllowedCharactersText)) return XString();
  try {
    return LoadResourceText(kText, SignIn::kAllowedCharactersText);
  } catch (const CException&) {
    return XString();
  }
}

}  // namespace

FSignInUserEdit::FSignInUserEdit(XCmdTarget* owner, uint32_t id, XPane* parent, const XRect& frame,
                                 const XColor& highlight, const XColor& selectedText, int32_t maxLength,
                                 const XFont& font, const XColor& textColor, const XColor& background)
    : XTextBox(id, parent, frame, highlight, selectedText, maxLength, font, textColor, background),
      m_owner(owner),
      m_allowed(LoadAllowed()) {}

bool FSignInUserEdit::IsCharAllowed(char c) {
  // The search is bounded by length(), so the string's terminating zero is not taken for an
  // allowed character.
  if (m_allowed.length() == 0 || std::memchr(m_allowed.c_str(), c, m_allowed.length())) return true;
  if (m_beepOnRefusal) platform::Beep();
  return false;
}

// The base class is asked first, so a character it refuses does not reach the beep.
bool FSignInUserEdit::IsAcceptableChar(char c) { return XTextBox::IsAcceptableChar(c) && IsCharAllowed(c); }

void FSignInUserEdit::SetText(const XString& s, bool redraw) {
  XSafePtr<XBasicPane> self(this);
  XTextBox::SetText(s, redraw);
  if (!self) return;
  // IsCharAllowed would beep for each dropped character, so the flag is off during the loop. With
  // "abc" allowed, "a/b" leaves "ab"; length 2 differs from 3, so the base sets the text a second
  // time.
  m_beepOnRefusal = false;
  XString kept;
  const XString& text = GetText();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (IsCharAllowed(text[i])) kept += text[i];
  m_beepOnRefusal = true;
  if (kept.length() != text.length()) XTextBox::SetText(kept, redraw);
}

void FSignInUserEdit::NotifyChanged() {
  XSafePtr<XBasicPane> self(this);
  XTextBox::NotifyChanged();
  if (!self) return;
  // This comes last because the command runs at once and the box may be gone when it returns.
  if (XCmdTarget* owner = m_owner.Get()) owner->DoCommand(kTextChanged, this);
}

void FSignInUserEdit::Paste() {
  m_beepOnRefusal = false;
  XSafePtr<XBasicPane> self(this);
  XTextBox::Paste();
  // The paste may destroy the box, so the flag is written back only if the box still exists.
  if (self) m_beepOnRefusal = true;
}

bool FSignInUserEdit::HandleKeyDown(XEvent* event) {
  if (IsSoundButtonBusy()) return true;
  const int32_t key = event->GetKeyCode();
  if (key == int32_t(SignIn::kEnterKey)) {
    if (XCmdTarget* owner = m_owner.Get()) PostCommand(owner, SignIn::kEnterPressed);
    return true;
  }
  if (key == SignIn::kUpKey || key == SignIn::kDownKey) {
    if (XCmdTarget* owner = m_owner.Get())
      PostCommand(owner, key == SignIn::kUpKey ? SignIn::kSelectPrevious : SignIn::kSelectNext);
    return true;
  }
  return XTextBox::HandleKeyDown(event);
}

bool FSignInUserEdit::OnMouseDown(const XEvent& e) {
  if (IsSoundButtonBusy()) return true;
  XSafePtr<XBasicPane> self(this);
  StopScreenSequences();
  if (!self) return true;
  return XTextBox::OnMouseDown(e);
}

bool FSignInUserEdit::OnMouseLeave() {
  XSetCursor(kDefaultCursorID);
  return XTextBox::OnMouseLeave();
}

void FSignInUserEdit::DrawContent(XDrawer& d, const XRect* update) {
  XRect inner = GetLocalRect();
  inner.Inset(1, 1);
  // The fill spares the outermost pixel on each side: a box of 100 by 20 is filled over 98 by 18.
  d.FillRect(inner, GetBackgroundColor());
  XTextBox::DrawContent(d, update);
}

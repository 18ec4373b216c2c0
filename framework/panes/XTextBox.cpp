/*
 * Keeps one line of text with its selection, caret and sideways scroll, and turns keys, commands
 * and mouse drags into changes of them. Typing and the deleting keys join a typing command held in
 * m_typing, while Clear, Copy, Cut and Paste are posted as edit commands; the editing methods then
 * change m_text, move the caret, scroll and send the change notice. That notice may destroy the
 * box, so code that goes on afterwards checks a safe pointer first. Positions are measured from
 * the start of the unscrolled text, and m_scrollOffset is subtracted when drawing or hit testing.
 * The mouse tracker calls back into the box's hit testing and SetSelection.
 */
#include "framework/panes/XTextBox.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "framework/appbase/XEvent.h"
#include "framework/appbase/XMenu.h"
#include "framework/core/XBeep.h"
#include "framework/core/XClock.h"
#include "framework/core/XCursor.h"
#include "framework/core/XInStream.h"
#include "framework/core/XNumberText.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPaneHost.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/graphics/XScreenMetrics.h"
#include "framework/graphics/XStreamGraphicsTypes.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/panes/XPanePort.h"
#include "framework/panes/ZTextBoxCommand.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"

namespace {

// These are key codes, compared with GetKeyCode and not with GetCharacter. The ranges overlap: 46
// as a character is a full stop, which must be typed and not taken for Delete.
constexpr int32_t kBackspace = 8;
constexpr int32_t kClearKey = 12;
constexpr int32_t kTab = 9;
constexpr int32_t kReturn = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnd = 35;
constexpr int32_t kHome = 36;
constexpr int32_t kLeft = 37;
constexpr int32_t kUp = 38;
constexpr int32_t kRight = 39;
constexpr int32_t kDown = 40;
constexpr int32_t kDelete = 46;
// Shown after a caret move before the blink takes over.
constexpr int32_t kCaretMovePause = 75;
constexpr XColor kBlack(0, 0, 0);
constexpr XColor kDisabledText(197, 197, 197);

// The flag is separate from the text because an empty text can also mean that the import ran and
// found nothing.
struct TextClipboard {
  XString text;
  bool imported = false;
};

// The object is made at the first call, so a box built during static initialisation still finds it
// ready.
TextClipboard& Clipboard() {
  static TextClipboard clipboard;
  return clipboard;
}

// Compares directly because std::isspace must not be given a negative char and depends on the
// locale.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The most a streamed box's size and margin may be.
constexpr int32_t kSizeLimit = 0x7FFF;

// A stored maximum length is never negative.
int32_t ToMaxLength(uint32_t n) {
  // A plain cast would turn 0xFFFFFFFF into -1; here it becomes 2147483647.
  return static_cast<int32_t>(std::min<uint32_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Construction

XTextBox::XTextBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& highlight,
                   const XColor& selectedText, int32_t maxLength, const XFont& font, const XColor& textColor,
                   const XColor& background)
    : XControl(id, parent, frame),
      XTimer(kCaretBlinkTime, true),
      m_font(font),
      m_textColor(textColor),
      m_highlightColor(highlight),
      m_selectedTextColor(selectedText),
      m_backgroundColor(background),
      m_maxLength(std::max(maxLength, 0)) {
  InitState();
  ImportOnce();
}

// The selection is filled with the system's highlight colour (not its
// highlight text colour, which would hide the selection on a white box);
// the selected text takes the text colour when black stands out on that
// fill, else white.
XTextBox::XTextBox(uint32_t id, XPane* parent, const XRect& frame, int32_t maxLength, const XFont& font,
                   const XColor& textColor, const XColor& background)
    : XTextBox(id, parent, frame, ::GetHighlightColor(),
               ContrastingTextColor(::GetHighlightColor()) == kBlack ? textColor : XColor(255, 255, 255),
               maxLength, font, textColor, background) {}

// The base constructor reads the control record first, so the frame is already set when ReadFields
// checks the size. ReadFields must run before InitState, which derives the scroll offset from the
// margin.
XTextBox::XTextBox(XInStream& s) : XControl(s), XTimer(kCaretBlinkTime, true) {
  ReadFields(s);
  InitState();
  ImportOnce();
}

XTextBox::~XTextBox() = default;

ZTypingCommand* XTextBox::GetTypingCommand() const {
  return m_typing.Get();
}

// The scroll offset starts at minus the margin, so with a margin of 1 the text begins one pixel
// inside the left edge. Dropping m_typing makes the next key open a new undo step.
void XTextBox::InitState() {
  m_selStart = m_selEnd = m_anchor = 0;
  m_caretShown = false;
  m_scrollOffset = -m_margin.x;
  m_typing = nullptr;
}

void XTextBox::ImportOnce() {
  if (!Clipboard().imported) ImportClipboard();
}

// Records

void XTextBox::ReadFields(XInStream& s) {
  // The geometry adds widths, offsets and the margin in 32 bits; a box
  // larger than any window (or inverted) is not a box.
  const XSize size = GetSize();
  if (size.width < 0 || size.width > kSizeLimit || size.height < 0 || size.height > kSizeLimit)
    throw CFileException(CFileException::invalidFile, -1);
  // From here on the order of reads must match the order of writes in Write, since the fields
  // follow each other without names or tags.
  m_font = ReadFont(s);
  m_textColor = ReadColor(s);
  m_highlightColor = ReadColor(s);
  m_selectedTextColor = ReadColor(s);
  m_backgroundColor = ReadColor(s);
  m_border = s.ReadBool();
  m_text = s.ReadString();
  m_maxLength = ToMaxLength(s.ReadULong());
  // The margin is a few pixels; a wild one must not overflow the offsets.
  const XPoint margin = s.ReadPoint();
  m_margin =
      XPoint(std::clamp(margin.x, -kSizeLimit, kSizeLimit), std::clamp(margin.y, -kSizeLimit, kSizeLimit));
}

void XTextBox::Read(XInStream& s) {
  XControl::Read(s);
  ReadFields(s);
  InitState();
}

// Any field added here must be read at the same place in ReadFields, or every later field shifts.
// The maximum length is kept at zero or above, so the unsigned cast does not change it.
void XTextBox::Write(XOutStream& s) const {
  XControl::Write(s);
  WriteFont(s, m_font);
  WriteColor(s, m_textColor);
  WriteColor(s, m_highlightColor);
  WriteColor(s, m_selectedTextColor);
  WriteColor(s, m_backgroundColor);
  s.WriteBool(m_border);
  s.WriteString(m_text);
  s.WriteULong(static_cast<uint32_t>(m_maxLength));
  s.WritePoint(m_margin);
}

// Clipboard

void XTextBox::ImportClipboard() {
  TextClipboard& clipboard = Clipboard();
  // Set before the read, so a clipboard without text is not asked again by each new box.
  clipboard.imported = true;
  const std::optional<std::string> text = platform::ReadClipboardText();
  if (!text) return;
  const size_t limit = std::min<size_t>(text->size(), kClipboardImportLimit);
  const void* nul = std::memchr(text->data(), 0, limit);
  // The text ends at the first NUL within the limit: five bytes 'a', 'b', NUL, 'c', 'd' give a
  // length of 2. Without a NUL the whole limited length is taken.
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text->data()) : limit;
  clipboard.text = XString(text->data(), static_cast<uint32_t>(n));
}

const XString& XTextBox::GetTextClipboard() {
  return Clipboard().text;
}

void XTextBox::SetTextClipboard(const XString& text) {
  Clipboard().text = text;
}

void XTextBox::ResetTextClipboard() {
  Clipboard() = TextClipboard();
}

// Command target

bool XTextBox::HandleCommand(uint32_t id, XCmdTarget* source) {
  switch (id) {
    // The typing group is closed, so keys typed after a Clear are undone apart from those typed
    // before it.
    case kClearCommand:
      PostEditCommand(&XTextBox::DeleteSelection);
      m_typing = nullptr;
      return true;
    // Copy is posted like the edits although it leaves the text alone, because the snapshots also
    // hold the text clipboard that it replaces.
    case kCopyCommand:
      PostEditCommand(&XTextBox::Copy);
      return true;
    case kCutCommand:
      PostEditCommand(&XTextBox::Cut);
      return true;
    case kPasteCommand:
      PostEditCommand(&XTextBox::Paste);
      return true;
    case kSelectAllCommand:
      // SetSelection cuts the end to the text, so 5 characters in a box for 20 are selected from 0
      // to 5.
      SetSelection(0, m_maxLength, true);
      return true;
    default:
      return XControl::HandleCommand(id, source);
  }
}

// The operation is a pointer to a virtual member, so calling it on the box runs a derived class's
// override.
void XTextBox::PostEditCommand(EditOperation operation) {
  (new ZEditCommand(this, operation))->Post();
}

// Without a menu bar the states are only recorded: never an error.
void XTextBox::OnBroadcast() {
  if (!IsEnabled()) return;
  const bool selection = HasSelection();
  XMenu::EnableCommand(kCutCommand, selection);
  XMenu::EnableCommand(kCopyCommand, selection);
  // Paste depends on the program's own text clipboard, not on what the system clipboard holds now.
  XMenu::EnableCommand(kPasteCommand, GetTextClipboard().length() != 0);
  XMenu::EnableCommand(kClearCommand, selection);
  XMenu::EnableCommand(kSelectAllCommand, true);
}

// Starts the blink. The full repaint is needed because a selection is filled with the focus and
// only framed without it.
void XTextBox::OnTakeFocus(XCmdTarget* previous) {
  Start();
  InvalidateAll(true);
}

// Has side effects although it reads like a question: it stops the blink and repaints. DrawContent
// paints no caret, so the repaint also removes one left on the screen.
bool XTextBox::CanReleaseFocus(XCmdTarget* next) {
  Stop();
  InvalidateAll(true);
  return true;
}

// Keys

bool XTextBox::HandleKeyDown(XEvent* event) {
  // Tested before the enabled state, so a disabled box still passes Tab, Return and Escape on.
  if (IsPassThroughKey(event->GetKeyCode())) return XControl::HandleKeyDown(event);
  if (!IsEnabled()) return false;
  bool handled = HandleEditKey(*event);
  // The platform gives the character with Control held too; those keys are
  // commands, not typing.
  const int32_t c = event->GetCharacter();
  if (!handled && !event->IsAltDown() && !event->IsControlDown() && c > 0 && c < 256 &&
      IsAcceptableChar(static_cast<char>(c))) {
    TypeChar(static_cast<char>(c));
    handled = true;
  }
  return handled;
}

bool XTextBox::IsAcceptableChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126;
}

bool XTextBox::IsPassThroughKey(int32_t keyCode) {
  return keyCode == kTab || keyCode == kReturn || keyCode == kEscape;
}

void XTextBox::TypeChar(char c) {
  // A full box refuses without opening an empty undo step.
  if (!HasSelection() && Length() >= m_maxLength) {
    // With a selection a full box still takes the character, since the selected text makes room
    // for it.
    Refuse(XString(1, c));
    return;
  }
  BeginTyping();
  XSafePtr<XBasicPane> self(this);
  ReplaceSelection(XString(1, c));
  // 'TXTC' may have made the parent delete the box.
  if (!self) return;
  // BeginTyping compares the group's after state with the current selection, so it must be brought
  // up to date after each change for the next key to join the group.
  if (ZTypingCommand* typing = m_typing.Get()) typing->UpdateAfter();
}

bool XTextBox::HandleEditKey(const XEvent& e) {
  // Every 'TXTC' below may make the parent delete the box.
  XSafePtr<XBasicPane> self(this);
  switch (e.GetKeyCode()) {
    case kBackspace:
      // Nothing to remove: no change, and no empty undo step either.
      if (!HasSelection() && m_selStart == 0) return true;
      BeginTyping();
      if (HasSelection()) {
        DeleteSelection();
      } else {
        // Done before the removal, while the widths and the caret position still fit what is on
        // the screen; this also erases the old caret.
        InvalidateFrom(m_selStart - 1, kToTheEnd);
        RemoveCharAt(m_selStart - 1);
        SetCaret(m_selStart - 1);
        ScrollToShow(m_selStart);
        NotifyChanged();
        if (!self) return true;
        // Brings the character before the caret into view, the one the next Backspace would
        // remove. In "abcd" with the caret at 3, 'c' goes, the caret moves to 2 and 'b' is shown.
        if (m_selStart > 0) ScrollToShow(m_selStart - 1);
      }
      if (!self) return true;
      if (ZTypingCommand* typing = m_typing.Get()) typing->UpdateAfter();
      return true;
    case kClearKey:
      // Goes through the command chain and so becomes an edit command of its own, where Backspace
      // and Delete join the typing group.
      if (HasSelection()) SendCommand(kClearCommand);
      return true;
    case kEnd:
      // End and Home only scroll; the caret and the selection stay where they are. In an empty box
      // the index is -1, which TextWidth measures as zero.
      ScrollToShow(Length() - 1);
      return true;
    case kHome:
      ScrollToShow(0);
      return true;
    case kLeft:
    case kUp:
    case kRight:
    case kDown:
      MoveCaretKey(e);
      return true;
    case kDelete:
      // At the end of the text there is nothing to remove, so no undo step is opened.
      if (!HasSelection() && m_selStart >= Length()) return true;
      BeginTyping();
      if (HasSelection()) {
        DeleteSelection();
      } else {
        InvalidateFrom(m_selStart, kToTheEnd);
        RemoveCharAt(m_selStart);
        NotifyChanged();
      }
      if (!self) return true;
      if (ZTypingCommand* typing = m_typing.Get()) typing->UpdateAfter();
      return true;
    default:
      return false;
  }
}

// The anchor is the end of the selection that stays put while Shift and an arrow move the other.
// Up and Down stand for the start and the end of the text, and Control makes Left and Right go by
// words.
void XTextBox::MoveCaretKey(const XEvent& e) {
  const int32_t k = e.GetKeyCode();
  const int32_t length = Length();
  const bool left = k == kLeft;
  const bool right = k == kRight;
  const bool word = e.IsControlDown() && (left || right) && length > 0;
  int32_t a = m_anchor;
  // An anchor of -1 means that neither end is fixed yet. The direction decides: going left or up
  // holds the end, going right or down holds the start, so the first key widens the selection.
  if (a == -1) a = (left || k == kUp) ? m_selEnd : m_selStart;
  int32_t s = m_selStart;
  int32_t end = m_selEnd;
  if (e.IsShiftDown()) {
    if (k == kUp) {
      s = 0;
      end = a;
    } else if (k == kDown) {
      s = a;
      end = length;
    } else if (left) {
      // The start moves when it lies before the anchor or nothing is selected; otherwise the end
      // moves back. With anchor 5 and selection 5 to 8, Shift+Left gives 5 to 7.
      if (s < a || s == end) {
        s = (word && s > 0) ? PrevWordStart(s - 1) : std::max(s - 1, 0);
      } else if (word && end > 0) {
        const int32_t p = PrevWordStart(end - 1);
        // A word step may jump over the anchor, and then the ends change roles. In "one two three"
        // with anchor 6 and selection 6 to 7, the word starts at 4, so the selection becomes 4 to
        // 6.
        if (p < s) {
          s = p;
          end = a;
        } else {
          end = p;
        }
      } else {
        end = std::max(end - 1, 0);
      }
    } else if (right) {
      // The mirror of the left case: the end moves when it lies past the anchor or nothing is
      // selected, else the start moves towards the anchor and may jump over it.
      if (end > a || s == end) {
        end = (word && end < length) ? NextWordEnd(end) : std::min(end + 1, length);
      } else if (word && s < length) {
        const int32_t p = NextWordEnd(s);
        if (p > end) {
          end = p;
          s = a;
        } else {
          s = p;
        }
      } else {
        s = std::min(s + 1, length);
      }
    }
  } else {
    // Zero is the answer for Up. Without Shift the selection collapses one step beyond its edge:
    // from 3 to 6, Left puts the caret at 2 and Right at 7, if the text is that long.
    int32_t p = 0;
    if (k == kDown) p = length;
    if (left) p = (word && s > 0) ? PrevWordStart(s - 1) : std::max(s - 1, 0);
    if (right) p = (word && end < length) ? NextWordEnd(end) : std::min(end + 1, length);
    s = end = a = p;
  }
  if (s == m_selStart && end == m_selEnd) return;
  SetSelection(s, end, true);
  // Must follow SetSelection, which sets the anchor to -1 for a selection that is not empty.
  m_anchor = a;
  if (left || k == kUp) {
    ScrollToShow(m_selStart);
  } else {
    ScrollToShow(m_selEnd > 0 ? m_selEnd - 1 : 0);
  }
  if (HasSelection()) return;
  // Show the caret at once; it stays until the second blink tick.
  DrawCaret(kBlack);
  XDelay(kCaretMovePause);
  // The flag says hidden although the caret is on the screen, so the first tick draws it again and
  // the second erases it.
  m_caretShown = false;
}

// Editing

void XTextBox::RemoveCharAt(int32_t index) {
  m_text.remove(static_cast<uint32_t>(index), 1);
}

void XTextBox::SetCaret(int32_t index) {
  m_selStart = m_selEnd = m_anchor = index;
}

void XTextBox::DeleteSelection() {
  if (!HasSelection()) return;
  // Must come before the removal, since the area is measured from the text as it is still shown.
  InvalidateFrom(m_selStart, kToTheEnd);
  m_text.remove(static_cast<uint32_t>(m_selStart), static_cast<uint32_t>(m_selEnd - m_selStart));
  SetCaret(m_selStart);
  ScrollToShow(m_selStart);
  XSafePtr<XBasicPane> self(this);
  NotifyChanged();
  if (!self) return;
  if (m_selStart > 0) ScrollToShow(m_selStart - 1);
}

void XTextBox::ReplaceSelection(const XString& r) {
  // Remembered because SetCaret empties the selection, and a removal must be notified even when
  // nothing is inserted.
  const bool removed = HasSelection();
  if (removed) {
    InvalidateFrom(m_selStart, kToTheEnd);
    m_text.remove(static_cast<uint32_t>(m_selStart), static_cast<uint32_t>(m_selEnd - m_selStart));
    SetCaret(m_selStart);
  }
  const int32_t given =
      static_cast<int32_t>(std::min<uint32_t>(r.length(), std::numeric_limits<int32_t>::max()));
  // Measured after the selection is gone. In a box for 10 with 8 characters, 3 of them selected,
  // the room is 5; of 7 new characters 5 go in and the last 2 are refused.
  const int32_t room = std::max(m_maxLength - Length(), 0);
  const int32_t n = std::min(given, room);
  const int32_t at = m_selStart;
  if (n > 0) m_text.insert(static_cast<uint32_t>(at), r, 0, static_cast<uint32_t>(n));
  if (n < given) Refuse(r.Mid(static_cast<uint32_t>(n)));
  if (!removed && n == 0) return;
  SetCaret(at + n);
  ScrollToShow(m_selEnd - 1);
  XSafePtr<XBasicPane> self(this);
  NotifyChanged();
  if (!self) return;
  InvalidateFrom(at, kToTheEnd);
}

void XTextBox::Cut() {
  Copy();
  DeleteSelection();
}

void XTextBox::Copy() {
  if (!HasSelection()) return;
  SetTextClipboard(
      m_text.Mid(static_cast<uint32_t>(m_selStart), static_cast<uint32_t>(m_selEnd - m_selStart)));
  // Closes the typing group, so later keys do not join a step begun before the clipboard changed.
  m_typing = nullptr;
}

void XTextBox::Paste() {
  XSafePtr<XBasicPane> self(this);
  ReplaceSelection(AcceptablePart(GetTextClipboard()));
  if (!self) return;
  m_typing = nullptr;
}

// The text clipboard may hold the system's text: a one-line box takes its
// first line only, without the characters it would refuse as keys.
XString XTextBox::AcceptablePart(const XString& s) {
  XString part;
  // Stops at the first line end and drops refused characters before it: "ab", a tab, "c", a
  // newline and "d" give "abc".
  for (uint32_t i = 0; i < s.length(); ++i) {
    const char c = s[i];
    if (c == '\r' || c == '\n') break;
    if (IsAcceptableChar(c)) part += c;
  }
  return part;
}

// Makes sure an open typing command exists before the text changes. Keys join the current group
// while the selection is still where the group left it: after typing "ab" at the start that is 2,
// so moving the caret to 1 makes the next key a new step.
void XTextBox::BeginTyping() {
  ZTypingCommand* typing = m_typing.Get();
  // An undone group may have ended where it began; what is typed now must
  // be a step of its own, not a change to one the history would redo.
  if (typing && (typing->IsUndone() || typing->GetAfter().selectionStart != m_selStart ||
                 typing->GetAfter().selectionEnd != m_selEnd)) {
    m_typing = nullptr;
    typing = nullptr;
  }
  if (typing) return;
  typing = new ZTypingCommand(this);
  m_typing = typing;
  typing->Post();
}

void XTextBox::SetText(const XString& s, bool redraw) {
  if (s == m_text) return;
  // The caret goes to the end, yet the view goes back to the start of the text. The notice is sent
  // whether or not a redraw is asked for.
  m_text = s.Mid(0, static_cast<uint32_t>(m_maxLength));
  SetCaret(Length());
  m_scrollOffset = -m_margin.x;
  m_typing = nullptr;
  if (redraw) InvalidateAll(true);
  NotifyChanged();
}

void XTextBox::SetNumber(int32_t value, bool redraw) {
  SetText(XLongToString(value, -1, ' '), redraw);
}

int32_t XTextBox::GetValue() {
  return XStringToLong(m_text, ' ');
}

void XTextBox::SetMaxLength(int32_t n, bool redraw) {
  n = std::max(n, 0);
  if (n == m_maxLength) return;
  m_maxLength = n;
  // A larger limit, or one the text already fits, changes nothing else and sends no notice.
  if (Length() <= n) return;
  m_text = m_text.Mid(0, static_cast<uint32_t>(n));
  m_selStart = std::min(m_selStart, n);
  m_selEnd = std::min(m_selEnd, n);
  m_scrollOffset = -m_margin.x;
  m_typing = nullptr;
  if (redraw) InvalidateAll(true);
  NotifyChanged();
}

void XTextBox::NotifyChanged() {
  SendCommand(kTextChanged);
}

void XTextBox::Refuse(const XString& rest) {
  XBeep();
}

// The shared text clipboard is part of the snapshot, so restoring one box also sets what every
// other box would paste.
STextBoxState* XTextBox::SaveState() {
  auto* state = new STextBoxState;
  state->selectionStart = m_selStart;
  state->selectionEnd = m_selEnd;
  state->anchor = m_anchor;
  state->scrollOffset = m_scrollOffset;
  state->text = m_text;
  state->clipboard = GetTextClipboard();
  return state;
}

void XTextBox::RestoreState(const STextBoxState& state) {
  // Compared before the fields are overwritten, to repaint only when something visible differs.
  const bool changed = state.selectionStart != m_selStart || state.selectionEnd != m_selEnd ||
                       state.scrollOffset != m_scrollOffset || state.text != m_text;
  m_text = state.text;
  m_selStart = std::clamp(state.selectionStart, 0, Length());
  m_selEnd = std::clamp(state.selectionEnd, m_selStart, Length());
  m_anchor = state.anchor;
  m_scrollOffset = state.scrollOffset;
  SetTextClipboard(state.clipboard);
  if (changed) InvalidateAll(true);
}

void XTextBox::SetSelection(int32_t start, int32_t end, bool redraw) {
  const int32_t length = Length();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, 0, length);
  // Callers may pass the ends in either order.
  if (start > end) std::swap(start, end);
  if (start == m_selStart && end == m_selEnd) return;
  // The old range is repainted while it is still the selection, so that an old caret is erased
  // where it stands; the new range follows once the fields are set.
  if (redraw) InvalidateFrom(m_selStart, m_selEnd - m_selStart);
  m_selStart = start;
  m_selEnd = end;
  // An empty selection is its own anchor. Otherwise -1 leaves the fixed end open, and callers that
  // know it set it afterwards.
  m_anchor = start == end ? start : -1;
  if (redraw) InvalidateFrom(start, end - start);
}

// Words

void XTextBox::GetWordBounds(int32_t index, int32_t& start, int32_t& end) {
  const int32_t length = Length();
  if (index < 0 || index >= length) {
    start = end = std::clamp(index, 0, length);
    return;
  }
  // A blank gives an empty range, which PrevWordStart and NextWordEnd take as a sign to look
  // further.
  if (IsBlank(m_text[static_cast<uint32_t>(index)])) {
    start = end = index;
    return;
  }
  start = index;
  while (start > 0 && !IsBlank(m_text[static_cast<uint32_t>(start - 1)])) --start;
  int32_t last = index;
  while (last + 1 < length && !IsBlank(m_text[static_cast<uint32_t>(last + 1)])) ++last;
  // The range takes in one blank after the word. In "one two three" index 1 gives 0 to 4, and
  // index 9, in the last word, gives 8 to 13.
  end = last + 2 < length ? last + 2 : length;
}

// Steps left over blanks until it meets a word: in "one two three" index 3 is a blank, so index 2
// is tried and the result is 0. With only blanks to the left, or an empty text, it ends at 0.
int32_t XTextBox::PrevWordStart(int32_t index) {
  int32_t j = std::clamp(index, 0, std::max(Length() - 1, 0));
  int32_t start = 0;
  int32_t end = 0;
  for (;;) {
    GetWordBounds(j, start, end);
    if (start != end || j <= 0) return start;
    --j;
  }
}

// Steps right over blanks: in "one two three" index 3 leads to the word at 4 and the result is 8,
// past the blank after it.
int32_t XTextBox::NextWordEnd(int32_t index) {
  const int32_t last = std::max(Length() - 1, 0);
  int32_t j = std::clamp(index, 0, last);
  int32_t start = 0;
  int32_t end = 0;
  for (;;) {
    GetWordBounds(j, start, end);
    if (start != end || j >= last) return end;
    ++j;
  }
}

void XTextBox::SelectWordAt(int32_t index) {
  int32_t start = 0;
  int32_t end = 0;
  GetWordBounds(index, start, end);
  SetSelection(start, end, true);
}

// Geometry

int32_t XTextBox::TextWidth(int32_t start, int32_t count) {
  const int32_t length = Length();
  // The part before the text is taken off the count, so (-1, 1) measures nothing and gives 0.
  if (start < 0) {
    count += start;
    start = 0;
  }
  if (start >= length || count <= 0) return 0;
  count = std::min(count, length - start);
  return TextExtent(m_font, m_text.c_str() + start, count).width;
}

XRect XTextBox::GetTextRect() {
  XRect r = GetLocalRect();
  r.Inset(0, m_margin.y);
  const int32_t h = m_font.GetAscent() + m_font.GetDescent();
  // Centres the line between the margins but never above the upper one: with a rectangle from 1 to
  // 19 and a text height of 14 the top is 3.
  const int32_t top = std::max((r.top + r.bottom - h) / 2, r.top);
  return XRect(r.left, top, r.left + TextWidth(0, Length()), top + h);
}

// With no selection the result has no width, and its left side is the caret position that
// DrawCaret uses.
XRect XTextBox::GetSelectionRect() {
  XRect r = GetLocalRect();
  r.Inset(1, 1);
  XRect g(TextWidth(0, m_selStart), r.top, TextWidth(0, m_selEnd), r.bottom);
  if (HasSelection() && IsCharVisible(m_selEnd - 1) && (m_selEnd == Length() || !IsCharVisible(m_selEnd)))
    g.right = r.right + m_scrollOffset;
  return g;
}

// The whole character must be in view; one cut by either edge counts as hidden.
bool XTextBox::IsCharVisible(int32_t index) {
  const int32_t x0 = TextWidth(0, index);
  const int32_t w = TextWidth(index, 1);
  return m_scrollOffset <= x0 && x0 + w <= m_scrollOffset + GetWidth();
}

// Finds the gap between characters nearest to the point by testing the middle of each one. With
// characters 10 wide from 0, x 14 gives 1 and x 16 gives 2; past the text it gives the length.
int32_t XTextBox::BoundaryAt(XPoint p) {
  const int32_t length = Length();
  int32_t x = GetTextRect().left - m_scrollOffset;
  int32_t i = 0;
  int32_t w = TextWidth(0, 1);
  while (x + w / 2 < p.x && i < length) {
    x += w;
    ++i;
    w = TextWidth(i, 1);
  }
  return i;
}

// Finds the character under the point, not the gap: with the same 10 wide characters, x 14 and x
// 16 both give 1. It stops at the last character and gives 0 for an empty text.
int32_t XTextBox::CharAt(XPoint p) {
  const int32_t length = Length();
  int32_t x = GetTextRect().left - m_scrollOffset;
  int32_t i = 0;
  int32_t w = TextWidth(0, 1);
  while (x + w < p.x && i + 1 < length) {
    x += w;
    ++i;
    w = TextWidth(i, 1);
  }
  return i;
}

// Scrolls only when the character is out of view or too near the right edge, and repaints only
// then.
void XTextBox::ScrollToShow(int32_t index) {
  const int32_t x0 = TextWidth(0, index);
  const int32_t w = TextWidth(index, 1);
  const int32_t width = GetWidth();
  if (index + 1 >= Length() && x0 < m_scrollOffset) {
    m_scrollOffset = x0 - m_margin.x;
    // Back off while the last character stays in view, then 3 pixels on:
    // the end of the text keeps as much text in view as it can.
    if (m_scrollOffset > 0 && IsCharVisible(index)) m_scrollOffset = std::max(x0 + w - width - 1, 0) + 3;
    InvalidateAll(true);
  } else if (x0 < m_scrollOffset) {
    m_scrollOffset = x0 - m_margin.x;
    InvalidateAll(true);
  } else if (x0 + w + 2 > m_scrollOffset + width) {
    // Leaves two pixels after the character, room for a caret behind it. With a character 8 wide
    // at 200 and a box 100 wide the offset becomes 110, and the view ends at 210.
    m_scrollOffset = x0 + w + 2 - width;
    InvalidateAll(true);
  }
}

// Drawing

void XTextBox::DrawContent(XDrawer& d, const XRect* update) {
  const XRect local = GetLocalRect();
  XRect inner = local;
  inner.Inset(1, 1);
  d.FillRect(inner, m_backgroundColor);
  if (IsEnabled()) {
    const XRect g = GetSelectionRect() + XPoint(-m_scrollOffset, 0);
    if (!g.IsEmpty()) {
      if (GetFocus() == this) {
        d.FillRect(g, m_highlightColor);
      } else {
        d.FrameRect(g, m_highlightColor);
      }
    }
  }
  // Drawn over the selection fill and before the frame, which covers text running across the edge.
  // Without a border the frame still paints the outer pixel that the inner fill left out.
  if (Length() > 0) DrawText(d);
  d.FrameRect(local, m_border ? kBlack : m_backgroundColor);
}

void XTextBox::DrawText(XDrawer& d) {
  const bool focused = GetFocus() == this;
  XColor normal = m_textColor;
  // An unfocused selection is only framed, so its text keeps the normal colour to stay readable on
  // the background.
  XColor selected = focused ? m_selectedTextColor : m_textColor;
  if (!IsEnabled()) normal = selected = kDisabledText;
  const int32_t length = Length();
  if (!HasSelection()) {
    DrawTextRun(d, 0, length, normal);
    return;
  }
  DrawTextRun(d, 0, m_selStart, normal);
  DrawTextRun(d, m_selStart, m_selEnd - m_selStart, selected);
  if (m_selEnd < length) DrawTextRun(d, m_selEnd, length - m_selEnd, normal);
}

void XTextBox::DrawTextRun(XDrawer& d, int32_t start, int32_t count, const XColor& color) {
  if (count < 1) return;
  const int32_t x = TextWidth(0, start);
  // The rectangle of the whole text is shifted to where the run begins; it may reach past the box,
  // and DT_NOCLIP keeps it from cutting the run.
  const XRect r = GetTextRect() + XPoint(x - m_scrollOffset, 0);
  const XString run = m_text.Mid(static_cast<uint32_t>(start), static_cast<uint32_t>(count));
  const XTextStyle style(DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP, color, m_font);
  d.DrawText(run.c_str(), r, style);
}

void XTextBox::InvalidateFrom(int32_t start, int32_t count) {
  const int32_t length = Length();
  if (start < length && count > 0) {
    const XRect local = GetLocalRect();
    const int32_t textLeft = GetTextRect().left - m_scrollOffset;
    const int32_t left = textLeft + TextWidth(0, start);
    const int32_t right = start + count < length ? left + TextWidth(start, count) : local.right;
    const XRect area(left, local.top, right, local.bottom);
    if (!area.IsEmpty()) Invalidate(area, true);
  }
  if (HasSelection()) return;
  // With no selection the caret is wiped by drawing it in the background colour at its present
  // position. Callers that move the caret must therefore call this first.
  DrawCaret(m_backgroundColor);
  m_caretShown = false;
}

// Paints straight on the window and not through DrawContent. A caret scrolled outside the margins
// is skipped, so it does not mark the border.
void XTextBox::DrawCaret(const XColor& color) {
  XPanePort port(*this);
  XPortDrawer d(port);
  if (!d.GetDC() || !IsShownInTree()) return;
  XRect q = GetLocalRect();
  q.Inset(m_margin.x, m_margin.y);
  const XRect g = GetSelectionRect() + XPoint(-m_scrollOffset, 0);
  if (!q.Contains(g)) return;
  d.ClipToRect(GetLocalRect());
  d.DrawLine(XPoint(g.left, g.top), XPoint(g.left, g.bottom - 1), color);
}

// Blinks by drawing the same line in black and in the background colour in turn; m_caretShown
// tells which comes next.
void XTextBox::OnTime() {
  if (!IsShownInTree() || HasSelection()) return;
  DrawCaret(m_caretShown ? m_backgroundColor : kBlack);
  m_caretShown = !m_caretShown;
}

// Mouse

bool XTextBox::OnMouseEnter() {
  if (!IsEnabled()) return XControl::OnMouseEnter();
  XSetCursor(kIBeamCursor);
  return true;
}

bool XTextBox::OnMouseDown(const XEvent& e) {
  if (!IsEnabled()) return true;
  // The first click on an unfocused box only gives it the focus.
  if (GetFocus() != this) {
    SetFocus(this);
    return true;
  }
  if (Length() == 0) return true;
  if (e.GetClickCount() == 1) {
    new ZTextBoxTracker(this, false);
  } else if (e.GetClickCount() == 2) {
    // The word is selected before the tracker is made, as OnBegin in word mode keeps the selection
    // it finds.
    SelectWordAt(CharAt(e.GetWhere()));
    new ZTextBoxTracker(this, true);
  }
  return true;
}

ZTextBoxTracker::ZTextBoxTracker(XTextBox* box, bool wordMode) : XTracker(box, true), m_wordMode(wordMode) {}

// The cast holds because the constructor accepts only an XTextBox.
XTextBox* ZTextBoxTracker::GetBox() const {
  return static_cast<XTextBox*>(GetPane());
}

void ZTextBoxTracker::OnBegin(const XEvent& e) {
  XTextBox* box = GetBox();
  if (!box) return;
  const int32_t i = box->BoundaryAt(e.GetWhere());
  m_lastUpdate = static_cast<uint32_t>(XGetMilliseconds());
  if (m_wordMode) {
    // Keep the word the double click selected until the mouse moves.
    m_anchor = i;
    return;
  }
  const int32_t s = box->GetSelectionStart();
  const int32_t end = box->GetSelectionEnd();
  // With Shift the far end stays fixed. For a selection from 4 to 8, a click at 2 gives 2 to 8 and
  // a click at 6 gives 4 to 6.
  m_anchor = e.IsShiftDown() ? (i < s ? end : s) : i;
  box->SetSelection(std::min(i, m_anchor), std::max(i, m_anchor), true);
}

void ZTextBoxTracker::OnTrack(const XEvent& e) {
  XTextBox* box = GetBox();
  if (!box) return;
  const XPoint p = e.GetWhere();
  const int32_t now = XGetMilliseconds();
  if (!box->GetLocalRect().Contains(p) &&
      XElapsed(now, static_cast<int32_t>(m_lastUpdate)) <= kOutsideThrottle)
    return;
  const int32_t c = box->CharAt(p);
  // Both positions are found before scrolling, which changes the offset they are measured with.
  int32_t i = box->BoundaryAt(p);
  box->ScrollToShow(c);
  int32_t a = m_anchor;
  if (i <= a) {
    // The anchor's own word stays selected in both directions. In "one two three" with anchor 5,
    // dragging to 1 selects 0 to 8 and dragging to 9 selects 4 to 13; m_anchor itself does not
    // change.
    if (m_wordMode) {
      a = box->NextWordEnd(a);
      i = box->PrevWordStart(i);
    }
    box->SetSelection(i, a, true);
  } else {
    if (m_wordMode) {
      a = box->PrevWordStart(a);
      i = box->NextWordEnd(i);
    }
    box->SetSelection(a, i, true);
  }
  box->Update();
  m_lastUpdate = static_cast<uint32_t>(XGetMilliseconds());
}

void ZTextBoxTracker::OnEnd(const XEvent& e) {
  XTextBox* box = GetBox();
  if (!box) return;
  // After a drag no end is fixed, so the first Shift and arrow key chooses one by its direction.
  box->SetAnchor(box->HasSelection() ? -1 : box->GetSelectionStart());
}

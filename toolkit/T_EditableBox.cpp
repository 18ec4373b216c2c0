/*
 * Turns mouse and key events into caret moves, selections and text edits in a text box. The
 * caret's index is held by m_selection, while m_cursor is only its picture; PlaceCaret converts
 * the index to pixels using the laid-out lines. Edits change the text first, then the index, and
 * go through TextChanged, which lays the text out again and scrolls to the caret when auto-scroll
 * is on. Activation passes between boxes through one global pointer, and the caret is placed only
 * in an active box that wants it shown.
 */
#include "toolkit/T_EditableBox.h"

#include <algorithm>

#include "framework/appbase/XEvent.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "toolkit/T_Cursor.h"
#include "toolkit/T_TextSelection.h"

namespace {
// Deactivate and the destructor clear this when it names their own box, so it does not outlive the
// box.
T_EditableBox* gCurrentEditableBox = nullptr;

bool IsModifierKey(int32_t code) {
  return (code >= 16 && code <= 18) || (code >= 160 && code <= 165);
}
}  // namespace

T_EditableBox::T_EditableBox(const XRect& frame, const T_Text& text, const T_Font& font, uint8_t alignment,
                             const XRect* margins, XCmdTarget* parent)
    : T_TextBox(frame, text, font, alignment, margins),
      XCmdTarget(parent),
      m_caretColor(uint8_t(font.GetLineColorIndex())) {
  // The rectangle is a placeholder; PlaceCaret sets the real position and height. m_selection is
  // still null at this point, which is why LayoutLines and DrawLines test it.
  m_cursor = std::make_unique<T_Cursor>(XRect(0, 0, 1, 1), m_caretColor, this);
  // An inactive box shows no caret.
  m_cursor->Hide();
  m_selection = std::make_unique<T_TextSelection>(this);
}

T_EditableBox::~T_EditableBox() {
  if (gCurrentEditableBox == this) gCurrentEditableBox = nullptr;
  // Both parts were given a pointer to this box, so they are destroyed while its members still
  // exist.
  m_selection.reset();
  m_cursor.reset();
}

T_EditableBox* T_EditableBox::GetCurrent() {
  return gCurrentEditableBox;
}

T_Text& T_EditableBox::GetClipboard() {
  // One text shared by all boxes, built on the first call. Cut and Copy write through the returned
  // reference.
  static T_Text clipboard;
  return clipboard;
}

void T_EditableBox::UpdatePane() {
  if (XLayerPane* pane = GetLayerPane(GetContainer())) pane->Update();
}

// --- Overrides of the box.

void T_EditableBox::SetVisible(bool on) {
  T_TextBox::SetVisible(on);
  // The caret draws only while the box is shown.
  m_cursor->Invalidate(false);
}

void T_EditableBox::MoveTo(XPoint p) {
  const XPoint before = GetFrame().TopLeft();
  T_TextBox::MoveTo(p);
  // The caret follows the distance the frame really moved, not the requested point. A frame going
  // from (10, 10) to (30, 15) shifts it by (20, 5).
  const XPoint delta = GetFrame().TopLeft() - before;
  m_cursor->MoveBy(delta.x, delta.y);
}

void T_EditableBox::SetLayer(int32_t layer) {
  T_TextBox::SetLayer(layer);
  m_cursor->SetLayer(GetLayer());
}

void T_EditableBox::Resort() {
  T_TextBox::Resort();
  PostCursorToFront();
}

void T_EditableBox::Compose() {
  XCmdTarget::SetFocus(this);
  T_TextBox::Compose();
}

void T_EditableBox::Recompose(int32_t ignored, bool updatePane) {
  m_selection->Collapse();
  // The base is told not to update the pane; that is left to the end, and only if the caller asked
  // for it.
  T_TextBox::Recompose(ignored, false);
  m_selection->HasSelection();
  if (updatePane) UpdatePane();
}

void T_EditableBox::RedrawPicture() {
  // Calls the base directly to bypass the override's Collapse, then paints the highlight again
  // over the new picture.
  T_TextBox::Recompose(0, false);
  m_selection->RepaintHighlight();
}

void T_EditableBox::LayoutLines(int16_t height, int16_t width) {
  T_TextBox::LayoutLines(height, width);
  // The lines may have moved under an unchanged index, so the caret is clamped and placed again.
  if (m_selection) SetCaret(m_selection->GetCaret());
}

void T_EditableBox::DrawLines(bool clipToText, const XRect* clip, bool draw) {
  T_TextBox::DrawLines(clipToText, clip, draw);
  if (draw && m_selection) PlaceCaret(false);
}

bool T_EditableBox::HandleMouseDown(const XEvent& event) {
  if (OfferClickToObjects(event)) return true;
  const XPoint p = event.GetWhere() - GetFrame().TopLeft();
  const XRect& area = GetTextArea();
  // The point is relative to the box here. The right and bottom edges count as outside, and a
  // click there does not activate the box.
  if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) return false;
  Activate();
  bool onText = false;
  const int32_t c = CharIndexAt(p, onText);
  // A link takes the click before the caret index changes, though the box is already active by
  // now.
  if (onText && StartLinkAt(c)) return true;
  m_selection->SetCaretValue(c);
  const int32_t count = event.GetClickCount();
  PlaceCaret(true);
  // Four clicks select the whole text and start no tracker; two or three select a word or line and
  // go on to start one.
  if (count == 4) {
    m_selection->Select(0, GetText().GetLength(), 4);
    return true;
  }
  int32_t line = 0, column = 0;
  int32_t start = 0, length = 0;
  if (count == 3) {
    if (const T_LayoutLine* l = FindCaretLine(line, column))
      m_selection->Select(l->start, l->start + l->length, 3);
  } else if (count == 2 && GetWordBounds(c, start, length)) {
    m_selection->Select(start, start + length, 2);
  }
  // The pane tree begins the tracker and deletes it after the mouse-up.
  new T_TextSelectionTracker(this, event);
  return true;
}

// --- Activation and the caret.

void T_EditableBox::Activate() {
  if (gCurrentEditableBox && gCurrentEditableBox != this) gCurrentEditableBox->Deactivate();
  gCurrentEditableBox = this;
  XCmdTarget::SetFocus(this);
  if (m_active) return;
  // Must be set before ShowCaret, because PlaceCaret returns at once in an inactive box. Focus, by
  // contrast, is taken above even if the box was already active.
  m_active = true;
  if (m_selection->HasSelection()) m_selection->Highlight(1);
  ShowCaret();
}

void T_EditableBox::Deactivate() {
  if (gCurrentEditableBox == this) gCurrentEditableBox = nullptr;
  if (!m_active) return;
  m_active = false;
  m_selection->ClearHighlight(true);
  HideCaret();
}

void T_EditableBox::SetActive(bool on) {
  if (on)
    Activate();
  else
    Deactivate();
}

void T_EditableBox::ShowCaret() {
  m_cursor->StartBlinking();
  // Set before the call below, which does nothing without it.
  m_caretWanted = true;
  PlaceCaret(false);
}

void T_EditableBox::HideCaret() {
  m_cursor->StopBlinking();
  // Keeps later layouts and caret moves from showing the cursor again until ShowCaret is called.
  m_caretWanted = false;
}

int32_t T_EditableBox::GetCaret() const {
  return m_selection->GetCaret();
}

int32_t T_EditableBox::SetCaret(int32_t position) {
  // Out-of-range positions are clamped, so callers may step blindly: asking for -1 gives 0, and
  // the returned index tells them whether the caret moved.
  m_selection->SetCaretValue(std::clamp(position, 0, GetText().GetLength()));
  PlaceCaret(false);
  return m_selection->GetCaret();
}

void T_EditableBox::SetCursorColor(uint8_t index) {
  // From here on PlaceCaret stops taking the colour from the font.
  m_caretColorFollowsFont = false;
  m_caretColor = index;
  m_cursor->SetColor(index);
}

void T_EditableBox::PostCursorToFront() {
  new T_AnimationToFront(m_cursor.get());
}

// Both ends of a line count as holding the position, and the last of adjoining matches wins. With
// lines covering 0 to 5 and 5 to 9, position 5 gives the second line, column 0. Returns null, with
// line and column 0, for empty text or when no line matches.
const T_LayoutLine* T_EditableBox::FindLineHolding(int32_t position, int32_t& line, int32_t& column) {
  line = 0;
  column = 0;
  if (GetLineCount() == 0 || GetText().IsEmpty()) return nullptr;
  const T_LayoutLine* found = nullptr;
  for (int32_t k = 0; k < GetLineCount(); ++k) {
    const T_LayoutLine& l = GetLine(k);
    if (l.start <= position && position <= l.start + l.length) {
      found = &l;
      line = k;
    } else if (found) {
      break;
    }
  }
  if (found) column = position - found->start;
  return found;
}

const T_LayoutLine* T_EditableBox::FindCaretLine(int32_t& line, int32_t& column) {
  return FindLineHolding(GetCaret(), line, column);
}

int32_t T_EditableBox::GetCaretLine(int32_t& column) {
  int32_t line = 0;
  return FindCaretLine(line, column) ? line : 0;
}

void T_EditableBox::SetCaretLineColumn(int32_t line, int32_t column) {
  column = std::max(column, 0);
  line = std::clamp(line, 0, std::max(0, GetLineCount() - 1));
  int32_t current = 0, currentColumn = 0;
  if (!FindCaretLine(current, currentColumn)) return;
  if (line == current && column == currentColumn) return;
  const T_LayoutLine& target = GetLine(line);
  // A column past the end stops before the last character, except on the last line. For a target
  // starting at 10 with length 4, column 7 gives 13, or 14 on the last line, since 14 would
  // otherwise also be the next line's start.
  if (column < target.length)
    SetCaret(target.start + column);
  else if (line != GetLineCount() - 1)
    SetCaret(target.start + target.length - 1);
  else
    SetCaret(target.start + target.length);
}

// Chooses the line the caret is drawn on; a later match replaces an earlier one. If "ab cd" wraps
// after the blank, caret 3 goes to the start of "cd", and caret 5 is taken at that line's end
// because 'd' is neither a blank nor a return. Lines are counted from 1 here to match
// m_lastHitLine.
const T_LayoutLine* T_EditableBox::TakeCaretLine(bool atLineEnd, int32_t caret) {
  const T_Text& text = GetText();
  if (text.IsEmpty()) return nullptr;
  const T_LayoutLine* taken = nullptr;
  const int32_t count = GetLineCount();
  for (int32_t k = 1; k <= count; ++k) {
    const T_LayoutLine& l = GetLine(k - 1);
    const int32_t end = l.start + l.length;
    if (caret < l.start || caret > end) {
      if (taken) break;
      continue;
    }
    bool take = caret < end || l.length == 0;
    if (!take) {
      const uint8_t last = text.GetChar(end - 1);
      const bool isLast = k == count;
      take = (last == ' ' && (isLast || (atLineEnd && m_lastHitLine == k))) || (last != ' ' && last != '\r');
    }
    if (take) taken = &l;
  }
  return taken;
}

int32_t T_EditableBox::CaretX(const T_LayoutLine& line, int32_t caret) {
  T_Font& font = line.startFont ? *line.startFont : *GetFont();
  T_Text& text = GetText();
  int32_t x = GetFrame().left + line.x +
              font.GetRunWidth(text, line.start, caret - line.start, line.tabEntries.get());
  // The run width counts blanks at their normal width, so each blank before the caret adds its
  // stretch. With a blank of 4, gaps of 7 and a last gap of 9, a caret after two blanks, the
  // second being the line's last, moves 3 + 5 = 8 further. The last blank is sought in the whole
  // line, not just up to the caret.
  if ((GetAlignment() & 0x0F) == kJustified) {
    int32_t lastBlank = -1;
    for (int32_t i = line.start; i < line.start + line.length; ++i)
      if (text.GetChar(i) == ' ') lastBlank = i;
    const int32_t space = font.GetCharWidth(' ');
    for (int32_t i = line.start; i < caret; ++i)
      if (text.GetChar(i) == ' ') x += (i == lastBlank ? line.lastGapWidth : line.gapWidth) - space;
  }
  // Between characters the caret moves on by half the spacing, so a spacing of 6 adds 3. The
  // line's two ends get no shift.
  if (font.GetCharSpacing() > 2 && caret != line.start && caret != line.start + line.length)
    x += font.GetCharSpacing() >> 1;
  return x;
}

void T_EditableBox::PlaceCaret(bool atLineEnd) {
  if (!m_active || !m_caretWanted) return;
  T_Font& font = *GetFont();
  const int32_t length = GetText().GetLength();
  // The text may have become shorter since the index was set.
  if (m_selection->GetCaret() > length) {
    m_selection->SetCaretValue(length);
    m_lastHitLine = std::max<int32_t>(1, GetLineCount());
  }
  const int32_t caret = m_selection->GetCaret();
  const XRect& frame = GetFrame();
  const XRect& area = GetTextArea();
  int32_t x = 0, y = 0, h = 0;
  if (const T_LayoutLine* line = TakeCaretLine(atLineEnd, caret)) {
    // Each placement on a line overwrites this, so CaretUp and CaretDown save it and put it back.
    m_desiredColumn = caret - line->start;
    h = std::max<int32_t>(line->shownBounds.Height(), font.GetLineHeight());
    y = line->shownBounds.top + frame.top;
    x = CaretX(*line, caret);
  } else {
    // With no line to go by, as in empty text, the caret's bottom lies ascent plus descent below
    // the area's top, and the alignment decides x. Ascent 12, descent 4 and line height 18 start
    // it 2 above that top.
    h = font.GetLineHeight();
    y = area.top + frame.top + font.GetAscent() + font.GetDescent() - h;
    const uint8_t horizontal = GetAlignment() & 0x0F;
    x = frame.left + area.left;
    if (!(horizontal & kLeft) && (horizontal & kRight))
      x = frame.left + area.right;
    else if (!(horizontal & (kLeft | kRight)) && (horizontal & kCentre))
      x = frame.left + area.left + ((area.right - area.left) >> 1);
  }
  // The right limit is one less than the edge, leaving room for the one-pixel width: an area from
  // 0 to 100 in a frame at 20 allows x up to 119.
  x = std::max(frame.left + area.left, std::min(x, frame.left + area.right - 1));
  if (m_caretColorFollowsFont) m_caretColor = uint8_t(font.GetLineColorIndex());
  m_cursor->SetSize(1, std::max(1, h));
  m_cursor->SetColor(m_caretColor);
  m_cursor->MoveTo(XPoint(x, y));
  m_cursor->Show();
  m_cursor->SetLayer(GetLayer());
  PostCursorToFront();
  // The caret stays up for a whole phase after every move.
  if (m_cursor->IsEnabled()) m_cursor->SetFrameDelay(T_Cursor::kBlinkPhase);
}

// --- Keys.

bool T_EditableBox::HandleKeyDown(XEvent* event) {
  return event && HandleKey(*event, true, true);
}

// Decides beforehand whether a key would change the text, so that HandleKey does not delete the
// selection for a key that inserts nothing.
bool T_EditableBox::KeyEdits(const XEvent& event) {
  switch (event.GetKeyCode()) {
    case kBackspace:
    case kDelete:
    case kTab:
    case kReturn:
      return true;
    case kSpace:
      return GetFont()->HasGlyph(' ') && AcceptsChar(' ');
    default:
      break;
  }
  const int32_t ch = event.GetCharacter();
  // Tested before the cast to eight bits, which would turn 321 into 65.
  if (ch <= 0 || ch >= T_Text::kObjectMark) return false;
  return GetFont()->HasGlyph(uint8_t(ch)) && AcceptsChar(uint8_t(ch));
}

bool T_EditableBox::HandleKey(const XEvent& event, bool recompose, bool updatePane) {
  const int32_t code = event.GetKeyCode();
  // Comes before the Control test, so a modifier pressed by itself is not treated as a shortcut.
  // Control with an unlisted character falls through to the ordinary keys.
  if (IsModifierKey(code)) return false;
  if (event.IsControlDown()) {
    switch (event.GetCharacter()) {
      case 'A':
      case 'a':
        return SelectAll();
      case 'C':
      case 'c':
        return Copy();
      case 'V':
      case 'v':
        return Paste();
      case 'X':
      case 'x':
        return Cut();
      case 'Z':
      case 'z':
        return Undo();
      default:
        break;
    }
  }
  switch (code) {
    case kEscape:
      return HandleEscape();
    case kPageUp:
      PageUp();
      return true;
    case kPageDown:
      PageDown();
      return true;
    case kEnd:
      ScrollToEnd();
      return true;
    case kHome:
      ScrollToTop();
      return true;
    case kLeftKey:
      return CaretLeft();
    case kUpKey:
      // CaretUp refuses only when there is a selection; CaretLeft then collapses it to its start.
      // The down key likewise ends at the selection's end.
      return CaretUp() || CaretLeft();
    case kRightKey:
      return CaretRight();
    case kDownKey:
      return CaretDown() || CaretRight();
    default:
      break;
  }
  // A key that puts nothing in leaves the text and the selection alone.
  if (!KeyEdits(event)) return false;
  if (m_selection->HasSelection()) {
    m_selection->DeleteSelection(false);
    // Removing the selection is the whole edit for these two keys; going on would delete one more
    // character.
    if (code == kBackspace || code == kDelete) {
      TextChanged();
      return true;
    }
  }
  bool result = false;
  switch (code) {
    case kBackspace:
      result = DeleteBackward();
      break;
    case kTab:
      result = InsertTab(event.IsShiftDown());
      break;
    case kReturn:
      result = InsertReturn();
      break;
    case kSpace:
      result = InsertChar(' ');
      break;
    case kDelete:
      result = DeleteForward();
      break;
    default:
      result = InsertChar(uint8_t(event.GetCharacter()));
      break;
  }
  // TextChanged lays out only with auto-scroll on and does not update the pane, so both are
  // covered here.
  if (recompose) Recompose(0, updatePane);
  return result;
}

// --- Edits.

bool T_EditableBox::InsertChar(uint8_t ch) {
  // The object mark without an object would break the text.
  if (ch == T_Text::kObjectMark || !GetFont()->HasGlyph(ch) || !AcceptsChar(ch)) return false;
  return InsertAtCaret(ch);
}

bool T_EditableBox::InsertTab(bool) {
  return InsertAtCaret(kTab);
}

bool T_EditableBox::InsertReturn() {
  return InsertAtCaret(kReturn);
}

bool T_EditableBox::InsertAtCaret(uint8_t ch) {
  m_workText = T_Text(char(ch));
  GetText().Insert(m_workText, GetCaret());
  // Only the index is set, because the lines still describe the old text; the caret is placed once
  // they are laid out again.
  m_selection->SetCaretValue(GetCaret() + 1);
  TextChanged();
  return true;
}

bool T_EditableBox::DeleteBackward() {
  if (!m_selection->HasSelection()) {
    const int32_t before = std::min(GetCaret(), GetText().GetLength());
    // Steps back first, then deletes the character now after the caret: from 3 it moves to 2 and
    // deletes index 2. At 0 the clamp leaves the caret in place and nothing is deleted.
    const int32_t after = SetCaret(before - 1);
    if (after != before) GetText().Delete(after, 1);
  }
  TextChanged();
  return true;
}

bool T_EditableBox::DeleteForward() {
  if (!m_selection->HasSelection() && GetCaret() < GetText().GetLength()) GetText().Delete(GetCaret(), 1);
  TextChanged();
  return true;
}

bool T_EditableBox::Cut() {
  if (m_selection->HasSelection()) {
    // Copied before the deletion removes it. Without a selection the clipboard keeps its contents.
    GetClipboard().AssignRange(GetText(), m_selection->GetStart(),
                               m_selection->GetEnd() - m_selection->GetStart());
    m_selection->DeleteSelection(true);
  }
  TextChanged();
  return true;
}

bool T_EditableBox::Copy() {
  if (m_selection->HasSelection())
    GetClipboard().AssignRange(GetText(), m_selection->GetStart(),
                               m_selection->GetEnd() - m_selection->GetStart());
  return true;
}

bool T_EditableBox::Paste() {
  if (m_selection->HasSelection()) m_selection->DeleteSelection(false);
  // Read after the selection is gone, since the old index may lie beyond the shortened text.
  const int32_t at = std::min(GetCaret(), GetText().GetLength());
  // A copy, so pasting into the box the clipboard came from is safe.
  const T_Text pasted(GetClipboard());
  GetText().Insert(pasted, at);
  // SetCaret places the caret by the laid-out lines, so these must include the pasted text first.
  // Pasting 4 characters at 3 leaves the caret at 7.
  Recompose(0, false);
  SetCaret(at + pasted.GetLength());
  TextChanged();
  UpdatePane();
  return true;
}

bool T_EditableBox::SelectAll() {
  m_selection->Select(0, GetText().GetLength(), 1);
  return true;
}

void T_EditableBox::TextChanged() {
  // Without auto-scroll the caller must lay the text out itself.
  if (!m_autoScroll) return;
  Recompose(0, false);
  int32_t column = 0;
  const int32_t line = GetCaretLine(column);
  if (IsLineVisible(line)) return;
  const int32_t last = LastVisibleLine();
  // A last visible line of -1 makes the search go backwards.
  const int32_t direction = (line > last && last != -1) ? 1 : -1;
  // Where scrolling a line at a time would stop: the caret's line shows,
  // or the scroll is refused (the top reached going back; the end, or the
  // last line wholly in the box, going forward). Found without drawing,
  // then scrolled there in one step.
  const int32_t n = GetLineCount();
  if (n == 0) {
    // Nothing to scroll: refused at once.
    Recompose(0, false);
    return;
  }
  XRect box = GetBounds();
  box.MoveTo(XPoint(0, 0));
  const T_LayoutLine& lastLine = GetLine(n - 1);
  // Tells whether the last line would lie wholly in the box if scrolling began at the given top
  // line. The box was moved to the origin to be compared with the shifted line bounds.
  auto lastInsideAt = [&](int32_t top) {
    const Placement p = PlacementFor(top);
    return box.Contains(lastLine.bounds + XPoint(0, ShiftFor(p, n - 1)));
  };
  int32_t top = GetTopLine();
  bool refused = false;
  for (;;) {
    if (direction > 0)
      refused = top >= n - 1 || lastInsideAt(top);
    else
      refused = top <= 0;
    if (refused) break;
    top += direction;
    if (IsLineVisibleAt(line, top)) break;
  }
  // The search may have moved some lines before being refused, so both of these steps can run.
  if (top != GetTopLine()) SetTopLine(top, true);
  if (refused) Recompose(0, false);
}

// --- Caret moves.

bool T_EditableBox::CaretLeft() {
  if (m_selection->HasSelection()) {
    const int32_t start = m_selection->GetStart();
    // A selection collapses to its start without a further step: 3 to 8 leaves the caret at 3. The
    // index is set first because ShowCaret places the caret from it.
    m_selection->SetCaretValue(start);
    ShowCaret();
    SetCaret(start);
    m_selection->ClearHighlight(false);
  } else {
    SetCaret(GetCaret() - 1);
  }
  int32_t column = 0;
  if (m_autoScroll) ShowLine(GetCaretLine(column));
  return true;
}

bool T_EditableBox::CaretRight() {
  if (m_selection->HasSelection()) {
    const int32_t end = m_selection->GetEnd();
    // The mirror of CaretLeft: a selection from 3 to 8 leaves the caret at 8.
    m_selection->SetCaretValue(end);
    ShowCaret();
    SetCaret(end);
    m_selection->ClearHighlight(false);
  } else {
    SetCaret(GetCaret() + 1);
  }
  int32_t column = 0;
  if (m_autoScroll) ShowLine(GetCaretLine(column));
  return true;
}

bool T_EditableBox::CaretUp() {
  if (m_selection->HasSelection()) return false;
  // Kept across the move so that a short line does not lose the column. From column 9, a
  // four-character line puts the caret at column 3, yet the next step up aims for 9 again.
  const int32_t desired = m_desiredColumn;
  int32_t column = 0;
  SetCaretLineColumn(GetCaretLine(column) - 1, desired);
  if (m_autoScroll) ShowLine(GetCaretLine(column));
  m_desiredColumn = desired;
  return true;
}

bool T_EditableBox::CaretDown() {
  if (m_selection->HasSelection()) return false;
  const int32_t desired = m_desiredColumn;
  int32_t column = 0;
  // Going past the last line is clamped to it, and the call still returns true.
  SetCaretLineColumn(GetCaretLine(column) + 1, desired);
  if (m_autoScroll) ShowLine(GetCaretLine(column));
  m_desiredColumn = desired;
  return true;
}

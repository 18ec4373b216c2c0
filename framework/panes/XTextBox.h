#pragma once
// The one-line edit field: plain text in one font, scrolled sideways, with
// a selection and a blinking caret. It takes typed characters, editing keys
// and mouse selection, and carries out Cut, Copy, Paste, Clear and Select
// All. Every change by typing and every edit command becomes a step of the
// undo history, restored from snapshots of the box. Each change of the text
// is sent up the command chain as 'TXTC'. Its record, tag 'TxBx', adds the
// font, four colours, the border flag, the text, the maximum length and the
// margin after the control record.
//
// A program-wide text clipboard, shared by every box, holds what Copy and
// Cut put there; the system clipboard's text is read into it once, by the
// first box made, and never written back.

#include <cstdint>
#include <memory>

#include "framework/core/XSafePtr.h"
#include "framework/core/XString.h"
#include "framework/core/XTimer.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XFont.h"
#include "framework/panes/XControl.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XTracker.h"

class ZTypingCommand;

// A snapshot of one box, with a copy of the text clipboard.
struct STextBoxState {
  virtual ~STextBoxState() = default;

  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
  int32_t anchor = 0;
  int32_t scrollOffset = 0;
  XString text;
  XString clipboard;
};

class XTextBox : public XControl, public XTimer {
 public:
  static constexpr uint32_t kClassTag = 0x54784278;     // 'TxBx'
  static constexpr uint32_t kTextChanged = 0x54585443;  // 'TXTC'
  static constexpr uint32_t kClearCommand = 57632;
  static constexpr uint32_t kCopyCommand = 57634;
  static constexpr uint32_t kCutCommand = 57635;
  static constexpr uint32_t kPasteCommand = 57637;
  static constexpr uint32_t kSelectAllCommand = 57642;
  // The platform has no caret blink setting; the usual period.
  static constexpr int32_t kCaretBlinkTime = 530;
  // The most bytes taken from the system clipboard.
  static constexpr uint32_t kClipboardImportLimit = 1024;
  // A count that stands for every character to the end of the text.
  static constexpr int32_t kToTheEnd = 32767;
  static constexpr uint32_t kIBeamCursor = 32513;

  using EditOperation = void (XTextBox::*)();

  XTextBox(uint32_t id, XPane* parent, const XRect& frame, const XColor& highlight,
           const XColor& selectedText, int32_t maxLength, const XFont& font, const XColor& textColor,
           const XColor& background);
  // The system's highlight colours.
  XTextBox(uint32_t id, XPane* parent, const XRect& frame, int32_t maxLength, const XFont& font,
           const XColor& textColor, const XColor& background);
  explicit XTextBox(XInStream& s);
  ~XTextBox() override;

  // Streaming.
  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // Command target.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void OnBroadcast() override;
  bool CanTakeFocus() override { return IsEnabled(); }
  void OnTakeFocus(XCmdTarget* previous) override;
  bool CanReleaseFocus(XCmdTarget* next) override;
  bool HandleKeyDown(XEvent* event) override;

  // Pane.
  void DrawContent(XDrawer& d, const XRect* update) override;
  bool WantsMouseMoves() override { return IsEnabled(); }
  bool OnMouseDown(const XEvent& e) override;
  bool OnMouseEnter() override;
  // The text read as a number; XStrToIntException when it is none.
  int32_t GetValue() override;

  // Caret blink.
  void OnTime() override;

  // Nothing when unchanged; the text is cut to the maximum length.
  virtual void SetText(const XString& s, bool redraw);
  // The caller owns the snapshot.
  virtual STextBoxState* SaveState();
  // Sends no 'TXTC' and leaves the typing group alone.
  virtual void RestoreState(const STextBoxState& state);
  virtual void ScrollToShow(int32_t index);
  // Printable ASCII, 32 to 126.
  virtual bool IsAcceptableChar(char c);
  // Tab, Return and Escape go on to the command parents.
  virtual bool IsPassThroughKey(int32_t keyCode);
  virtual void NotifyChanged();
  // Beeps; the refused rest is not used.
  virtual void Refuse(const XString& rest);
  virtual void SetNumber(int32_t value, bool redraw);
  virtual void TypeChar(char c);
  virtual bool HandleEditKey(const XEvent& e);
  virtual void MoveCaretKey(const XEvent& e);
  // In text coordinates.
  virtual XRect GetTextRect();
  virtual XRect GetSelectionRect();
  virtual void DrawTextRun(XDrawer& d, int32_t start, int32_t count, const XColor& color);
  virtual void DrawText(XDrawer& d);
  // Draws the caret on the window at once.
  virtual void DrawCaret(const XColor& color);
  virtual bool IsCharVisible(int32_t index);
  // The width of the characters (start, count), cut to the text.
  virtual int32_t TextWidth(int32_t start, int32_t count);
  virtual int32_t BoundaryAt(XPoint p);
  virtual int32_t CharAt(XPoint p);
  virtual void SelectWordAt(int32_t index);
  virtual void GetWordBounds(int32_t index, int32_t& start, int32_t& end);
  virtual int32_t PrevWordStart(int32_t index);
  virtual int32_t NextWordEnd(int32_t index);
  virtual void InvalidateFrom(int32_t start, int32_t count);
  virtual void Cut();
  virtual void Copy();
  virtual void Paste();
  virtual void DeleteSelection();
  virtual void ReplaceSelection(const XString& s);
  virtual void BeginTyping();

  // Both ends are cut to the text and put in order.
  void SetSelection(int32_t start, int32_t end, bool redraw);
  void SetMaxLength(int32_t n, bool redraw);
  bool HasSelection() const { return m_selStart < m_selEnd; }
  XString GetText() const { return m_text; }
  int32_t GetSelectionStart() const { return m_selStart; }
  int32_t GetSelectionEnd() const { return m_selEnd; }
  int32_t GetAnchor() const { return m_anchor; }
  void SetAnchor(int32_t anchor) { m_anchor = anchor; }
  int32_t GetScrollOffset() const { return m_scrollOffset; }
  int32_t GetMaxLength() const { return m_maxLength; }
  bool IsCaretShown() const { return m_caretShown; }
  bool HasBorder() const { return m_border; }
  void SetBorder(bool border) { m_border = border; }
  XPoint GetMargin() const { return m_margin; }
  const XFont& GetFont() const { return m_font; }
  const XColor& GetTextColor() const { return m_textColor; }
  const XColor& GetHighlightColor() const { return m_highlightColor; }
  const XColor& GetSelectedTextColor() const { return m_selectedTextColor; }
  const XColor& GetBackgroundColor() const { return m_backgroundColor; }
  // The open typing group; none once the history has deleted it.
  ZTypingCommand* GetTypingCommand() const;

  // Reads the system clipboard's text into the text clipboard (at most
  // 1024 bytes, up to a NUL) and marks it imported, also when there is none.
  static void ImportClipboard();
  static const XString& GetTextClipboard();
  static void SetTextClipboard(const XString& text);
  // For tests: an empty text clipboard that the next box imports again.
  static void ResetTextClipboard();

 private:
  void InitState();
  void ImportOnce();
  void ReadFields(XInStream& s);
  int32_t Length() const { return static_cast<int32_t>(m_text.length()); }
  void PostEditCommand(EditOperation operation);
  // The pasted text cut to its first line and to the characters accepted.
  XString AcceptablePart(const XString& s);
  void RemoveCharAt(int32_t index);
  void SetCaret(int32_t index);

  XFont m_font;
  XColor m_textColor;
  XColor m_highlightColor;
  XColor m_selectedTextColor;
  XColor m_backgroundColor;
  bool m_border = true;
  int32_t m_selStart = 0;
  int32_t m_selEnd = 0;
  int32_t m_anchor = 0;
  bool m_caretShown = false;
  int32_t m_scrollOffset = 0;
  // Owned by the history; becomes none when the history deletes it.
  XSafePtr<ZTypingCommand> m_typing;
  XString m_text;
  int32_t m_maxLength = 0;
  XPoint m_margin{1, 1};
};

// Selects with the mouse; in word mode (a drag begun with a double click)
// by whole words. Outside the box the selection moves at most every 200 ms.
class ZTextBoxTracker : public XTracker {
 public:
  static constexpr int32_t kOutsideThrottle = 200;

  ZTextBoxTracker(XTextBox* box, bool wordMode);

  void OnBegin(const XEvent& e) override;
  XEvent MapEvent(const XEvent& e) override { return e; }
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // None once the box has been destroyed.
  XTextBox* GetBox() const;
  int32_t GetAnchor() const { return m_anchor; }
  bool IsWordMode() const { return m_wordMode; }

 private:
  int32_t m_anchor = 0;
  bool m_wordMode;
  uint32_t m_lastUpdate = 0;
};

// Not registered by the program.
class TxtBoxClassCreatorFunctor : public XClassCreator<XTextBox> {};

#pragma once
// A text box the child types into: a blinking caret, a selection drawn as a
// highlight, keys for moving, deleting and inserting, a program-wide text
// clipboard that keeps embedded objects, and mouse selection by one to four
// clicks and drags. Keys reach it as the focus command target. At most one
// box is active. Typed characters go in as they are, never as mark-up.

#include <cstdint>
#include <memory>

#include "framework/appbase/XCmdTarget.h"
#include "toolkit/T_TextBox.h"

class T_Cursor;
class T_TextSelection;
class XEvent;

class T_EditableBox : public T_TextBox, public XCmdTarget {
 public:
  // Key codes the handler knows.
  static constexpr int32_t kBackspace = 8;
  static constexpr int32_t kTab = 9;
  static constexpr int32_t kReturn = 13;
  static constexpr int32_t kEscape = 27;
  static constexpr int32_t kSpace = 32;
  static constexpr int32_t kPageUp = 33;
  static constexpr int32_t kPageDown = 34;
  static constexpr int32_t kEnd = 35;
  static constexpr int32_t kHome = 36;
  static constexpr int32_t kLeftKey = 37;
  static constexpr int32_t kUpKey = 38;
  static constexpr int32_t kRightKey = 39;
  static constexpr int32_t kDownKey = 40;
  static constexpr int32_t kDelete = 46;

  // Starts inactive; not laid out until Compose.
  T_EditableBox(const XRect& frame, const T_Text& text, const T_Font& font, uint8_t alignment,
                const XRect* margins, XCmdTarget* parent);
  ~T_EditableBox() override;

  // The active box, or none.
  static T_EditableBox* GetCurrent();
  // The program's text clipboard.
  static T_Text& GetClipboard();

  void SetVisible(bool on) override;
  void MoveTo(XPoint p) override;
  void SetLayer(int32_t layer) override;
  bool HandleMouseDown(const XEvent& event) override;
  void Compose() override;
  void Recompose(int32_t ignored, bool updatePane) override;
  // Keeps the selection and its highlight: nothing was edited.
  void RedrawPicture() override;
  void LayoutLines(int16_t height, int16_t width) override;
  void DrawLines(bool clipToText, const XRect* clip, bool draw) override;
  // The box's re-sort, then the caret to the front.
  void Resort() override;

  bool HandleCommand(uint32_t, XCmdTarget*) override { return false; }
  bool CanTakeFocus() override { return true; }
  bool HandleKeyDown(XEvent* event) override;

  virtual void Activate();
  virtual void Deactivate();
  virtual void SetActive(bool on);
  virtual bool CaretLeft();
  virtual bool CaretRight();
  virtual bool CaretUp();
  virtual bool CaretDown();
  virtual bool InsertTab(bool shift);
  virtual bool InsertReturn();
  virtual bool InsertEnter() { return InsertReturn(); }
  virtual bool HandleEscape() { return false; }
  virtual bool Cut();
  virtual bool Copy();
  virtual bool Paste();
  // Nothing is undone.
  virtual bool Undo() { return true; }
  virtual bool SelectAll();
  virtual bool DeleteBackward();
  virtual bool DeleteForward();
  // False for a character without a glyph or one the box refuses.
  virtual bool InsertChar(uint8_t ch);
  virtual void ShowCaret();
  virtual void HideCaret();
  virtual void PlaceCaret(bool atLineEnd);
  virtual int32_t GetCaret() const;
  // Cut to the text; answers the caret.
  virtual int32_t SetCaret(int32_t position);
  // Keeps the caret's line in view when auto-scrolling.
  virtual void TextChanged();

  bool HandleKey(const XEvent& event, bool recompose, bool updatePane);
  // The caret's line number, 0 when none.
  int32_t GetCaretLine(int32_t& column);
  // The last of the lines whose ends hold the caret; none without lines.
  const T_LayoutLine* FindCaretLine(int32_t& line, int32_t& column);
  // The same for any position.
  const T_LayoutLine* FindLineHolding(int32_t position, int32_t& line, int32_t& column);
  void SetCaretLineColumn(int32_t line, int32_t column);
  void SetCursorColor(uint8_t index);
  void PostCursorToFront();

  T_TextSelection& GetSelection() { return *m_selection; }
  T_Cursor& GetCursor() { return *m_cursor; }
  bool IsActive() const { return m_active; }
  bool IsCaretWanted() const { return m_caretWanted; }
  bool IsAutoScroll() const { return m_autoScroll; }
  void SetAutoScroll(bool on) { m_autoScroll = on; }
  int32_t GetDesiredColumn() const { return m_desiredColumn; }
  uint8_t GetCaretColor() const { return m_caretColor; }
  // The pane of the box's layer shows the changes now.
  void UpdatePane();

 private:
  // Whether the key would put something into the text (or take it out).
  bool KeyEdits(const XEvent& event);
  // Puts one character in at the caret, which moves past it.
  bool InsertAtCaret(uint8_t ch);
  const T_LayoutLine* TakeCaretLine(bool atLineEnd, int32_t caret);
  int32_t CaretX(const T_LayoutLine& line, int32_t caret);

  std::unique_ptr<T_Cursor> m_cursor;
  uint8_t m_caretColor = 0;
  int32_t m_desiredColumn = 0;
  std::unique_ptr<T_TextSelection> m_selection;
  bool m_caretColorFollowsFont = true;
};

#pragma once
// An animation that shows a plain byte text word-wrapped in a rectangle, in
// one text style, over an optional filled background. It has no frame
// timing of its own: its setters erase and redraw its area, and the lines
// are laid out again lazily, at the next draw, hit test or point query.
// The credits scroller is built on it.

#include <cstdint>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/media/XAnimation.h"

class XDrawer;

class XTextAnimation : public XAnimation {
 public:
  static constexpr int32_t kMaxLines = 255;
  // One line is copied into a buffer of this size to be drawn.
  static constexpr int32_t kLineBufferSize = 512;

  XTextAnimation(XPoint size, const XString& text, const XTextStyle& style, XAnimationLayer* container);
  XTextAnimation(XPoint size, const char* text, int32_t length, const XTextStyle& style,
                 XAnimationLayer* container);
  // Erases the area.
  ~XTextAnimation() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override;
  // Opaque: the bounds. Transparent: the text rectangle down to the last
  // laid-out line only.
  bool HitTest(XPoint p) override;

  virtual void SetBackColor(const XColor& color);
  virtual void SetTransparent(bool transparent);
  // Insets (left, top, right, bottom) from the bounds to the text; all 0
  // means none.
  virtual void SetTextRect(const XRect& margins);
  virtual void DrawText(XDrawer& drawer, const XRect& textRect);
  virtual void DrawBackground(XDrawer& drawer, const XRect& r);
  virtual void LayoutText();
  // The end of the bytes from start that fit the width.
  virtual int32_t CharIndexAtWidth(int32_t start, int32_t width);
  // p relative to the text's top-left; -1 outside the columns or lines, 0
  // without text.
  virtual int32_t CharIndexAtPoint(XPoint p);
  // White space at pos: start = end = pos. Otherwise the word around pos;
  // end lies one past the white space that follows it.
  virtual void GetWordBounds(int32_t pos, int32_t& start, int32_t& end);
  virtual int32_t WordStartBefore(int32_t pos);

  // Null or empty clears the text; the same bytes change nothing.
  void SetText(const char* text, int32_t length);
  void SetText(const XString& text);
  void SetStyle(const XTextStyle& style);
  void SetBounds(const XRect& r);
  void SetSize(XPoint size);
  XRect GetTextRect();

  const XTextStyle& GetStyle() const { return m_style; }
  XPoint GetSize() const { return m_size; }
  const XColor& GetBackColor() const { return m_backColor; }
  bool IsOpaque() const { return m_opaque; }
  int32_t GetTextLength() const { return static_cast<int32_t>(m_text.size()); }
  const char* GetText() const { return m_text.data(); }
  // After laying out when needed.
  int32_t GetLineCount();
  int32_t GetLineStart(int32_t line);
  int32_t GetLineLength(int32_t line);

 private:
  void LayoutIfNeeded();
  // Width of the bytes [from, to) in the style's font.
  int32_t WidthOf(int32_t from, int32_t to) const;
  // The last end in [start, limit] whose bytes from start fit the width.
  int32_t FitEnd(int32_t start, int32_t width, int32_t limit) const;
  // Where a line from s breaks; limit is one past its first line end.
  int32_t BreakBefore(int32_t s, int32_t width, int32_t limit);
  bool IsSpaceAt(int32_t pos) const;

  // Offsets are 32-bit, so long texts never read outside the buffer.
  std::vector<char> m_text;
  XTextStyle m_style;
  XPoint m_size;
  XRect m_margins;
  std::vector<int32_t> m_lineStarts;
  std::vector<int32_t> m_lineLengths;
  XColor m_backColor{255, 255, 255};
  bool m_opaque = true;
  bool m_needsLayout = true;
};

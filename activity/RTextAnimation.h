#pragma once
// One line of text in a rectangle, with a text style, living in an
// animation layer like any other animation. Its bounds are its rectangle.

#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/graphics/XTextStyle.h"
#include "framework/media/XAnimation.h"

class RTextAnimation : public XAnimation {
 public:
  // An empty rectangle at the origin.
  RTextAnimation(XAnimationLayer* layer, const XString& text, XPoint origin, const XTextStyle& style);
  // Its area is drawn again without it.
  ~RTextAnimation() override;

  XRect GetBounds() override { return m_rect; }
  void Draw(XDrawer& drawer, const XRect& clip) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void MoveTo(XPoint p) override;

  // The rectangle stays; redrawn only when asked.
  virtual void SetText(const XString& text, bool redraw);
  // Nothing when it is the rectangle already.
  virtual void SetTextRect(const XRect& rect);
  // The text's width by the font's ascent and descent, from the top-left.
  virtual void FitToText();

  const XString& GetText() const { return m_text; }
  const XRect& GetTextRect() const { return m_rect; }
  const XTextStyle& GetStyle() const { return m_style; }

 private:
  XRect m_rect;
  XString m_text;
  XTextStyle m_style;
};

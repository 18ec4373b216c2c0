/*
 * Keeps one line of styled text and its rectangle, and has the old and the new area redrawn when
 * the rectangle changes. MoveTo works through MoveBy, and the animation's position is kept equal
 * to the rectangle's top-left corner. Moves and rectangles that change nothing return before any
 * invalidation.
 */
#include "activity/RTextAnimation.h"

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XFont.h"

RTextAnimation::RTextAnimation(XAnimationLayer* layer, const XString& text, XPoint origin,
                               const XTextStyle& style)
    : XAnimation(layer), m_rect(origin.x, origin.y, origin.x, origin.y), m_text(text), m_style(style) {
  PositionRef() = origin;
}

RTextAnimation::~RTextAnimation() {
  Invalidate(false);
}

void RTextAnimation::Draw(XDrawer& drawer, const XRect&) {
  // A new object has an empty rectangle and draws nothing until it is fitted or given one.
  if (m_rect.IsEmpty()) return;
  drawer.DrawText(m_text.c_str(), m_rect, m_style);
}

void RTextAnimation::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // This has to come before the offset, while the bounds still describe the old area.
  Invalidate(false);
  m_rect.Offset(XPoint(dx, dy));
  PositionRef() += XPoint(dx, dy);
  Invalidate(true);
}

void RTextAnimation::MoveTo(XPoint p) {
  const XPoint corner(m_rect.left, m_rect.top);
  if (p == corner) return;
  MoveBy(p.x - corner.x, p.y - corner.y);
}

void RTextAnimation::SetText(const XString& text, bool redraw) {
  m_text = text;
  if (redraw) Invalidate(true);
}

void RTextAnimation::SetTextRect(const XRect& rect) {
  if (rect == m_rect) return;
  Invalidate(false);
  m_rect = rect;
  PositionRef() = XPoint(rect.left, rect.top);
  Invalidate(true);
}

void RTextAnimation::FitToText() {
  const XFont& font = m_style.GetFont();
  const int32_t width = m_text.length() > 0 ? font.GetTextWidth(m_text) : 0;
  const int32_t height = font.GetAscent() + font.GetDescent();
  Invalidate(false);
  // The top-left corner stays fixed, so the position needs no update here.
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  Invalidate(true);
}

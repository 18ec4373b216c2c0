/*
 * Draws a box's caret as an animation and keeps its blink state apart from its drawing. Show and
 * Hide flip m_shown together with the visibility flag, and Animate alternates between them while
 * m_blinking is set. Draw paints into the layer's buffer only if the caret and its box are both
 * visible. T_AnimationToFront defers the re-sort to a posted callback.
 */
#include "toolkit/T_Cursor.h"

#include <algorithm>

#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "toolkit/T_EditableBox.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_PixelDraw.h"

namespace {
XAnimationLayer* CurrentAnimationLayer() {
  T_LayerPane* pane = gCurrentPane.Get();
  return pane ? pane->GetAnimationLayer() : nullptr;
}
}  // namespace

T_Cursor::T_Cursor(const XRect& rect, uint8_t color, T_EditableBox* box)
    : XAnimation(CurrentAnimationLayer()),
      m_color(color),
      m_width(rect.Width()),
      m_height(rect.Height()),
      m_box(box) {
  SetAttached(false);
  PositionRef() = rect.TopLeft();
}

XRect T_Cursor::GetBounds() {
  const XPoint p = GetPosition();
  return XRect(p.x, p.y, p.x + m_width, p.y + m_height);
}

void T_Cursor::Draw(XDrawer&, const XRect& clip) {
  XAnimationLayer* layer = GetContainer();
  XPixelMap* map = layer ? layer->GetBuffer() : nullptr;
  if (!map || !IsVisible() || (m_box && !m_box->IsVisible())) return;
  XRect area = clip;
  if (m_box) {
    XRect text = m_box->GetTextArea();
    text.Offset(m_box->GetRect().TopLeft());
    area = area & text;
  }
  if (area.IsEmpty()) return;
  const XPoint p = GetPosition();
  // The end point is the last row inside GetBounds: top 10 and height 12 give row 21, where the
  // bounds end at 22.
  DrawPixelLine(*map, p, XPoint(p.x, std::max(0, p.y + m_height - 1)), m_color, true, &area);
}

void T_Cursor::Animate() {
  if (m_blinking) {
    if (m_shown)
      Hide();
    else
      Show();
  }
  // Set again even when not blinking, so StartBlinking needs only the flag.
  SetFrameDelay(kBlinkPhase);
}

void T_Cursor::Show() {
  if (m_shown) return;
  m_shown = true;
  SetVisible(true);
}

void T_Cursor::Hide() {
  if (!m_shown) return;
  m_shown = false;
  SetVisible(false);
}

void T_Cursor::StartBlinking() {
  m_blinking = true;
  Show();
}

void T_Cursor::StopBlinking() {
  m_blinking = false;
  Hide();
}

void T_Cursor::SetColor(uint8_t color) {
  if (color == m_color) return;
  m_color = color;
  Invalidate(false);
}

bool T_Cursor::SetSize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return false;
  // Invalidated once before and once after the change, because GetBounds depends on the size.
  Invalidate(false);
  m_width = width;
  m_height = height;
  Invalidate(true);
  return true;
}

T_AnimationToFront::T_AnimationToFront(XAnimation* animation) : m_animation(animation) {
  Post();
}

void T_AnimationToFront::OnCallback() {
  XAnimation* animation = m_animation.Get();
  XAnimationLayer* layer = CurrentAnimationLayer();
  // Checked again here, since the animation or the current pane may have changed since posting.
  if (!animation || !layer || animation->GetContainer() != layer) return;
  layer->Resort(animation);
}

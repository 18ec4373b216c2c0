/*
 * Moves a sprite animation with the mouse from OnBegin through OnTrack to OnEnd. The start saves
 * the stacking place, raises the animation and tracks once; the end puts the place back and shows
 * the pointer. The animation is held by a safe pointer and looked up anew in each step, so a drag
 * survives its deletion.
 */
#include "toolkit/T_SpriteAnimationTracker.h"

#include "framework/core/XCursor.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_SpriteAnimation.h"

XBasicPane* T_SpriteAnimationTracker::PaneOf(T_SpriteAnimation* animation) {
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  if (!layer)
    if (T_LayerPane* current = gCurrentPane.Get()) layer = current->GetAnimationLayer();
  return GetLayerPane(layer);
}

// The animation must not be null: its position is read here for the grab offset.
T_SpriteAnimationTracker::T_SpriteAnimationTracker(const XEvent& event, T_SpriteAnimation* animation,
                                                   bool hideCursor)
    : XTracker(PaneOf(animation), true),
      m_hideCursor(hideCursor),
      m_animation(animation),
      m_grabOffset(event.GetWhere() - animation->GetPosition()) {}

T_SpriteAnimationTracker::~T_SpriteAnimationTracker() {
  if (m_cursorHidden) XShowCursor();
}

void T_SpriteAnimationTracker::OnBegin(const XEvent& e) {
  HideCursor();
  // Saved before the raise, which overwrites the layer value to be put back.
  SaveStacking();
  BringToFront();
  OnTrack(e);
}

void T_SpriteAnimationTracker::OnTrack(const XEvent& e) {
  if (T_SpriteAnimation* animation = m_animation.Get())
    animation->MoveTo(Constrain(e.GetWhere() - m_grabOffset));
}

void T_SpriteAnimationTracker::OnEnd(const XEvent& e) {
  // The event is not read, so the animation stays where the last OnTrack put it.
  RestoreStacking();
  ShowCursor();
}

void T_SpriteAnimationTracker::SetLimits(const XRect& r) {
  const XSize size = m_animation ? m_animation->GetSpriteSize() : XSize();
  // A 30 by 20 picture in (0, 0, 100, 100) gives (0, 0, 70, 80), the range of its top left corner.
  // The size is read once, so a later resize needs a new call.
  m_limits = XRect(r.left, r.top, r.right - size.width, r.bottom - size.height);
}

XPoint T_SpriteAnimationTracker::Constrain(XPoint p) {
  if (p.x < m_limits.left) p.x = m_limits.left;
  // Right and bottom are allowed values here. They are tested last, so they win when the picture
  // is larger than the limits.
  if (p.x > m_limits.right) p.x = m_limits.right;
  if (p.y < m_limits.top) p.y = m_limits.top;
  if (p.y > m_limits.bottom) p.y = m_limits.bottom;
  return p;
}

void T_SpriteAnimationTracker::SaveStacking() {
  T_SpriteAnimation* animation = m_animation.Get();
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  if (layer) m_savedStack = layer->GetStackPosition(animation);
}

void T_SpriteAnimationTracker::RestoreStacking() {
  T_SpriteAnimation* animation = m_animation.Get();
  XAnimationLayer* layer = animation ? animation->GetContainer() : nullptr;
  if (layer) layer->RestoreStackPosition(animation, m_savedStack);
}

void T_SpriteAnimationTracker::BringToFront() {
  T_SpriteAnimation* animation = m_animation.Get();
  if (!animation) return;
  animation->SetLayer(T_SpriteAnimation::kDragLayer);
  // The new layer value needs a resort to take effect in the container's order.
  if (XAnimationLayer* layer = animation->GetContainer()) layer->Resort(animation);
}

void T_SpriteAnimationTracker::HideCursor() {
  // The flag pairs each hide with one show, as the pointer's display state is a count.
  if (!m_hideCursor || m_cursorHidden) return;
  XHideCursor();
  m_cursorHidden = true;
}

void T_SpriteAnimationTracker::ShowCursor() {
  if (!m_cursorHidden) return;
  XShowCursor();
  m_cursorHidden = false;
}

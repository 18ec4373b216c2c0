/*
 * Shows one sprite as an animation in a layer, with the position and scale of the base class and a
 * copy mode that may mirror the picture. The constructor and SetSprite put sprite 0 in place of a
 * missing one, so the other methods use m_sprite without a null test. Sprite 0 stands for no
 * picture: it has no size and invalidates nothing.
 */
#include "framework/media/XSpriteAnimation.h"

#include "framework/media/XMirror.h"

XSpriteAnimation::XSpriteAnimation(XAnimationLayer* container) : XAnimation(container) {
  m_sprite = MakeSprite(0);
}

XSpriteAnimation::~XSpriteAnimation() {
  // Done while m_sprite still exists, because the bounds are measured from it.
  Invalidate(false);
}

void XSpriteAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  m_sprite->Draw(GetPosition().x, GetPosition().y, drawer, clip, m_copyMode, GetHScale(), GetVScale());
}

void XSpriteAnimation::Invalidate(bool draw) {
  if (GetSpriteID() != 0) XAnimation::Invalidate(draw);
}

XRect XSpriteAnimation::GetBounds() {
  if (GetSpriteID() == 0) return XRect(GetPosition(), XSize());
  return m_sprite->GetBounds(GetPosition(), GetHScale(), GetVScale());
}

bool XSpriteAnimation::HitTest(XPoint p) {
  if (!XAnimation::HitTest(p)) return false;
  // The picture's own rectangle at (0, 0), in which the point is mirrored.
  const XRect picture = m_sprite->GetBounds(XPoint(0, 0), GetHScale(), GetVScale());
  // The point is mirrored instead of the picture, so the sprite can test its pixels unmirrored.
  const XPoint q = XMirrorPoint(p - GetPosition(), picture, m_copyMode);
  return m_sprite->HitTest(q, GetHScale(), GetVScale());
}

void XSpriteAnimation::SetSprite(std::unique_ptr<XSprite> sprite, XPoint at) {
  if (!sprite) sprite = MakeSprite(0);
  // Marks the old area before sprite and position change; the second call marks the new one. In
  // any other order the old picture's area would be lost.
  Invalidate(false);
  m_sprite = std::move(sprite);
  PositionRef() = at;
  Invalidate(true);
}

void XSpriteAnimation::SetCopyMode(int32_t mode) {
  if (mode == m_copyMode) return;
  m_copyMode = mode;
  // Bounds do not depend on the copy mode, so one call covers the old and the new look.
  Invalidate(false);
}

std::unique_ptr<XSprite> XSpriteAnimation::MakeSprite(int32_t id) {
  try {
    return std::make_unique<XSprite>(id);
  } catch (...) {
    // A sprite that cannot be made becomes the empty one, so a bad id does not throw to the
    // caller.
    return std::make_unique<XSprite>(0);
  }
}

void XSpriteAnimation::SetSpriteIDAndMoveTo(int32_t id, XPoint at) {
  if (id == GetSpriteID()) {
    MoveTo(at);
    return;
  }
  SetSprite(MakeSprite(id), at);
}

void XSpriteAnimation::ReplaceSpriteID(int32_t id) {
  if (id == GetSpriteID()) return;
  // Swaps the picture in place: unlike SetSprite, it neither moves the animation nor invalidates.
  m_sprite = MakeSprite(id);
}

XSize XSpriteAnimation::GetSpriteSize() const {
  if (GetSpriteID() == 0) return XSize();
  return m_sprite->GetScaledSize(GetHScale(), GetVScale());
}

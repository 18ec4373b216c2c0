/*
 * Draws a sprite animation only where the area asked for and a shared clip overlap.
 */
#include "framework/media/ZTrackAnimation.h"

ZTrackAnimation::ZTrackAnimation(XAnimationLayer* container, std::shared_ptr<const XRect> clip)
    : XSpriteAnimation(container), m_clip(std::move(clip)) {}

void ZTrackAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!m_clip) {
    XSpriteAnimation::Draw(drawer, clip);
    return;
  }
  // Read at each draw, so changes to the shared rectangle count.
  const XRect inside = clip & *m_clip;
  if (inside.IsEmpty()) return;
  XSpriteAnimation::Draw(drawer, inside);
}

#pragma once
// One track of a sequence animation: a sprite animation that remembers the
// unscaled offset of the last track entry applied to it, and that draws
// only inside the clip it shares with its sequence animation, if any.

#include <memory>

#include "framework/media/XSpriteAnimation.h"

class ZTrackAnimation : public XSpriteAnimation {
 public:
  ZTrackAnimation(XAnimationLayer* container, std::shared_ptr<const XRect> clip);

  void Draw(XDrawer& drawer, const XRect& clip) override;
  void SetOffset(XPoint offset) { m_offset = offset; }
  XPoint GetOffset() const { return m_offset; }

 private:
  XPoint m_offset;
  std::shared_ptr<const XRect> m_clip;
};

/*
 * Makes a palette picture with sticker 0 and fits it into a frame, scaling first and then moving
 * it by the bounds that the scaling left.
 */
#include "activity/CSpellBookAnim.h"

#include <algorithm>

#include "framework/media/XSprite.h"

CSpellBookAnim::CSpellBookAnim(int32_t pictureId, XAnimationLayer* layer) : CStickerPaletteAnim(layer, 0) {
  SetSpriteID(pictureId);
}

void CSpellBookAnim::FitInto(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (GetSpriteID() == 0 || right <= left || bottom <= top) return;
  const XSize size = GetSprite().GetSize();
  // A factor of 0 marks a direction that already fits. A 418 x 364 picture in a 209 x 182 frame
  // gives 2 and 2, so the scale is 0.5.
  const float fx = size.width > right - left ? float(size.width) / float(right - left) : 0.0f;
  const float fy = size.height > bottom - top ? float(size.height) / float(bottom - top) : 0.0f;
  if (fx != 0.0f || fy != 0.0f) {
    const XFixed scale(double(1.0f / std::max(fx, fy)));
    SetScale(scale, scale);
  }
  const XRect bounds = GetBounds();
  const XPoint want(left + (right - left - bounds.Width()) / 2, top + (bottom - top - bounds.Height()) / 2);
  MoveTo(GetPosition() + XPoint(want.x - bounds.left, want.y - bounds.top));
}

/*
 * Passes each damaged rectangle on to a drawer, image or sprite held by reference, which must
 * therefore outlive the functor.
 */
#include "framework/graphics/XRectFunctors.h"

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XLayerAnimation.h"
#include "framework/graphics/XStaticSprite.h"

void XEraseFunctor::Apply(const XRect& r) {
  m_drawer.FillRect(r, m_color, 0);
}

void XDrawPixelsFunctor::Apply(const XRect& r) {
  // Giving r twice keeps map and target coordinates equal, so nothing shifts.
  m_drawer.DrawPixelMap(m_map, r, r, nullptr, 0);
}

void XUnpackFunctor::Apply(const XRect& r) {
  m_image.UnpackRect(m_map, r, r);
}

void XDrawStaticFunctor::Apply(const XRect& r) {
  const XRect bounds = m_sprite.GetBounds();
  // The sprite receives all of r, not its overlap with the bounds.
  if (!bounds.IsEmpty() && XRectsTouch(bounds, r)) m_sprite.Draw(m_map, r);
}

void XDrawAnimationFunctor::Apply(const XRect& r) {
  const XRect bounds = m_animation.GetBounds();
  if (!bounds.IsEmpty() && XRectsTouch(bounds, r)) m_animation.Draw(m_drawer, r);
}

/*
 * Holds a picture, a position and a copy mode, and tells the layer which area each change touches.
 * A new picture or position damages the old area, changes the state and then damages the new area.
 * Invalidate works from the current bounds, so that order must be kept.
 */
#include "framework/graphics/XStaticSprite.h"

#include "framework/core/XFixed.h"
#include "framework/graphics/XLayerSprite.h"
#include "framework/graphics/XStaticLayer.h"

XStaticSprite::XStaticSprite(XStaticLayer* layer) : m_layer(layer) {
  // From here on the layer owns the sprite and deletes it if it is still listed when the layer
  // goes.
  if (m_layer) m_layer->AddSprite(this);
}

XStaticSprite::~XStaticSprite() {
  if (!m_layer) return;
  // Must run while the picture exists, since the bounds take their size from it.
  Invalidate(false);
  m_layer->RemoveSprite(this);
}

void XStaticSprite::Draw(XPixelMap& map, const XRect& clip) {
  if (m_sprite) m_sprite->Draw(m_position.x, m_position.y, map, clip, m_copyMode, XFixed::kOne, XFixed::kOne);
}

void XStaticSprite::SetCopyMode(int32_t mode) {
  if (mode == m_copyMode) return;
  m_copyMode = mode;
  Invalidate(false);
}

bool XStaticSprite::HitTest(int32_t x, int32_t y) {
  return m_sprite && m_sprite->HitTest(x, y, XFixed::kOne);
}

bool XStaticSprite::MouseDown(const XEvent&) {
  return false;
}

void XStaticSprite::Invalidate(bool draw) {
  if (!m_layer || GetSpriteID() == 0) return;
  const XRect bounds = GetBounds();
  if (bounds.IsEmpty()) return;
  if (draw)
    m_layer->AddContentDamage(bounds);
  else
    m_layer->InvalidateRect(bounds);
}

void XStaticSprite::SetSpriteID(int32_t id) {
  if (id == GetSpriteID()) return;
  Invalidate(false);
  // With no picture made, the id reads 0 afterwards and the second Invalidate does nothing.
  m_sprite.reset(XMakeLayerSprite(id));
  Invalidate(true);
}

void XStaticSprite::MoveTo(int32_t x, int32_t y) {
  if (XPoint(x, y) == m_position) return;
  Invalidate(false);
  m_position = XPoint(x, y);
  Invalidate(true);
}

XSize XStaticSprite::GetSize() {
  return m_sprite ? m_sprite->GetSize() : XSize();
}

int32_t XStaticSprite::GetSpriteID() const {
  return m_sprite ? m_sprite->GetID() : 0;
}

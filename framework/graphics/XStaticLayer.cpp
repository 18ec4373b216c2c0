/*
 * Keeps the sprites in front-to-back order, paints them into the layer's buffer and finds the one
 * under a point. Drawing walks from the tail, searching from the head. A mouse-down is a search
 * too: its filter offers the click to each sprite hit, and the search ends at the first that takes
 * it.
 */
#include "framework/graphics/XStaticLayer.h"

#include "framework/appbase/XEvent.h"
#include "framework/graphics/XListSnapshot.h"
#include "framework/graphics/XRectFunctors.h"
#include "framework/graphics/XStaticSprite.h"

// The sprite is asked in its own coordinates: with bounds starting at (3, 3), the point (5, 4) is
// tested as (2, 1).
bool XStaticHitTestFilter::Accept(XStaticSprite& sprite, XPoint p) {
  const XRect bounds = sprite.GetBounds();
  return bounds.Contains(p) && sprite.HitTest(p.x - bounds.left, p.y - bounds.top);
}

// The order matters, because MouseDown has side effects and must reach only sprites that are hit.
// A refusal sends the search on to the next sprite behind.
bool XStaticMouseDownFilter::Accept(XStaticSprite& sprite, XPoint p) {
  return m_inner.Accept(sprite, p) && sprite.MouseDown(m_event);
}

XStaticLayer::XStaticLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper)
    : XBufferedLayer(paneSize, isScreen, lower, upper) {
  SetTag(kTag);
}

XStaticLayer::XStaticLayer(const XSize& size, XLayer* lower, XLayer* upper)
    : XBufferedLayer(size, lower, upper) {
  SetTag(kTag);
}

// Each sprite is unlinked before its deletion. Its destructor still calls this layer, so the list
// must be emptied here, while the layer's members are alive.
XStaticLayer::~XStaticLayer() {
  m_filter.reset();
  while (!m_sprites.IsEmpty()) delete m_sprites.RemoveTail();
}

void XStaticLayer::AddSprite(XStaticSprite* sprite) {
  // Refusing duplicates keeps the destructor from deleting a sprite twice.
  if (!sprite || m_sprites.Find(sprite)) return;
  m_sprites.AddHead(sprite);
}

// Only unlinks; the sprite is not deleted, and the layer no longer owns it.
void XStaticLayer::RemoveSprite(XStaticSprite* sprite) {
  if (XPosition p = m_sprites.Find(sprite)) m_sprites.RemoveAt(p);
}

void XStaticLayer::BringToFront(XStaticSprite* sprite) {
  XPosition p = m_sprites.Find(sprite);
  if (!p || p == m_sprites.GetHeadPosition()) return;
  m_sprites.RemoveAt(p);
  m_sprites.AddHead(sprite);
}

void XStaticLayer::MoveBehind(XStaticSprite* sprite, XStaticSprite* other) {
  XPosition p = m_sprites.Find(sprite);
  // Without the second test a sprite placed behind itself would be unlinked, then not found as
  // other, and end up at the back.
  if (!p || sprite == other) return;
  m_sprites.RemoveAt(p);
  if (XPosition o = other ? m_sprites.Find(other) : nullptr)
    m_sprites.InsertAfter(o, sprite);
  else
    m_sprites.AddTail(sprite);
}

void XStaticLayer::DrawContent(const XDamage& damage) {
  XPixelMap& buffer = *GetBuffer();
  for (XPosition p = m_sprites.GetTailPosition(); p;) {
    XStaticSprite* sprite = m_sprites.GetPrev(p);
    // A sprite is drawn into all damaged rectangles before the one in front of it, so overlaps
    // come out in list order.
    XDrawStaticFunctor draw(buffer, *sprite);
    damage.ForEachRect(draw);
  }
}

bool XStaticLayer::HandleMouseDown(const XEvent& event) {
  XStaticMouseDownFilter filter(GetHitTestFilter(), event);
  if (FindSpriteAt(event.GetWhere(), &filter)) return true;
  return XLayer::HandleMouseDown(event);
}

XStaticSprite* XStaticLayer::FindSpriteAt(XPoint point, XStaticHitTestFilter* filter) {
  XStaticHitTestFilter& test = filter ? *filter : GetHitTestFilter();
  // A mouse-down handler may delete any sprite, the ones behind too.
  for (XStaticSprite* sprite : XListSnapshot(m_sprites)) {
    // The snapshot may hold pointers to deleted sprites, so membership is checked before the
    // sprite is used.
    if (!m_sprites.Find(sprite)) continue;
    if (test.Accept(*sprite, point)) return sprite;
  }
  return nullptr;
}

XStaticHitTestFilter& XStaticLayer::GetHitTestFilter() {
  if (!m_filter) m_filter = std::make_unique<XStaticHitTestFilter>();
  return *m_filter;
}

void XStaticLayer::SetHitTestFilter(XStaticHitTestFilter* filter) {
  m_filter.reset(filter);
}

XStaticSprite* XStaticLayer::GetSpriteAt(int32_t index) const {
  XPosition p = m_sprites.NodeAt(index);
  return p ? m_sprites.GetAt(p) : nullptr;
}

/*
 * Draws one pixel map at the animation's position, scaled and perhaps mirrored, and tests hits
 * against the same picture. Position, scale and copy mode feed both drawing and hit testing, so
 * the two agree on what is shown. The map may be absent: drawing then does nothing and the size is
 * empty. Ownership travels with the pointer, and changing the map leaves repainting to the caller.
 */
#include "framework/media/XPixMapAnimation.h"

#include <memory>

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XMirror.h"
#include "framework/media/XScaledLength.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XPixMapAnimation::XPixMapAnimation(XAnimationLayer* container, int32_t imageId)
    : XPixMapAnimation(container, new XPixelMap(imageId), true) {}

XPixMapAnimation::XPixMapAnimation(XAnimationLayer* container, const XSize& size)
    : XPixMapAnimation(container, new XPixelMap(size), true) {}

XPixMapAnimation::XPixMapAnimation(XAnimationLayer* container, XPixelMap* map, bool owns)
    : XAnimation(container), m_map(map), m_owns(owns) {}

XPixMapAnimation::~XPixMapAnimation() {
  // Must come first: the map still gives the size here, and GetBounds still resolves to this
  // class, which it would not in the base destructor.
  Invalidate(false);
  DeleteOwnedMap();
}

void XPixMapAnimation::DeleteOwnedMap() {
  if (m_owns) delete m_map;
  m_map = nullptr;
}

void XPixMapAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!m_map) return;
  try {
    XLockGuard lock(*m_map);
    drawer.CopyPixelMap(*m_map, m_map->GetBounds(), GetBounds(), &clip, m_copyMode);
  } catch (const CException&) {
    XTrace("XException", "XPixMapAnimation::Draw() caught an unknown exception\n");
  }
}

XRect XPixMapAnimation::GetBounds() {
  return XRect(GetPosition(), GetSize());
}

bool XPixMapAnimation::HitTest(XPoint p) {
  if (!XAnimation::HitTest(p)) return false;
  if (!(m_copyMode & 1) || !m_map) return true;
  const XSize size = GetSize();
  // The point is reflected as the drawing is: in a mirrored picture 10 wide, a hit on column 0
  // tests column 9.
  const XPoint q = XMirrorPoint(p - GetPosition(), XRect(XPoint(0, 0), size), m_copyMode);
  XLockGuard lock(*m_map);
  return !m_map->IsTransparentAtScaled(q, size);
}

void XPixMapAnimation::SetCopyMode(int32_t mode) {
  if (mode == m_copyMode) return;
  m_copyMode = mode;
  Invalidate(false);
}

void XPixMapAnimation::SetPixMap(XPixelMap* map, bool owns) {
  // The same map only changes its owner; going on would delete an owned map and then keep the dead
  // pointer.
  if (map == m_map) {
    m_owns = owns;
    return;
  }
  DeleteOwnedMap();
  m_map = map;
  m_owns = owns;
}

XSize XPixMapAnimation::GetSize() const {
  if (!m_map) return XSize();
  XSize size = m_map->GetSize();
  if (GetHScale() != XFixed::kOne) size.width = XScaledLength(size.width, GetHScale());
  if (GetVScale() != XFixed::kOne) size.height = XScaledLength(size.height, GetVScale());
  return size;
}

void XPixMapAnimation::LoadImage(int32_t id) {
  // Drops the image's reference on every way out, also when sizing or unpacking throws.
  struct Release {
    XImageResource* image;
    ~Release() { image->RemoveReference(); }
  } image{XMakeImageRef(id)};
  if (!m_map) {
    m_map = new XPixelMap(image.image->GetSize());
    m_owns = true;
  } else {
    // An existing map is changed in place and keeps its owner, so anyone else who uses it sees the
    // new image.
    m_map->SetSize(image.image->GetSize());
  }
  XLockGuard lock(*m_map);
  image.image->UnpackAt(*m_map, XPoint(0, 0));
}

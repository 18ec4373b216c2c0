/*
 * Keeps one shared picture per sprite id, counted by its handles and found through a map. Init
 * reads size and origin from the image; the pixels follow when a draw or hit test locks the
 * reference and Restore unpacks them, after which the image is let go. The purge level follows the
 * handle count, so pictures without a handle are given up more readily. A reference ends itself by
 * delete, in a failed Init, in Purge or in RemoveReference, so it must be made with new and not be
 * touched after such a call.
 */
#include "framework/media/XSpriteRef.h"

#include <memory>

#include "framework/core/XResource.h"
#include "framework/core/XSortedList.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XScaledLength.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Made before anything asks for a sprite and kept to the end: references
// still cached at exit leave it without touching a destroyed map.
XMap<int32_t, XSpriteRef*>& SpriteMap() {
  static auto* map = new XMap<int32_t, XSpriteRef*>;
  return *map;
}

bool IsUnitScale(XFixed h, XFixed v) {
  return h == XFixed::kOne && v == XFixed::kOne;
}

}  // namespace

XSpriteRef::XSpriteRef(int32_t id) : XPurgeable(true), m_id(id) {}

XSpriteRef::~XSpriteRef() {
  XSpriteRef** entry = SpriteMap().Lookup(m_id);
  // A reference whose Init failed was never entered, so the entry is removed just when it is this
  // very object.
  if (entry && *entry == this) SpriteMap().RemoveKey(m_id);
  ReleaseImage();
  DeletePixels();
}

void XSpriteRef::Init() {
  try {
    // Id 0 has no image: its size stays empty and its purge level is left alone.
    if (m_id != 0) {
      XImageResource* image = GetImage();
      m_size = image->GetSize();
      m_origin = image->GetOrigin();
      SetPurgeLevel(kUnreferencedLevel);
    }
    // Entered last, so Find never returns a reference whose size and origin are still unset.
    SpriteMap().Insert(m_id, this);
  } catch (...) {
    delete this;
    throw;
  }
}

bool XSpriteRef::CanPurge(int32_t mode) {
  // Someone may hold the pixel map's own lock without locking the reference; that holds off the
  // purge too.
  return XPurgeable::CanPurge(mode) && (!m_pixels || !m_pixels->IsLocked());
}

int32_t XSpriteRef::GetPurgeSize() {
  int32_t size = XPurgeable::GetPurgeSize();
  // Counts one per pixel, so a 4 x 3 picture adds 12.
  if (m_pixels) size += m_pixels->GetSize().width * m_pixels->GetSize().height;
  if (m_image) size += m_image->GetMemorySize();
  return size;
}

void XSpriteRef::Purge() {
  // The base goes first, because after the delete below no member may be used. The destructor then
  // clears the map entry, image and pixels.
  XPurgeable::Purge();
  if (m_references == 0) {
    delete this;
    return;
  }
  ReleaseImage();
  DeletePixels();
}

void XSpriteRef::Restore() {
  if (!IsLoaded()) {
    // The unpack allocates, and the memory manager must not pick this very
    // reference while it is being filled.
    PreventPurge();
    try {
      if (XImageResource* image = GetImage()) {
        // Owned by the smart pointer until filled, so an unpack that throws frees the map and
        // leaves m_pixels null.
        auto pixels = std::make_unique<XPixelMap>(image->GetSize());
        {
          XLockGuard lock(*pixels);
          image->UnpackAt(*pixels, XPoint(0, 0));
        }
        m_pixels = pixels.release();
        // The pixels are enough from here on; a later reload asks GetImage for a new image.
        ReleaseImage();
      }
    } catch (...) {
      AllowPurge();
      throw;
    }
    AllowPurge();
  }
  // Not reached when loading throws, so the base does not take a failed load for a restored one.
  XPurgeable::Restore();
}

void XSpriteRef::Unload() {
  if (m_id != 0 && m_pixels) DeletePixels();
}

void XSpriteRef::AddReference() {
  ++m_references;
  if (m_id == 0) return;
  if (m_references == 1) SetPurgeLevel(kReferencedLevel);
  // The pair nests to nothing and stamps the last use.
  PreventPurge();
  AllowPurge();
}

void XSpriteRef::RemoveReference() {
  --m_references;
  if (m_references > 0 || m_id == 0) return;
  // Unpacked pixels are worth caching for the next handle. A reference still purged, such as one
  // whose handle came and went without a draw, has nothing to keep and is deleted.
  if (!IsPurged()) {
    SetPurgeLevel(kUnreferencedLevel);
    return;
  }
  delete this;
}

XImageResource* XSpriteRef::GetImage() {
  if (!m_image && m_id != 0) m_image = XMakeImageRef(m_id);
  return m_image;
}

bool XSpriteRef::HoldsImageFrom(XResourceFetcher* fetcher) const {
  // A loaded sprite usually holds no image, since Restore released it, and then the answer is
  // false.
  XResource* resource = m_image ? m_image->GetResource() : nullptr;
  return resource && resource->GetFetcher() == fetcher;
}

void XSpriteRef::DropImage() {
  ReleaseImage();
}

void XSpriteRef::ReleaseImage() {
  if (!m_image) return;
  XImageResource* image = m_image;
  // Cleared before the release, so nothing that the release sets off can find the old pointer
  // here.
  m_image = nullptr;
  image->RemoveReference();
}

void XSpriteRef::DeletePixels() {
  delete m_pixels;
  m_pixels = nullptr;
}

XSize XSpriteRef::GetScaledSize(XFixed h, XFixed v) const {
  return XSize(XScaledLength(m_size.width, h), XScaledLength(m_size.height, v));
}

XRect XSpriteRef::GetBounds(XPoint at, XFixed h, XFixed v) const {
  if (IsUnitScale(h, v)) return XRect(at + m_origin, m_size);
  const XPoint offset(XScaledLength(m_origin.x, h), XScaledLength(m_origin.y, v));
  return XRect(at + offset, GetScaledSize(h, v));
}

// Locking the reference loads the pixels if needed, and they stay locked while the use runs. A
// CException from the load or from the use itself ends here; other exceptions pass through.
template <class Use>
void XSpriteRef::WithPixels(const char* what, Use use) {
  try {
    XLockGuard lock(this);
    if (m_pixels) use(*m_pixels);
  } catch (const CException&) {
    XTrace("XException", "XSpriteRef::%s(id #%ld) caught an unknown exception\n", what, long{m_id});
  }
}

bool XSpriteRef::HitTest(XPoint q, XFixed h, XFixed v) {
  if (m_id == 0) return false;
  const XRect bounds = GetBounds(XPoint(0, 0), h, v);
  // Tested before the pixels are asked for, so a miss outside the rectangle costs no load.
  if (!bounds.Contains(q)) return false;
  bool hit = false;
  WithPixels("HitTest", [&](XPixelMap& pixels) {
    const XSize size = IsUnitScale(h, v) ? m_size : bounds.Size();
    // The point goes in relative to the scaled picture along with its scaled size. For a 2 x 2
    // picture at scale two with origin (1, 0), q (5, 3) becomes (3, 3) of 4 x 4, which is pixel
    // (1, 1).
    hit = !pixels.IsTransparentAtScaled(q - bounds.TopLeft(), size);
  });
  return hit;
}

void XSpriteRef::Draw(int32_t x, int32_t y, XDrawer& drawer, const XRect& clip, int32_t copyMode, XFixed h,
                      XFixed v) {
  if (m_id == 0) return;
  WithPixels("Draw", [&](XPixelMap& pixels) {
    drawer.CopyPixelMap(pixels, pixels.GetBounds(), GetBounds(XPoint(x, y), h, v), &clip, copyMode);
  });
}

void XSpriteRef::Draw(int32_t x, int32_t y, XPixelMap& target, const XRect& clip, int32_t copyMode, XFixed h,
                      XFixed v) {
  if (m_id == 0) return;
  WithPixels("Draw", [&](XPixelMap& pixels) {
    pixels.CopyBits(pixels.GetBounds(), target, GetBounds(XPoint(x, y), h, v), &clip, copyMode);
  });
}

XSpriteRef* XSpriteRef::Find(int32_t id) {
  XSpriteRef** entry = SpriteMap().Lookup(id);
  return entry ? *entry : nullptr;
}

std::vector<XSpriteRef*> XSpriteRef::GetAll() {
  std::vector<XSpriteRef*> all;
  auto& map = SpriteMap();
  all.reserve(size_t(map.GetCount()));
  // GetNext returns the entry and moves node on. The result is a copy of the pointers, so deleting
  // a reference, which changes the map, does not upset a walk over the list.
  for (ZRBNode* node = map.First(); node;) all.push_back(map.GetNext(node).value);
  return all;
}

int32_t XSpriteRef::CountSprites() {
  return SpriteMap().GetCount();
}

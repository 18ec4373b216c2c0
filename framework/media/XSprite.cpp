/*
 * Lets handles share one XSpriteRef per id and forwards measuring, hit tests and drawing to it. A
 * handle adds a reference when it takes a sprite and gives it back on assignment or destruction,
 * while the map keeps sprites nobody holds until they are dumped or swept. A handle without a
 * reference answers with empty values and draws nothing. The static methods work on the map as a
 * whole.
 */
#include "framework/media/XSprite.h"

#include <memory>

#include "framework/core/XResourceHooks.h"
#include "framework/media/XSpriteRef.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

XSpriteRef* FindOrMake(int32_t id) {
  if (XSpriteRef* ref = XSpriteRef::Find(id)) return ref;
  // A sprite's image may come from any fetcher, so every fetcher's end
  // must sweep the sprites.
  XSetFetcherSweepHook(XFetcherSweep::sprites, &XSprite::DropFetcherSprites);
  auto* ref = new XSpriteRef(id);
  ref->Init();
  return ref;
}

}  // namespace

XSprite::XSprite(int32_t id) {
  Take(FindOrMake(id));
}

XSprite::XSprite(XSpriteRef* ref) {
  Take(ref);
}

XSprite& XSprite::operator=(const XSprite& other) {
  // Covers self-assignment and two handles of one sprite, so the count does not fall and rise
  // again for nothing.
  if (other.m_ref == m_ref) return *this;
  Release();
  Take(other.m_ref);
  return *this;
}

XSprite::~XSprite() {
  Release();
}

void XSprite::Take(XSpriteRef* ref) {
  m_ref = ref;
  if (m_ref) m_ref->AddReference();
}

void XSprite::Release() {
  XSpriteRef* ref = m_ref;
  // Cleared before the reference is given back, so the handle never points at one it no longer
  // counts.
  m_ref = nullptr;
  if (ref) ref->RemoveReference();
}

int32_t XSprite::GetID() const {
  return m_ref ? m_ref->GetID() : 0;
}

XSize XSprite::GetSize() const {
  return m_ref ? m_ref->GetSize() : XSize();
}

XSize XSprite::GetScaledSize(XFixed h, XFixed v) const {
  return m_ref ? m_ref->GetScaledSize(h, v) : XSize();
}

XRect XSprite::GetBounds(XPoint at, XFixed h, XFixed v) const {
  // Without a reference the rectangle is empty but still lies at the asked position.
  return m_ref ? m_ref->GetBounds(at, h, v) : XRect(at, XSize());
}

bool XSprite::HitTest(XPoint q, XFixed h, XFixed v) {
  return m_ref && m_ref->HitTest(q, h, v);
}

void XSprite::Draw(int32_t x, int32_t y, XDrawer& drawer, const XRect& clip, int32_t copyMode, XFixed h,
                   XFixed v) {
  if (m_ref) m_ref->Draw(x, y, drawer, clip, copyMode, h, v);
}

void XSprite::Draw(int32_t x, int32_t y, XPixelMap& target, const XRect& clip, int32_t copyMode, XFixed h,
                   XFixed v) {
  if (m_ref) m_ref->Draw(x, y, target, clip, copyMode, h, v);
}

void XSprite::Preload() {
  if (!m_ref) return;
  try {
    // Taking the lock is what loads the picture; the guard gives it up again at the end of the
    // block.
    XLockGuard lock(m_ref);
  } catch (const CException&) {
    XTrace("XException", "XSprite::Preload(id #%ld) caught an unknown exception\n", long{GetID()});
  }
}

void XSprite::PreloadSprite(int32_t id) {
  if (id == 0) return;
  try {
    // Preload catches its own failures; the catch below is for the constructor, which throws when
    // no fetcher has the image.
    XSprite(id).Preload();
  } catch (const CException&) {
    XTrace("XException", "XSprite::PreloadSprite(id #%ld) caught an unknown exception\n", long{id});
  }
}

bool XSprite::IsSpriteLoaded(int32_t id) {
  // Asks the map with Find and not FindOrMake, so the question never creates a sprite.
  XSpriteRef* ref = XSpriteRef::Find(id);
  return ref && ref->IsLoaded();
}

void XSprite::DumpAllSprites() {
  for (XSpriteRef* ref : XSpriteRef::GetAll()) {
    if (ref->GetReferenceCount() == 0) {
      delete ref;
      continue;
    }
    // Handles still point at this sprite, and deleting it would leave them dangling, so it is only
    // reported.
    XTrace("XWarning", "XSprite::DumpAllSprites(): sprite %d still refcounted\n", ref->GetID());
  }
}

void XSprite::DropFetcherSprites(XResourceFetcher* fetcher) {
  for (XSpriteRef* ref : XSpriteRef::GetAll()) {
    // Sprites whose image came from elsewhere are left alone, whether or not a handle holds them.
    if (!ref->HoldsImageFrom(fetcher)) continue;
    if (ref->GetReferenceCount() == 0) {
      XTrace("XResource", "Dumping sprite #%d because fetcher was deleted\n", ref->GetID());
      delete ref;
      continue;
    }
    // Its image would read from the fetcher that is going; the size and
    // origin stay, and the next load asks the fetchers that remain.
    XTrace("XResource", "Deleting a fetcher with referenced sprite (#%d)!\n", ref->GetID());
    ref->DropImage();
  }
}

void XSprite::UnloadAllSprites() {
  for (XSpriteRef* ref : XSpriteRef::GetAll()) ref->Unload();
}

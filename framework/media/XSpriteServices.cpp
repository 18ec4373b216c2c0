/*
 * Connects the sprite cache to static layers and picture sets through installed hooks. A layer
 * asks the maker for a picture and gets an object that wraps a sprite handle, so the shared
 * reference lives at least as long as that object. A picture set asks the member service, which
 * pins loaded sprites against purging without keeping a handle.
 */
#include "framework/media/XSpriteServices.h"

#include "framework/core/XAnimSet.h"
#include "framework/core/XResourceHooks.h"
#include "framework/graphics/XLayerSprite.h"
#include "framework/media/XSprite.h"
#include "framework/media/XSpriteRef.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// A static sprite's picture: a handle on the shared sprite of its id.
class ZLayerSprite : public XLayerSprite {
 public:
  explicit ZLayerSprite(int32_t id) : m_sprite(id) {}

  void Draw(int32_t x, int32_t y, XPixelMap& map, const XRect& clip, int32_t copyMode, XFixed hScale,
            XFixed vScale) override {
    m_sprite.Draw(x, y, map, clip, copyMode, hScale, vScale);
  }
  bool HitTest(int32_t x, int32_t y, XFixed scale) override {
    return m_sprite.HitTest(XPoint(x, y), scale, scale);
  }
  XSize GetSize() override { return m_sprite.GetSize(); }
  int32_t GetID() override { return m_sprite.GetID(); }

 private:
  XSprite m_sprite;
};

XLayerSprite* MakeLayerSprite(int32_t id) {
  try {
    // The handle's constructor throws when no fetcher has the image.
    return new ZLayerSprite(id);
  } catch (const CException&) {
    // A missing picture shows nothing rather than failing the screen.
    XTrace("XException", "No sprite picture for id #%ld\n", long{id});
    return nullptr;
  }
}

class ZSpriteSetService : public XSetMemberService {
 public:
  bool IsMemberReady(XResType, XResId id) override { return XSprite::IsSpriteLoaded(id); }
  void PreloadMember(XResType, XResId id) override { XSprite::PreloadSprite(id); }
  // The order matters. Lock loads the pixels first, so a failed load leaves no purge hold behind.
  // Being loaded also keeps the reference in the cache when the local handle ends; an unloaded one
  // would delete itself there. PreventPurge then holds it until ReleaseMember.
  void AcquireMember(XResType, XResId id) override {
    XSprite sprite(id);
    XSpriteRef* ref = sprite.GetRef();
    ref->Lock(0);
    ref->Unlock();
    ref->PreventPurge();
  }
  void ReleaseMember(XResType, XResId id) override {
    // A member that is not loaded has no hold to lift here.
    if (!XSprite::IsSpriteLoaded(id)) return;
    if (XSpriteRef* ref = XSpriteRef::Find(id)) ref->AllowPurge();
  }
};

ZSpriteSetService& SetService() {
  // Static, so the pointer handed out at installation stays valid between calls.
  static ZSpriteSetService service;
  return service;
}

}  // namespace

void XInstallSpriteServices() {
  XSetLayerSpriteMaker(&MakeLayerSprite);
  XInstallSpriteSetService(&SetService());
  XSetFetcherSweepHook(XFetcherSweep::sprites, &XSprite::DropFetcherSprites);
}

void XRemoveSpriteServices() {
  XSetLayerSpriteMaker(nullptr);
  XInstallSpriteSetService(nullptr);
}

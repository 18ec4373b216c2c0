#pragma once
// The one-pointer handle on the shared picture of a sprite id: every
// animation, control and picture that shows a resource picture holds one.
// Copying a handle takes another reference on the same XSpriteRef.

#include <cstdint>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"

class XDrawer;
class XPixelMap;
class XResourceFetcher;
class XSpriteRef;

class XSprite {
 public:
  // The map's reference of the id, or a new one; CResourceException when no
  // fetcher has the image (and nothing stays in the map).
  explicit XSprite(int32_t id);
  explicit XSprite(XSpriteRef* ref);
  XSprite(const XSprite& other) : XSprite(other.m_ref) {}
  XSprite& operator=(const XSprite& other);
  ~XSprite();

  int32_t GetID() const;
  XSize GetSize() const;
  XSize GetScaledSize(XFixed h, XFixed v) const;
  XRect GetBounds(XPoint at, XFixed h, XFixed v) const;
  // q is relative to the drawing position.
  bool HitTest(XPoint q, XFixed h, XFixed v);
  void Draw(int32_t x, int32_t y, XDrawer& drawer, const XRect& clip, int32_t copyMode, XFixed h, XFixed v);
  void Draw(int32_t x, int32_t y, XPixelMap& target, const XRect& clip, int32_t copyMode, XFixed h, XFixed v);
  // Unpacks the pixels now; failures are traced and skipped.
  void Preload();
  XSpriteRef* GetRef() const { return m_ref; }

  static void PreloadSprite(int32_t id);
  // False for an id that is not in the map.
  static bool IsSpriteLoaded(int32_t id);
  // Deletes every sprite that no handle holds; a module's close calls it.
  static void DumpAllSprites();
  // Part of a fetcher's end: deletes the unreferenced sprites whose image
  // came from it, and makes the referenced ones let their image go, so
  // that their next load comes from the fetchers that remain.
  static void DropFetcherSprites(XResourceFetcher* fetcher);
  static void UnloadAllSprites();

 private:
  void Take(XSpriteRef* ref);
  void Release();

  XSpriteRef* m_ref = nullptr;
};

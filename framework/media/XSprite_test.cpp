/*
 * Follows a shared sprite through its life: handles made and copied, pixels loaded at first use,
 * cached or deleted at the last release, purged, unloaded and cut off from a fetcher that ends.
 * The tests look up the reference by id in the map, which shows whether it still exists without
 * adding to its count. Others check the geometry of origin and scale and the pixels that drawing
 * and hit tests reach.
 */
#include "framework/media/XSprite.h"

#include <gtest/gtest.h>

#include "framework/core/XResourceFetcher.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/XSpriteRef.h"
#include "platform/Exceptions.h"

namespace {

using namespace media_testing;

class XSpriteTest : public MediaTest {};

TEST_F(XSpriteTest, HandlesOfOneIdShareOneReference) {
  AddPicture(10, Solid(4, 3));
  auto first = std::make_unique<XSprite>(10);
  {
    XSprite second(10);
    EXPECT_EQ(second.GetRef(), first->GetRef());
    EXPECT_EQ(first->GetRef()->GetReferenceCount(), 2);
    // A copied handle counts like a new one; both leave at the end of the block.
    XSprite copy = second;
    EXPECT_EQ(first->GetRef()->GetReferenceCount(), 3);
  }
  EXPECT_EQ(first->GetRef()->GetReferenceCount(), 1);
  EXPECT_EQ(first->GetRef()->GetPurgeLevel(), XSpriteRef::kReferencedLevel);
  // Size and origin are known before any pixel is unpacked.
  EXPECT_EQ(first->GetSize(), XSize(4, 3));
  // Making handles reads the image's size but unpacks nothing.
  EXPECT_FALSE(XSprite::IsSpriteLoaded(10));
}

TEST_F(XSpriteTest, IdZeroIsTheEmptySprite) {
  XSprite empty(0);
  const int16_t level = empty.GetRef()->GetPurgeLevel();
  EXPECT_TRUE(empty.GetBounds(XPoint(5, 5), XFixed::kOne, XFixed::kOne).IsEmpty());
  EXPECT_FALSE(empty.HitTest(XPoint(0, 0), XFixed::kOne, XFixed::kOne));
  XPixelMap target(XSize(4, 4));
  empty.Draw(0, 0, target, target.GetBounds(), 0, XFixed::kOne, XFixed::kOne);
  EXPECT_EQ(PixelAt(target, 0, 0), 0);
  XSprite more(0);
  // For id 0 AddReference returns before it touches the level, so a second handle leaves it as it
  // was.
  EXPECT_EQ(empty.GetRef()->GetPurgeLevel(), level);
  EXPECT_TRUE(XSprite::IsSpriteLoaded(0));
}

TEST_F(XSpriteTest, MissingImageFailsAndLeavesNothing) {
  EXPECT_THROW(XSprite(99), CResourceException);
  // Init deleted the reference before passing the exception on, so the map has no entry.
  EXPECT_EQ(XSpriteRef::Find(99), nullptr);
  EXPECT_FALSE(XSprite::IsSpriteLoaded(99));
  XSprite::PreloadSprite(99);  // traced, not thrown
}

TEST_F(XSpriteTest, LastReleaseDeletesUnloadedAndCachesLoaded) {
  AddPicture(1, Solid(2, 2));
  AddPicture(2, Solid(2, 2));
  { XSprite never(1); }
  // Never drawn, so never loaded: the last release deletes it.
  EXPECT_EQ(XSpriteRef::Find(1), nullptr);
  {
    XSprite drawn(2);
    XPixelMap target(XSize(4, 4));
    // Drawing locks the reference and so loads it, which is what makes the release below cache it.
    drawn.Draw(0, 0, target, target.GetBounds(), 0, XFixed::kOne, XFixed::kOne);
    EXPECT_EQ(PixelAt(target, 1, 1), 7);
  }
  XSpriteRef* cached = XSpriteRef::Find(2);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->GetPurgeLevel(), XSpriteRef::kUnreferencedLevel);
  EXPECT_TRUE(XSprite::IsSpriteLoaded(2));
}

TEST_F(XSpriteTest, BoundsFollowOriginAndScale) {
  AddPicture(3, Solid(5, 4), XPoint(2, 6));
  XSprite sprite(3);
  // Origin (2, 6) is added to the point: 10 + 2 = 12 and 20 + 6 = 26, then 5 and 4 more for the
  // far corner.
  EXPECT_EQ(sprite.GetBounds(XPoint(10, 20), XFixed::kOne, XFixed::kOne), XRect(12, 26, 17, 30));
  // Integer parts of the products: 5 x 0.5 = 2, offsets 1 and 3.
  EXPECT_EQ(sprite.GetScaledSize(XFixed::kHalf, XFixed::kHalf), XSize(2, 2));
  EXPECT_EQ(sprite.GetBounds(XPoint(10, 20), XFixed::kHalf, XFixed::kHalf), XRect(11, 23, 13, 25));
  // Each axis has its own scale: x gives offset 4 and width 10, while y keeps offset 6 and height
  // 4.
  EXPECT_EQ(sprite.GetBounds(XPoint(0, 0), XFixed::kTwo, XFixed::kOne), XRect(4, 6, 14, 10));
}

TEST_F(XSpriteTest, DrawPlacesThePictureAtTheOrigin) {
  AddPicture(4, PictureOf({{1, 2}, {3, 0}}), XPoint(1, 1));
  XSprite sprite(4);
  XPixelMap target(XSize(4, 4));
  {
    XPixelMapDrawer drawer(target);
    // Drawn at (0, 0), the picture starts at its origin (1, 1), so its pixel (0, 0) lands on
    // target (1, 1).
    sprite.Draw(0, 0, drawer, target.GetBounds(), 1, XFixed::kOne, XFixed::kOne);
  }
  EXPECT_EQ(PixelAt(target, 1, 1), 1);
  EXPECT_EQ(PixelAt(target, 2, 1), 2);
  EXPECT_EQ(PixelAt(target, 1, 2), 3);
  EXPECT_EQ(PixelAt(target, 0, 0), 0);
  EXPECT_TRUE(XSprite::IsSpriteLoaded(4));
}

TEST_F(XSpriteTest, HitTestReadsThePixels) {
  AddPicture(5, PictureOf({{1, 0}, {0, 1}}), XPoint(1, 0));
  XSprite sprite(5);
  struct Case {
    XPoint q;
    XFixed scale;
    bool hit;
  };
  // At scale two each pixel covers 2 x 2 points. The point (2, 2) lies at (0, 2) in the picture,
  // so it reads pixel (0, 1), which is empty.
  const Case cases[] = {
      {{1, 0}, XFixed::kOne, true},  {{2, 0}, XFixed::kOne, false}, {{2, 1}, XFixed::kOne, true},
      {{0, 0}, XFixed::kOne, false},  // outside: left of the origin
      {{2, 1}, XFixed::kTwo, true},   // scaled up: (4, 4) spans (2..6, 0..4)
      {{2, 2}, XFixed::kTwo, false}, {{4, 0}, XFixed::kTwo, false}, {{5, 3}, XFixed::kTwo, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sprite.HitTest(c.q, c.scale, c.scale), c.hit) << c.q.x << "," << c.q.y;
}

TEST_F(XSpriteTest, DumpKeepsOnlyReferencedSprites) {
  AddPicture(6, Solid(2, 2));
  AddPicture(7, Solid(2, 2));
  XSprite::PreloadSprite(6);  // loaded and cached, unreferenced
  XSprite held(7);
  XSprite::DumpAllSprites();
  EXPECT_EQ(XSpriteRef::Find(6), nullptr);
  EXPECT_EQ(XSpriteRef::Find(7), held.GetRef());
}

TEST_F(XSpriteTest, PurgedUnderPressureAndRestoredOnUse) {
  XInstallMemoryManager(0);
  AddPicture(8, Solid(3, 3, 9));
  AddPicture(9, Solid(3, 3, 9));
  XSprite held(8);
  held.Preload();
  XSprite::PreloadSprite(9);
  EXPECT_EQ(XSpriteRef::Find(9)->GetPurgeLevel(), XSpriteRef::kUnreferencedLevel);
  // Both sprites are loaded here. Number 9 has no handle and deletes itself; number 8 is held, so
  // it loses its pixels but stays in the map.
  XPurgeAll();
  EXPECT_EQ(XSpriteRef::Find(9), nullptr);
  EXPECT_EQ(XSpriteRef::Find(8), held.GetRef());
  EXPECT_FALSE(XSprite::IsSpriteLoaded(8));
  // The hit test locks the reference, which unpacks the pixels again.
  EXPECT_TRUE(held.HitTest(XPoint(1, 1), XFixed::kOne, XFixed::kOne));
  EXPECT_TRUE(XSprite::IsSpriteLoaded(8));
}

TEST_F(XSpriteTest, UnloadDropsPixelsAndTheNextUseReloads) {
  AddPicture(11, Solid(2, 2));
  XSprite sprite(11);
  sprite.Preload();
  XSprite::UnloadAllSprites();
  // The handle still exists, but unloading takes the pixels from held sprites as well.
  EXPECT_FALSE(XSprite::IsSpriteLoaded(11));
  EXPECT_TRUE(sprite.HitTest(XPoint(0, 0), XFixed::kOne, XFixed::kOne));
}

// A fetcher's end: unreferenced sprites whose image came from it go; a
// referenced one stays usable from the fetchers that remain, or fails
// cleanly, and never reads the fetcher that is gone.
TEST_F(XSpriteTest, FetcherEndDropsItsSprites) {
  kit::MemoryFetcher* dying = AddFetcher();
  AddPicture(20, Solid(2, 2, 5), {}, dying);
  AddPicture(21, Solid(2, 2, 5), {}, dying);
  AddPicture(22, Solid(2, 2, 5), {}, dying);
  AddPicture(23, Solid(2, 2, 5), {}, dying);
  // Value 6 here against 5 in the dying fetcher tells below which of them the picture was read
  // from.
  AddPicture(21, Solid(2, 2, 6));  // also in the fetcher that stays
  {
    // Cached without a handle, holding an image of the dying fetcher.
    XSprite cached(20);
    // Preload unpacks and lets the image go, so the pixels are dropped and the image is fetched
    // again by hand. That leaves a cached reference holding an image, the state the fetcher's end
    // must clear.
    cached.Preload();
    cached.GetRef()->Unload();
    cached.GetRef()->GetImage();
  }
  ASSERT_NE(XSpriteRef::Find(20), nullptr);
  // Sprites 21 and 22 are held but not unpacked, so their next use must load from whatever
  // fetchers remain.
  XSprite kept(21);
  XSprite orphan(22);
  XSprite loaded(23);
  loaded.Preload();
  RemoveResourceFetcher(dying);

  EXPECT_EQ(XSpriteRef::Find(20), nullptr);
  EXPECT_EQ(XSpriteRef::Find(21), kept.GetRef());
  XPixelMap target(XSize(2, 2));
  kept.Draw(0, 0, target, target.GetBounds(), 0, XFixed::kOne, XFixed::kOne);
  EXPECT_EQ(PixelAt(target, 0, 0), 6);
  // The size was taken when the reference was made and needs no fetcher.
  EXPECT_EQ(orphan.GetSize(), XSize(2, 2));
  // No fetcher has 22 any more; the failed load is caught inside the hit test, which answers
  // false.
  EXPECT_FALSE(orphan.HitTest(XPoint(0, 0), XFixed::kOne, XFixed::kOne));
  // Its pixels were unpacked before: it keeps them.
  EXPECT_TRUE(loaded.HitTest(XPoint(0, 0), XFixed::kOne, XFixed::kOne));
}

}  // namespace

/*
 * Checks the sprite services from the side of their users: a static sprite in a layer and a
 * picture set with its members. The fixture installs the services after the media set-up and
 * removes them before its tear-down, so both users reach the real sprite cache while a test runs.
 */
#include "framework/media/XSpriteServices.h"

#include <gtest/gtest.h>

#include "content/kit/SetWriter.h"
#include "framework/core/XAnimSet.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/graphics/XStaticSprite.h"
#include "framework/media/MediaTesting.h"

namespace {

using namespace media_testing;

constexpr XResType kImageSet = XMakeResType("IMG#");

class XSpriteServicesTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    XInstallSpriteServices();
  }
  void TearDown() override {
    XRemoveSpriteServices();
    DeleteUnusedSets();
    MediaTest::TearDown();
  }
};

TEST_F(XSpriteServicesTest, StaticSpritesShowSharedSprites) {
  AddPicture(1, PictureOf({{3, 0, 0}, {3, 0, 0}}));
  XStaticLayer layer(XSize(20, 20), nullptr, nullptr);
  XStaticSprite sprite(&layer);
  sprite.SetSpriteID(1);
  EXPECT_EQ(sprite.GetSize(), XSize(3, 2));
  EXPECT_TRUE(sprite.HitTest(0, 1));
  EXPECT_FALSE(sprite.HitTest(1, 1));
  // One reference: the handle inside the layer's picture object.
  EXPECT_EQ(XSpriteRef::Find(1)->GetReferenceCount(), 1);
  sprite.SetSpriteID(404);  // missing: no picture, no failure
  EXPECT_EQ(sprite.GetSpriteID(), 0);
  EXPECT_EQ(sprite.GetSize(), XSize());
}

TEST_F(XSpriteServicesTest, PictureSetsKeepTheirMembersUntilReleased) {
  // Set 5 carries its members inside it: sprite 30 of 2 x 2 and sprite 31 of 4 x 1.
  fetcher->Add(kImageSet, 5,
               kit::BuildResourceSet({{30, kit::WriteGcd(Solid(2, 2))}, {31, kit::WriteGcd(Solid(4, 1))}}));
  XAnimSet set(kImageSet, 5);
  set.Preload(true);
  ASSERT_TRUE(XSprite::IsSpriteLoaded(30));
  ASSERT_TRUE(XSprite::IsSpriteLoaded(31));
  // A bare pointer, not a handle, so the count stays 0. It remains valid after Release because a
  // loaded reference is kept in the cache.
  XSpriteRef* member = XSpriteRef::Find(31);
  EXPECT_EQ(member->GetSize(), XSize(4, 1));
  // Held by the set's PreventPurge, although no handle refers to it.
  EXPECT_FALSE(member->IsPurgeable());
  set.Release();
  EXPECT_TRUE(member->IsPurgeable());
  EXPECT_EQ(member->GetPurgeLevel(), XSpriteRef::kUnreferencedLevel);
}

}  // namespace

/*
 * Checks the life of cached shrunk pictures: sharing by key, survival after the last user,
 * purging, and recovery from failures. Handles drive the entries, while the entry count, purge
 * level and presence of a map show the result; drawing tests also read pixels of a small target.
 * The cache is shared by all tests in the process, so the fixture empties it after each one.
 */
#include "activity/ZScaledPixMapRef.h"

#include <gtest/gtest.h>

#include "content/kit/ControlArt.h"
#include "framework/core/XMemoryManager.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessSession.h"

namespace {

constexpr int32_t kPicture = 5001;
const XFixed kHalf = XFixed::kHalf;

// Provides one known picture per test. The exact entry counts in the tests rely on the cache being
// empty at their start.
class ZScaledPixMapTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // 20 x 10, one colour inside a ring of another.
    AddPicture(kPicture, kit::RingedCell(20, 10, 40, 2));
  }
  void TearDown() override {
    // The test body's handles are gone by now, so their entries have no users and PurgeUnused can
    // take them. An entry left behind would upset the counts of the next test.
    ZScaledPixMapRef::PurgeUnused();
    MediaTest::TearDown();
  }
  platform::HeadlessSession session;
};

TEST_F(ZScaledPixMapTest, EqualKeysShareOneEntryAndAnotherMirroringMakesASecond) {
  ZScaledPixMapHandle a(kPicture, kHalf, kHalf, 1);
  ZScaledPixMapHandle b(kPicture, kHalf, kHalf, 1);
  ASSERT_TRUE(a.GetEntry());
  EXPECT_EQ(a.GetEntry(), b.GetEntry());
  EXPECT_EQ(a.GetEntry()->GetUserCount(), 2);
  EXPECT_EQ(a.GetEntry()->GetPurgeLevel(), ZScaledPixMapRef::kInUseLevel);
  // Half of 20 x 10; the size is known from registration, before anything is shrunk.
  EXPECT_EQ(a.GetEntry()->GetScaledSize(), XSize(10, 5));
  // Mode 3 against mode 1: the same picture and scales, but another key.
  ZScaledPixMapHandle mirrored(kPicture, kHalf, kHalf, 1 | 2);
  EXPECT_NE(mirrored.GetEntry(), a.GetEntry());
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 2);
}

TEST_F(ZScaledPixMapTest, AHandleAtScaleOneEitherWayOrForNoPictureStaysEmpty) {
  const struct {
    int32_t picture;
    XFixed h, v;
  } cases[] = {{kPicture, XFixed::kOne, kHalf}, {kPicture, kHalf, XFixed::kOne},
               {kPicture, XFixed::kTwo, XFixed::kTwo}, {0, kHalf, kHalf}};
  // One scale at 1.0 is enough to refuse caching, even if the other is a half; the last case has
  // good scales but picture id 0.
  for (const auto& c : cases) {
    ZScaledPixMapHandle handle(c.picture, c.h, c.v, 1);
    EXPECT_EQ(handle.GetEntry(), nullptr);
  }
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 0);
}

TEST_F(ZScaledPixMapTest, AnEntryOutlivesItsLastUserUntilTheModuleCloses) {
  // Kept as a plain pointer past the handle's scope, which holds only because an unpurged entry
  // stays in the cache without users.
  ZScaledPixMapRef* entry;
  {
    ZScaledPixMapHandle handle(kPicture, kHalf, kHalf, 1);
    handle.Preload();
    entry = handle.GetEntry();
    EXPECT_TRUE(entry->HasScaledMap());
  }
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 1);
  EXPECT_EQ(entry->GetPurgeLevel(), ZScaledPixMapRef::kUnusedLevel);
  ZScaledPixMapHandle again(kPicture, kHalf, kHalf, 1);
  EXPECT_EQ(again.GetEntry(), entry);
  EXPECT_TRUE(entry->HasScaledMap());  // not shrunk anew
  // PurgeUnused skips entries with users, so the handle has to let go first.
  again.Release();
  ZScaledPixMapRef::PurgeUnused();
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 0);
}

TEST_F(ZScaledPixMapTest, PurgeIfSoleUserLeavesASharedEntryAlone) {
  ZScaledPixMapHandle a(kPicture, kHalf, kHalf, 1);
  ZScaledPixMapHandle b(kPicture, kHalf, kHalf, 1);
  a.Preload();
  // Two users: the call must do nothing, or b would lose its picture too.
  a.PurgeIfSoleUser();
  EXPECT_TRUE(a.GetEntry()->HasScaledMap());
  b.Release();
  // Now a is alone, so the pixels go while the entry itself stays for a.
  a.PurgeIfSoleUser();
  EXPECT_FALSE(a.GetEntry()->HasScaledMap());
  // A purged entry goes with its last user.
  a.Release();
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 0);
}

TEST_F(ZScaledPixMapTest, UnderMemoryPressureUnusedEntriesGoWholeAndUsedOnesKeepTheirPlace) {
  ZScaledPixMapHandle used(kPicture, kHalf, kHalf, 1);
  used.Preload();
  { ZScaledPixMapHandle gone(kPicture, kHalf, kHalf, 3); gone.Preload(); }
  ASSERT_EQ(ZScaledPixMapRef::CountEntries(), 2);
  XInstallMemoryManager(0);
  // The mode 3 entry has no users and is deleted, while the mode 1 entry loses only its map, so
  // the count falls from 2 to 1.
  XPurgeAll();
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 1);
  EXPECT_EQ(ZScaledPixMapRef::Find({kPicture, kHalf.Raw(), kHalf.Raw(), 1}), used.GetEntry());
  EXPECT_FALSE(used.GetEntry()->HasScaledMap());
  // The next draw shrinks it again.
  XPixelMap target(XSize(40, 40));
  XPixelMapDrawer drawer(target);
  used.GetEntry()->DrawInto(XRect(4, 4, 14, 9), drawer, XRect(0, 0, 40, 40));
  EXPECT_TRUE(used.GetEntry()->HasScaledMap());
  XLockGuard lock(target);
  // The picture covers x 4 to 13 and y 4 to 8, so (8, 6) lies inside and (15, 6) two pixels past
  // its right edge.
  EXPECT_NE(*target.GetPixelAddress(8, 6), 0);   // inside the 10 x 5 picture
  EXPECT_EQ(*target.GetPixelAddress(15, 6), 0);  // right of it
}

TEST_F(ZScaledPixMapTest, WithNoMemoryLeftADrawShowsNothingAndTheNextOneShrinksAgain) {
  ZScaledPixMapHandle handle(kPicture, kHalf, kHalf, 1);
  ZScaledPixMapRef* entry = handle.GetEntry();
  XPixelMap target(XSize(40, 40));
  XPixelMapDrawer drawer(target);
  XInstallMemoryManager(0);
  {
    // Allocations fail only within this scope. Both the draw and the preload must swallow the
    // error, or the test would end here with an exception.
    platform::ScopedAllocFailure fail;
    entry->DrawInto(XRect(4, 4, 14, 9), drawer, XRect(0, 0, 40, 40));
    handle.Preload();
  }
  EXPECT_FALSE(entry->HasScaledMap());
  // A failed restore must not leave a lock count behind, which would keep the entry from being
  // purged later.
  EXPECT_FALSE(entry->IsLocked());
  entry->DrawInto(XRect(4, 4, 14, 9), drawer, XRect(0, 0, 40, 40));
  EXPECT_TRUE(entry->HasScaledMap());
  XLockGuard lock(target);
  EXPECT_NE(*target.GetPixelAddress(8, 6), 0);
}

TEST_F(ZScaledPixMapTest, AMissingPictureEntersNothingAndPreloadSwallowsIt) {
  // No picture 777 was added, so Register throws out of the handle's constructor before anything
  // is inserted.
  EXPECT_THROW(ZScaledPixMapHandle(777, kHalf, kHalf, 1), CResourceException);
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 0);
  ZScaledPixMapRef::Preload(777, kHalf, kHalf, 1);
  ZScaledPixMapRef::Preload(kPicture, kHalf, kHalf, 1);
  // Only the second preload left an entry; it has no users any more but keeps its map.
  ASSERT_EQ(ZScaledPixMapRef::CountEntries(), 1);
  EXPECT_TRUE(ZScaledPixMapRef::Find({kPicture, kHalf.Raw(), kHalf.Raw(), 1})->HasScaledMap());
}

}  // namespace

/*
 * Checks T_Sprite and the T_SpriteData behind it: how ids are handed out and shared, how a picture
 * is built, purged, rebuilt and resized, and what is left when no picture can be had. Pictures
 * come either from a creator, whose counters show when the data called it, or from pictures added
 * under an id. The fixture demands after each test that no data is live and no id is still
 * reserved, so every sprite must be gone by the end of the test body.
 */
#include "toolkit/T_Sprite.h"

#include <gtest/gtest.h>

#include "framework/graphics/XPixelMap.h"
#include "framework/media/MediaTesting.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_SpriteData.h"

namespace {

// Builds a map of its size and fills it with its value, counting both.
class CountingCreator : public T_PixMapCreator {
 public:
  // The counter behind deleted must outlive the creator, because the destructor writes to it.
  CountingCreator(XSize size, uint8_t value, int* deleted = nullptr)
      : m_size(size), m_value(value), m_deleted(deleted) {}
  ~CountingCreator() override {
    if (m_deleted) ++*m_deleted;
  }
  XPixelMap* CreatePixMap() override {
    ++creates;
    return new XPixelMap(m_size);
  }
  void Fill(XPixelMap& map) override {
    ++fills;
    FillPixelRect(map, map.GetBounds(), m_value, nullptr);
  }
  int creates = 0;
  int fills = 0;

 private:
  XSize m_size;
  uint8_t m_value;
  int* m_deleted;
};

class SpriteTest : public media_testing::MediaTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(T_SpriteData::CountLive(), 0);
    EXPECT_TRUE(T_SpriteData::GetReservedIDs().empty());
    MediaTest::TearDown();
  }
};

TEST_F(SpriteTest, PrivateIdsCountUpPastTheReservedOnes) {
  auto a = std::make_unique<T_Sprite>(-1, new T_PixMapCreator);
  auto b = std::make_unique<T_Sprite>(-1, new T_PixMapCreator);
  EXPECT_EQ(a->GetData()->GetID(), 90000000);
  EXPECT_EQ(b->GetData()->GetID(), 90000001);
  // With b still alive this leaves a gap at 90000000; the next private sprite must fill it instead
  // of taking 90000002.
  a.reset();
  T_Sprite c(-1, nullptr);
  EXPECT_EQ(c.GetData()->GetID(), 90000000) << "the freed id comes back";
  // An id asked for by number in the private range is reserved as well, and need not follow the
  // last one.
  T_Sprite d(90000005, nullptr);
  EXPECT_EQ(T_SpriteData::GetReservedIDs(), (std::vector<int32_t>{90000000, 90000001, 90000005}));
}

TEST_F(SpriteTest, TheSameIdSharesTheDataAndDropsTheSpareCreator) {
  int deleted = 0;
  auto* first = new CountingCreator(XSize(3, 2), 4, &deleted);
  auto a = std::make_unique<T_Sprite>(90000007, first);
  {
    // The data of this id already has a creator, so the new one is deleted at once, while b is
    // still alive; its 9 by 9 size never counts.
    T_Sprite b(90000007, new CountingCreator(XSize(9, 9), 5, &deleted));
    EXPECT_EQ(b.GetData(), a->GetData());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(b.GetData()->GetCreator(), first);
    EXPECT_EQ(T_SpriteData::GetReservedIDs().size(), 1u);
  }
  EXPECT_EQ(T_SpriteData::CountLive(), 1) << "the first sprite still uses it";
  // The last user goes, and the data takes the first creator with it: the count rises from 1 to 2.
  a.reset();
  EXPECT_EQ(deleted, 2);
}

TEST_F(SpriteTest, APurgedPictureIsRebuiltThroughItsCreator) {
  // Owned by the sprite's data; the raw pointer is good for reading the counters as long as the
  // sprite lives.
  auto* creator = new CountingCreator(XSize(3, 2), 4);
  T_Sprite sprite(-1, creator);
  T_SpriteData& data = *sprite.GetData();
  EXPECT_EQ(data.GetSize(), XSize(3, 2));
  EXPECT_EQ(data.GetPurgeLevel(), 2);
  EXPECT_EQ(data.GetPurgeSize(), data.GetPixelMap()->GetByteCount());
  data.Purge();
  EXPECT_EQ(data.GetPixelMap(), nullptr);
  {
    // Locking the sprite rebuilds the purged picture before its pixels are read; unlocking leaves
    // the new map in place.
    XLockGuard lock(sprite);
    ASSERT_NE(data.GetPixelMap(), nullptr);
    EXPECT_TRUE(data.GetPixelMap()->IsLocked());
    // The last pixel of a 3 by 2 map, so the fill reached the far corner.
    EXPECT_EQ(media_testing::PixelAt(*data.GetPixelMap(), 2, 1), 4);
  }
  EXPECT_FALSE(data.GetPixelMap()->IsLocked());
  // One build for the first picture and one after the purge.
  EXPECT_EQ(creator->creates, 2);
  EXPECT_EQ(creator->fills, 2);
  EXPECT_EQ(data.CollectPixelValues(), (std::vector<uint8_t>{4}));
}

TEST_F(SpriteTest, AResizeRefillsOnlyWhenAsked) {
  auto* creator = new CountingCreator(XSize(3, 2), 4);
  T_Sprite sprite(-1, creator);
  T_SpriteData& data = *sprite.GetData();
  ASSERT_NE(data.Resize(XSize(5, 5), false), nullptr);
  EXPECT_EQ(data.GetSize(), XSize(5, 5));
  // Still the fill of the first picture: a resize without refilling does not call Fill.
  EXPECT_EQ(creator->fills, 1);
  data.Resize(XSize(6, 6), true);
  EXPECT_EQ(creator->fills, 2);
  T_Sprite loaded(-1, nullptr);
  EXPECT_EQ(loaded.GetData()->Resize(XSize(2, 2), true), nullptr) << "no creator";
}

TEST_F(SpriteTest, PicturesComeFromImagesByIdAndAMissingOneLeavesNone) {
  // Two rows of three pixels give the size 3 by 2; the values 0 and 3 occur twice but are
  // collected once, in rising order.
  AddPicture(300, media_testing::PictureOf({{0, 3, 3}, {5, 0, 3}}));
  T_Sprite image(300, nullptr);
  EXPECT_EQ(image.GetData()->GetSize(), XSize(3, 2));
  EXPECT_EQ(image.GetData()->CollectPixelValues(), (std::vector<uint8_t>{0, 3, 5}));
  T_Sprite missing(301, nullptr);
  EXPECT_EQ(missing.GetData()->GetSize(), XSize());
  {
    // Locking a sprite that has no picture must be harmless and must not conjure one up.
    XLockGuard lock(missing);
    EXPECT_EQ(missing.GetData()->GetPixelMap(), nullptr);
  }
  EXPECT_TRUE(missing.GetData()->CollectPixelValues().empty());
  T_Sprite blank(0, nullptr);
  EXPECT_EQ(blank.GetData()->GetSize(), XSize(1, 1));
}

TEST_F(SpriteTest, ACreatorWithoutAPictureLeavesNone) {
  T_Sprite sprite(-1, new T_PixMapCreator);
  EXPECT_EQ(sprite.GetData()->GetSize(), XSize());
  EXPECT_EQ(sprite.GetData()->Resize(XSize(2, 2), true), nullptr);
}

}  // namespace

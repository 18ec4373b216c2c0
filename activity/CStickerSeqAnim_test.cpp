#include "activity/CStickerSeqAnim.h"

#include <gtest/gtest.h>

#include "activity/ZScaledPixMapRef.h"
#include "content/kit/AnimWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/XSequence.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using namespace media_testing;

constexpr int32_t kBody = 1;  // 100 x 60
constexpr int32_t kHead = 2;  // 33 x 20
constexpr int32_t kHat = 3;   // 10 x 6

kit::AnimTrack At(uint32_t sprite, int16_t h, int16_t v) { return {sprite, true, h, v, 0, 0}; }

std::unique_ptr<XSequence> Make(const std::vector<std::vector<kit::AnimTrack>>& frames) {
  kit::AnimSequence s;
  s.tracks = uint32_t(frames.front().size());
  for (const auto& tracks : frames) s.frames.push_back({100, 0, 0, 0, tracks});
  const kit::Bytes bytes = kit::WriteAnim(s);
  return std::make_unique<XSequence>(bytes.data(), int32_t(bytes.size()), 1, false);
}

class StickerSeqAnimTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    AddPicture(kBody, Solid(100, 60, 40));
    AddPicture(kHead, Solid(33, 20, 41));
    AddPicture(kHat, Solid(10, 6, 42));
  }
  void TearDown() override {
    ZScaledPixMapRef::PurgeUnused();
    MediaTest::TearDown();
  }
  // A sticker of the body's picture at (200, 100), shown at the scale.
  std::unique_ptr<CStickerSeqAnim> Sticker(XFixed scale, int32_t copyMode) {
    XSprite body(kBody);
    auto anim = std::make_unique<CStickerSeqAnim>(body.GetScaledSize(scale, scale), &layer, 1, 0, nullptr);
    anim->MoveTo(XPoint(200, 100));
    anim->SetScale(scale, scale);
    anim->SetCopyMode(copyMode);
    return anim;
  }
  XRect Track(CStickerSeqAnim& anim, int32_t i) { return anim.GetTrack(i)->GetBounds(); }
  // Steps the animation millisecond by millisecond up to t.
  void PassTo(CStickerSeqAnim& anim, int32_t t) {
    for (int32_t now = int32_t(XGetMilliseconds()) + 1; now <= t; ++now) {
      session.Clock().Set(uint64_t(now));
      if (anim.IsEnabled() && anim.IsDue()) anim.Animate();
    }
  }

  platform::HeadlessSession session;  // the system palette of the pictures
  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
};

TEST_F(StickerSeqAnimTest, AMirroredStickerPlaysWithinItsOwnExtent) {
  const struct {
    int32_t copyMode;
    int16_t h, v;  // the head's unscaled offset
    XRect head;    // at half scale: 16 x 10, the sticker 50 x 30 at (200, 100)
  } cases[] = {
      {1, 20, 8, XRect(210, 104, 226, 114)},
      {3, 0, 0, XRect(234, 100, 250, 110)},  // its right edge at the sticker's
      {3, 20, 8, XRect(224, 104, 240, 114)},
      {5, 20, 8, XRect(210, 116, 226, 126)},
      {7, 20, 8, XRect(224, 116, 240, 126)},
  };
  for (const auto& c : cases) {
    auto anim = Sticker(XFixed::kHalf, c.copyMode);
    anim->QueueSequence(Make({{At(kHead, c.h, c.v)}, {At(kHat, 0, 0)}}), false);
    anim->ShowFrame(0);
    EXPECT_EQ(Track(*anim, 0), c.head) << c.copyMode;
    EXPECT_EQ(anim->GetTrack(0)->GetCopyMode(), c.copyMode);
    EXPECT_EQ(anim->GetTrack(0)->GetOffset(), XPoint(c.h, c.v));
  }
  // Played on, every frame keeps to the mirrored place, also after the
  // sticker moved; mirrored, only the first frame is shown.
  auto anim = Sticker(XFixed::kHalf, 3);
  anim->QueueSequence(Make({{At(kHead, 0, 0)}, {At(kHat, 0, 0)}, {At(kHead, 0, 0)}}), false);
  anim->ShowFrame(1);
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), kHead);
  anim->Start();
  PassTo(*anim, 150);
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), kHat);
  EXPECT_EQ(Track(*anim, 0), XRect(245, 100, 250, 103));
  anim->MoveBy(10, 0);
  PassTo(*anim, 250);
  EXPECT_EQ(anim->GetTrack(0)->GetSpriteID(), kHead);
  EXPECT_EQ(Track(*anim, 0), XRect(244, 100, 260, 110));
}

TEST_F(StickerSeqAnimTest, ScaledTracksThatShareAnEdgeKeepSharingIt) {
  // At a quarter the head (33 x 20) is 8 x 5 and the hat (10 x 6) 2 x 1;
  // aligned with the head's bottom-right corner at (23, 14), on its own
  // the hat would stand at (5, 3), a pixel off both edges.
  auto anim = Sticker(XFixed(int32_t{1}, int32_t{4}), 1);
  anim->SetTrackCount(4);
  anim->QueueSequence(Make({{At(kHead, 0, 0), At(kHat, 23, 14), At(kHat, 40, 40), At(99, 0, 0)}}), false);
  EXPECT_NO_THROW(anim->ShowFrame(0));
  EXPECT_EQ(anim->GetTrack(3)->GetSpriteID(), 0);  // its picture is missing
  EXPECT_EQ(Track(*anim, 0), XRect(200, 100, 208, 105));
  EXPECT_EQ(Track(*anim, 1), XRect(206, 104, 208, 105));
  // One that shares nothing is placed by its own offset.
  EXPECT_EQ(Track(*anim, 2).TopLeft(), XPoint(210, 110));
  // At scale 1.0 offsets are taken as they are.
  auto whole = Sticker(XFixed::kOne, 1);
  whole->SetTrackCount(2);
  whole->QueueSequence(Make({{At(kHead, 0, 0), At(kHat, 13, 10)}}), false);
  whole->ShowFrame(0);
  EXPECT_EQ(Track(*whole, 1), XRect(213, 110, 223, 116));
}

TEST_F(StickerSeqAnimTest, BelowScaleOneTheWholeSequenceIsShrunkBeforeItPlaysAndDrawnFromThere) {
  auto anim = Sticker(XFixed::kHalf, 3);
  anim->QueueSequence(Make({{At(kHead, 0, 0)}, {At(kHat, 0, 0)}}), false);
  for (int32_t sprite : {kHead, kHat}) {
    ZScaledPixMapRef* entry =
        ZScaledPixMapRef::Find({sprite, XFixed::kHalf.Raw(), XFixed::kHalf.Raw(), 3});
    ASSERT_TRUE(entry) << sprite;
    EXPECT_TRUE(entry->HasScaledMap());
  }
  anim->ShowFrame(0);
  XPixelMap target(XSize(640, 480));
  XPixelMapDrawer drawer(target);
  anim->GetTrack(0)->Draw(drawer, XRect(0, 0, 640, 480));
  EXPECT_NE(PixelAt(target, 240, 105), 0);
  EXPECT_EQ(PixelAt(target, 230, 105), 0);
  // At 1.0 nothing is cached.
  const int32_t entries = ZScaledPixMapRef::CountEntries();
  auto whole = Sticker(XFixed::kOne, 1);
  whole->QueueSequence(Make({{At(kBody, 0, 0)}}), false);
  whole->ShowFrame(0);
  whole->GetTrack(0)->Draw(drawer, XRect(0, 0, 640, 480));
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), entries);
  EXPECT_EQ(PixelAt(target, 200, 100), 40);
}

TEST_F(StickerSeqAnimTest, APressOnAPlayingStickerIsTakenAndDoesNothing) {
  auto anim = Sticker(XFixed::kOne, 1);
  EXPECT_TRUE(anim->HandleMouseDown(XEvent()));
}

}  // namespace

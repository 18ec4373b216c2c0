/*
 * Checks TBackground against resources built in memory: loading, copying, sound spots, gamma, the
 * ornament, the saved record and the ownership rules of TBackgroundMsg. The fixture supplies one
 * sound map, one ornament picture and a few sounds, and each test adds the description it needs
 * before it constructs a background. Drops are mostly broadcast through the dispatcher, so that
 * listening and the change of coordinates are tested along with the colour search.
 */
#include "activity/TBackground.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "activity/CPlaySoundMapSoundMsg.h"
#include "activity/FAnimationLayer.h"
#include "activity/SceneTesting.h"
#include "activity/TBadRecordSink.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/media/XPixMapAnimation.h"

namespace {

using namespace scene_testing;

// The same number as TBackground::kDefaultId, which a background with a missing description falls
// back to.
constexpr int32_t kMeadow = 1900133;
constexpr int32_t kBeach = 1900134;
constexpr int32_t kMapPicture = 7000;
constexpr int32_t kOrnamentPicture = 7001;
constexpr uint8_t kMapIndex = 20;    // (100, 150, 200)
constexpr uint8_t kOtherIndex = 21;  // (50, 50, 50)

class BackgroundTest : public DocumentFixture {
 protected:
  BackgroundTest() {
    UseColors({{kMapIndex, XColor(100, 150, 200)}, {kOtherIndex, XColor(50, 50, 50)}});
    // Left half the mapped colour, right half the other.
    kit::Picture map = Flat(40, 30, kMapIndex);
    // Rows are 40 pixels wide, so (25, 5) is pixel 5 * 40 + 25 = 225 and carries the other colour.
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 20; x < 40; ++x) map.pixels[size_t(y * 40 + x)] = kOtherIndex;
    AddPicture(kMapPicture, map);
    kit::Picture ornament = Flat(4, 4, 33);
    ornament.pixels[0] = 0;  // a clear corner
    AddPicture(kOrnamentPicture, ornament);
    // Sounds 100 to 102 and 103 are stored under two different types, both of which the existence
    // check has to find. Their contents do not matter here, only that they are there.
    for (int32_t id : {100, 101, 102}) fetcher->Add(XMakeResType("IMA "), id, kit::Bytes(16, 0));
    fetcher->Add(XMakeResType("WAVE"), 103, kit::Bytes(16, 0));
  }

  // A description whose map is always kMapPicture, so that the tests vary only the entries, each
  // given as sound id, red, green, blue.
  kit::BackgroundInfo WithMap(std::vector<kit::SoundMapEntry> entries) {
    kit::BackgroundInfo info = Described("Test", 5000);
    info.hasSoundMap = true;
    info.soundMapId = kMapPicture;
    info.entries = std::move(entries);
    return info;
  }

  SoundCatcher sounds;
};

TEST_F(BackgroundTest, TheDescriptionComesFromItsResource) {
  kit::BackgroundInfo info = WithMap({{100, 110, 140, 190}, {101, 1, 2, 3}});
  info.hasOrnament = true;
  info.ornamentPictureId = kOrnamentPicture;
  info.ornamentX = 300;
  info.ornamentY = -4;
  AddBackground(kBeach, info);
  TBackground b(kBeach);
  EXPECT_TRUE(b.IsLoaded());
  EXPECT_EQ(b.GetBackgroundId(), kBeach);
  EXPECT_EQ(b.GetPictureId(), 5000);
  EXPECT_EQ(b.GetOrnamentPictureId(), kOrnamentPicture);
  EXPECT_EQ(b.GetOrnamentPosition(), XPoint(300, -4));
  EXPECT_EQ(b.GetSoundMapId(), kMapPicture);
  ASSERT_EQ(b.GetSoundMapEntries().size(), 2u);
  EXPECT_EQ(b.GetSoundMapEntries()[1].soundId, 101);
  EXPECT_EQ(b.GetSoundMapEntries()[1].color.GetBlue(), 3);
  EXPECT_EQ(b.GetSoundMap(), nullptr);  // only while prepared
}

TEST_F(BackgroundTest, AMissingDescriptionTurnsTheIdIntoTheDefaultAndADamagedOneIntoAPlainBackground) {
  TBackground missing(424242);
  EXPECT_EQ(missing.GetBackgroundId(), kMeadow);
  EXPECT_EQ(missing.GetPictureId(), 0);

  kit::Bytes damaged = kit::WriteBackgroundInfo(WithMap({{100, 110, 140, 190}, {101, 1, 2, 3}}));
  // The two entries need 20 bytes and only 16 are left, so reading fails although the first entry
  // is still complete. The picture id read before that must not survive either.
  damaged.resize(damaged.size() - 4);
  fetcher->Add(XMakeResType("BGI "), kBeach, damaged);
  TBackground plain(kBeach);
  EXPECT_EQ(plain.GetBackgroundId(), kBeach);
  EXPECT_EQ(plain.GetPictureId(), 0);
  EXPECT_EQ(plain.GetSoundMapId(), 0);
  EXPECT_TRUE(plain.GetSoundMapEntries().empty());
  EXPECT_FALSE(plain.Load());
  // The id has become the default one by now, and this test adds no description for that either,
  // so a second Load fails as well.
  EXPECT_FALSE(missing.Load());
  AddBackground(kBeach, WithMap({}));
  // The same object recovers once its resource is whole, because the damaged description left its
  // id alone.
  EXPECT_TRUE(plain.Load());
}

TEST_F(BackgroundTest, ACopyTakesOnlyTheIdAndLoadsItsOwnDescription) {
  AddBackground(kBeach, Described("Beach", 5000));
  TBackground original(kBeach);
  // The resource is replaced between the two constructions, so a copied picture id would show as
  // 5000 where a freshly loaded one is 6000.
  AddBackground(kBeach, Described("Beach", 6000));
  TBackground copy(original);
  EXPECT_EQ(copy.GetBackgroundId(), kBeach);
  EXPECT_EQ(copy.GetPictureId(), 6000);
  EXPECT_EQ(original.GetPictureId(), 5000);
}

// The point is in screen coordinates, as a drop message carries it. An empty `expected` means that
// no sound at all may start.
struct SpotCase {
  const char* name;
  std::vector<kit::SoundMapEntry> entries;
  XPoint screenPoint;
  bool fallback;
  std::optional<StartedSound> expected;
};

TEST_F(BackgroundTest, ADroppedStickerPlaysTheSoundOfItsSpot) {
  // The fallback goes out with sequence 0 and relay mask 0, while a mapped sound carries 700004
  // and 2.
  const StartedSound fallback{XMakeResType("IMA "), TBackground::kFallbackSound, 0, 0};
  auto mapped = [](int32_t id) { return StartedSound{XMakeResType("WAV "), id, 700004, 2}; };
  // Less the scene's left edge of 114, these are map x 5 in the left half and 25 in the right
  // half.
  const XPoint inMapped(114 + 5, 5), inOther(114 + 25, 5);
  // The map's left colour is (100, 150, 200), so the entry (110, 140, 190) is off by exactly 10 on
  // each channel and still matches. The map is 30 rows high, which makes y 30 the first row below
  // it. The last two cases differ on purpose: a missing sound 555 gives silence, an id of 0 gives
  // the fallback.
  const SpotCase cases[] = {
      {"within 10 on every channel", {{100, 110, 140, 190}}, inMapped, true, mapped(100)},
      {"11 off on one channel", {{100, 111, 150, 200}}, inMapped, true, fallback},
      {"11 off and no fallback asked", {{100, 111, 150, 200}}, inMapped, false, std::nullopt},
      {"the first match wins",
       {{101, 1, 1, 1}, {102, 100, 150, 200}, {100, 100, 150, 200}},
       inMapped,
       true,
       mapped(102)},
      {"another colour", {{100, 100, 150, 200}, {101, 50, 50, 50}}, inOther, true, mapped(101)},
      {"a sound of another type", {{103, 100, 150, 200}}, inMapped, true, mapped(103)},
      {"left of the scene area", {{100, 100, 150, 200}}, XPoint(113, 5), true, fallback},
      {"below the map", {{100, 100, 150, 200}}, XPoint(114 + 5, 30), true, fallback},
      {"no entries", {}, inMapped, true, fallback},
      {"a matched sound that is missing", {{555, 100, 150, 200}}, inMapped, true, std::nullopt},
      {"a matched sound id of 0", {{0, 100, 150, 200}}, inMapped, true, fallback},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.name);
    AddBackground(kBeach, WithMap(c.entries));
    TBackground b(kBeach);
    b.Prepare();
    ASSERT_NE(b.GetSoundMap(), nullptr);
    // Emptied for each case so that the count of one below covers this drop alone.
    StartedSounds().clear();
    CPlaySoundMapSoundMsg drop(c.screenPoint, c.fallback);
    TActivityMsgDispatcher::Instance().Broadcast(drop, CPlaySoundMapSoundMsg::kMask);
    if (c.expected) {
      ASSERT_EQ(sounds.Started().size(), 1u);
      EXPECT_EQ(sounds.Started()[0], *c.expected);
    } else {
      EXPECT_TRUE(sounds.Started().empty());
    }
    // Stops this background from listening before the next case prepares its own.
    b.Hide();
    EXPECT_EQ(b.GetSoundMap(), nullptr);
  }
}

TEST_F(BackgroundTest, TheSoundMapIsMatchedInItsDrawnColoursWhateverTheGamma) {
  // The screen shows (100, 150, 200) drawn as it comes out of gamma 1.4.
  XColor shown(100, 150, 200);
  // The palette gets the colour with gamma already applied, while the entry keeps the plain one.
  // Index 20 lies within the corrected range 10 to 235, so the lookup has to undo the 1.4, and any
  // rounding has to stay within the tolerance.
  shown.ApplyGamma(1.4);
  UseColors({{kMapIndex, shown}});
  SetGamma(1.4);
  AddBackground(kBeach, WithMap({{100, 100, 150, 200}}));
  TBackground b(kBeach);
  b.Prepare();
  // Called directly, so the point is already in scene-area coordinates and no 114 is taken off.
  b.PlaySoundAt(XPoint(5, 5), true);
  ASSERT_EQ(sounds.Started().size(), 1u);
  EXPECT_EQ(sounds.Started()[0].id, 100);
}

TEST_F(BackgroundTest, WithoutASoundMapOrWhenHiddenADropPlaysTheFallbackOrNothing) {
  AddBackground(kBeach, Described("Plain", 5000));
  TBackground b(kBeach);
  CPlaySoundMapSoundMsg drop(XPoint(200, 100), true);
  TActivityMsgDispatcher::Instance().Broadcast(drop, CPlaySoundMapSoundMsg::kMask);
  EXPECT_TRUE(sounds.Started().empty());  // not prepared: not listening
  b.Prepare();
  TActivityMsgDispatcher::Instance().Broadcast(drop, CPlaySoundMapSoundMsg::kMask);
  ASSERT_EQ(sounds.Started().size(), 1u);
  EXPECT_EQ(sounds.Started()[0].id, TBackground::kFallbackSound);
  b.Hide();
  TActivityMsgDispatcher::Instance().Broadcast(drop, CPlaySoundMapSoundMsg::kMask);
  // The count is still the one from before Hide: the last drop added nothing, not even the
  // fallback.
  EXPECT_EQ(sounds.Started().size(), 1u);
}

TEST_F(BackgroundTest, ShowingPutsTheOrnamentAboveTheItemsAndAnnouncesThePicture) {
  kit::BackgroundInfo info = Described("Ornate", 5000);
  info.hasOrnament = true;
  info.ornamentPictureId = kOrnamentPicture;
  info.ornamentX = 200;
  info.ornamentY = 40;
  AddBackground(kBeach, info);
  // Prepare makes an ornament only when the current screen has a top layer. The layer is declared
  // before the background and so outlives it.
  FAnimationLayer top(XSize(640, 480), nullptr, nullptr);
  FakeScreen screen;
  screen.top = &top;
  // Listens on mask 1, the one Show broadcasts with, and has to exist before Show is called.
  activity_testing::MessageLog log(1);
  TBackground b(kBeach);
  b.Show();
  ASSERT_NE(b.GetOrnament(), nullptr);
  EXPECT_EQ(b.GetOrnament()->GetPosition(), XPoint(200, 40));
  EXPECT_EQ(b.GetOrnament()->GetLayer(), TBackground::kOrnamentLayer);
  EXPECT_FALSE(b.GetOrnament()->IsEnabled());
  EXPECT_EQ(log.Count(TBackgroundMsg::kShownId), 1);
  b.Hide();
  EXPECT_EQ(b.GetOrnament(), nullptr);
}

TEST_F(BackgroundTest, TheOrnamentIsDrawnTransparentlyAtItsPlacePlusTheOffset) {
  kit::BackgroundInfo info = Described("Ornate", 5000);
  info.hasOrnament = true;
  info.ornamentPictureId = kOrnamentPicture;
  info.ornamentX = 120;
  info.ornamentY = 3;
  AddBackground(kBeach, info);
  TBackground b(kBeach);
  std::unique_ptr<XPixelMap> map = FlatMap(XSize(20, 10), 7);
  // The offset moves the ornament from x 120 to 6, so its 4 by 4 pixels cover x 6 to 9 and y 3 to
  // 6, and (10, 6) is the first pixel past its right edge. The background was never prepared, so
  // the ornament comes from its picture.
  b.DrawAnimationInto(*map, XPoint(-114, 0));
  EXPECT_EQ(PixelAt(*map, 6, 3), 7);  // the clear corner
  EXPECT_EQ(PixelAt(*map, 7, 3), 33);
  EXPECT_EQ(PixelAt(*map, 9, 6), 33);
  EXPECT_EQ(PixelAt(*map, 10, 6), 7);
}

class CountingSink : public TBadRecordSink {
 public:
  void ReportBadRecord() override { ++reports; }
  int reports = 0;
};

TEST_F(BackgroundTest, TheRecordHoldsTheIdAndAnUnknownVersionIsReportedAndRead) {
  AddBackground(kBeach, Described("Beach", 5000));
  const XDirPath folder(temp.Path().c_str());
  {
    // Two records follow one another, the second written by hand with version 2. The block closes
    // the output before the file is opened for reading.
    TOutActFileStream out(folder, "bg.kso", 0, 0);
    TBackground(kBeach).Write(out);
    out.WriteUShort(2);  // a later version of the same layout
    out.WriteLong(kBeach);
  }
  TInActFileStream in(folder, "bg.kso");
  CountingSink sink;
  in.SetBadRecordSink(&sink);
  TBackground first(in);
  EXPECT_EQ(first.GetBackgroundId(), kBeach);
  EXPECT_EQ(first.GetPictureId(), 5000);
  EXPECT_EQ(sink.reports, 0);
  // Reading goes on where the first record ended, so the right id here also shows that the first
  // one took exactly its own bytes.
  TBackground second(in);
  EXPECT_EQ(second.GetBackgroundId(), kBeach);
  EXPECT_EQ(sink.reports, 1);
}

TEST_F(BackgroundTest, APickedBackgroundThatNobodyTakesGoesWithItsMessage) {
  AddBackground(kBeach, Described("Beach", 5000));
  // Becomes null when its target is destroyed, which makes the deletion visible without touching
  // freed memory.
  XSafePtr<TBackground> left;
  {
    TBackgroundMsg picked(TBackgroundMsg::kPickedId, std::make_unique<TBackground>(kBeach));
    left = picked.GetBackground();
    EXPECT_TRUE(picked.OwnsBackground());
  }
  EXPECT_EQ(left.Get(), nullptr);

  std::unique_ptr<TBackground> taken;
  {
    TBackgroundMsg picked(TBackgroundMsg::kPickedId, std::make_unique<TBackground>(kBeach));
    // Taking moves the ownership out, so the background outlives the message and a second take
    // gives nothing.
    taken = picked.TakeBackground();
    EXPECT_FALSE(picked.OwnsBackground());
    EXPECT_EQ(picked.TakeBackground(), nullptr);
  }
  EXPECT_EQ(taken->GetBackgroundId(), kBeach);

  TBackground own(kBeach);
  { TBackgroundMsg shown(TBackgroundMsg::kShownId, &own); }
  EXPECT_EQ(own.GetBackgroundId(), kBeach);  // not owned, still there
}

}  // namespace

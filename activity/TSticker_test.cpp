/*
 * Exercises stickers through their life: descriptions, records, selection, drags, handle resizing,
 * drawing and playing. The fixture serves descriptions and pictures from memory and gives a fake
 * screen whose two layers start out as one. Drags run through a real tracker, and results are read
 * from message logs, the media centre's controller count, cursor regions and the sticker's own
 * state. Some answers may arrive by posted callbacks, so tests drain these before they count.
 * Small listeners delete a sticker in the middle of its own call to check that the call still ends
 * in order.
 */
#include "activity/TSticker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "activity/ActivityTesting.h"
#include "activity/CPlaySoundMapSoundMsg.h"
#include "activity/CStickerSeqAnim.h"
#include "activity/TAnimationCursor.h"
#include "activity/SceneTesting.h"
#include "activity/TActivity.h"
#include "activity/TBadRecordSink.h"
#include "activity/TDeleteSceneItemActMsg.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "activity/TSceneItemList.h"
#include "activity/TStickerAnim.h"
#include "activity/TStickerMessage.h"
#include "activity/TStickerRef.h"
#include "activity/ZScaledPixMapRef.h"
#include "content/kit/ActivityRecords.h"
#include "content/kit/AnimWriter.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XMemorySound.h"
#include "activity/TRecordedSound.h"
#include "framework/media/XSequence.h"
#include "activity/TToolBar.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "platform/Alloc.h"
#include "platform/Cursor.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using activity_testing::MessageLog;
using kit::Bytes;

constexpr int32_t kCat = 600000;      // a sticker with a word
constexpr int32_t kPlain = 600001;    // no word, 75 %
constexpr int32_t kBadScale = 600002;  // 0 %
// No description is served under this id. Tests put special ones at kMissing + 1 to kMissing + 3.
constexpr int32_t kMissing = 600009;
constexpr int32_t kSprite = 7000;      // 100 x 60
constexpr int32_t kHop = 7100;         // the cat's animation
// The same value as TStickerScreen::kLockedActivityMode; the two must stay equal for the check of
// the locked mode.
constexpr uint32_t kLockedActivityMode = 700102;

// Counts the calls, so a test can tell that a bad record was reported once and not just tolerated.
class CountingSink : public TBadRecordSink {
 public:
  void ReportBadRecord() override { ++reports; }
  int reports = 0;
};

class StickerTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    AddPicture(kSprite, kit::RingedCell(100, 60, 40, 3));
    AddStrip(SResizerPoint::kEnabledSprite, 8, 8, 1);
    AddStrip(SResizerPoint::kDisabledSprite, 8, 8, 1);
    // 50 percent makes the cat 50 x 30 and 75 percent makes the plain one 75 x 45, sizes that
    // later tests reckon with. The 0 percent is there to be raised to the smallest scale.
    Describe(kCat, {kSprite, kHop, true, 50, 600100, "cat"});
    Describe(kPlain, {kSprite, 0, false, 75, 0, "ignored"});
    Describe(kBadScale, {kSprite, 0, false, 0, 0, ""});
    // One layer plays both parts, so a sticker lifted for a drag stays in the layer the tests look
    // at. The test about moving between layers sets a top layer of its own.
    screen.lower = layer;
    screen.top = layer;
  }
  void TearDown() override {
    // The scaled-picture cache outlives a test, and CountEntries would otherwise count what an
    // earlier test left behind.
    ZScaledPixMapRef::PurgeUnused();
    AnimControlTest::TearDown();
  }
  void Describe(int32_t id, const kit::StickerInfo& info) {
    fetcher->Add(TStickerRef::kType, id, kit::WriteStickerInfo(info));
  }
  // A drag of the sticker's animation from one point to another.
  void Drag(TSticker& sticker, XPoint from, XPoint to) {
    // Needs an activated sticker, as the tracker takes its animation. Track and End get the same
    // point, so the drop happens where the tracking stopped. Pressed at its top-left (200, 200)
    // and released at (20, 100), a sticker ends with its top-left at (20, 100).
    RAnimTracker tracker(sticker.GetAnimation(), false, false);
    tracker.Begin(panes_testing::MouseAt(from.x, from.y));
    tracker.Track(panes_testing::MouseAt(to.x, to.y));
    tracker.End(panes_testing::MouseAt(to.x, to.y));
  }
  static Bytes Written(const TSticker& sticker) {
    // The tests that read these bytes back pass the same true flag to their streams.
    XOutHandleStream out(true);
    sticker.Write(out);
    return BytesOf(out.GetHandle());
  }
  platform::HeadlessSession session;
  scene_testing::FakeScreen screen;
};

TEST_F(StickerTest, ADescriptionIsReadOnceSharedAndLeavesTheMapWithItsLastHolder) {
  {
    // Both are alive together, so b must find a's description in the map; the equal pointers below
    // show it.
    TSticker a(kCat), b(kCat);
    ASSERT_TRUE(a.GetStickerRef());
    EXPECT_EQ(a.GetStickerRef(), b.GetStickerRef());
    EXPECT_EQ(a.GetStickerRef()->GetSpriteId(), kSprite);
    EXPECT_TRUE(a.GetStickerRef()->IsPlayable());
    EXPECT_EQ(a.GetStickerRef()->GetWordSoundId(), 600100);
    EXPECT_EQ(a.GetStickerRef()->GetWord(), XString("cat"));
    EXPECT_EQ(a.GetHScale(), XFixed::kHalf);
    EXPECT_TRUE(a.HasSound());
    TSticker plain(kPlain);
    EXPECT_EQ(plain.GetStickerRef()->GetWord(), XString(""));  // word sound 0: no word
    EXPECT_EQ(plain.GetVScale(), XFixed(int32_t{75}, int32_t{100}));
    EXPECT_FALSE(plain.HasSound());
    TSticker zero(kBadScale);
    EXPECT_EQ(zero.GetHScale(), TStickerRef::kMinScale);
    // A description asking for 327 times is kept within what a work can hold.
    Describe(kMissing + 2, {kSprite, 0, false, 32767, 0, ""});
    TSticker huge(kMissing + 2);
    EXPECT_EQ(huge.GetHScale(), TStickerRef::kMaxScale);
    // Five stickers but four ids, as a and b share one.
    EXPECT_EQ(TStickerRef::CountDescriptions(), 4);
  }
  // The end of the block destroyed the stickers and with them the last references.
  EXPECT_EQ(TStickerRef::CountDescriptions(), 0);
}

TEST_F(StickerTest, AStickerWithoutDescriptionAsksTheSceneToDeleteIt) {
  MessageLog log(TDeleteSceneItemActMsg::kMask);
  TSticker sticker(kMissing);
  EXPECT_FALSE(TStickerRef::Find(kMissing));
  // A posted request reaches the log only once the callbacks have run. The loop repeats because
  // one callback may post another.
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(log.Count(TDeleteSceneItemActMsg::kId), 1);
  // A description cut short counts as missing.
  Bytes cut = kit::WriteStickerInfo({kSprite, 0, false, 100, 5, "word"});
  // The word's length says 5 with its NUL, but 3 of those bytes are gone, so the read throws and
  // the description stays out of the map.
  cut.resize(cut.size() - 3);
  fetcher->Add(TStickerRef::kType, kMissing + 1, cut);
  TSticker damaged(kMissing + 1);
  EXPECT_FALSE(TStickerRef::Find(kMissing + 1));
}

TEST_F(StickerTest, AStickerWhosePictureIsMissingIsKeptWithoutOne) {
  // The description reads well but names sprite 7099, which is not served. Only a missing
  // description makes a sticker ask for its deletion; a missing picture does not.
  Describe(kMissing + 3, {kSprite + 99, 0, false, 50, 0, ""});
  TSticker sticker(kMissing + 3);
  sticker.SetPosition(XPoint(20, 30));
  XPixelMap target(XSize(100, 100));
  XPixelMapDrawer drawer(target);
  // Drawn before activation and again after it, as the lack of a picture must be borne both
  // without an animation and with one.
  EXPECT_NO_THROW(sticker.DrawInto(drawer, nullptr));
  EXPECT_NO_THROW(sticker.Activate());
  ASSERT_TRUE(sticker.GetAnimation());
  EXPECT_EQ(sticker.GetPosition(), XPoint(20, 30));
  EXPECT_NO_THROW(sticker.DrawInto(drawer, nullptr));
  EXPECT_EQ(sticker.GetStickerId(), kMissing + 3);
}

TEST_F(StickerTest, TheRecordKeepsScalesFlipsLayerAndIdAndKeepsScalesInBounds) {
  TSticker sticker(kCat);
  sticker.SetPosition(XPoint(200, 150));
  sticker.SetFlip(true, false);
  const Bytes bytes = Written(sticker);
  // After the 20 bytes of the item part: version, scales, flips, layer, id.
  ASSERT_EQ(bytes.size(), 20u + 2 + 4 + 4 + 2 + 2 + 4 + 4);
  EXPECT_EQ(bytes[20], 1);
  // The low byte comes first, so 0.5 is stored as 00 80 00 00 from byte 22 on, and the 0x80 is the
  // second of these.
  EXPECT_EQ(bytes[22 + 1], 0x80);  // 0x00008000 is 0.5
  // The stored scales are 16.16 fixed point. 0 and 0xFFFF0000, which is -1.0, are raised to 1/16,
  // and 0x7FFFFFFF, almost 32768, is lowered to 16. Only the horizontal scale is replaced, so the
  // vertical one must still read as 0.5.
  const struct {
    uint32_t stored;
    XFixed expected;
  } cases[] = {{0x00008000u, XFixed::kHalf}, {0, TStickerRef::kMinScale},
               {0xFFFF0000u, TStickerRef::kMinScale}, {0x7FFFFFFFu, TStickerRef::kMaxScale}};
  for (const auto& c : cases) {
    Bytes b = bytes;
    for (int i = 0; i < 4; ++i) b[22 + size_t(i)] = uint8_t(c.stored >> (8 * i));
    XMemHandle handle(int32_t(b.size()));
    {
      // The lock ends with this block, before the stream opens the handle.
      XLockGuard lock(handle);
      std::copy(b.begin(), b.end(), static_cast<uint8_t*>(handle.GetData()));
    }
    XInHandleStream in(handle, 0, true);
    TSticker read(in);
    EXPECT_EQ(read.GetHScale(), c.expected) << c.stored;
    EXPECT_EQ(read.GetVScale(), XFixed::kHalf);
    EXPECT_TRUE(read.GetHFlip());
    EXPECT_FALSE(read.GetVFlip());
    EXPECT_EQ(read.GetLayer(), TSticker::kSceneLayer);
    EXPECT_EQ(read.GetStickerId(), kCat);
    EXPECT_EQ(read.GetPosition(), XPoint(200, 150));
    EXPECT_EQ(read.GetStickerRef(), nullptr);  // none until activated
  }
}

TEST_F(StickerTest, AStickerInAnItemListReadsBackAsASticker) {
  TSceneItemList list;
  auto* sticker = new TSticker(kCat);
  sticker->SetFlip(false, true);
  list.AddTail(sticker);
  XOutHandleStream out(false);
  list.Write(out);
  XInHandleStream in(out.GetHandle(), 0, false);
  TSceneItemList back(in);
  ASSERT_EQ(back.GetCount(), 1);
  // The list has to rebuild the right type from its record; a plain scene item would fail this
  // cast.
  auto* read = dynamic_cast<TSticker*>(back.GetHead());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetStickerId(), kCat);
  EXPECT_TRUE(read->GetVFlip());
}

TEST_F(StickerTest, PlayingHidesTheStickerUntilItsSequenceEnds) {
  MessageLog bar(TToolBarMessage::kToolBarMask);
  MessageLog scene(8);
  // Its animation id is 0, so PlaySound must leave the tool bar alone.
  TSticker plain(kPlain);  // no animation: nothing happens
  plain.Activate();
  plain.PlaySound();
  EXPECT_TRUE(bar.ids.empty());
  kit::AnimSequence hop;
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite)}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  TSticker sticker(kCat);
  // 2205 samples of 8 bits at 22050 a second make a tenth of a second of sound.
  XMemHandle samples(2205, true);
  sticker.SetSound(new TRecordedSound(new XMemorySound(samples, 22050, 8)));  // plays along
  sticker.Activate();
  sticker.SetSelected(true);
  const int32_t before = TMediaCenter::Instance().GetControllerCount();
  sticker.PlaySound();
  // Exactly one controller more, although the sticker also has a recording.
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before + 1);
  // One message for each of the two play buttons.
  EXPECT_EQ(bar.Count(TToolBarMessage::kID), 2);
  EXPECT_FALSE(sticker.GetAnimation()->IsVisible());
  EXPECT_FALSE(sticker.GetAnimation()->IsFrameShown());
  // The end is simulated: instead of waiting for the sequence, the test broadcasts the message
  // that reports it to the listeners of the scene items' mask.
  TMediaSeqMessage end;
  end.id = TSticker::kPlaySequence;
  TMediaSeqActMessage relayed(end);
  TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
  EXPECT_TRUE(sticker.GetAnimation()->IsVisible());
  EXPECT_TRUE(sticker.GetAnimation()->IsFrameShown());
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), 1);
  // Heard once: the sticker no longer listens.
  TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), 1);
  // One deleted while it plays gives the play buttons back at once.
  auto* deleted = new TSticker(kCat);
  deleted->Activate();
  deleted->PlaySound();
  delete deleted;
  // From 1 to 2: the destructor reports the end that the sequence has not reached.
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), 2);
}

TEST_F(StickerTest, AnUnknownVersionIsToldAndTheRecordStillReads) {
  TSticker sticker(kPlain);
  Bytes bytes = Written(sticker);
  // Byte 20 is the low byte of the version, right after the item part. Stickers are written with
  // version 1.
  bytes[20] = 2;
  platform::TempFolder temp;
  // Goes through a real file because the sink for bad records is set on the activity file stream.
  std::ofstream(temp.HostPath() + "/work", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  TInActFileStream in(XDirPath(temp.Path().c_str()), "work", true);
  CountingSink sink;
  in.SetBadRecordSink(&sink);
  TSticker read(in);
  EXPECT_EQ(sink.reports, 1);
  // The id is the last field of the record, so reading it right shows that nothing after the
  // version was skipped or shifted.
  EXPECT_EQ(read.GetStickerId(), kPlain);
}

TEST_F(StickerTest, SwappingHandlesMirrorsByThePair) {
  // Corners are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right. Swapping 0
  // with 1 mirrors left to right, 2 with 0 top to bottom, and a diagonal pair does both.
  const struct {
    int32_t a, b;
    bool h, v;
  } cases[] = {{0, 1, true, false}, {2, 0, false, true}, {0, 3, true, true}, {1, 2, true, true},
               {1, 3, false, false}, {2, 3, false, false}};
  for (const auto& c : cases) {
    // A fresh sticker for each pair, so that the flips of one case do not carry into the next.
    TSticker sticker(kPlain);
    sticker.Activate();
    sticker.GetAnimation()->SwapHandles(c.a, c.b);
    EXPECT_EQ(sticker.GetHFlip(), c.h) << c.a << c.b;
    EXPECT_EQ(sticker.GetVFlip(), c.v) << c.a << c.b;
    // The sticker holds the flips while the animation has a copy mode of its own, so a swap must
    // bring both to the same state.
    EXPECT_EQ(sticker.GetAnimation()->GetCopyMode(), sticker.GetCopyMode());
  }
}

TEST_F(StickerTest, AHandleResizeKeepsTheProportionsAndTheFixedCorner) {
  TSticker sticker(kCat);  // 0.5: 50 x 30
  sticker.SetPosition(XPoint(200, 100));
  sticker.Activate();
  TStickerAnim& anim = *sticker.GetAnimation();
  ASSERT_EQ(anim.GetBounds(), XRect(200, 100, 250, 130));
  // Corner 0 is to stay at (200, 100) while corner 3 is dragged.
  anim.SetFixedCorner(0);
  anim.HideHandles();
  anim.Resize(3, 10, 2);  // mostly horizontal: 50 to 60 of 100
  // The new width of 60 over the natural 100 gives 0.6 for both scales. The height follows to 36,
  // not to the 32 that the 2 pixels of vertical drag would give.
  EXPECT_EQ(sticker.GetHScale(), XFixed(int32_t{6}, int32_t{10}));
  EXPECT_EQ(sticker.GetHScale(), sticker.GetVScale());
  EXPECT_EQ(anim.GetBounds().left, 200);
  EXPECT_EQ(anim.GetBounds().top, 100);
  // One pixel of play, because 0.6 has no exact value in binary fixed point and the edge may round
  // either way.
  EXPECT_NEAR(anim.GetBounds().right, 260, 1);
  // Shrinking stops at the smallest scale: never nothing or less.
  anim.Resize(3, -500, 0);
  // Taken literally, -500 would ask for a negative width.
  EXPECT_EQ(sticker.GetHScale(), TStickerRef::kMinScale);
  EXPECT_GT(anim.GetBounds().right, anim.GetBounds().left);
  // Growing stops at the largest scale a work can hold.
  anim.Resize(3, 5000, 0);
  // The limit of 16 times 100 is 1600 pixels, well short of the width asked for.
  EXPECT_EQ(sticker.GetHScale(), TStickerRef::kMaxScale);
}

TEST_F(StickerTest, AHandleDraggedPastTheOppositeSideMirrorsAndKeepsTheFarCornerPut) {
  // Each corner is dragged 120 pixels towards the opposite side, which is 50 away, so it ends
  // about 70 beyond it. For corner 0 the old right edge at 250 becomes the left edge of the
  // mirrored picture, and the bottom stays at 130.
  const struct {
    int32_t corner;
    int32_t dx;
    int32_t keptX, keptY;  // the corner that stays, at its new place
  } cases[] = {{0, 120, 250, 130}, {1, -120, 200, 130}, {2, 120, 250, 100}, {3, -120, 200, 100}};
  for (const auto& c : cases) {
    TSticker sticker(kCat);  // 0.5: 50 x 30 at (200, 100)
    sticker.SetPosition(XPoint(200, 100));
    sticker.Activate();
    sticker.SetSelected(true);
    TStickerAnim& anim = *sticker.GetAnimation();
    SResizerPoint* handle = anim.GetHandle(c.corner);
    ASSERT_TRUE(handle);
    const XPoint from = handle->GetCenter();
    ASSERT_TRUE(handle->HandleMouseDown(panes_testing::MouseAt(from.x, from.y)));
    // The press on the handle sets the tracker running; the test takes it over, so that it is
    // destroyed at the end of the round.
    std::unique_ptr<SResizerTracker> tracker(SResizerTracker::GetRunning());
    tracker->Begin(panes_testing::MouseAt(from.x, from.y));
    tracker->Track(panes_testing::MouseAt(from.x + c.dx, from.y));
    tracker->End(tracker->GetCurrentEvent());
    EXPECT_TRUE(sticker.GetHFlip()) << c.corner;
    EXPECT_FALSE(sticker.GetVFlip()) << c.corner;
    // Staying at the smallest scale would mean that the handle stopped at the far side instead of
    // growing the picture again beyond it.
    EXPECT_GT(sticker.GetHScale(), TStickerRef::kMinScale) << c.corner;
    const XRect b = anim.GetBounds();
    // Dragged to the right, the picture ends up right of the kept x, so its left edge is compared;
    // dragged to the left, its right edge. Corners 0 and 1 are at the top, so for them the bottom
    // is what stays.
    EXPECT_EQ(c.dx > 0 ? b.left : b.right, c.keptX) << c.corner;
    EXPECT_EQ(c.corner < 2 ? b.bottom : b.top, c.keptY) << c.corner;
    EXPECT_EQ(anim.GetCopyMode(), sticker.GetCopyMode());
  }
}

TEST_F(StickerTest, DrawingBelowScaleOneGoesThroughTheCacheAndAtOneDoesNot) {
  XPixelMap target(XSize(400, 300));
  XPixelMapDrawer drawer(target);
  TSticker half(kCat);
  half.SetPosition(XPoint(10, 10));
  half.DrawInto(drawer, nullptr);
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 1);
  {
    XLockGuard lock(target);
    // The picture covers x from 10 to 59 and y from 10 to 39, so (30, 20) is inside it.
    EXPECT_NE(*target.GetPixelAddress(30, 20), 0);
    EXPECT_EQ(*target.GetPixelAddress(70, 20), 0);  // right of the 50 pixels
  }
  // Empties the cache, so that the 0 expected below speaks for the next picture alone.
  ZScaledPixMapRef::PurgeUnused();
  TSticker plain(kPlain);
  plain.Activate();
  // Full width and half height: the cache serves pictures smaller both ways, so one reduced side
  // must not make an entry.
  plain.GetAnimation()->SetScale(XFixed::kOne, XFixed::kHalf);
  plain.GetAnimation()->Draw(drawer, XRect(0, 0, 400, 300));
  EXPECT_EQ(ZScaledPixMapRef::CountEntries(), 0);
}

TEST_F(StickerTest, TheEndOfADragDecidesWhereTheStickerGoes) {
  MessageLog scene(8);
  MessageLog tool(TStickerTrackMessage::kMask);
  // The scene begins at x = 114, so a sticker 50 wide at x = 64 just touches it and counts as
  // landed. At y = -40 its bottom is at -10, above the scene. The same place outside is silent for
  // a new sticker and has a sound for an old one.
  const struct {
    bool isNew;
    XPoint to;  // the top-left reached (50 x 30 sticker)
    uint32_t expected;
  } cases[] = {
      {true, XPoint(20, 100), TStickerAnim::kDeleteSilently},         // never over the scene
      {false, XPoint(20, 100), TStickerAnim::kDeleteWithSound},       // right at 70: wholly outside
      {false, XPoint(64, 100), CPlaySoundMapSoundMsg::kId},           // right = 114 touches the scene
      {false, XPoint(300, -40), TStickerAnim::kDeleteWithSound},      // bottom below 0
      {true, XPoint(300, 200), CPlaySoundMapSoundMsg::kId},           // a new one that landed
  };
  for (const auto& c : cases) {
    scene.ids.clear();
    TSticker sticker(kCat);
    sticker.SetPosition(XPoint(200, 200));
    sticker.Activate();
    sticker.SetNew(c.isNew);
    // A sticker fresh from the palette is still on the palette's layer when its first drag begins.
    if (c.isNew) sticker.SetLayer(TSticker::kPaletteLayer);
    Drag(sticker, XPoint(200, 200), c.to);
    while (DrainPostedCallbacks()) {
    }
    EXPECT_EQ(scene.Count(c.expected), 1) << c.to.x << "," << c.to.y;
    // Whatever the outcome, the drop ends the new state, so a later drag is that of an ordinary
    // sticker.
    EXPECT_FALSE(sticker.IsNew());
    EXPECT_EQ(sticker.GetPosition(), c.to);
  }
  // At least one begin and one end for each of the five cases.
  EXPECT_GE(tool.Count(TStickerTrackMessage::kBeginId), 5);
  EXPECT_GE(tool.Count(TStickerTrackMessage::kEndId), 5);
}

// A scene that deletes the sticker as soon as the drag's end is told.
class DeleteOnEnd : public TActivityMsgListener {
 public:
  DeleteOnEnd() : TActivityMsgListener(TStickerTrackMessage::kMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  ~DeleteOnEnd() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // The begin of a drag comes under the same mask, so the id is checked. The null check keeps a
    // later end message from touching a victim already gone.
    if (message.GetId() != TStickerTrackMessage::kEndId || !victim) return;
    // This runs inside the broadcast made by the drag, whose sticker vanishes under it. Clearing
    // the pointer also tells the test that the message came.
    delete victim;
    victim = nullptr;
  }
  TSticker* victim = nullptr;
};

// A tool bar that deletes the sticker when the play buttons are disabled.
class DeleteOnDisable : public TActivityMsgListener {
 public:
  DeleteOnDisable() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  ~DeleteOnDisable() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage&, uint32_t) override {
    // No id is checked: the first tool bar message deletes the sticker, and for later ones
    // deleting null does nothing.
    delete victim;
    victim = nullptr;
  }
  TSticker* victim = nullptr;
};

TEST_F(StickerTest, AStickerDeletedWhileItStartsToPlayStartsNothing) {
  kit::AnimSequence hop;
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite)}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  DeleteOnDisable bar;
  // On the heap, because the listener deletes it; a local sticker would be destroyed twice.
  auto* sticker = new TSticker(kCat);
  sticker->Activate();
  // Set only after Activate, so that nothing sent while activating can delete the sticker too
  // early.
  bar.victim = sticker;
  const int32_t before = TMediaCenter::Instance().GetControllerCount();
  sticker->PlaySound();
  EXPECT_EQ(bar.victim, nullptr);
  // The tool bar message comes before the sequence starts, so PlaySound has to notice that its
  // sticker is gone and give up.
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before);
}

TEST_F(StickerTest, AStickerDeletedByAListenerAtTheDragsEndEndsTheDragQuietly) {
  MessageLog scene(8);
  DeleteOnEnd deleter;
  auto* sticker = new TSticker(kCat);
  sticker->SetPosition(XPoint(200, 200));
  sticker->Activate();
  deleter.victim = sticker;
  Drag(*sticker, XPoint(200, 200), XPoint(300, 200));
  EXPECT_EQ(deleter.victim, nullptr);
  // A drop at (300, 200) is inside the scene and would play the sound of its spot, so the silence
  // shows that the rest of the drop was skipped.
  EXPECT_EQ(scene.Count(CPlaySoundMapSoundMsg::kId), 0);
}

// A tool that deletes the sticker as soon as its drag begins.
class DeleteOnBegin : public TActivityMsgListener {
 public:
  DeleteOnBegin() : TActivityMsgListener(TStickerTrackMessage::kMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  ~DeleteOnBegin() override { TActivityMsgDispatcher::Instance().RemoveListener(this); }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (message.GetId() != TStickerTrackMessage::kBeginId || !victim) return;
    delete victim;
    victim = nullptr;
  }
  TSticker* victim = nullptr;
};

TEST_F(StickerTest, AStickerDeletedAsItsDragBeginsGivesTheCursorsBack) {
  TAnimationCursor* cursor = GetAnimationCursor();
  // The state before the drag, which the end of the test expects back.
  ASSERT_TRUE(cursor->IsActive());
  DeleteOnBegin tool;
  auto* sticker = new TSticker(kCat);
  sticker->SetPosition(XPoint(200, 200));
  sticker->Activate();
  tool.victim = sticker;
  // The sticker goes during the begin of the drag, yet Track and End still follow on the same
  // tracker, which must cope with the lost animation.
  Drag(*sticker, XPoint(200, 200), XPoint(300, 200));
  EXPECT_EQ(tool.victim, nullptr);
  EXPECT_TRUE(cursor->IsActive());
  // The system cursor's display count is back at 0 or more.
  EXPECT_GE(platform::ShowCursor(false), -1);
  // Undoes the hide made for that reading, so the next test finds the count unchanged.
  platform::ShowCursor(true);
}

TEST_F(StickerTest, SelectionShowsTheFrameAndHandlesAndTheCursorRegionFollowsTheState) {
  TSticker sticker(kCat);
  sticker.SetPosition(XPoint(200, 200));
  sticker.Activate();
  TAnimationCursor* cursor = GetAnimationCursor();
  // Gives the cursor of an animation's region, or 0 where it has none. The handles are looked up
  // the same way.
  auto regionOf = [&](XAnimation* a) {
    const TAnimationCursor::Region* r = cursor->FindRegion(a);
    return r ? r->cursorSprite : 0;
  };
  EXPECT_EQ(regionOf(sticker.GetAnimation()), TStickerAnim::kArrowCursor);
  sticker.SetSelected(true);
  EXPECT_TRUE(sticker.GetAnimation()->IsFrameShown());
  ASSERT_TRUE(sticker.GetAnimation()->GetHandle(3));
  EXPECT_EQ(regionOf(sticker.GetAnimation()), TStickerAnim::kHandCursor);
  EXPECT_EQ(regionOf(sticker.GetAnimation()->GetHandle(3)), SResizable::kCursorSprite);
  sticker.SetToggleFlag(true);  // locked: disabled handles without regions
  EXPECT_EQ(sticker.GetAnimation()->GetHandle(3)->GetSpriteID(), SResizerPoint::kDisabledSprite);
  EXPECT_EQ(regionOf(sticker.GetAnimation()->GetHandle(3)), 0);
  EXPECT_EQ(regionOf(sticker.GetAnimation()), TStickerAnim::kArrowCursor);
  // Setting the fake's mode tells no one, so the regions are put up again by hand. In the locked
  // mode the sticker has no region at all, not even the one with the arrow.
  screen.mode = kLockedActivityMode;
  sticker.GetAnimation()->AddHandleCursorRegions();
  EXPECT_EQ(regionOf(sticker.GetAnimation()), 0);
  sticker.SetSelected(false);
  EXPECT_FALSE(sticker.GetAnimation()->IsFrameShown());
  EXPECT_EQ(sticker.GetAnimation()->GetHandle(3), nullptr);
  sticker.Deactivate();
  // The animation's destructor removes its regions; one left behind would refer to an animation
  // that no longer exists.
  EXPECT_EQ(cursor->GetRegionCount(), 0);
  delete cursor;
}

TEST_F(StickerTest, DeactivatingKeepsWhatTheAnimationHeldAndACopyHasNoAnimation) {
  TSticker sticker(kCat);
  sticker.Activate();
  // Changed on the animation and not on the sticker, so both Clone and Deactivate have to yield
  // the values the animation holds.
  sticker.GetAnimation()->MoveTo(XPoint(300, 120));
  sticker.GetAnimation()->SetScale(XFixed::kQuarter, XFixed::kQuarter);
  sticker.SetLayer(120);
  std::unique_ptr<TSceneItem> copy(sticker.Clone());
  auto* twin = static_cast<TSticker*>(copy.get());
  // The copy starts inactive, with the place, scale and layer but nothing on the screen.
  EXPECT_EQ(twin->GetAnimation(), nullptr);
  EXPECT_EQ(twin->GetPosition(), XPoint(300, 120));
  EXPECT_EQ(twin->GetHScale(), XFixed::kQuarter);
  EXPECT_EQ(twin->GetLayer(), 120);
  sticker.Deactivate();
  EXPECT_EQ(sticker.GetAnimation(), nullptr);
  // The description is let go together with the animation.
  EXPECT_EQ(sticker.GetStickerRef(), nullptr);
  EXPECT_EQ(sticker.GetPosition(), XPoint(300, 120));
  EXPECT_EQ(sticker.GetVScale(), XFixed::kQuarter);
  EXPECT_EQ(sticker.GetLayer(), 120);
}

TEST_F(StickerTest, TheSceneDeletesAStickerThatAsksForIt) {
  const struct {
    bool isNew;
    bool withSound;
  } drops[] = {
      {true, false},  // new and never over the scene: silently
      {false, true},  // dropped wholly outside the scene: with the delete sound
  };
  for (const auto& c : drops) {
    scene_testing::SoundCatcher sounds;
    TScene page(nullptr);
    auto* sticker = new TSticker(kCat);
    sticker->SetPosition(XPoint(200, 200));
    page.AddItem(sticker);
    page.Activate();
    page.SelectItem(sticker);  // the sticker tool's part at the drag's end
    sticker->SetNew(c.isNew);
    if (c.isNew) sticker->SetLayer(TSticker::kPaletteLayer);
    Drag(*sticker, XPoint(200, 200), XPoint(20, 100));
    // Opened after the drag, so the one modified message counted below comes from the deletion and
    // not from the move.
    MessageLog work(TScene::kDocumentMask);
    while (DrainPostedCallbacks()) {
    }
    // The scene deleted the sticker during the draining, so the pointer must not be used from here
    // on.
    EXPECT_EQ(page.GetItems()->GetCount(), 0) << c.isNew;
    EXPECT_EQ(work.Count(TScene::kModifiedMessage), 1) << c.isNew;
    // Searched by type and id, since other sounds may have started too, such as that of picking
    // the sticker up.
    const bool deleteSound = std::any_of(sounds.Started().begin(), sounds.Started().end(), [](const auto& s) {
      return s.type == XMakeResType("IMA ") && s.id == TScene::kDeleteSound;
    });
    EXPECT_EQ(deleteSound, c.withSound) << c.isNew;
    page.Deactivate();
  }
  // A sticker whose description is missing asks by its own message.
  TScene page(nullptr);
  page.AddItem(new TSticker(kMissing));
  page.Activate();
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(page.GetItems()->GetCount(), 0);
  page.Deactivate();
}

TEST_F(StickerTest, TheSceneEnablesThePlayButtonsWhenAStickersAnimationEnds) {
  kit::AnimSequence hop;
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite)}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  TScene page(nullptr);
  auto* sticker = new TSticker(kCat);
  page.AddItem(sticker);
  page.Activate();
  page.SelectItem(sticker);
  // Opened after the selection, so that only the messages of the play are compared.
  scene_testing::ToolBarLog bar;
  sticker->PlaySound();  // the media centre may still hold an earlier test's sequence
  using Pair = std::array<uint32_t, 2>;
  // Comparing the whole list fixes the number and the order of the messages, not just their
  // presence.
  EXPECT_EQ(bar.pairs, (std::vector<Pair>{{TToolBarMessage::kDisableStored, 410010},
                                          {TToolBarMessage::kDisableStored, 430010}}));
  bar.pairs.clear();
  TMediaSeqMessage end;
  end.id = TSticker::kPlaySequence;
  TMediaSeqActMessage relayed(end);
  TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
  EXPECT_EQ(bar.pairs, (std::vector<Pair>{{TToolBarMessage::kEnableStored, 410010},
                                          {TToolBarMessage::kEnableStored, 430010}}));
  page.Deactivate();
}

TEST_F(StickerTest, AnActivityWritesAndReadsBackItsStickersWhole) {
  constexpr int32_t kMeadow = 1900133;
  // The picture fills the scene area: 640 - 114 = 526 across and 407 down.
  AddPicture(8000, kit::RingedCell(526, 407, 60, 3));
  fetcher->Add(XMakeResType("BGI "), kMeadow, kit::WriteBackgroundInfo(scene_testing::Described("Meadow", 8000)));
  TActivity activity;
  TScene* page = activity.NewScene(kMeadow, false, false);
  ASSERT_TRUE(page);
  auto* plain = new TSticker(kPlain);
  plain->SetPosition(XPoint(150, 40));
  auto* turned = new TSticker(kCat);
  turned->SetPosition(XPoint(300, 200));
  turned->Activate();
  // Two different scales, which a handle would not give, show that each is stored on its own. They
  // are set on the animation, and Deactivate carries them into the sticker.
  turned->GetAnimation()->SetScale(XFixed::kQuarter, XFixed(int32_t{3}, int32_t{4}));
  turned->SetFlip(true, true);
  turned->SetLayer(120);
  turned->Deactivate();
  page->AddItem(plain);
  page->AddItem(turned);
  platform::TempFolder temp;
  const XDirPath folder(temp.Path().c_str());
  {
    // The block closes the stream, so that the file is complete before it is read back.
    TOutActFileStream out(folder, "work.kso", 0, 0);
    activity.Write(out);
  }
  TActivity back;
  TInActFileStream in(folder, "work.kso");
  back.Read(in);
  // Nothing is left over, so reader and writer agree on the length of what was stored.
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(back.GetSceneCount(), 1);
  TSceneItemList* items = back.GetScene(0)->GetItems();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->GetCount(), 2);
  // The head is the sticker with layer 120, although it was added last; the plain one is at the
  // tail.
  auto* front = dynamic_cast<TSticker*>(items->GetHead());
  auto* behind = dynamic_cast<TSticker*>(items->GetTail());
  ASSERT_TRUE(front && behind);
  EXPECT_EQ(front->GetHScale(), XFixed::kQuarter);
  EXPECT_TRUE(front->GetHFlip() && front->GetVFlip());
  EXPECT_EQ(behind->GetStickerId(), kPlain);
  // Comparing the records byte by byte also covers the position, the layer and the other fields
  // not checked above.
  EXPECT_EQ(Written(*front), Written(*turned));
  EXPECT_EQ(Written(*behind), Written(*plain));
}

}  // namespace

// Dragged through the top layer and back, a sticker is still found there
// by a press: another sticker placed later must not make it unclickable.
TEST_F(StickerTest, AStickerMovedBetweenLayersCanStillBePressed) {
  // A second layer, since the fixture uses a single one for both parts.
  XAnimationLayer top(pane->GetSize(), true, nullptr, nullptr);
  screen.top = &top;
  TSticker sticker(kPlain);
  sticker.SetPosition(XPoint(200, 200));
  sticker.Activate();
  // Pressed 10 pixels in from its corner and moved by (90, -10), the sticker lands at (290, 190).
  // At 75 x 45 it reaches to (365, 235), so the press at (310, 210) falls on it.
  Drag(sticker, XPoint(210, 210), XPoint(300, 200));
  while (DrainPostedCallbacks()) {
  }
  ASSERT_EQ(sticker.GetAnimation()->GetContainer(), &top);
  EXPECT_EQ(top.FindAnimationAt(XPoint(310, 210)), sticker.GetAnimation());
  // Deselected, it goes back down among the scene's stickers.
  sticker.SetSelected(true);
  sticker.SetSelected(false);
  ASSERT_EQ(sticker.GetAnimation()->GetContainer(), layer);
  EXPECT_EQ(layer->FindAnimationAt(XPoint(310, 210)), sticker.GetAnimation());
  sticker.Deactivate();
}

namespace {

// The animation a play put on the layer, or none.
CStickerSeqAnim* PlayedOn(XAnimationLayer& layer) {
  // Goes by type and gives the first match, so a test must stop one play before it looks for the
  // next.
  for (int32_t i = 0; i < layer.GetAnimationCount(); ++i)
    if (auto* played = dynamic_cast<CStickerSeqAnim*>(layer.GetAnimationAt(i))) return played;
  return nullptr;
}

// A played sticker moves and mirrors as the still one shows: at its scale,
// mirrored within its own bounds, and quiet under the child's recording.
TEST_F(StickerTest, APlayedStickerAnimatesAtItsScaleMirroredLikeItAndQuietUnderItsRecording) {
  kit::AnimSequence hop;
  // The track is offset by (20, 8), which becomes (10, 4) at the cat's scale of 0.5.
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite), true, 20, 8, 0, 0}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  // Plain, the offset leads to (210, 104). Mirrored across the width of 50, x becomes 50 - 10 - 50
  // = -10, hence 190; across the height of 30, y becomes 30 - 4 - 30 = -4, hence 96.
  const struct {
    bool hFlip, vFlip, recorded;
    XPoint at;  // the track's corner; the sticker is 50 x 30 at (200, 100)
  } cases[] = {
      {false, false, false, XPoint(210, 104)},
      {true, false, false, XPoint(190, 104)},
      {false, true, true, XPoint(210, 96)},
  };
  for (const auto& c : cases) {
    TSticker sticker(kCat);
    sticker.SetPosition(XPoint(200, 100));
    if (c.recorded) {
      XMemHandle samples(2205, true);
      sticker.SetSound(new TRecordedSound(new XMemorySound(samples, 22050, 8)));
    }
    sticker.Activate();
    sticker.SetFlip(c.hFlip, c.vFlip);
    sticker.PlaySound();
    CStickerSeqAnim* played = PlayedOn(*layer);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->GetHScale(), XFixed::kHalf);
    EXPECT_EQ(played->GetCopyMode(), sticker.GetCopyMode());
    EXPECT_EQ(played->GetExtent(), XSize(50, 30));
    // The two must differ: the animation's own sounds are on exactly when there is no recording.
    EXPECT_NE(played->GetSoundsOn(), c.recorded);
    ASSERT_GE(played->GetTrackCount(), 1);
    EXPECT_EQ(played->GetTrack(0)->GetBounds().TopLeft(), c.at) << c.hFlip << c.vFlip;
    // Ends the play and runs what it posted, so that the next round cannot find this round's
    // animation.
    TMediaCenter::Instance().StopAll(true, false, false, 0);
    while (DrainPostedCallbacks()) {
    }
    sticker.Deactivate();
  }
}

// Deleted while its animation plays, the sticker is not heard from again:
// the animation plays to its end on its own.
TEST_F(StickerTest, AStickerDeletedWhileItPlaysLeavesItsAnimationToEndAlone) {
  kit::AnimSequence hop;
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite)}}});
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite), true, 0, -10, 0, 0}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  MessageLog scene(8);
  auto* sticker = new TSticker(kCat);
  sticker->Activate();
  // Mirrored, so that the second frame has to be placed the mirrored way when the sticker can no
  // longer be asked.
  sticker->SetFlip(true, false);
  sticker->PlaySound();
  CStickerSeqAnim* played = PlayedOn(*layer);
  ASSERT_TRUE(played);
  // Becomes null when the animation is deleted; the plain pointer may be used only while this one
  // is set.
  XSafePtr<XAnimation> alive(played);
  delete sticker;
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), 1);
  // The clock is moved by hand, and the test calls Animate itself when the animation is due. The
  // bound on t makes an animation that does not end fail the check below instead of hanging the
  // test.
  for (uint64_t t = 1; t < 500 && alive; t += 10) {
    session.Clock().Set(t);
    if (alive && played->IsDue()) played->Animate();
    while (DrainPostedCallbacks()) {
    }
  }
  // Still 1: the end of the sequence adds no second message to the one sent on deletion.
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), 1);
  EXPECT_TRUE(!alive || !played->IsRunning());
  TMediaCenter::Instance().StopAll(true, false, false, 0);
}

}  // namespace

namespace {

// A play that cannot start for want of memory, at any of its steps, says
// so and leaves nothing half done: the play buttons come back, the sticker
// stays shown and no longer waits for an end, nothing of the play is left
// in the layer, and the next play works. A recording that cannot be read
// for want of memory is only left out of the play.
TEST_F(StickerTest, APlayThatCannotStartForWantOfMemoryGivesThePlayButtonsBack) {
  kit::AnimSequence hop;
  hop.frames.push_back({100, 0, 0, 0, {{uint32_t(kSprite)}}});
  fetcher->Add(XSequence::kType, kHop, kit::WriteAnim(hop));
  XInstallMemoryManager(0);
  TMediaSeqMessage end;
  end.id = TSticker::kPlaySequence;
  TMediaSeqActMessage relayed(end);
  MessageLog scene(8);
  TSticker sticker(kCat);
  XMemHandle samples(2205, true);
  sticker.SetSound(new TRecordedSound(new XMemorySound(samples, 22050, 8)));
  sticker.Activate();
  // Taken before the first play and compared after each refused one, so a pass that does play has
  // to stop its controller again.
  const int32_t controllers = TMediaCenter::Instance().GetControllerCount();
  int ended = 0;
  int refused = 0;
  // Each pass lets one more allocation through before one fails: pass 0 hits the first, pass 5 the
  // sixth. The loop ends with the first pass whose play needs no more allocations than were let
  // through.
  for (int pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    bool threw = false;
    bool failed = false;
    {
      // Limited to the play itself, because the checks below allocate too and must not meet the
      // failure.
      platform::ScopedAllocFailure noMemory(pass, 1);
      try {
        sticker.PlaySound();
      } catch (const CMemoryException&) {
        threw = true;
      }
      failed = noMemory.Failures() > 0;
    }
    // No allocation failed, so the play started whole. It is left running for the checks after the
    // loop.
    if (!failed) break;
    // The failure was absorbed, as with a recording that cannot be read, and the play started all
    // the same. It is ended and stopped here, so that the next pass begins from the same state.
    if (!threw) {
      EXPECT_FALSE(sticker.GetAnimation()->IsVisible());
      TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
      EXPECT_EQ(scene.Count(TSticker::kPlayEnded), ++ended);
      TMediaCenter::Instance().StopAll(true, false, false, 0);
      while (DrainPostedCallbacks()) {
      }
      continue;
    }
    ++refused;
    // A refused play reports its end by itself, without the broadcast that ends a started one.
    EXPECT_EQ(scene.Count(TSticker::kPlayEnded), ++ended);
    EXPECT_TRUE(sticker.GetAnimation()->IsVisible());
    EXPECT_EQ(PlayedOn(*layer), nullptr);
    EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), controllers);
    // The sticker must have stopped listening, so an end told now leaves the count as it is.
    TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
    EXPECT_EQ(scene.Count(TSticker::kPlayEnded), ended);
  }
  // Keeps the test from passing without having failed the play at several different steps.
  EXPECT_GT(refused, 3);
  // This is the play of the last pass, which started and has not been ended yet.
  EXPECT_FALSE(sticker.GetAnimation()->IsVisible());
  TActivityMsgDispatcher::Instance().Broadcast(relayed, TSceneItem::kListenerMask);
  EXPECT_TRUE(sticker.GetAnimation()->IsVisible());
  EXPECT_EQ(scene.Count(TSticker::kPlayEnded), ended + 1);
  TMediaCenter::Instance().StopAll(true, false, false, 0);
  while (DrainPostedCallbacks()) {
  }
  sticker.Deactivate();
}

}  // namespace

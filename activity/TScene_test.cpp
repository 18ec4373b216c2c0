/*
 * Exercises a scene from creation to deletion: its stored small picture, thumbnails, renderings,
 * items, toolbar messages, copies and records. The fixture sets up colours and one background with
 * an ornament, all in flat colours, so that a single pixel tells which source an image came from.
 * User actions are sent through the message dispatcher, and tests of posted work drain the
 * callbacks before they look at the result. Picture files are examined on disk, with writes made
 * to fail, files cut short or links put in their place.
 */
#include "activity/TScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "activity/FAnimationLayer.h"
#include "activity/PixelMapStore.h"
#include "activity/SceneTesting.h"
#include "activity/TBackground.h"
#include "activity/TBadRecordSink.h"
#include "activity/TDeleteSceneItemActMsg.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TSceneItemList.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XInFileStream.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XMemorySound.h"
#include "platform/HostFile.h"

namespace {

namespace fs = std::filesystem;
using namespace scene_testing;
using Pairs = std::vector<std::array<uint32_t, 2>>;

constexpr int32_t kMeadow = 1900133;
constexpr int32_t kMeadowPicture = 8000;
constexpr int32_t kOrnamentPicture = 8001;
constexpr uint8_t kSky = 60;
constexpr uint8_t kRed = 40;
constexpr uint8_t kBlue = 41;
// The exact average of the red and blue set up by the fixture: (200,0,0) and (0,0,200) give
// (100,0,100). Averaged pixels can therefore be told from copied ones.
constexpr uint8_t kPurple = 42;

class SceneTest : public DocumentFixture {
 protected:
  SceneTest() {
    UseColors({{kRed, XColor(200, 0, 0)}, {kBlue, XColor(0, 0, 200)}, {kPurple, XColor(100, 0, 100)}});
    AddPicture(kMeadowPicture, Flat(526, 407, kSky));
    AddPicture(kOrnamentPicture, Flat(20, 20, 70));
    kit::BackgroundInfo meadow = Described("Meadow", kMeadowPicture);
    meadow.hasOrnament = true;
    meadow.ornamentPictureId = kOrnamentPicture;
    // Given in screen coordinates, where the scene starts at x = 114. In a rendering the
    // ornament's left edge is at 300 - 114 = 186.
    meadow.ornamentX = 300;
    meadow.ornamentY = 100;
    AddBackground(kMeadow, meadow);
  }
  // Test locals are already destroyed here, so an item still counted was freed neither by its
  // scene nor by its owner.
  ~SceneTest() override { EXPECT_EQ(SquareItem::s_alive, 0); }

  static std::unique_ptr<TScene> NewScene() { return std::make_unique<TScene>(new TBackground(kMeadow)); }
  static SquareItem* Square(int32_t kind, uint8_t color, XPoint at) {
    return new SquareItem(kind, color, at);
  }
  std::string HostOf(const XFilePath& path) const {
    return Host("TempRecSnds/" + std::string(path.GetFileName().c_str()));
  }
  // A file that is missing or cannot be opened gives an empty result, so callers check the size or
  // compare with known bytes.
  static kit::Bytes Contents(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return kit::Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // LoadPicture() hands the map to the caller and returns null when there is no readable picture,
  // so a test that uses the pixel needs a picture it knows to be there.
  std::unique_ptr<XPixelMap> Stored(TScene& scene) { return std::unique_ptr<XPixelMap>(scene.LoadPicture()); }
  XDirPath Folder() const { return XDirPath(temp.Path().c_str()); }

  SoundCatcher sounds;
};

TEST_F(SceneTest, PictureFilesCountDownFromTheTopAndGoWithTheirScene) {
  // The counter belongs to the process and each new scene takes a number. The fixed names below
  // hold only if no earlier test in this run has made a scene.
  if (TScene::PeekNextPictureNumber() != 2147483646)
    GTEST_SKIP() << "the counter starts only in a fresh process";
  auto first = NewScene();
  auto second = NewScene();
  EXPECT_EQ(std::string(first->GetPictureFile().GetFileName().c_str()), "2147483646.kso");
  EXPECT_EQ(std::string(second->GetPictureFile().GetFileName().c_str()), "2147483645.kso");
  // Taken while the scene exists, since the name cannot be asked for after the reset.
  const std::string path = HostOf(first->GetPictureFile());
  EXPECT_TRUE(fs::exists(path));
  first.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SceneTest, ABlankPictureIsFilledWithTheNearestWhiteOfTheProgramsOwnColours) {
  // White only high in the program's range, beyond index 236.
  UseColors({{255, XColor(0, 0, 0)}, {240, XColor(255, 255, 255)}});
  auto scene = NewScene();
  const kit::Bytes bytes = Contents(HostOf(scene->GetPictureFile()));
  // Eight bytes of size and then one byte per pixel, 3804 in all. As an assertion it also guards
  // the indexing below.
  ASSERT_EQ(bytes.size(), 8u + 73u * 52u);  // no stream header
  EXPECT_EQ(bytes[0], 73);
  EXPECT_EQ(bytes[4], 52);
  EXPECT_EQ(bytes[8], 240);
  EXPECT_EQ(bytes.back(), 240);
}

TEST_F(SceneTest, AThumbnailNearThePictureSizeUsesTheStoredPictureAndOthersARendering) {
  auto scene = NewScene();
  // 90 is in neither the background nor the ornament, so a pixel of 90 means the stored picture
  // was used and kSky means a fresh rendering.
  std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
  scene->SetPicture(stored.get());
  struct {
    int32_t width, height;
    bool cached;
    uint8_t expected;
  } cases[] = {{73, 52, true, 90},
               {112, 81, true, 90},
               {113, 52, true, kSky},
               {73, 82, true, kSky},
               {73, 52, false, kSky}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Up to 112 wide and 81 high the stored 73 x 52 picture is scaled. One pixel more in either
    // direction forces a rendering, and so does passing false, even at the exact size.
    std::unique_ptr<XPixelMap> thumb(scene->MakeThumbnail(c.width, c.height, c.cached));
    EXPECT_EQ(thumb->GetSize(), XSize(c.width, c.height));
    EXPECT_EQ(PixelAt(*thumb, 0, 0), c.expected);
  }
}

TEST_F(SceneTest, OnlyAThumbnailSmallerBothWaysIsAveraged) {
  auto scene = NewScene();
  auto checker = std::make_unique<XPixelMap>(XSize(73, 52));
  {
    XLockGuard lock(*checker);
    for (int32_t y = 0; y < 52; ++y)
      for (int32_t x = 0; x < 73; ++x) *checker->GetPixelAddress(x, y) = (x + y) % 2 ? kRed : kBlue;
  }
  scene->SetPicture(checker.get());
  // 36 x 26 is about half the size each way, so a target pixel spans roughly two by two checker
  // pixels, half red and half blue, and comes out purple.
  std::unique_ptr<XPixelMap> small(scene->MakeThumbnail(36, 26, true));
  EXPECT_EQ(PixelAt(*small, 10, 10), kPurple);
  // 80 is wider than the stored 73, though 40 is lower than 52. Pixels are then picked rather than
  // mixed, so only the two original colours may appear.
  std::unique_ptr<XPixelMap> wider(scene->MakeThumbnail(80, 40, true));
  const uint8_t v = PixelAt(*wider, 10, 10);
  EXPECT_TRUE(v == kRed || v == kBlue) << int(v);
}

TEST_F(SceneTest, AnOffScreenRenderingLaysTheItemsOnThePictureAndTheOrnamentOnTop) {
  auto scene = NewScene();
  // Items are placed in screen coordinates. An item at x = 114 + 10 shows up at x = 10 in the
  // rendering.
  scene->AddItem(Square(TSceneItem::kSticker, 11, XPoint(114 + 10, 10)));
  scene->AddItem(Square(TSceneItem::kSticker, 12, XPoint(114 + 15, 15)));  // in front
  scene->AddItem(Square(TSceneItem::kSticker, 13, XPoint(300 - 5, 100 - 5)));
  std::unique_ptr<XPixelMap> r(scene->Render());
  EXPECT_EQ(r->GetSize(), XSize(526, 407));
  EXPECT_EQ(PixelAt(*r, 0, 0), kSky);
  EXPECT_EQ(PixelAt(*r, 12, 12), 11);
  // Both items cover this pixel and the one added last wins; at (12, 12) the second has not begun
  // yet, so the first shows.
  EXPECT_EQ(PixelAt(*r, 16, 16), 12);
  // Screen point (298, 97), inside the item but left of and above the ornament, so the item is
  // visible here.
  EXPECT_EQ(PixelAt(*r, 300 - 114 - 2, 97), 13);
  EXPECT_EQ(PixelAt(*r, 300 - 114 + 2, 102), 70);  // the ornament covers the item
}

TEST_F(SceneTest, TheSceneOnTheScreenIsTakenFromTheLowerLayer) {
  FAnimationLayer lower(XSize(640, 480), nullptr, nullptr);
  FAnimationLayer top(XSize(640, 480), nullptr, nullptr);
  FakeScreen screen;
  screen.lower = &lower;
  screen.top = &top;
  {
    XPixelMap& buffer = *lower.GetBuffer();
    // Held only while the test writes its pixels, and released at the end of the block before the
    // scene reads the layer.
    XLockGuard lock(buffer);
    *buffer.GetPixelAddress(114, 0) = 55;
    *buffer.GetPixelAddress(113, 0) = 56;
  }
  auto scene = NewScene();
  scene->Activate();
  std::unique_ptr<XPixelMap> r(scene->Render());
  // 55 is at screen x = 114 and 56 one pixel to its left, so a crop that began one column early
  // would return 56. The 526 columns from 114 on reach exactly to the 640-pixel edge.
  EXPECT_EQ(PixelAt(*r, 0, 0), 55);
  // The layer has no ornament drawn into it here, so the rendering must add it even when the rest
  // is taken from the screen.
  EXPECT_EQ(PixelAt(*r, 300 - 114 + 2, 102), 70);
  scene->Deactivate();
}

TEST_F(SceneTest, DeactivatingStoresAFreshPictureOnlyInTheActivityModes) {
  FakeScreen screen;
  auto scene = NewScene();
  std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
  for (uint32_t mode : {700103u, 700101u}) {
    SCOPED_TRACE(mode);
    // Puts 90 back in each round, so the pixel after Deactivate() tells whether the picture was
    // replaced: 90 was left alone, kSky was rendered anew.
    scene->SetPicture(stored.get());
    screen.mode = mode;
    scene->Activate();
    EXPECT_TRUE(scene->IsActive());
    scene->Deactivate();
    EXPECT_FALSE(scene->IsActive());
    EXPECT_EQ(PixelAt(*Stored(*scene), 0, 0), mode == 700101u ? kSky : 90);
  }
  EXPECT_EQ(screen.updates, 2);
}

TEST_F(SceneTest, SelectingMovesTheItemToTheFrontAndTellsTheWorkChangedOnlyWhenItMoved) {
  auto scene = NewScene();
  activity_testing::MessageLog log(TScene::kDocumentMask);
  ToolBarLog bars;
  scene->SelectItem(nullptr);  // no items: nothing at all
  EXPECT_TRUE(bars.pairs.empty());
  SquareItem* back = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  SquareItem* front = Square(TSceneItem::kSticker, 12, XPoint(120, 0));
  scene->AddItem(back);
  scene->AddItem(front);
  // Drops whatever adding the items sent, so the counts below belong to the selections alone.
  log.ids.clear();
  // Already at the head, so selecting it changes no order and the work does not count as modified.
  scene->SelectItem(front);
  EXPECT_EQ(log.Count(TScene::kModifiedMessage), 0);
  // Moves from the tail to the head. That changes the stacking order that gets saved, hence one
  // modified message, and the earlier selection is given up.
  scene->SelectItem(back);
  EXPECT_EQ(log.Count(TScene::kModifiedMessage), 1);
  EXPECT_EQ(scene->GetItems()->GetHead(), back);
  EXPECT_TRUE(back->IsSelected());
  EXPECT_FALSE(front->IsSelected());
  EXPECT_EQ(scene->GetSelectedItem(), back);
}

TEST_F(SceneTest, TheItemButtonsFollowTheSelectedItem) {
  FakeScreen screen;
  auto scene = NewScene();
  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  sticker->hasSound = true;
  scene->AddItem(sticker);
  const uint32_t on = TToolBarMessage::kEnableStored, off = TToolBarMessage::kDisableStored;
  const uint32_t checked = TToolBarMessage::kValueOn, unchecked = TToolBarMessage::kValueOff;
  struct {
    const char* name;
    bool select, toggled, recording;
    // Compared as a whole, so the order of the messages counts as well as their content. 410007
    // has both a value and an enabled state, and it alone stays enabled on a toggled item, so that
    // the toggle can be undone.
    Pairs expected;
  } cases[] = {
      {"no item",
       false,
       false,
       true,
       {{off, 410010},
        {off, 430010},
        {off, 410008},
        {off, 430008},
        {unchecked, 410007},
        {off, 410007},
        {off, 410009},
        {off, 430009},
        {off, 410021},
        {off, 430021}}},
      {"a sticker with a sound",
       true,
       false,
       true,
       {{on, 410010},
        {on, 430010},
        {on, 410008},
        {on, 430008},
        {unchecked, 410007},
        {on, 410007},
        {on, 410009},
        {on, 430009},
        {on, 410021},
        {on, 430021}}},
      {"recording not allowed",
       true,
       false,
       false,
       {{on, 410010},
        {on, 430010},
        {on, 410008},
        {on, 430008},
        {unchecked, 410007},
        {on, 410007},
        {off, 410009},
        {off, 430009},
        {on, 410021},
        {on, 430021}}},
      {"toggled",
       true,
       true,
       true,
       {{off, 410010},
        {off, 430010},
        {off, 410008},
        {off, 430008},
        {checked, 410007},
        {on, 410007},
        {off, 410009},
        {off, 430009},
        {off, 410021},
        {off, 430021}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sticker->SetToggleFlag(c.toggled);
    screen.recordingAllowed = c.recording;
    // A new log for each case, made after the flags are set, so that it holds just what
    // UpdateToolBar() sends.
    ToolBarLog bars;
    scene->UpdateToolBar(c.select ? sticker : nullptr);
    EXPECT_EQ(bars.pairs, c.expected);
  }
}

TEST_F(SceneTest, ToggleFlipsTheFlagAndDisablesTheButtons) {
  auto scene = NewScene();
  scene->Activate();
  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(sticker);
  scene->SelectItem(sticker);
  // Both logs start after the selection, whose own messages would otherwise come first and spoil
  // the count and the first entry.
  activity_testing::MessageLog log(TScene::kDocumentMask);
  ToolBarLog bars;
  TActivityMessage toggle(410007);
  TActivityMsgDispatcher::Instance().Broadcast(toggle, TScene::kListenerMask);
  EXPECT_TRUE(sticker->GetToggleFlag());
  EXPECT_EQ(log.Count(TScene::kModifiedMessage), 1);
  ASSERT_FALSE(bars.pairs.empty());
  EXPECT_EQ(bars.pairs.front(), (std::array<uint32_t, 2>{TToolBarMessage::kDisableStored, 410010}));
  scene->Deactivate();
}

TEST_F(SceneTest, PickingAToolKeepsOnlyAnItemOfItsKind) {
  auto scene = NewScene();
  scene->Activate();
  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(sticker);
  struct {
    uint32_t tool;
    bool kept;
  } cases[] = {{410024, true}, {410019, false}, {410022, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    // Selected again in each round, because the previous tool may have cleared the selection.
    scene->SelectItem(sticker);
    TActivityMessage tool(c.tool);
    TActivityMsgDispatcher::Instance().Broadcast(tool, TScene::kListenerMask);
    EXPECT_EQ(sticker->IsSelected(), c.kept);
  }
  scene->Deactivate();
}

TEST_F(SceneTest, TheDeleteButtonsDeleteTheSelectedItemWhenTheirPostArrives) {
  auto scene = NewScene();
  scene->Activate();
  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(sticker);
  scene->SelectItem(sticker);
  activity_testing::MessageLog log(TScene::kDocumentMask);
  TActivityMessage press(430021);
  TActivityMsgDispatcher::Instance().Broadcast(press, TScene::kListenerMask);
  // The button only posts the deletion, so the item must outlive the broadcast; it goes when the
  // callbacks are drained.
  EXPECT_EQ(SquareItem::s_alive, 1);  // posted
  DrainPostedCallbacks();
  EXPECT_EQ(SquareItem::s_alive, 0);
  EXPECT_EQ(log.Count(TScene::kModifiedMessage), 1);
  EXPECT_TRUE(sounds.Started().empty());

  SquareItem* other = Square(TSceneItem::kShape, 12, XPoint(120, 0));
  scene->AddItem(other);
  scene->SelectItem(other);
  TActivityMessage withSound(2901006);
  TActivityMsgDispatcher::Instance().Broadcast(withSound, TScene::kListenerMask);
  // No drain this time: this message deletes within the broadcast. The pointers to both items are
  // stale by now, so the test looks only at the live count and the sound that was started.
  EXPECT_EQ(SquareItem::s_alive, 0);
  ASSERT_EQ(sounds.Started().size(), 1u);
  EXPECT_EQ(sounds.Started()[0], (StartedSound{XMakeResType("IMA "), 410021, 0, 0}));
  scene->Deactivate();
}

TEST_F(SceneTest, AnItemThatAsksToBeDeletedGoesOnlyFromItsOwnScene) {
  auto scene = NewScene();
  scene->Activate();
  SquareItem* mine = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(mine);
  auto stranger = std::make_unique<SquareItem>(TSceneItem::kSticker, 12, XPoint(0, 0));
  TDeleteSceneItemActMsg notMine(stranger.get());
  TActivityMsgDispatcher::Instance().Broadcast(notMine, TDeleteSceneItemActMsg::kMask);
  // The scene compares the message's item with its own. The stranger belongs to the test's
  // unique_ptr, and a scene that deleted it would cause a double delete.
  EXPECT_EQ(SquareItem::s_alive, 2);
  TDeleteSceneItemActMsg own(mine);
  TActivityMsgDispatcher::Instance().Broadcast(own, TDeleteSceneItemActMsg::kMask);
  EXPECT_EQ(SquareItem::s_alive, 1);
  EXPECT_EQ(scene->GetItems()->GetCount(), 0);
  scene->Deactivate();
}

TEST_F(SceneTest, PlayingWaitsForNoOtherItemSoundAndTheEndReEnablesThePlayButtons) {
  auto scene = NewScene();
  scene->Activate();
  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(sticker);
  scene->SelectItem(sticker);
  TActivityMessage play(410010);
  TActivityMsgDispatcher::Instance().Broadcast(play, TScene::kListenerMask);
  DrainPostedCallbacks();
  EXPECT_EQ(sticker->plays, 1);
  {
    // While a listener with these values is registered, the scene must take an item sound as still
    // playing. It lives only for this block.
    TActivityMsgListener playing(0x80080100u, 0x80080100u);
    TActivityMsgDispatcher::Instance().AddListener(&playing);
    TActivityMsgDispatcher::Instance().Broadcast(play, TScene::kListenerMask);
    // Drained even though nothing should be posted; otherwise a play that was merely delayed would
    // go unnoticed.
    DrainPostedCallbacks();
    EXPECT_EQ(sticker->plays, 1);
  }
  ToolBarLog bars;
  TMediaSeqMessage end;
  // The scene answers a sequence message with this id by enabling the two play buttons again, and
  // sends nothing else to the toolbar.
  end.id = 8675309;
  TMediaSeqActMessage report(end);
  TActivityMsgDispatcher::Instance().Broadcast(report, 0xFFFFFFFFu);
  EXPECT_EQ(bars.pairs,
            (Pairs{{TToolBarMessage::kEnableStored, 410010}, {TToolBarMessage::kEnableStored, 430010}}));
  scene->Deactivate();
}

TEST_F(SceneTest, ASoundWithoutASelectedItemIsDeletedWithItsFile) {
  auto scene = NewScene();
  auto* sound = new TRecordedSound(new XMemorySound(XMemHandle(100), 22050, 8));
  // Built before the call, because the refused sound is deleted there and its path can no longer
  // be asked for.
  const std::string file = Host("TempRecSnds/" + std::string(sound->GetFilePath().GetFileName().c_str()));
  ASSERT_TRUE(fs::exists(file));
  // The scene takes the sound over even when it returns false, so the caller must not delete it or
  // use it afterwards.
  EXPECT_FALSE(scene->SetSelectedItemSound(sound));
  EXPECT_FALSE(fs::exists(file));

  SquareItem* sticker = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  scene->AddItem(sticker);
  scene->SelectItem(sticker);
  auto* kept = new TRecordedSound(new XMemorySound(XMemHandle(100), 22050, 8));
  EXPECT_TRUE(scene->SetSelectedItemSound(kept));
  EXPECT_EQ(sticker->GetSound(), kept);
}

TEST_F(SceneTest, ACopyHasClonesInTheSameOrderItsOwnBackgroundAndTheSamePicture) {
  auto scene = NewScene();
  SquareItem* back = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
  SquareItem* skipped = Square(TSceneItem::kSticker, 13, XPoint(120, 0));
  // An item that yields no clone is left out of the copy, so three items become two, and those
  // around it keep their order.
  skipped->cloneable = false;
  SquareItem* front = Square(TSceneItem::kShape, 12, XPoint(130, 0));
  scene->AddItem(back);
  scene->AddItem(skipped);
  scene->AddItem(front);
  scene->SelectItem(front);
  std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
  scene->SetPicture(stored.get());
  TScene copy(*scene);
  ASSERT_EQ(copy.GetItems()->GetCount(), 2);
  auto* first = static_cast<SquareItem*>(copy.GetItems()->GetHead());
  auto* second = static_cast<SquareItem*>(copy.GetItems()->GetTail());
  EXPECT_EQ(first->GetColor(), 12);
  EXPECT_EQ(second->GetColor(), 11);
  EXPECT_FALSE(first->IsSelected());
  EXPECT_NE(copy.GetBackground(), scene->GetBackground());
  EXPECT_EQ(copy.GetBackground()->GetBackgroundId(), kMeadow);
  // Each scene deletes its picture file when it goes, so a copy sharing the name would lose its
  // picture with the original. The contents are the same, the file is not.
  EXPECT_NE(copy.GetPictureFile(), scene->GetPictureFile());
  EXPECT_EQ(Contents(HostOf(copy.GetPictureFile())), Contents(HostOf(scene->GetPictureFile())));
}

TEST_F(SceneTest, ARecordWithoutItemsSaysSoAndOneWithItemsKeepsTheirOrder) {
  auto bare = NewScene();
  auto full = NewScene();
  full->AddItem(Square(TSceneItem::kSticker, 11, XPoint(120, 0)));
  full->AddItem(Square(TSceneItem::kSticker, 12, XPoint(130, 0)));
  std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
  full->SetPicture(stored.get());
  {
    TOutActFileStream out(Folder(), "scenes.kso", 0, 0);
    bare->Write(out);
    full->Write(out);
  }
  {
    // Has-items of the bare scene: after its 4-byte header, version, reserved,
    // background (tag, version, id) and picture.
    const kit::Bytes bytes = Contents(Host("scenes.kso"));
    // The sum is 28 + 3796 = 3824, the index of the 16-bit has-items field. The background takes
    // 10 of those bytes and the picture its 8 bytes of size plus one byte per pixel.
    const size_t hasItems = 4 + 2 + 4 + 4 + 2 + 4 + 8 + 73 * 52;
    ASSERT_GT(bytes.size(), hasItems + 2);
    EXPECT_EQ(bytes[hasItems], 0);
    EXPECT_EQ(bytes[hasItems + 1], 0);
  }
  TInActFileStream in(Folder(), "scenes.kso");
  TScene bareBack(in);
  // Read from the same stream straight after the bare scene, so the first read must stop exactly
  // at the end of its own record.
  TScene fullBack(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(bareBack.GetItems(), nullptr);
  ASSERT_NE(fullBack.GetItems(), nullptr);
  EXPECT_EQ(static_cast<SquareItem*>(fullBack.GetItems()->GetHead())->GetColor(), 12);
  EXPECT_EQ(fullBack.GetBackground()->GetBackgroundId(), kMeadow);
  EXPECT_EQ(PixelAt(*Stored(fullBack), 0, 0), 90);  // the read picture is the stored one
  // A scene read without items has no list at all, so adding the first item has to create one.
  bareBack.AddItem(Square(TSceneItem::kSticker, 11, XPoint(120, 0)));
  EXPECT_NE(bareBack.GetItems(), nullptr);
}

TEST_F(SceneTest, ASceneThatCannotBeReadLeavesNoPictureFile) {
  auto scene = NewScene();
  {
    TOutActFileStream out(Folder(), "cut.kso", 0, 0);
    scene->Write(out);
  }
  // The picture's pixels begin at byte 28, so 40 bytes leave twelve of them and the read breaks
  // off inside the picture.
  fs::resize_file(Host("cut.kso"), 40);
  // Peeked before the read: it is the name the failing scene would take, and no object remains to
  // ask afterwards.
  const int32_t number = TScene::PeekNextPictureNumber();
  {
    TInActFileStream in(Folder(), "cut.kso");
    EXPECT_THROW(TScene back(in), CFileException);
  }
  EXPECT_FALSE(fs::exists(Host("TempRecSnds/" + std::to_string(number) + ".kso")));
}

TEST_F(SceneTest, APictureThatCannotBeWrittenLeavesTheSceneWithoutOneAndThumbnailsRenderAfresh) {
  std::unique_ptr<TScene> scene;
  {
    platform::ScopedWriteFailure full;
    scene = NewScene();
  }
  EXPECT_EQ(scene->GetPictureFile().length(), 0);
  EXPECT_EQ(scene->LoadPicture(), nullptr);
  // The stored picture is asked for with true, but there is none, so the scene is rendered and
  // shows the sky.
  std::unique_ptr<XPixelMap> thumb(scene->MakeThumbnail(73, 52, true));
  EXPECT_EQ(PixelAt(*thumb, 0, 0), kSky);
  TOutActFileStream out(Folder(), "nofile.kso", 0, 0);
  // The writes work again by now. A scene without a picture file must still be written without
  // throwing.
  scene->Write(out);
}

TEST_F(SceneTest, APictureFileReplacedByALinkIsReplacedNotWrittenThrough) {
  FakeScreen screen;
  auto scene = NewScene();
  // The scene keeps this name each time it stores a picture, so one path serves the whole test.
  const std::string picture = HostOf(scene->GetPictureFile());
  const std::string other = Host("letter.txt");
  std::ofstream(other) << "keep";
  fs::remove(picture);
  fs::create_symlink(other, picture);
  scene->Activate();
  scene->Deactivate();  // stores a fresh picture
  // Writing through the link would have overwritten this text with pixels. The link itself must be
  // removed and a real file put in its place.
  EXPECT_EQ(Contents(other), (kit::Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::is_symlink(picture));
  EXPECT_EQ(PixelAt(*Stored(*scene), 0, 0), kSky);

  fs::remove(picture);  // gone: thumbnails render until the next store
  std::unique_ptr<XPixelMap> thumb(scene->MakeThumbnail(73, 52, true));
  EXPECT_EQ(PixelAt(*thumb, 0, 0), kSky);
  scene->Activate();
  scene->Deactivate();
  EXPECT_TRUE(fs::is_regular_file(picture));
}

TEST_F(SceneTest, ALinkLyingAtTheNextPicturesNameGoesBeforeThePictureIsWritten) {
  const std::string other = Host("letter.txt");
  struct {
    const char* name;
    bool dangling;
  } cases[] = {{"to a file", false}, {"to nothing", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(other) << "keep";
    const std::string picture =
        Host("TempRecSnds/" + std::to_string(TScene::PeekNextPictureNumber()) + ".kso");
    // The folder may not exist before the first scene, and a link cannot be created in a missing
    // folder.
    fs::create_directories(fs::path(picture).parent_path());
    fs::create_symlink(c.dangling ? Host("missing.txt") : other, picture);
    auto scene = NewScene();
    EXPECT_EQ(HostOf(scene->GetPictureFile()), picture);
    EXPECT_FALSE(fs::is_symlink(picture));
    EXPECT_EQ(Contents(picture).size(), 8u + 73u * 52u);
    EXPECT_EQ(Contents(other), (kit::Bytes{'k', 'e', 'e', 'p'}));
    // Opening a dangling link for writing would create its target, so the target's absence shows
    // that the link was not followed.
    EXPECT_FALSE(fs::exists(Host("missing.txt")));
  }
}

TEST_F(SceneTest, AReadSceneWritesOnlyTheStoredPictureIntoItsFile) {
  auto scene = NewScene();
  std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
  scene->SetPicture(stored.get());
  {
    TOutActFileStream out(Folder(), "one.kso", 0, 0);
    scene->Write(out);
  }
  const int32_t number = TScene::PeekNextPictureNumber();
  TInActFileStream in(Folder(), "one.kso");
  // Room for one picture: a blank one written first would take it.
  platform::ScopedWriteFailure room(8 + 73 * 52);
  TScene back(in);
  EXPECT_EQ(room.Failures(), 0);
  EXPECT_EQ(std::string(back.GetPictureFile().GetFileName().c_str()), std::to_string(number) + ".kso");
  EXPECT_EQ(Contents(HostOf(back.GetPictureFile())), Contents(HostOf(scene->GetPictureFile())));
  // Exactly one number was used up, so the constructor made no second file along the way.
  EXPECT_EQ(TScene::PeekNextPictureNumber(), number - 1);
}

TEST_F(SceneTest, APictureWriteThatFailsPartWayDeletesTheFile) {
  std::unique_ptr<TScene> scene;
  const int32_t number = TScene::PeekNextPictureNumber();
  {
    // The limit falls inside the picture: the 8 bytes of size and 92 pixels get through before
    // writing fails, so a partial file exists and has to be removed.
    platform::ScopedWriteFailure full(100);
    scene = NewScene();
  }
  EXPECT_EQ(scene->GetPictureFile().length(), 0);
  EXPECT_FALSE(fs::exists(Host("TempRecSnds/" + std::to_string(number) + ".kso")));
}

TEST_F(SceneTest, AStoredPictureIsReadFromItsFileWhateverFollowsItAndADamagedOneGivesNone) {
  struct {
    const char* name;
    size_t keep;   // bytes of the picture file kept
    size_t extra;  // bytes added after them
    bool loads;
  } cases[] = {
      {"whole", 8 + 73 * 52, 0, true},
      {"with a tail", 8 + 73 * 52, 5000, true},
      {"rows cut short", 8 + 73 * 51, 0, false},
      {"header cut short", 6, 0, false},
      {"empty", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = NewScene();
    std::unique_ptr<XPixelMap> stored = FlatMap(XSize(73, 52), 90);
    scene->SetPicture(stored.get());
    const std::string path = HostOf(scene->GetPictureFile());
    kit::Bytes bytes = Contents(path);
    // One row short is 8 + 73 * 51 = 3731 bytes, and 6 bytes end within the size fields. Neither
    // may load, while surplus bytes after a whole picture are ignored.
    bytes.resize(c.keep);
    bytes.insert(bytes.end(), c.extra, 7);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::unique_ptr<XPixelMap> back = Stored(*scene);
    EXPECT_EQ(back != nullptr, c.loads);
    // The last pixel of the 73 x 52 picture, which is right only if all rows were read.
    if (back) EXPECT_EQ(PixelAt(*back, 72, 51), 90);
    std::unique_ptr<XPixelMap> thumb(scene->MakeThumbnail(73, 52, true));
    EXPECT_EQ(PixelAt(*thumb, 0, 0), c.loads ? 90 : kSky);
  }
}

// Deletes the scene when it hears the id.
class DeleteSceneOn : public TActivityMsgListener {
 public:
  DeleteSceneOn(uint32_t id, std::unique_ptr<TScene>& victim)
      : TActivityMsgListener(0xFFFFFFFFu, 0), m_id(id), m_victim(victim) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  // Destroys the scene while one of the scene's own calls is still on the stack below. After each
  // message it sends, the scene must therefore not touch its members without knowing that it still
  // exists.
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    if (message.GetId() == m_id) m_victim.reset();
  }

 private:
  uint32_t m_id;
  std::unique_ptr<TScene>& m_victim;
};

TEST_F(SceneTest, AListenerMayDeleteTheSceneThatTellsIt) {
  for (uint32_t id :
       {TScene::kModifiedMessage, uint32_t(TToolBarMessage::kID), uint32_t(TBackgroundMsg::kShownId)}) {
    SCOPED_TRACE(id);
    auto scene = NewScene();
    // Needs a second item in front of it, because only a selection that really moves the item
    // sends the modified message.
    SquareItem* back = Square(TSceneItem::kSticker, 11, XPoint(120, 0));
    scene->AddItem(back);
    scene->AddItem(Square(TSceneItem::kSticker, 12, XPoint(120, 0)));
    // Registered after the items are added, so that messages from adding them cannot delete the
    // scene too early. It refers to the test's own pointer and is destroyed before it.
    DeleteSceneOn killer(id, scene);
    if (id == TBackgroundMsg::kShownId) {
      scene->Activate();
    } else {
      scene->SelectItem(back);
    }
    EXPECT_EQ(scene, nullptr);
  }
}

}  // namespace

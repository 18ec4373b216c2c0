/*
 * Drives the sticker mode with broadcast messages, against a palette and a scene built from
 * made-up resources. The mode makes its palette only when the sticker tool is chosen, so a test
 * sends that message before it looks at the palette. Slides show up here as added media
 * controllers, since no test waits for them to end. Stickers are taken by pressing a thumbnail
 * directly.
 */
#include "activity/CStickerMode.h"

#include <gtest/gtest.h>

#include <memory>

#include "activity/CStickerPalette.h"
#include "activity/CStickerPaletteAnim.h"
#include "activity/SceneTesting.h"
#include "activity/TBackground.h"
#include "activity/TScene.h"
#include "activity/TSceneItemList.h"
#include "activity/TSticker.h"
#include "activity/TStickerMessage.h"
#include "activity/TStickerRef.h"
#include "content/kit/ActivityRecords.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/media/TMediaCenter.h"
#include "framework/panes/XTracker.h"

namespace {

using activity_testing::MessageLog;
using namespace scene_testing;

constexpr int32_t kPicture = 7000;
constexpr int32_t kSticker = 600000;
constexpr int32_t kMeadow = 1900134;

class StickerModeTest : public DocumentFixture {
 protected:
  StickerModeTest() {
    AddPicture(kPicture, Flat(40, 30, 9));
    AddPicture(kMeadow, Flat(526, 407, 3));
    AddBackground(kMeadow, Described("Meadow", kMeadow));
    fetcher->Add(TStickerRef::kType, kSticker, kit::WriteStickerInfo({uint32_t(kPicture), 0, false, 100, 0, ""}));
    std::vector<kit::PaletteGroup> groups;
    for (uint32_t g = 0; g < 4; ++g) {
      kit::PaletteGroup group;
      group.groupId = 410100 + g;
      // Seven stickers give each group a page 0 of five and a page 1 of two.
      for (int i = 0; i < 7; ++i) group.stickers.push_back({uint32_t(kPicture), uint32_t(kSticker)});
      groups.push_back(group);
    }
    fetcher->Add(XMakeResType("TSP "), CStickerPalette::kResourceId, kit::WriteStickerPalette("1.0", 2, groups));
    scene = std::make_unique<TScene>(new TBackground(kMeadow));
    // The function reads current at each message, so a test can bring the scene in after the mode
    // is made.
    mode = std::make_unique<CStickerMode>(nullptr, [this] { return current; });
  }
  ~StickerModeTest() override {
    // The palette must leave the dispatcher first, so that stopped slides and drained callbacks no
    // longer find it listening.
    mode.reset();
    TMediaCenter::Instance().StopAll(true, false, false, 0);
    while (DrainPostedCallbacks()) {
    }
  }
  static void Say(uint32_t id) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, CStickerMode::kListenerMask);
  }

  FakeScreen screen;
  std::unique_ptr<TScene> scene;
  TScene* current = nullptr;
  std::unique_ptr<CStickerMode> mode;
};

TEST_F(StickerModeTest, ThePaletteIsMadeOnFirstChoiceAtTheSavedPositionAndKeepsItAfterwards) {
  EXPECT_EQ(mode->GetModeId(), 700110u);
  // Group 3 and page 1 differ from the defaults and exist in the resource, so the new palette has
  // to take them over unchanged.
  mode->SetPalettePosition(3, 1);
  EXPECT_EQ(mode->GetPaletteGroup(), 3);
  EXPECT_EQ(mode->GetPalettePage(), 1);
  Say(CStickerMode::kStickerToolSelected);
  ASSERT_TRUE(mode->GetPalette());
  EXPECT_EQ(mode->GetPalette()->GetCurrentGroup(), 3);
  EXPECT_EQ(mode->GetPalette()->GetCurrentPage(), 1);
  EXPECT_FALSE(mode->IsHidden());
  EXPECT_TRUE(mode->GetPalette()->GetBody().IsVisible());
  // The page is turned without the mode's help; the getters must ask the palette and not return
  // the stored group 3.
  mode->GetPalette()->ShowPage(1, false, 1);
  EXPECT_EQ(mode->GetPaletteGroup(), 1);
  EXPECT_EQ(mode->GetPalettePage(), 1);
}

TEST_F(StickerModeTest, OtherToolsHideThePaletteAndARestoredPositionKeepsItHidden) {
  Say(CStickerMode::kStickerToolSelected);
  CStickerPalette* palette = mode->GetPalette();
  for (uint32_t other : {400114u, 400120u, 400124u}) {
    // A hidden palette ignores the other tools, so it has to be shown again before each of them.
    Say(CStickerMode::kStickerToolSelected);
    EXPECT_TRUE(palette->GetBody().IsVisible());
    Say(other);
    EXPECT_TRUE(mode->IsHidden()) << other;
    EXPECT_FALSE(palette->GetBody().IsVisible()) << other;
  }
  // The new page's thumbnails are built while the body is hidden and must take over its state.
  mode->SetPalettePosition(2, 1);
  EXPECT_EQ(palette->GetCurrentGroup(), 2);
  ASSERT_FALSE(palette->GetThumbnails().empty());
  EXPECT_FALSE(palette->GetThumbnails()[0]->IsVisible());
  // A page the group lacks is not read past.
  mode->SetPalettePosition(2, 9);
  EXPECT_EQ(palette->GetCurrentPage(), 0);
  EXPECT_EQ(mode->GetPalette(), palette);
}

TEST_F(StickerModeTest, TheSlidePictureOfTheFirstSectionsLastGroupIsTheFirstSlide) {
  EXPECT_EQ(mode->GetSlideSprite(), CStickerMode::kFirstSlide);
  Say(CStickerMode::kStickerToolSelected);
  EXPECT_EQ(mode->GetSlideSprite(), CStickerMode::kSlide);  // group 0 of 2
  // Group 1 is the last of the first section's two; group 3 lies in the second section.
  mode->SetPalettePosition(1, 0);
  EXPECT_EQ(mode->GetSlideSprite(), CStickerMode::kFirstSlide);
  mode->SetPalettePosition(3, 0);
  EXPECT_EQ(mode->GetSlideSprite(), CStickerMode::kFirstSlide);
}

TEST_F(StickerModeTest, OpeningAndClosingSlideWithAPaletteAndTellThePaneAtOnceWithout) {
  MessageLog pane(FToolSet::kPaneMask);
  mode->Open();
  EXPECT_EQ(pane.Count(FToolSet::kOpened), 1);
  mode->Close();
  EXPECT_EQ(pane.Count(FToolSet::kClosed), 1);
  Say(CStickerMode::kStickerToolSelected);
  // From here on a palette exists, so opening adds a media controller and the pane's count stays
  // at 1 until the sequence ends.
  const int32_t before = TMediaCenter::Instance().GetControllerCount();
  ToolBarLog bar;
  mode->Open();
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before + 1);
  EXPECT_EQ(pane.Count(FToolSet::kOpened), 1);  // when the slide ends
  EXPECT_FALSE(mode->GetPalette()->GetBody().IsVisible());
  // HideButtons sends its messages for the fixed buttons last, and kSecondSection, 410006, ends
  // that list.
  EXPECT_EQ(bar.pairs.back(), (std::array<uint32_t, 2>{5, 410006}));
  mode->Close();
  EXPECT_EQ(TMediaCenter::Instance().GetControllerCount(), before + 2);
  EXPECT_EQ(pane.Count(FToolSet::kClosed), 1);
}

TEST_F(StickerModeTest, ANewStickerGoesOnTheCurrentSceneAndADraggedOneIsSelected) {
  Say(CStickerMode::kStickerToolSelected);
  CStickerPaletteAnim& thumbnail = *mode->GetPalette()->GetThumbnails()[0];
  // Between scenes nobody takes it, and it is deleted.
  thumbnail.HandleMouseDown(XEvent());
  current = scene.get();
  // The first press gave away the prepared animation, so this one also shows that another is made
  // on demand.
  thumbnail.HandleMouseDown(XEvent());
  delete XBaseTracker::GetCurrentBase();
  ASSERT_EQ(scene->GetItems()->GetCount(), 1);
  auto* sticker = dynamic_cast<TSticker*>(scene->GetItems()->GetHead());
  ASSERT_TRUE(sticker);
  TStickerTrackMessage end(TStickerTrackMessage::kEndId, sticker, {}, {}, {}, true);
  TActivityMsgDispatcher::Instance().Broadcast(end, TStickerTrackMessage::kMask);
  EXPECT_EQ(scene->GetSelectedItem(), sticker);
  TStickerTrackMessage begin(TStickerTrackMessage::kBeginId, sticker, {}, {}, {}, false);
  TActivityMsgDispatcher::Instance().Broadcast(begin, TStickerTrackMessage::kMask);
  EXPECT_EQ(scene->GetSelectedItem(), nullptr);
}

TEST_F(StickerModeTest, AStickerWhoseSetIsMissingLeavesTheSceneWhileItIsDragged) {
  kit::PaletteGroup group;
  group.groupId = 410100;
  group.stickers.push_back({uint32_t(kPicture), 699999});  // no description anywhere
  // Must precede the choice of the tool, which is when the palette reads its resource.
  fetcher->Add(XMakeResType("TSP "), CStickerPalette::kResourceId, kit::WriteStickerPalette("1.0", 1, {group}));
  current = scene.get();
  scene->Activate();
  Say(CStickerMode::kStickerToolSelected);
  mode->GetPalette()->GetThumbnails()[0]->HandleMouseDown(XEvent());
  while (DrainPostedCallbacks()) {
  }
  EXPECT_EQ(scene->GetItems()->GetCount(), 0);
  // The tracker goes only after the count is checked, so the sticker has left during the drag and
  // not at its end.
  delete XBaseTracker::GetCurrentBase();
}

}  // namespace

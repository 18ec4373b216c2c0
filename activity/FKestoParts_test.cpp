// The activity screen with the parts built so far, on the sample content:
// the sticker tool set keeps the palette position of a saved work, the
// background picker and the page manager take their places, and the page
// manager's deletion of the only page leaves a fresh one; the spelling
// book opens and closes.
#include "activity/FKestoParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "activity/ActivityStart.h"
#include "activity/ActivityTesting.h"
#include "activity/BackgroundPickerMode.h"
#include "activity/CStickerMode.h"
#include "activity/FKestoModule.h"
#include "activity/FKestoPane.h"
#include "activity/FMode.h"
#include "activity/PPageMgrMode.h"
#include "activity/TActivity.h"
#include "activity/TActivityMode.h"
#include "activity/TSticker.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "platform/HostPaths.h"
#include "toolkit/T_TTFontData.h"

namespace {

class BuiltPartsTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"Shared.vrk", "Interface.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    FKestoParts::Get() = FKestoParts::Built();
    KestoApplication::SetModuleMaker(KestoApplication::kMainMenu, &activity_testing::MakeStandInMenu);
    KestoApplication::SetModuleMaker(KestoApplication::kNewActivity, &FKestoModule::Make);
    KestoApplication::SetModuleMaker(KestoApplication::kOpenActivity, &FKestoModule::Make);
    app.HandleOpen();
    T_TTFontData::SetDataFolder(XDirPath((platform::FromHostPath(BRISKO_SAMPLE_DATA) + "\\").c_str()));
    Settle();
    gStartNewActivity = true;
    ASSERT_TRUE(app.PostModuleSwitch(KestoApplication::kNewActivity));
    Settle();
  }
  void TearDown() override {
    FKestoParts::Get() = FKestoParts::StandIns();
    T_TTFontData::SetDataFolder(XDirPath());
  }
  FKestoPane* Pane() const { return CurrentKestoPane(); }
  static void Say(uint32_t id, uint32_t mask = 0xFFFFFFFFu) {
    TActivityMessage message(id);
    TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  }
};

TEST_F(BuiltPartsTest, TheScreenMakesTheBuiltToolSets) {
  FKestoPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(dynamic_cast<CStickerMode*>(pane->GetStickerTools()), nullptr);
  EXPECT_NE(dynamic_cast<BackgroundPickerMode*>(pane->GetBackgroundTools()), nullptr);
}

TEST_F(BuiltPartsTest, TheStickerPalettesPositionGoesIntoTheRecordAndComesBack) {
  FKestoPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  Say(FKestoPane::kStickerTool);
  Settle();
  auto* stickers = dynamic_cast<CStickerMode*>(pane->GetStickerTools());
  ASSERT_NE(stickers, nullptr);
  ASSERT_NE(stickers->GetPalette(), nullptr);
  // The farm animals, the first section's second group.
  Say(410102);
  Settle(4);
  auto* position = dynamic_cast<FStickerPalettePosition*>(pane->GetStickerTools());
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->GetPaletteGroup(), 1);
  EXPECT_EQ(position->GetPalettePage(), 0);
  position->SetPalettePosition(0, 0);
  EXPECT_EQ(stickers->GetPaletteGroup(), 0);
  position->SetPalettePosition(1, 0);
  EXPECT_EQ(stickers->GetPaletteGroup(), 1);
}

TEST_F(BuiltPartsTest, DeletingTheOnlyPageInThePageManagerLeavesAFreshOne) {
  FKestoPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  TActivity* activity = pane->GetActivity();
  ASSERT_NE(activity, nullptr);
  ASSERT_EQ(activity->GetSceneCount(), 1);
  Say(FKestoPane::kPageManager);
  Settle();
  auto* manager = dynamic_cast<PPageMgrMode*>(pane->GetMode());
  ASSERT_NE(manager, nullptr);
  Say(FKestoPane::kDeletePage);
  Settle();
  ASSERT_EQ(pane->GetMode(), manager);
  EXPECT_EQ(activity->GetSceneCount(), 1);
  EXPECT_EQ(manager->GetGrid().GetCount(), 1);
  EXPECT_EQ(manager->GetSelected(), 0);
  // Back on the page: the screen works on it.
  Say(FKestoPane::kLeavePageManager);
  Settle();
  EXPECT_NE(dynamic_cast<TActivityMode*>(pane->GetMode()), nullptr);
  EXPECT_NE(activity->GetCurrentScene(), nullptr);
}

// The sample content's spelling book opens over the screen and OK closes
// it; one whose picture cannot be read says so. Either way the screen is
// left as it was.
TEST_F(BuiltPartsTest, ASpellingBookOpensAndClosesAndOneThatCannotBeMadeIsNamedAndNothingIsLeft) {
  FKestoPane* pane = Pane();
  ASSERT_NE(pane, nullptr);
  XAnimationLayer* layer = pane->GetAnimationLayer();
  ASSERT_NE(layer, nullptr);
  const int32_t before = layer->GetAnimationCount();
  TSticker cat(600000);
  // A damaged picture in front of the sample's.
  auto* damaged = new kit::MemoryFetcher;
  damaged->Add(XMakeResType("IMG "), 2000100, kit::Bytes(12, 0xFF));
  AddResourceFetcher(damaged);
  EXPECT_NO_THROW(FKestoParts::Get().spellingBook(pane, &cat));
  Settle(4);
  EXPECT_EQ(layer->GetAnimationCount(), before);
  EXPECT_TRUE(gAdultAreaAllowed);
  RemoveResourceFetcher(damaged);
  FKestoParts::Get().spellingBook(pane, &cat);
  Settle(4);
  EXPECT_GT(layer->GetAnimationCount(), before);
  EXPECT_FALSE(gAdultAreaAllowed);
  Say(XMakeResType("OK  "), 2);
  Settle(4);
  EXPECT_EQ(layer->GetAnimationCount(), before);
  EXPECT_TRUE(gAdultAreaAllowed);
}

}  // namespace

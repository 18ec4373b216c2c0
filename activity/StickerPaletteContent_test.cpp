// The sticker palette of the sample content: every group shows its
// thumbnails, and each of them makes a sticker whose description is in the
// activity screen's container or in a sticker set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "activity/CStickerPalette.h"
#include "activity/CStickerPaletteAnim.h"
#include "activity/SceneTesting.h"
#include "activity/TStickerRef.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/HostPaths.h"

namespace {

using namespace scene_testing;

class StickerPaletteContentTest : public DocumentFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"/Interface.vrk", "/Stickers/Animals.vrk", "/Stickers/Vehicles.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + name;
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
  }
  FakeScreen screen;
};

TEST_F(StickerPaletteContentTest, EveryGroupShowsAThumbnailOfEachOfItsStickers) {
  CStickerPalette palette(CStickerPalette::kResourceId, 0, 0);
  ASSERT_EQ(palette.GetGroupCount(), 4);
  EXPECT_EQ(palette.GetFirstSectionCount(), 2);
  for (int32_t g = 0; g < palette.GetGroupCount(); ++g) {
    SCOPED_TRACE(g);
    palette.ShowPage(g, false, 0);
    const CStickerPage& page = palette.GetGroup(g).GetPage(0);
    ASSERT_EQ(palette.GetThumbnails().size(), page.size());
    for (const CStickerPaletteEntry& entry : page)
      EXPECT_TRUE(ResourceExists(TStickerRef::kType, entry.stickerId)) << entry.stickerId;
    for (const auto& thumbnail : palette.GetThumbnails()) {
      const XRect r = thumbnail->GetBounds();
      EXPECT_GE(r.left, CStickerGroup::kCellLeft);
      EXPECT_LE(r.right, CStickerGroup::kCellLeft + CStickerGroup::kCellWidth);
    }
  }
  for (int32_t sprite = CStickerPalette::kBodySprite; sprite <= 410124; ++sprite)
    EXPECT_TRUE(ResourceExists(XMakeResType("IMG "), sprite)) << sprite;
}

// The palette's body stands in front of its thumbnails: every cell is a
// clear window in it.
TEST_F(StickerPaletteContentTest, TheThumbnailsShowThroughThePalettesBody) {
  XPixelMap body(CStickerPalette::kBodySprite);
  int32_t covered = 0;
  for (int32_t cell = 0; cell < CStickerGroup::kPageSize; ++cell)
    for (int32_t y = 0; y < CStickerGroup::kCellHeight; ++y)
      for (int32_t x = 0; x < CStickerGroup::kCellWidth; ++x)
        covered += PixelAt(body, CStickerGroup::kCellLeft + x,
                           CStickerGroup::kCellTop + cell * CStickerGroup::kCellStep + y) != 0;
  EXPECT_EQ(covered, 0);
  EXPECT_NE(PixelAt(body, 20, 200), 0);  // the body itself is drawn
}

}  // namespace

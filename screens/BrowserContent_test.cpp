// The browser of saved works on the sample content: its pictures are drawn
// in tab 0's colours, so every tab recolours them, and a child's work shows
// on its page.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "platform/HostPaths.h"
#include "screens/BrowserTesting.h"
#include "screens/VTab.h"
#include "screens/VTabMgr.h"
#include "screens/VTabPage.h"
#include "screens/VThumbnailAnim.h"
#include "screens/VTrashCan.h"

namespace {

using browser_testing::BrowserFixture;

// Loads the sample resource files before each test.
class BrowserContentTest : public ::testing::Test, public BrowserFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"Shared.vrk", "Interface.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      // A missing file ends SetUp here, and the test body then does not run.
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    ForgetSavedWorkNames();
  }
  // Returns the pixel's palette index, not a colour; the map is locked just for the read.
  static uint8_t At(XPixelMap& map, XPoint p) {
    XLockGuard lock(map);
    return *map.GetPixelAddress(p);
  }
};

TEST_F(BrowserContentTest, TheSampleBrowserShowsAWorkAndEveryTabRecoloursIt) {
  SaveWork("Boat", 0);
  VTabMgr open(layer, VTabMgr::kOpenPicture, false, nullptr);
  open.ShowCurrentPage();
  ASSERT_EQ(open.GetTabCount(), 7);
  ASSERT_EQ(open.GetCurrentPage().GetThumbnails().size(), 1u);
  EXPECT_EQ(At(*open.GetPixMap(), XPoint(10, 200)), browser_testing::TabMain(0));
  EXPECT_EQ(At(*open.GetPixMap(), XPoint(10, 460)), browser_testing::TabShade(0));
  // Starts at 1, as tab 0 was checked above. Each round looks at two points of the page and one of
  // the tab's own picture, so recolouring only one of the pictures would fail.
  for (int16_t tab = 1; tab < 7; ++tab) {
    open.SelectTab(tab);
    EXPECT_EQ(At(*open.GetPixMap(), XPoint(10, 200)), browser_testing::TabMain(tab)) << tab;
    EXPECT_EQ(At(*open.GetPixMap(), XPoint(10, 460)), browser_testing::TabShade(tab)) << tab;
    EXPECT_EQ(At(*open.GetTab(tab).GetPixMap(), XPoint(60, 30)), browser_testing::TabMain(tab)) << tab;
  }
  EXPECT_TRUE(open.GetPage(0).GetThumbnails().empty());  // gone with its tab
  // Page 0 lost its thumbnails when another tab was chosen, so coming back has to build them again
  // from the saved work.
  open.SelectTab(0);
  ASSERT_EQ(open.GetCurrentPage().GetThumbnails().size(), 1u);
  EXPECT_EQ(open.GetCurrentPage().GetThumbnails()[0]->Record().name, XString("Boat"));
}

TEST_F(BrowserContentTest, TheSampleTrashCanStandsBesideTheCellsAndLooksFullWhenFull) {
  saved_work_testing::StandInWork work;
  VTabMgr save(layer, VTabMgr::kSavePicture, true, &work);
  VTrashCan* can = save.GetTrashCan();
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->GetFrameCount(), 3);
  const XRect bounds = can->GetBounds();
  // The can may touch the first cell but not overlap it, as right edges are exclusive.
  EXPECT_LE(bounds.right, VTabPage::GetCellRect(0, 0).left);
  EXPECT_GE(bounds.top, 143);  // below the name box
  // Draws one frame into a new map and returns the pixels inside the can's bounds, row by row. The
  // bounds are used as they are, hence a map of 640 x 480 rather than one of the can's size.
  auto drawn = [&](int16_t frame) {
    can->SetFrame(frame, false);
    XPixelMap map(XSize(640, 480));
    XPixelMapDrawer drawer(map);
    can->Draw(drawer, bounds);
    std::vector<uint8_t> pixels;
    XLockGuard lock(map);
    for (int32_t y = bounds.top; y < bounds.bottom; ++y)
      for (int32_t x = bounds.left; x < bounds.right; ++x) pixels.push_back(*map.GetPixelAddress(x, y));
    return pixels;
  };
  // Asks only that the two frames differ somewhere, so new artwork does not break the test.
  EXPECT_NE(drawn(VTrashCan::kEmptyFrame), drawn(VTrashCan::kFullFrame));
}

}  // namespace

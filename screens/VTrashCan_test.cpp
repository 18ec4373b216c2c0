/*
 * Checks the trash can through the save browser's manager, which builds it: which browser has one,
 * which pixels each frame draws, what a press on an empty can does and how the manager copes when
 * the strip cannot be loaded. Frames are told apart by the pixel values 70, 71 and 72.
 */
#include "screens/VTrashCan.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "screens/BrowserTesting.h"
#include "screens/VTabMgr.h"

namespace {

class TrashCanTest : public ::testing::Test, public browser_testing::BrowserFixture {
 protected:
  saved_work_testing::StandInWork work;
};

TEST_F(TrashCanTest, OnlyTheSaveBrowserHasACanShowingOneFrameOfItsStrip) {
  EXPECT_EQ(VTabMgr(layer, VTabMgr::kOpenPicture, false, nullptr).GetTrashCan(), nullptr);
  VTabMgr save(layer, VTabMgr::kSavePicture, true, &work);
  VTrashCan* can = save.GetTrashCan();
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->GetPosition(), VTabMgr::kTrashPoint);
  EXPECT_EQ(can->GetSize(), XSize(40, 50));
  EXPECT_EQ(can->GetFrameCount(), 3);
  EXPECT_EQ(can->GetFrame(), VTrashCan::kEmptyFrame);
  // Draws the can alone on a fresh screen-sized map and returns one pixel, so what an earlier
  // frame drew cannot leak into the result.
  auto pixelAt = [&](XPoint p) {
    XPixelMap map(XSize(640, 480));
    XPixelMapDrawer drawer(map);
    can->Draw(drawer, XRect(0, 0, 640, 480));
    XLockGuard lock(map);
    return *map.GetPixelAddress(p.x, p.y);
  };
  // The last pixel of a 40 x 50 frame, so a source rectangle that is too small or shifted would
  // show here.
  const XPoint inside = VTabMgr::kTrashPoint + XPoint(39, 49);
  EXPECT_EQ(pixelAt(inside), 70);
  can->SetFrame(VTrashCan::kFullFrame, true);
  EXPECT_EQ(pixelAt(inside), 71);
  can->SetFrame(7, false);  // past the strip: its last frame
  EXPECT_EQ(pixelAt(inside), 72);
  // One pixel right of the can stays 0, so the neighbouring frame does not spill over.
  EXPECT_EQ(pixelAt(inside + XPoint(1, 0)), 0);
}

TEST_F(TrashCanTest, APressOnTheEmptyCanDoesNothing) {
  VTabMgr save(layer, VTabMgr::kSavePicture, true, &work);
  pane->DoMouseDown(panes_testing::MouseEvent(VTabMgr::kTrashPoint + XPoint(20, 20), 0, 1));
  // No tracker is current, so the press started no drag.
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
  EXPECT_EQ(save.GetTrashThumbnail(), nullptr);
  EXPECT_EQ(save.GetTrashCan()->GetFrame(), VTrashCan::kEmptyFrame);
}

TEST_F(TrashCanTest, WithoutItsPictureTheBrowserHasNoCanAndThrowsNothing) {
  kit::MemoryFetcher* none = new kit::MemoryFetcher;
  // Three bytes are no readable picture. They are registered before the manager is built, because
  // it loads the strip as it is made.
  none->Add(XPcxResource::kType, VTabMgr::kTrashStrip, std::vector<uint8_t>{1, 2, 3});
  AddResourceFetcher(none);
  VTabMgr save(layer, VTabMgr::kSavePicture, true, &work);
  EXPECT_EQ(save.GetTrashCan(), nullptr);
  // With no can the throw must be ignored: nothing enters the trash and the new work keeps its
  // thumbnail.
  save.DropOnTrash(*save.GetNewWorkThumbnail(), true);
  EXPECT_TRUE(save.GetTrash().empty());
  EXPECT_NE(save.GetNewWorkThumbnail(), nullptr);
}

}  // namespace

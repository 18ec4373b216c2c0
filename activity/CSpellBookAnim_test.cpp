/*
 * Checks the fitting against a frame of 209 x 182 with pictures too large in both directions, one
 * or neither, and that a pressed picture starts no tracker.
 */
#include "activity/CSpellBookAnim.h"

#include <gtest/gtest.h>

#include "activity/TStickerAnim.h"
#include "content/kit/ControlArt.h"
#include "framework/app/AnimControlTesting.h"
#include "platform/headless/HeadlessSession.h"

namespace {

class SpellBookAnimTest : public anim_testing::AnimControlTest {
 protected:
  platform::HeadlessSession session;
};

TEST_F(SpellBookAnimTest, APictureIsShrunkToTheFrameNeverEnlargedAndCentred) {
  struct Case {
    int32_t w, h;
    XRect want;
  };
  // In the third case the width gives the factor 2, so the height of 91 becomes 45 and the top is
  // 59 + (182 - 45) / 2 = 127.
  const Case cases[] = {
      {418, 364, XRect(269, 59, 478, 241)},           // half of each
      {100, 50, XRect(323, 125, 423, 175)},           // kept, centred
      {418, 91, XRect(269, 127, 478, 127 + 45)},      // the width decides
      {50, 364, XRect(361, 59, 361 + 25, 241)},       // the height decides
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    AddPicture(++id, kit::RingedCell(c.w, c.h, 40));
    CSpellBookAnim picture(id, layer);
    picture.FitInto(269, 59, 478, 241);
    EXPECT_EQ(picture.GetBounds(), c.want) << c.w << "x" << c.h;
  }
}

TEST_F(SpellBookAnimTest, PressingThePictureMakesNoSticker) {
  AddPicture(9100, kit::RingedCell(20, 20, 40));
  CSpellBookAnim picture(9100, layer);
  EXPECT_EQ(picture.GetStickerId(), 0);
  EXPECT_EQ(picture.GetPrepared(), nullptr);
  // The press is still reported as handled; what must be missing is a current tracker afterwards.
  EXPECT_TRUE(picture.HandleMouseDown(panes_testing::MouseAt(10, 10)));
  EXPECT_EQ(XBaseTracker::GetCurrentBase(), nullptr);
}

}  // namespace

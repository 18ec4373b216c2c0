// The backgrounds of the sample content: each description, picture,
// ornament and sound map is there, the spots play their sounds and a page
// on each renders and reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "activity/BackgroundPickerMode.h"
#include "activity/CPlaySoundMapSoundMsg.h"
#include "activity/SceneTesting.h"
#include "activity/TBackground.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XGamma.h"
#include "platform/HostPaths.h"

namespace {

using namespace scene_testing;

class BackgroundContentTest : public DocumentFixture {
 protected:
  // The fetcher is added before the palette is read, since the palette is itself a resource of the
  // sample file. A missing sample file ends the set-up here with its path in the message.
  void SetUp() override {
    const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/Interface.vrk";
    ASSERT_TRUE(std::filesystem::exists(host)) << host;
    AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    // As the program reads its palettes, with the default gamma.
    SetGamma(1.4);
    XColorTable colors;
    colors.FromPaletteResource(800000);
    std::vector<std::pair<int, XColor>> all;
    for (int i = 0; i < 256; ++i) all.emplace_back(i, colors.GetColor(i));
    UseColors(all);
  }
  // The sound a drop at the screen point plays.
  int32_t DropAt(XPoint point) {
    // Sounds of earlier drops are cleared, so the count below belongs to this drop alone. No
    // sound, or more than one, gives -1 and fails the comparison with a real id.
    StartedSounds().clear();
    CPlaySoundMapSoundMsg drop(point, true);
    TActivityMsgDispatcher::Instance().Broadcast(drop, CPlaySoundMapSoundMsg::kMask);
    return StartedSounds().size() == 1 ? StartedSounds()[0].id : -1;
  }
  SoundCatcher sounds;
};

TEST_F(BackgroundContentTest, EverySampleBackgroundShowsAndItsSpotsPlayTheirSounds) {
  // The ornament flag is compared with whether the background names an ornament picture at all.
  // The last background has none and answers with the same sound at the three points.
  struct {
    int32_t id;
    bool ornament;
    int32_t sky, ground, sun;
  } cases[] = {
      {1900133, true, 1900301, 1900302, 1900303},
      {1900134, true, 1900301, 1900304, 1900303},
      {1900135, false, 450081, 450081, 450081},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TBackground b(c.id);
    ASSERT_EQ(b.GetBackgroundId(), c.id);
    ASSERT_NE(b.GetPictureId(), 0);
    XPixelMap picture(b.GetPictureId());
    EXPECT_EQ(picture.GetSize(), XSize(526, 407));
    EXPECT_EQ(b.GetOrnamentPictureId() != 0, c.ornament);
    b.Prepare();
    // Drop points are in screen coordinates, where the scene starts at x = 114. The sky point is
    // (134, 20) and the sun point is (536, 80).
    EXPECT_EQ(DropAt(XPoint(114 + 20, 20)), c.sky);
    EXPECT_EQ(DropAt(XPoint(114 + 20, 400)), c.ground);
    EXPECT_EQ(DropAt(XPoint(114 + 526 - 2 * 52, 2 * 40)), c.sun);
    EXPECT_EQ(DropAt(XPoint(100, 20)), 450081);  // beside the scene
    b.Hide();
  }
}

TEST_F(BackgroundContentTest, APageOnASampleBackgroundRendersWithItsOrnamentAndReadsBack) {
  TScene scene(new TBackground(1900133));
  std::unique_ptr<XPixelMap> page(scene.Render());
  scene.SetPicture(std::unique_ptr<XPixelMap>(scene.MakeThumbnail(73, 52, false)).get());
  // Kept as the reference for the last check, where the thumbnail of the page read back must show
  // the same colour.
  const uint8_t sky = PixelAt(*page, 10, 10);
  EXPECT_NE(sky, 0);
  const XPoint ornament = scene.GetBackground()->GetOrnamentPosition();
  XPixelMap sunflower(scene.GetBackground()->GetOrnamentPictureId());
  const XSize size = sunflower.GetSize();
  // The ornament's position is in screen coordinates and the page starts at 0, so 114 is taken off
  // x. The middle of the ornament is compared with a point 5 pixels left of it in the same row.
  EXPECT_NE(PixelAt(*page, ornament.x - 114 + size.width / 2, ornament.y + size.height / 2),
            PixelAt(*page, ornament.x - 114 - 5, ornament.y + size.height / 2));
  const XDirPath folder(temp.Path().c_str());
  {
    // The inner block destroys the output stream before the same file is opened for reading.
    TOutActFileStream out(folder, "page.kso", 0, 0);
    scene.Write(out);
  }
  TInActFileStream in(folder, "page.kso");
  TScene back(in);
  EXPECT_EQ(back.GetBackground()->GetBackgroundId(), 1900133);
  std::unique_ptr<XPixelMap> thumb(back.MakeThumbnail(73, 52, true));
  EXPECT_EQ(PixelAt(*thumb, 2, 2), sky);
}

// The picker's panel stands in front of its thumbnails (50 x 38 from
// (32, 47), 68 apart): each place is a clear window in it.
TEST_F(BackgroundContentTest, ThePickersThumbnailsShowThroughItsPanel) {
  XPixelMap panel(BackgroundPickerMode::kFramePicture);
  // Counts the panel pixels that are not 0 inside the five windows. The last window starts at y =
  // 47 + 68 * 4 = 319.
  int32_t covered = 0;
  for (int32_t place = 0; place < BackgroundPickerMode::kPlaces; ++place)
    for (int32_t y = 0; y < 38; ++y)
      for (int32_t x = 0; x < 50; ++x) covered += PixelAt(panel, 32 + x, 47 + 68 * place + y) != 0;
  EXPECT_EQ(covered, 0);
  // A point left of the windows must be painted, or a wholly empty panel would pass.
  EXPECT_NE(PixelAt(panel, 10, 200), 0);
}

}  // namespace

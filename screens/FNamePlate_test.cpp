/*
 * Checks the plate against a real font and a picture made in memory. The fixture installs the font
 * under the plate's face name, supplies the picture and builds the plate on its own layer; the
 * tests then cover shortening, clicks and the box following the plate.
 */
#include "screens/FNamePlate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XImageResource.h"
#include "screens/ScreensTesting.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TextBox.h"

namespace {

namespace fs = std::filesystem;
using screens_testing::OwnerLog;
using screens_testing::SignedInFixture;

const char* const kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int32_t kPlatePicture = 200004;
constexpr uint32_t kOpenSignIn = 81001;

class NamePlateTest : public ::testing::Test, public SignedInFixture {
 protected:
  void SetUp() override {
    // A skip returns from here with the plate still null, which TearDown's delete accepts.
    if (!fs::exists(kBoldFace)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    fs::create_directories(Host("Fonts/TrueType Fonts"));
    fs::copy_file(kBoldFace, Host("Fonts/TrueType Fonts/SwissB.TTF"));
    // Must come before the plate is built, because its constructor opens the font.
    T_TTFontData::SetDataFolder(XDirPath((temp / "Fonts\\").c_str()));
    auto* fetcher = new kit::MemoryFetcher;
    fetcher->Add(XPcxResource::kType, kPlatePicture,
                 kit::WritePcx(kit::Picture{200, 24, std::vector<uint8_t>(200 * 24, 12)}));
    AddResourceFetcher(fetcher);
    plate = new FNamePlate(&layer, kPlatePicture, XPoint(225, 452), &owner, kOpenSignIn);
  }
  void TearDown() override {
    // The plate goes first, while the layer it was built on still exists; the font folder is
    // static state and is reset for later tests.
    delete plate;
    T_TTFontData::SetDataFolder(XDirPath());
  }
  OwnerLog owner;
  XAnimationLayer layer{XSize(640, 480), nullptr, nullptr};
  FNamePlate* plate = nullptr;
};

TEST_F(NamePlateTest, ANameIsShownWholeOrCutBeforeAnEllipsis) {
  plate->SetName("Ann");
  EXPECT_EQ(plate->GetShownName(), XString("Ann"));
  const XString longName("Maximilianwolfgangamadeusbartholomew");
  plate->SetName(longName);
  const XString shown = plate->GetShownName();
  ASSERT_GT(shown.length(), 3u);
  // The name has 36 letters, so a length under 39 means at least one was dropped before the dots.
  EXPECT_LT(shown.length(), longName.length() + 3);
  EXPECT_EQ(shown.Mid(shown.length() - 3), XString("..."));
  EXPECT_EQ(shown.Mid(0, shown.length() - 3), longName.Mid(0, shown.length() - 3));
  // One more character would not fit.
  EXPECT_FALSE(plate->GetNameBox().FitsText(T_Text(longName.Mid(0, shown.length() - 2) + "...")));
}

TEST_F(NamePlateTest, WhenNothingFitsThePlateShowsTheEllipsis) {
  // In a box 10 wide "Bob..." loses its letters from the last to the first, until the three dots
  // stop the loop.
  plate->GetNameBox().SetFrame(XRect(230, 456, 240, 472));
  plate->SetName("Bob");
  EXPECT_EQ(plate->GetShownName(), XString("..."));
}

TEST_F(NamePlateTest, AClickOnThePlatePostsItsCommandAndTheNameBoxFollows) {
  const XEvent press = panes_testing::MouseEvent(XPoint(300, 460));
  EXPECT_TRUE(plate->HandleMouseDown(press));
  // The click only posts the command, so the owner has counted it once the queue is drained.
  DrainPostedCallbacks();
  EXPECT_EQ(owner.Count(kOpenSignIn), 1);
  EXPECT_FALSE(plate->GetNameBox().IsMouseEnabled());
  plate->SetLayer(40);
  EXPECT_EQ(plate->GetNameBox().GetLayer(), 41);
  plate->SetVisible(false);
  EXPECT_FALSE(plate->GetNameBox().IsVisible());
}

}  // namespace

/*
 * Exercises two limits of the font object against a real outline font: a glyph far larger than its
 * em comes back empty, and the glyphs one font keeps stay within the byte bound, dropped ones
 * rendering again bit for bit. Each test registers a face under a name and builds fonts from a
 * LOGFONT carrying that name. The fixture skips when the font file is absent, and resets the face
 * registry and the open faces after each test.
 */
#include "framework/graphics/ZFontObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/kit/FaceFiles.h"
#include "framework/graphics/XFontFaces.h"
#include "platform/TempFolder.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  void TearDown() override {
    XFontFaces::Reset();
    // No font object may be alive here; the fonts are locals of the test bodies, so they are gone
    // by now.
    ZFontObject::CloseFaces();
  }
  static LOGFONT Described(const char* face, int32_t height) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    // The name must fit lfFaceName's 32 bytes with its terminator.
    std::strcpy(lf.lfFaceName, face);
    return lf;
  }
  platform::TempFolder m_folder;
};

// A face whose header gives 16 units per em makes its familiar outlines
// 128 ems large: each glyph took megabytes even at 20 pixels.
TEST_F(FontObjectTest, AGlyphFarLargerThanTheEmIsNotRendered) {
  const std::string face = kit::FaceWithUnitsPerEm(kDejaVu, 16);
  m_folder.Put("tiny.ttf", face);
  XFontFaces::Register("Tiny Em", {m_folder.HostPath() + "/tiny.ttf", {}});
  for (int32_t height : {-12, -20}) {
    ZFontObject font(Described("Tiny Em", height));
    EXPECT_EQ(font.GetGlyph('W').rows, 0) << height;
    EXPECT_TRUE(font.GetInkBox('W').IsEmpty()) << height;
    EXPECT_EQ(font.GetGlyphCacheBytes(), 0u) << height;
  }
  // The faithful face renders its glyphs at every size.
  XFontFaces::Register("Plain", {kDejaVu, {}});
  for (int32_t height : {-4, -12, -ZFontObject::kMaxPixelSize}) {
    ZFontObject font(Described("Plain", height));
    EXPECT_GT(font.GetGlyph('W').rows, 0) << height;
    EXPECT_FALSE(font.GetInkBox('W').IsEmpty()) << height;
  }
}

TEST_F(FontObjectTest, TheGlyphsKeptAreBoundedInBytesAndDroppedOnesRenderAgain) {
  XFontFaces::Register("Plain", {kDejaVu, {}});
  ZFontObject usual(Described("Plain", -16));
  for (int ch = 32; ch < 256; ++ch) usual.GetGlyph(uint8_t(ch));
  for (int ch = 33; ch < 127; ++ch) EXPECT_TRUE(usual.IsGlyphRendered(uint8_t(ch))) << ch;

  ZFontObject large(Described("Plain", -ZFontObject::kMaxPixelSize));
  // A copy, not a reference: the calls below drop 'A' from the font, and the copy is what the new
  // rendering is compared with.
  const ZGlyph first = large.GetGlyph('A');
  ASSERT_GT(first.bits.size(), 0u);
  for (int ch = 'B'; ch < 256; ++ch) {
    large.GetGlyph(uint8_t(ch));
    EXPECT_LE(large.GetGlyphCacheBytes(), ZFontObject::kMaxGlyphCacheBytes);
  }
  EXPECT_TRUE(large.IsGlyphRendered(255));
  ASSERT_FALSE(large.IsGlyphRendered('A')) << "the oldest went first";
  const ZGlyph& again = large.GetGlyph('A');
  EXPECT_EQ(again.bits, first.bits);
  EXPECT_EQ(again.left, first.left);
  EXPECT_EQ(again.top, first.top);
}

}  // namespace

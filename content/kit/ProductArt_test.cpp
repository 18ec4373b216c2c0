/*
 * Tests the product palette, the pictures drawn from it and the manifest generators, then the
 * emoji renderer that shares its colours. Most checks read single pixels at places where one
 * drawing rule ends and another begins. The generators are run through ParseManifest, which needs
 * them registered first. The emoji tests skip themselves when the colour font is not installed.
 */
#include "content/kit/ProductArt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/kit/EmojiArt.h"
#include "content/kit/VrkManifest.h"
#include "platform/Palette.h"
#include "platform/TempFolder.h"

namespace {

TEST(ProductArt, PaletteKeepsTheFixedColoursAndMatchesItsOwnColoursExactly) {
  const kit::TextPalette p = kit::ProductPalette();
  // The first and last entries of both fixed blocks, where an overlap with the cube or the ramp
  // would show.
  for (int i : {0, 9, 246, 255}) {
    const platform::PaletteEntry e = platform::StaticColor(i);
    EXPECT_EQ(std::vector<int>({p[i].red, p[i].green, p[i].blue}), std::vector<int>({e.red, e.green, e.blue})) << i;
  }
  // Colours are compared, not indices, because black and white occur in both cube and ramp: entry
  // 226 is found as 10.
  for (int i = 10; i <= 245; ++i) {
    const uint8_t found = kit::NearestProductIndex(p[i].red, p[i].green, p[i].blue);
    EXPECT_EQ(p[found].red, p[i].red);
    EXPECT_EQ(p[found].green, p[i].green);
    EXPECT_EQ(p[found].blue, p[i].blue);
  }
  EXPECT_EQ(kit::NearestProductIndex(0, 0, 0), kit::kArtBlack);  // never the clear index 0
  EXPECT_EQ(p[kit::kArtWhite].red, 255);
}

TEST(ProductArt, ButtonStripHasNormalHighlightedAndDisabledCells) {
  kit::Picture face{4, 3, kit::Bytes(12, kit::NearestProductIndex(255, 0, 0))};
  // Pixel 5 of a face 4 wide is (1, 1). In the strip it reappears at x = 1, 5 and 9, one cell
  // width apart.
  face.pixels[5] = 0;
  const kit::Picture strip = kit::ButtonStrip(face, 3);
  ASSERT_EQ(strip.width, 12);
  EXPECT_EQ(strip.At(1, 1), 0);  // clear stays clear in every cell
  EXPECT_EQ(strip.At(5, 1), 0);
  EXPECT_EQ(strip.At(9, 1), 0);
  EXPECT_EQ(strip.At(0, 0), face.At(0, 0));
  // The face's corner lies on the edge, so the highlighted cell shows the yellow ring there
  // instead of red.
  EXPECT_NE(strip.At(4, 0), face.At(0, 0));
  const kit::TextPalette p = kit::ProductPalette();
  const kit::Rgb grey = p[strip.At(8, 0)];
  EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue);
  EXPECT_THROW(kit::ButtonStrip(face, 0), std::invalid_argument);
}

TEST(ProductArt, CursorsAreOutlinedAndClearOutside) {
  for (const char* kind : {"arrow", "hand", "ibeam", "move", "size-we", "size-ns", "size-nwse", "size-nesw"}) {
    const kit::Picture c = kit::CursorPicture(kind);
    EXPECT_GT(c.width, 4) << kind;
    EXPECT_LE(c.width, 32) << kind;
    EXPECT_EQ(c.pixels.size(), size_t(c.width) * size_t(c.height)) << kind;
    EXPECT_NE(std::count(c.pixels.begin(), c.pixels.end(), kit::kArtBlack), 0) << kind;
  }
  EXPECT_EQ(kit::CursorPicture("arrow").At(0, 0), kit::kArtBlack);  // the hot spot is the tip
  EXPECT_THROW(kit::CursorPicture("wand"), std::invalid_argument);
}

TEST(ProductArt, PanelsAreOutlinedWithClearCorners) {
  const kit::Picture p = kit::PanelPicture(20, 10, kit::Rgb{232, 208, 152});
  EXPECT_EQ(p.At(0, 0), 0);
  EXPECT_EQ(p.At(19, 9), 0);
  // Row 0 is black away from the corners, where the cut clears it.
  EXPECT_EQ(p.At(10, 0), kit::kArtBlack);
  EXPECT_EQ(p.At(0, 5), kit::kArtBlack);
  EXPECT_EQ(p.At(10, 5), kit::NearestProductIndex(232, 208, 152));
  EXPECT_THROW(kit::PanelPicture(5, 10, kit::Rgb{}), std::invalid_argument);
}

// A panel that carries thumbnails behind it lets them show through windows.
TEST(ProductArt, WindowsAreCutClearAndRingedInPanelsAndScenes) {
  kit::Picture p = kit::PanelPicture(40, 30, kit::Rgb{255, 255, 204});
  // Clears columns 10 to 21 and rows 8 to 17. The ring adds columns 8, 9, 22 and 23, so the fill
  // resumes at 24.
  kit::CutWindow(p, 10, 8, 12, 10);
  EXPECT_EQ(p.At(10, 8), 0);
  EXPECT_EQ(p.At(21, 17), 0);
  EXPECT_EQ(p.At(9, 12), kit::kArtBlack);
  EXPECT_EQ(p.At(23, 12), kit::kArtBlack);
  EXPECT_EQ(p.At(24, 12), kit::NearestProductIndex(255, 255, 204));
  // 30 + 12 is 42, past the width of 40.
  EXPECT_THROW(kit::CutWindow(p, 30, 8, 12, 10), std::invalid_argument);
  kit::RegisterProductArtGenerators();
  const kit::GeneratorContext context;
  // One line cuts two windows with the default format, the other names pcx before its window.
  for (const char* line : {"'IMG ' 1 panel 40 30 255 255 204 window 10 8 12 10 window 2 2 4 4\n",
                           "'IMG ' 1 scene 40 30 0 0 255 0 255 0 20 pcx window 10 8 12 10\n"})
    EXPECT_EQ(kit::ParseManifest(line, "m.txt", context).Count(), 1u) << line;
  // Refused in turn for a missing fourth number, a word other than "window" after the format, and
  // a window reaching 35 + 12 = 47 in a width of 40. The parser reports each as a ManifestError.
  for (const char* line : {"'IMG ' 1 panel 40 30 255 255 204 window 10 8 12\n",
                           "'IMG ' 1 panel 40 30 255 255 204 gcd door 1 1 1 1\n",
                           "'IMG ' 1 panel 40 30 255 255 204 window 35 8 12 10\n"})
    EXPECT_THROW(kit::ParseManifest(line, "m.txt", context), kit::ManifestError) << line;
}

TEST(EmojiArt, RendersAColourGlyphInTheProductColours) {
  if (!std::filesystem::exists(kit::kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  const kit::Picture cat = kit::RenderEmoji(0x1F431, 64);
  EXPECT_EQ(std::max(cat.width, cat.height), 64);
  EXPECT_EQ(cat.At(0, 0), 0);  // the corner is see-through
  const size_t opaque = size_t(std::count_if(cat.pixels.begin(), cat.pixels.end(), [](uint8_t v) { return v != 0; }));
  EXPECT_GT(opaque, cat.pixels.size() / 3);
  // Only clear or the cube and ramp entries may appear, never the display's fixed colours.
  for (uint8_t v : cat.pixels) EXPECT_TRUE(v == 0 || (v >= 10 && v <= 245));
  EXPECT_THROW(kit::RenderEmoji(0x41, 64), std::runtime_error);  // no colour glyph for "A"
  EXPECT_THROW(kit::RenderEmoji(0x1F431, 64, "/nonexistent.ttf"), std::runtime_error);
}

TEST(EmojiArt, AFaceNamedInAManifestIsTakenFromTheManifestsFolder) {
  if (!std::filesystem::exists(kit::kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  kit::RegisterEmojiGenerator();
  platform::TempFolder temp;
  // The link gives the font a name that exists only in the temporary folder, so the manifest line
  // succeeds only if the relative name is looked up from baseDir.
  std::filesystem::create_symlink(kit::kEmojiFace, temp.HostPath() + "/face.ttf");
  kit::GeneratorContext context;
  context.baseDir = temp.HostPath();
  EXPECT_EQ(kit::ParseManifest("'IMG ' 1 emoji U+1F431 16 face face.ttf\n", "m.txt", context).Count(), 1u);
}

}  // namespace

/*
 * Feeds short texts straight to the two readers and checks the colours, pixels and error messages
 * that come back. No files are needed, since the pictures here name no palette file.
 */
#include "content/kit/TextArt.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TextArt, PaletteOfFixedColoursEntriesAndRamps) {
  const kit::TextPalette p = kit::ReadTextPalette(
      "# the menu\nstatic\nramp 10 12 0 0 0 100 200 50\n20 1 2 3  # one entry\n\n", "menu.txt");
  EXPECT_EQ(p[255].red, 255);
  EXPECT_EQ(p[1].red, 128);
  // Entry 11 is step 1 of 2 in the ramp from 10 to 12, so red is half of 100 and green half of
  // 200.
  EXPECT_EQ(p[11].red, 50);
  EXPECT_EQ(p[11].green, 100);
  EXPECT_EQ(p[12].blue, 50);
  EXPECT_EQ(p[20].blue, 3);
  // No line sets entry 100, so it keeps the black that the palette starts with.
  EXPECT_EQ(p[100].red, 0);
}

TEST(TextArt, PictureOfKeyedRows) {
  const kit::Bitmap b = kit::ReadTextPicture("size 3 2\nkey . 0\nkey x 249\nrows\n.x.\nxx.\n", "p.txt", ".");
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  // Pixels come row by row from the top, with each character replaced by its key's index.
  EXPECT_EQ(b.pixels, (std::vector<uint8_t>{0, 249, 0, 249, 249, 0}));
  ASSERT_EQ(b.colors.size(), 256u);
  EXPECT_EQ(b.colors[249].red, 255);  // fixed colours without a palette (249 is red)
  EXPECT_EQ(b.colors[249].green, 0);
}

TEST(TextArt, ErrorsNameTheFileAndLine) {
  struct Row {
    const char* text;
    const char* message;
  };
  const Row rows[] = {
      {"size 2 1\nkey . 0\nrows\n.\n", "p.txt:4: a row of 1 characters, not 2"},
      {"size 2 1\nrows\n.y\n", "p.txt:3: no key for '.'"},
      {"size 2 2\nkey . 0\nrows\n..\n", "p.txt:5: the picture has fewer than 2 rows"},
      {"key . 0\nrows\n..\n", "no size before the rows"},
      {"size 0 1\n", "p.txt:1: 0 is not in 1..4096"},
      {"colour red\n", "p.txt:1: expected"},
  };
  // Messages are matched as substrings, so a row may give just the telling part, as "p.txt:1:
  // expected" does.
  for (const Row& r : rows) {
    try {
      kit::ReadTextPicture(r.text, "p.txt", ".");
      ADD_FAILURE() << r.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
  }
  // The ramp fails because its last index lies below its first.
  EXPECT_THROW(kit::ReadTextPalette("ramp 20 10 0 0 0 1 1 1\n", "q.txt"), std::runtime_error);
  EXPECT_THROW(kit::ReadTextPalette("256 0 0 0\n", "q.txt"), std::runtime_error);
}

}  // namespace

/*
 * Tests the way from drawn pixels to a PNG file and back, on headless sessions. The capture tests
 * draw through a device context and compare raw values or palette colours. The PNG tests need no
 * session: they write and read files in the temporary folder, and check that bad input throws.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Capture.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/Png.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("brisko-") + name)).string();
}

TEST(Capture, ShowsTheWindowThroughTheSystemPalette) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main({0, 0, 4, 2}));
  {
    ScopedDC dc(main);
    dc->SetPixel({0, 0}, 249);  // static red
    dc->SetPixel({1, 0}, 255);  // white
    dc->SetPixel({2, 1}, 60);
  }
  // All entries get one odd colour, so the checks below show which pixels follow this palette: 60
  // turns into 1, 2, 3, while 249 and 255 keep their static colours.
  std::vector<PaletteEntry> entries(kPaletteSize, PaletteEntry{1, 2, 3, PC_RESERVED});
  LogicalPalette palette(entries);
  ScopedDC dc(main);
  dc->SelectPalette(&palette, false);
  // Pixel 60 was drawn before this; its stored value stays and only the colour it stands for
  // changes.
  dc->RealizePalette();
  RgbImage image = CaptureWindow(main);
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.At(0, 0), 0xFF0000u);
  EXPECT_EQ(image.At(1, 0), 0xFFFFFFu);
  EXPECT_EQ(image.At(2, 1), 0x010203u);
  EXPECT_EQ(image.At(3, 1), 0x000000u);
  // Rows run top-down, four values each, so the pixel at column 2 of row 1 is at index 1 * 4 + 2 =
  // 6.
  EXPECT_EQ(ReadWindowPixels(main), (std::vector<uint8_t>{249, 255, 0, 0, 0, 0, 60, 0}));
}

TEST(Png, WrittenPicturesReadBack) {
  RgbImage image{3, 2, {}};
  // Three by two pixels take 18 bytes; the largest value, 17 * 14 = 238, still fits in a byte.
  for (int i = 0; i < 18; ++i) image.rgb.push_back(static_cast<uint8_t>(i * 14));
  std::string path = TempPath("roundtrip.png");
  WritePng(path, image);
  RgbImage back = ReadPng(path);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgb, image.rgb);
  std::remove(path.c_str());
}

TEST(Png, BadFilesAndPicturesAreFileErrors) {
  std::string path = TempPath("bad.png");
  {
    std::ofstream f(path, std::ios::binary);
    // The eight signature bytes are right and only what follows is not PNG data.
    f << "\x89PNG\r\n\x1a\n not really";
  }
  try {
    ReadPng(path);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::invalidFile);
  }
  std::remove(path.c_str());
  EXPECT_THROW(ReadPng(TempPath("missing.png")), CFileException);
  // Two by two pixels need 12 bytes and only 3 are given.
  EXPECT_THROW(WritePng(TempPath("x.png"), RgbImage{2, 2, {1, 2, 3}}), CFileException);
  // This picture is valid, so the folder that does not exist is what makes it fail.
  EXPECT_THROW(WritePng("/nonexistent/dir/x.png", RgbImage{1, 1, {1, 2, 3}}), CFileException);
}

TEST(Capture, TheMainWindowGoesToAPngFile) {
  HeadlessSession session;
  // No main window exists yet, so the capture is empty and throws.
  EXPECT_THROW(CaptureMainWindowPng(TempPath("none.png")), CFileException);
  TestWindow main(TestWindow::Main({0, 0, 8, 8}));
  {
    ScopedDC dc(main);
    dc->FillRect({0, 0, 8, 8}, 252);  // static blue
  }
  std::string path = TempPath("main.png");
  CaptureMainWindowPng(path);
  RgbImage back = ReadPng(path);
  EXPECT_EQ(back.At(7, 7), 0x0000FFu);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform

/*
 * Checks the arithmetic of the print rectangle and the pixels that reach the headless printer and,
 * through pdftoppm, a PDF file. The fixture installs a palette that gives each stripe of
 * StripesLayer its own red, so a printed pixel's colour tells which pane rows it came from. Each
 * test sets its sheet through SetAppPrinter before it prints or asks for a rectangle, and TearDown
 * puts the earlier settings back.
 */
#include "framework/layerpane/XScreenPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/XPrefs.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XBufferedLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPrinterDrawer.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Printer.h"
#include "platform/TempFolder.h"

namespace {

// A content layer whose row y shows the value 10 + y / 10. Its buffer has
// a header, as the screen buffer has, so its colours reach the printer.
class StripesLayer : public XBufferedLayer {
 public:
  explicit StripesLayer(const XSize& size)
      : XBufferedLayer(new XPixelMap(size, 0, true), true, nullptr, nullptr) {}
  void DrawContent(const XDamage&) override {
    ++draws;
    XPixelMap& map = *GetBuffer();
    map.Lock();
    for (int32_t y = 0; y < map.GetSize().height; ++y)
      std::memset(map.GetPixelAddress(0, y), 10 + y / 10, static_cast<size_t>(map.GetSize().width));
    map.Unlock();
  }
  int draws = 0;
};

class ScreenPrinterTest : public GraphicsTest {
 protected:
  ScopedHeadlessBackend headless;
  void SetUp() override {
    GraphicsTest::SetUp();
    previous = platform::GetAppPrinter();
    platform::TakeHeadlessSpooledDocuments();
    std::vector<uint8_t> rgb(768);
    // Entry 10 + i gets red 40 * i, so the values 10, 11 and 14 print as 0, 40 and 160; from i = 7
    // the cast wraps (280 becomes 24), beyond the values the stripes use here.
    for (int i = 0; i < 236; ++i) rgb[3 * (10 + i)] = static_cast<uint8_t>(40 * i);
    palette.CreateFromRGB(rgb.data());
    XPixelMap::SetStaticPalette(&palette);
  }
  void TearDown() override {
    platform::SetAppPrinter(previous);
    XPrefs::DeleteSingletons();
    GraphicsTest::TearDown();
  }
  void UseSheet(int width, int height, int ox = 0, int oy = 0) {
    platform::PrinterSettings s;
    s.pageWidth = width;
    s.pageHeight = height;
    s.offsetX = ox;
    s.offsetY = oy;
    platform::SetAppPrinter(s);
  }

  platform::TempFolder temp;
  CPalId palette;
  platform::PrinterSettings previous;
};

TEST_F(ScreenPrinterTest, ThePaneIsScaledByAWholeNumberAndCentred) {
  XLayerPane pane(nullptr, XRect(0, 0, 640, 480));
  UseSheet(2400, 3300);
  XScreenPrinter printer(pane);
  EXPECT_EQ(printer.GetPaneRect(), XRect(0, 0, 640, 480));
  EXPECT_EQ(printer.GetPrintRect(), XRect(240, 930, 2160, 2370));

  // The page rectangle of a sheet with offsets lies inside it.
  UseSheet(2550, 3300, 50, 75);
  XScreenPrinter withOffsets(pane);
  // The page's edges are 50, 75, 2450 and 3150, so k is again 3; the spare height of 1635 is odd
  // and halves to 817, hence the top at 892.
  EXPECT_EQ(withOffsets.GetPrintRect(), XRect(290, 892, 2210, 2332));

  UseSheet(500, 400);
  XScreenPrinter tooSmall(pane);
  EXPECT_TRUE(tooSmall.GetPrintRect().IsEmpty());

  XScreenPrinter part(pane, XRect(100, 100, 200, 150));
  // The sheet changes after the printer is made, so the page must be read when the rectangle is
  // asked for: 100 x 50 at k = 10 is 1000 x 500, with 250 above.
  UseSheet(1000, 1000);
  EXPECT_EQ(part.GetPrintRect(), XRect(0, 250, 1000, 750));
}

TEST_F(ScreenPrinterTest, ThePanesBufferIsPrintedUpToDateInColours) {
  XLayerPane pane(nullptr, XRect(0, 0, 64, 48));
  StripesLayer layer(XSize(64, 48));
  pane.SetContentLayer(&layer);
  UseSheet(640, 960);  // k = 10: 640 x 480, centred at y 240
  XScreenPrinter printer(pane);
  // Starting in palette mode makes the printing code switch to RGB and back.
  CDibG::SetDibColorUse(kDibPalColors);
  ASSERT_TRUE(printer.Print());
  EXPECT_GT(layer.draws, 0);
  // The colour use and the printing flag are back.
  EXPECT_EQ(CDibG::GetDibColorUse(), kDibPalColors);
  EXPECT_FALSE(printer.GetPrinterDC()->IsPrinting());
  EXPECT_EQ(printer.GetPrinterDC()->GetSelectedPalette(), nullptr);

  const auto& device = printer.GetPrinterDC()->GetDevice();
  ASSERT_EQ(device.GetPages().size(), 1u);
  EXPECT_EQ(device.GetPages()[0].bands.size(), 4u);
  const platform::RgbImage page = device.RenderPage(0, 1);
  // Rows 239 and 720 lie just outside the picture and stay white; at ten dots to a pane row, 100
  // dots down is row 10 and 479 is row 47.
  EXPECT_EQ(page.At(5, 239), 0xFFFFFFu);
  EXPECT_EQ(page.At(5, 240), 0x000000u);          // value 10: red 0
  EXPECT_EQ(page.At(5, 240 + 100), 0x280000u);    // value 11: red 40
  EXPECT_EQ(page.At(639, 240 + 479), 0xA00000u);  // value 14: red 160
  EXPECT_EQ(page.At(5, 720), 0xFFFFFFu);
  // The layer is declared after the pane and so destroyed first; detaching it keeps the pane from
  // holding a dead pointer.
  pane.SetContentLayer(nullptr);
}

// The first page of a PDF file as pdftoppm renders it; empty without the tool.
platform::RgbImage Rasterise(const std::string& pdf, int dpi, const std::string& prefix) {
  platform::RgbImage image;
  const std::string command =
      "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) return image;
  std::ifstream in(prefix + "-1.ppm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  // One whitespace byte ends the PPM header; left unread, it would shift every colour byte by one.
  in.get();
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return image;
}

TEST_F(ScreenPrinterTest, APanePrintedToAFileIsAPdfPageWithThePicture) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  XLayerPane pane(nullptr, XRect(0, 0, 64, 48));
  StripesLayer layer(XSize(64, 48));
  pane.SetContentLayer(&layer);
  platform::PrinterSettings sheet;
  // Matches the resolution given to Rasterise, so one pixel of the rendered page is one printer
  // dot.
  sheet.dotsPerInch = 100;
  sheet.pageWidth = 700;
  sheet.pageHeight = 1000;
  sheet.offsetX = 30;
  sheet.offsetY = 20;
  sheet.outputFile = temp / "pane.pdf";
  platform::SetAppPrinter(sheet);
  XScreenPrinter printer(pane);
  // Page rectangle (30, 20, 640, 960): k = 9, 576 x 432 moved to (47, 274).
  ASSERT_EQ(printer.GetPrintRect(), XRect(47, 274, 623, 706));
  ASSERT_TRUE(printer.Print());
  pane.SetContentLayer(nullptr);

  const platform::RgbImage page = Rasterise(temp.HostPath() + "/pane.pdf", 100, temp.HostPath() + "/pane");
  ASSERT_EQ(page.width, 700);
  ASSERT_EQ(page.height, 1000);
  // Device (0, 0) lies at the sheet's offset (30, 20).
  EXPECT_EQ(page.At(30 + 47 - 2, 20 + 274 + 10), 0xFFFFFFu);
  EXPECT_EQ(page.At(30 + 47 + 2, 20 + 274 + 10), 0x000000u);
  // Nine dots make a pane row, so 9 * 15 is row 15 with value 11; device y 704 is still row 47,
  // while 710 is past the bottom edge at 706.
  EXPECT_EQ(page.At(30 + 300, 20 + 274 + 9 * 15), 0x280000u);
  EXPECT_EQ(page.At(30 + 620, 20 + 704), 0xA00000u);
  EXPECT_EQ(page.At(30 + 300, 20 + 710), 0xFFFFFFu);
}

TEST_F(ScreenPrinterTest, APaneWithoutABufferOrTooBigPrintsNothing) {
  XLayerPane pane(nullptr, XRect(0, 0, 64, 48));
  UseSheet(640, 960);
  XScreenPrinter printer(pane);
  // Print still succeeds and yields a page, only without bands, because PrintPage returns before
  // drawing.
  ASSERT_TRUE(printer.Print());
  EXPECT_TRUE(printer.GetPrinterDC()->GetDevice().GetPages().at(0).bands.empty());

  StripesLayer layer(XSize(64, 48));
  pane.SetContentLayer(&layer);
  UseSheet(60, 40);
  XScreenPrinter tooSmall(pane);
  ASSERT_TRUE(tooSmall.Print());
  EXPECT_TRUE(tooSmall.GetPrinterDC()->GetDevice().GetPages().at(0).bands.empty());
  pane.SetContentLayer(nullptr);
}

}  // namespace

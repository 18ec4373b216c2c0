#include "framework/graphics/XPrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "framework/core/XErrorBox.h"
#include "framework/core/XPrefs.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPrinterDrawer.h"
#include "platform/HostSystem.h"
#include "platform/PrintDialog.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kSpecial = 30013;
constexpr uint32_t kBandingSteps = 30019;

// Index 10 + i is the colour (i, 2i, 3i).
constexpr uint8_t Red(int i) {
  return static_cast<uint8_t>(i);
}
constexpr uint8_t Green(int i) {
  return static_cast<uint8_t>(2 * i);
}
// The cast wraps once 3 * i passes 255, that is from i = 86; the largest i checked below is 47,
// giving 141.
constexpr uint8_t Blue(int i) {
  return static_cast<uint8_t>(3 * i);
}

// The sheet and its offsets are in printer dots, so dpi changes the reported resolution but not
// the rectangles.
platform::PrinterSettings Sheet(int width, int height, int ox, int oy, int dpi = 300) {
  platform::PrinterSettings s;
  s.pageWidth = width;
  s.pageHeight = height;
  s.offsetX = ox;
  s.offsetY = oy;
  s.dotsPerInch = dpi;
  return s;
}

class PrinterFixture : public GraphicsTest {
 protected:
  // As a member it is in place before SetUp and until after TearDown, which both call on the
  // headless printer.
  ScopedHeadlessBackend headless;
  void SetUp() override {
    GraphicsTest::SetUp();
    XPrefs::DeleteSingletons();
    previousApp = platform::GetAppPrinter();
    // Discards whatever was spooled earlier, so that a test counts its own documents alone.
    platform::TakeHeadlessSpooledDocuments();
    std::vector<uint8_t> rgb(768);
    // Fills indices 10 to 245; the ten entries at either end stay black.
    for (int i = 0; i < 236; ++i) {
      rgb[3 * (10 + i)] = Red(i);
      rgb[3 * (10 + i) + 1] = Green(i);
      rgb[3 * (10 + i) + 2] = Blue(i);
    }
    palette.CreateFromRGB(rgb.data());
    XPixelMap::SetStaticPalette(&palette);
  }
  void TearDown() override {
    // The application's printer and its reachability are global, so they are put back here, where
    // a failed assertion cannot skip them.
    platform::SetAppPrinter(previousApp);
    platform::SetHeadlessPrinterReachable(true);
    XPrefs::DeleteSingletons();
    GraphicsTest::TearDown();
  }
  // A map whose row y holds the value 10 + y / rowsPerValue.
  std::unique_ptr<XPixelMap> Stripes(XSize size, int rowsPerValue) {
    // With 30 rows and 10 rows per value, rows 0 to 9 hold 10, rows 10 to 19 hold 11 and the rest
    // hold 12.
    auto map = std::make_unique<XPixelMap>(size, 0, true);
    map->Lock();
    for (int y = 0; y < size.height; ++y)
      std::memset(map->GetPixelAddress(0, y), 10 + y / rowsPerValue, static_cast<size_t>(size.width));
    map->Unlock();
    return map;
  }
  // Must run before the drawing it is meant for, as the drawer reads the preference on each
  // DrawPixelMap call.
  void SetSteps(int32_t steps) { XPrefs::GetAppPrefs().SetInt(kSpecial, kBandingSteps, steps); }

  platform::TempFolder temp;
  CPalId palette;
  platform::PrinterSettings previousApp;
};

// Pages that draw a map and answer whether more follow.
class TestPrinter : public XPrinter {
 public:
  bool PrintPage(XPrinterDrawer& drawer, int32_t page) override {
    // Recorded before the throw, so a failing page appears in the list too.
    pages.push_back(page);
    if (page == throwOn) throw std::runtime_error("page failed");
    if (map) drawer.DrawPixelMap(*map, map->GetBounds(), dest, nullptr, 0);
    // With lastPage at its default of 1, page 1 answers false and the document has one page.
    return page < lastPage;
  }
  std::vector<int32_t> pages;
  int32_t lastPage = 1;
  // Pages count from 1, so 0 means that no page throws.
  int32_t throwOn = 0;
  XPixelMap* map = nullptr;
  XRect dest;
};

TEST_F(PrinterFixture, MeasuresComeFromTheSheetAndItsOffsets) {
  platform::SetAppPrinter(Sheet(2550, 3300, 50, 75));
  TestPrinter printer;
  platform::TraceCapture trace;
  // The top offset and 3300 / 44 both give a margin of 75; the far edges are 2550 - 225 and 3300 -
  // 225.
  EXPECT_EQ(printer.GetPrintableRect(), XRect(150, 150, 2325, 3075));
  EXPECT_TRUE(trace.Contains("Margin: 75"));
  EXPECT_TRUE(trace.Contains("Page bounds: (50, 75, 2550, 3300)"));
  // Each offset is taken off twice: 2550 - 100 and 3300 - 150.
  EXPECT_EQ(printer.GetPageRect(), XRect(50, 75, 2450, 3150));
  EXPECT_TRUE(printer.IsPortrait());
  EXPECT_EQ(printer.GetResolution(), XPoint(300, 300));
  EXPECT_EQ(printer.GetNominalResolution(), XFixed(int32_t{600}));

  // Small offsets: the margin is a 44th of the longer side.
  platform::SetAppPrinter(Sheet(4400, 2000, 10, 20, 600));
  // A new printer is needed, because the first one keeps the probe device it made for the earlier
  // sheet.
  TestPrinter landscape;
  // 4400 / 44 is 100, more than either offset, so the edges are 200, 200, 4400 - 300 and 2000 -
  // 300.
  EXPECT_EQ(landscape.GetPrintableRect(), XRect(200, 200, 4100, 1700));
  EXPECT_FALSE(landscape.IsPortrait());
  EXPECT_EQ(landscape.GetResolution(), XPoint(600, 600));
}

class Win32sHost : public platform::HostSystem {
 public:
  // The top bit and a low byte of 3 satisfy IsWin32s; the version is all that XPrinter asks of the
  // host, and the other answers are filler.
  uint32_t GetVersion() override { return 0x80000a03u; }
  uint32_t GetPlatformId() override { return platform::kPlatformWin32s; }
  bool GetMemoryStatus(platform::HostMemoryStatus&) override { return false; }
  bool GetDiskFreeSpace(char, platform::DiskSpace&) override { return false; }
  uint32_t GetLogicalDrives() override { return 4; }
  uint32_t GetDriveType(char) override { return platform::kDriveFixed; }
  uint32_t WaveOutGetNumDevs() override { return 0; }
  bool WaveOutGetDevCaps(int32_t) override { return false; }
  bool CanPlayAviVideo() override { return false; }
};

TEST_F(PrinterFixture, OnWindows3ThePageRectangleComesFromTheEscapes) {
  platform::SetAppPrinter(Sheet(2550, 3300, 50, 75));
  // Declared before the scope object, so that the host outlives its time as the current one.
  Win32sHost host;
  platform::ScopedHostSystem scoped(host);
  TestPrinter printer;
  // On this path each offset is taken off once: 2550 - 50 and 3300 - 75.
  EXPECT_EQ(printer.GetPageRect(), XRect(50, 75, 2500, 3225));
  // The same as without the escapes, since the margin formula sees the same offsets and sheet size
  // on both paths.
  EXPECT_EQ(printer.GetPrintableRect(), XRect(150, 150, 2325, 3075));
}

TEST_F(PrinterFixture, PrintRunsThePagesUntilOneSaysItIsTheLast) {
  TestPrinter printer;
  printer.lastPage = 3;
  EXPECT_TRUE(printer.Print());
  EXPECT_EQ(printer.pages, (std::vector<int32_t>{1, 2, 3}));
  const auto spooled = platform::TakeHeadlessSpooledDocuments();
  // Three pages make one document, because StartDoc and EndDoc stand outside the page loop.
  ASSERT_EQ(spooled.size(), 1u);
  EXPECT_EQ(spooled[0].pageCount, 3u);
  EXPECT_EQ(spooled[0].title, "");
}

TEST_F(PrinterFixture, AnExceptionInAPageEndsThePageAndDropsTheDocument) {
  TestPrinter printer;
  printer.lastPage = 5;
  printer.throwOn = 2;
  // The type shows that Print passes on an exception that is not the printer's own instead of
  // answering false.
  EXPECT_THROW(printer.Print(), std::runtime_error);
  EXPECT_EQ(printer.pages, (std::vector<int32_t>{1, 2}));
  // The context outlives the failed print, so its device can still be asked about its state.
  ASSERT_NE(printer.GetPrinterDC(), nullptr);
  EXPECT_FALSE(printer.GetPrinterDC()->GetDevice().IsInPage());
  EXPECT_FALSE(printer.GetPrinterDC()->GetDevice().IsInDocument());
  // The first page had been completed, yet nothing of the document is spooled.
  EXPECT_TRUE(platform::TakeHeadlessSpooledDocuments().empty());
}

TEST_F(PrinterFixture, APrinterThatCannotBeReachedIsReported) {
  std::vector<std::string> shown;
  XErrorBoxHandler previous =
      XSetErrorBoxHandler([&](const XString& text) { shown.push_back(text.c_str()); });
  platform::SetHeadlessPrinterReachable(false);
  TestPrinter printer;
  EXPECT_FALSE(printer.Print());
  // Put back before the ASSERT, which could leave the test while the handler still refers to
  // shown.
  XSetErrorBoxHandler(previous);
  ASSERT_EQ(shown.size(), 1u);
  // These words are not in Check's general text, so the device's own error must have come through.
  EXPECT_NE(shown[0].find("could not be reached"), std::string::npos);
  EXPECT_TRUE(platform::TakeHeadlessSpooledDocuments().empty());
}

class ScriptedDialogs : public platform::PrintDialogHandler {
 public:
  bool Run(platform::PrintDialogKind kind, platform::PrinterSettings& settings) override {
    // Noted before the answer is looked at, so cancelled dialogs are counted as well.
    kinds.push_back(kind);
    // Cancel leaves the settings as they came in.
    if (!answer) return false;
    settings.printerName = chosenPrinter;
    return true;
  }
  std::vector<platform::PrintDialogKind> kinds;
  bool answer = true;
  std::string chosenPrinter = "Hall";
};

// Puts a dialog handler in place for a scope, however the scope ends.
class ScopedDialogHandler {
 public:
  explicit ScopedDialogHandler(platform::PrintDialogHandler* handler)
      : m_previous(platform::SetPrintDialogHandler(handler)) {}
  ~ScopedDialogHandler() { platform::SetPrintDialogHandler(m_previous); }
  // A copy would put the previous handler back a second time.
  ScopedDialogHandler(const ScopedDialogHandler&) = delete;
  ScopedDialogHandler& operator=(const ScopedDialogHandler&) = delete;

 private:
  platform::PrintDialogHandler* m_previous;
};

TEST_F(PrinterFixture, TheDialogsChooseThePrinter) {
  // Must outlive the scoped handler below, which installs a pointer to it.
  ScriptedDialogs dialogs;
  ScopedDialogHandler handler(&dialogs);
  TestPrinter printer;
  dialogs.answer = false;
  EXPECT_FALSE(printer.DoPrintSetup());
  EXPECT_FALSE(printer.DoPrintDialog());
  EXPECT_EQ(printer.GetPrinterDC(), nullptr);
  EXPECT_EQ(platform::GetAppPrinter().printerName, "");

  dialogs.answer = true;
  EXPECT_TRUE(printer.DoPrintSetup());
  EXPECT_EQ(platform::GetAppPrinter().printerName, "Hall");
  // A second name tells the print dialog's choice from the one that the set-up dialog stored.
  dialogs.chosenPrinter = "Library";
  EXPECT_TRUE(printer.DoPrintDialog());
  XPrinterDC* chosen = printer.GetPrinterDC();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetDevice().GetSettings().printerName, "Library");
  // A cancelled dialog keeps the context chosen before.
  dialogs.answer = false;
  EXPECT_FALSE(printer.DoPrintDialog());
  // The same pointer shows that the context was kept, not rebuilt with equal settings.
  EXPECT_EQ(printer.GetPrinterDC(), chosen);
  EXPECT_TRUE(printer.Print());
  EXPECT_EQ(platform::TakeHeadlessSpooledDocuments().at(0).printerName, "Library");
  // Five calls for the five dialogs asked for above: Print added none, because it already had a
  // context.
  EXPECT_EQ(dialogs.kinds, (std::vector<platform::PrintDialogKind>{
                               platform::PrintDialogKind::setup, platform::PrintDialogKind::print,
                               platform::PrintDialogKind::setup, platform::PrintDialogKind::print,
                               platform::PrintDialogKind::print}));
}

// ---- bands ----

struct BandCase {
  int32_t steps;  // the preference, or 0 for none
  // Tells a stored 0, which is raised to one band, from no preference at all, which gives the
  // default of four.
  bool setSteps;
  int32_t destHeight;
  std::vector<platform::Rect> dest;
  std::vector<int> sourceRows;  // rows of the source in each band
};

TEST_F(PrinterFixture, PixelMapsGoToThePrinterInBands) {
  // One value per row: row y holds 10 + y, so the first pixel of a band names its source row.
  auto map = Stripes(XSize(64, 48), 1);
  // Heights are divided rounding down and the last band takes the rest: 144 / 5 is 28 with 32 left
  // for the last, and 48 / 5 is 9 with 12 left. A million steps over 3 destination rows are cut to
  // 3.
  const BandCase cases[] = {
      {3, true, 144, {{0, 0, 64, 48}, {0, 48, 64, 96}, {0, 96, 64, 144}}, {16, 16, 16}},
      // The last band reaches the bottom on both sides.
      {3, true, 145, {{0, 0, 64, 48}, {0, 48, 64, 96}, {0, 96, 64, 145}}, {16, 16, 16}},
      {5,
       true,
       144,
       {{0, 0, 64, 28}, {0, 28, 64, 56}, {0, 56, 64, 84}, {0, 84, 64, 112}, {0, 112, 64, 144}},
       {9, 9, 9, 9, 12}},
      {0, true, 144, {{0, 0, 64, 144}}, {48}},
      {-7, true, 144, {{0, 0, 64, 144}}, {48}},
      {0,
       false,
       144,
       {{0, 0, 64, 36}, {0, 36, 64, 72}, {0, 72, 64, 108}, {0, 108, 64, 144}},
       {12, 12, 12, 12}},
      // More bands than rows print a band per row.
      {1000000, true, 3, {{0, 0, 64, 1}, {0, 1, 64, 2}, {0, 2, 64, 3}}, {16, 16, 16}},
  };
  for (const BandCase& c : cases) {
    // Both the loaded preferences and their file must go, or the steps of the case before would
    // still be found.
    XPrefs::DeleteSingletons();
    std::remove((temp.HostPath() + "/Prefs.ini").c_str());
    if (c.setSteps) SetSteps(c.steps);
    XPrinterDC dc(Sheet(1000, 1000, 0, 0));
    auto& device = dc.GetDevice();
    device.StartDoc("");
    device.StartPage();
    {
      XPrinterDrawer drawer(dc);
      drawer.DrawPixelMap(*map, map->GetBounds(), XRect(0, 0, 64, c.destHeight), nullptr, 0);
    }
    // Read from the page while it is still open; no document is spooled in this test.
    const auto& bands = device.GetPages().at(0).bands;
    ASSERT_EQ(bands.size(), c.dest.size()) << c.steps;
    int sourceRow = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].dest, c.dest[i]) << c.steps << " band " << i;
      EXPECT_EQ(bands[i].image.height, c.sourceRows[i]) << c.steps << " band " << i;
      EXPECT_EQ(bands[i].image.width, 64);
      // Each band starts where the previous one ended in the source.
      EXPECT_EQ(bands[i].image.At(0, 0),
                (uint32_t(Red(sourceRow)) << 16) | (Green(sourceRow) << 8) | Blue(sourceRow));
      sourceRow += c.sourceRows[i];
    }
    // Together with the start checks this shows that every source row was sent once, with none
    // skipped or repeated.
    EXPECT_EQ(sourceRow, 48);
  }
  // The default is written back so that it can be found and changed.
  XPrefs::DeleteSingletons();
  std::remove((temp.HostPath() + "/Prefs.ini").c_str());
  EXPECT_EQ(XPrinterDrawer::GetBandingSteps(), 4);
  // The fallback asked for is 0, so a 4 can come only from the value written back.
  EXPECT_EQ(XPrefs::GetAppPrefs().GetInt(kSpecial, kBandingSteps, 0), 4);
}

TEST_F(PrinterFixture, TheClipCutsTheDestinationOnly) {
  auto map = Stripes(XSize(10, 10), 1);
  // A single band makes the recorded destination the whole clipped rectangle.
  SetSteps(1);
  XPrinterDC dc(Sheet(1000, 1000, 0, 0));
  auto& device = dc.GetDevice();
  device.StartDoc("");
  device.StartPage();
  XPrinterDrawer drawer(dc);
  const XRect clip(20, 30, 80, 200);
  drawer.DrawPixelMap(*map, map->GetBounds(), XRect(0, 0, 100, 100), &clip, 0);
  // It shares no point with the destination, so the intersection is empty and nothing is drawn.
  const XRect outside(500, 500, 600, 600);
  drawer.DrawPixelMap(*map, map->GetBounds(), XRect(0, 0, 100, 100), &outside, 0);
  // An empty source rectangle ends the call before any band is sent.
  drawer.DrawPixelMap(*map, XRect(), XRect(0, 0, 100, 100), nullptr, 0);
  const auto& bands = device.GetPages().at(0).bands;
  ASSERT_EQ(bands.size(), 1u);
  // The clip's bottom of 200 lies below the destination, so the destination's own 100 stands.
  EXPECT_EQ(bands[0].dest, (platform::Rect{20, 30, 80, 100}));
  EXPECT_EQ(bands[0].image.height, 10);  // the whole source, squeezed
}

TEST_F(PrinterFixture, APrintedPageShowsThePixelMapsColours) {
  auto map = Stripes(XSize(40, 30), 10);  // three stripes: values 10, 11, 12
  TestPrinter printer;
  printer.map = map.get();
  printer.dest = XRect(0, 0, 400, 300);
  // Set before Print, which makes the context from the application's printer.
  platform::SetAppPrinter(Sheet(500, 400, 10, 20, 100));
  ASSERT_TRUE(printer.Print());
  const platform::RgbImage page = printer.GetPrinterDC()->GetDevice().RenderPage(0, 1);
  // The page's drawing starts at the sheet offsets (10, 20), which are therefore added to each
  // point.
  EXPECT_EQ(page.At(10 + 5, 20 + 5), (uint32_t(Red(0)) << 16) | (Green(0) << 8) | Blue(0));
  // With the default of four bands of 75 rows, 150 opens the third band, whose source starts at
  // row 2 * 7 = 14, inside the second stripe.
  EXPECT_EQ(page.At(10 + 5, 20 + 150), (uint32_t(Red(1)) << 16) | (Green(1) << 8) | Blue(1));
  EXPECT_EQ(page.At(10 + 399, 20 + 299), (uint32_t(Red(2)) << 16) | (Green(2) << 8) | Blue(2));
  // The right edge is exclusive: column 399 is the last one drawn and column 400 is blank paper.
  EXPECT_EQ(page.At(10 + 400, 20 + 150), 0xFFFFFFu);
}

}  // namespace

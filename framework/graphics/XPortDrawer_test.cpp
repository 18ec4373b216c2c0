/*
 * Draws through XPortDrawer on a 640 x 480 window of a headless session and compares the pixels
 * read back from it. Picture turns part of the window into text for checking exact shapes, while
 * Count looks at the whole window and so also notices pixels drawn where none belong. FakePane and
 * CountingWindow take the place of the framework's panes and windows, to check the origin and the
 * return of contexts. The expected indices rest on the static colours, except where a test selects
 * a palette of its own.
 */
#include "framework/graphics/XPortDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XTextStyle.h"
#include "platform/Capture.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

using platform::TestWindow;

// The static colours: 249 is red, 252 blue, 255 white.
constexpr uint8_t kRed = 249;
constexpr uint8_t kBlue = 252;

class PortDrawerTest : public ::testing::Test {
 protected:
  // The orientation is set by a static call and not on an object, so it is fixed here before each
  // test.
  PortDrawerTest() : main(TestWindow::Main()) { CDibG::SetOrientation(CDibG::kTopDown); }

  // The window's pixels in a box as text: '#' for value, '.' for 0, '?'
  // for anything else.
  std::vector<std::string> Picture(const XRect& box, uint8_t value) {
    // The window is read once for the whole box. Rows are 640 pixels apart, so the box must lie
    // inside the window or the index would go wrong.
    const std::vector<uint8_t> pixels = platform::ReadWindowPixels(main);
    std::vector<std::string> rows;
    for (int y = box.top; y < box.bottom; ++y) {
      std::string row;
      for (int x = box.left; x < box.right; ++x) {
        uint8_t v = pixels[static_cast<size_t>(y) * 640 + x];
        // The value asked for is tested before 0, so asking for 0 gives '#' and not '.'.
        row += v == value ? '#' : v == 0 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  int Count(uint8_t value) {
    int n = 0;
    for (uint8_t v : platform::ReadWindowPixels(main)) n += v == value;
    return n;
  }

  // Declared before the window, so the session exists before the window is made and is destroyed
  // after it.
  platform::HeadlessSession session;
  TestWindow main;
};

using Rows = std::vector<std::string>;

// A pane for the drawer: its host and its place in the window.
class FakePane : public XPortPane {
 public:
  FakePane(XPortWindow* host, XPoint origin) : m_host(host), m_origin(origin) {}
  XPortWindow* GetPaneHost() override { return m_host; }
  XPoint GetWindowOrigin() override { return m_origin; }

 private:
  XPortWindow* m_host;
  XPoint m_origin;
};

// Counts the contexts it hands out and takes back.
class CountingWindow : public XPlatformPortWindow {
 public:
  using XPlatformPortWindow::XPlatformPortWindow;
  platform::DeviceContext* GetDC() override {
    ++gets;
    return XPlatformPortWindow::GetDC();
  }
  void ReleaseDC(platform::DeviceContext* dc) override {
    ++releases;
    XPlatformPortWindow::ReleaseDC(dc);
  }
  int gets = 0;
  int releases = 0;
};

TEST_F(PortDrawerTest, LinesLeaveOutTheirEndPoint) {
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    d.DrawLine(XPoint(0, 0), XPoint(3, 0), XColor::kRed);
    // Of this slanted line (0, 2), (1, 2) and (2, 3) are drawn, and its end (3, 3) is not.
    d.DrawLine(XPoint(0, 2), XPoint(3, 3), XColor::kRed);
    d.DrawLine(XPoint(5, 0), XPoint(5, 3), XColor::kRed);
    // Start and end are the same point, and since the end is never drawn this leaves no pixel at
    // all.
    d.DrawLine(XPoint(7, 1), XPoint(7, 1), XColor::kRed);
  }
  EXPECT_EQ(Picture(XRect(0, 0, 8, 4), kRed), (Rows{
                                                  "###..#..",
                                                  ".....#..",
                                                  "##...#..",
                                                  "..#.....",
                                              }));
}

TEST_F(PortDrawerTest, RectanglesFillAndFrameInside) {
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    d.FillRect(XRect(0, 0, 3, 2), XColor::kBlue);
    d.FrameRect(XRect(4, 0, 9, 5), XColor::kRed);
    // Pen width 2 gives two columns at each side, x = 10, 11 and 15, 16. Pen height 1 gives one
    // row each at top and bottom, y = 0 and 6.
    d.FrameRect(XRect(10, 0, 17, 7), XColor::kRed, XPoint(2, 1));
  }
  EXPECT_EQ(Picture(XRect(0, 0, 3, 3), kBlue), (Rows{"###", "###", "..."}));
  EXPECT_EQ(Picture(XRect(4, 0, 17, 7), kRed), (Rows{
                                                   "#####.#######",
                                                   "#...#.##...##",
                                                   "#...#.##...##",
                                                   "#...#.##...##",
                                                   "#####.##...##",
                                                   "......##...##",
                                                   "......#######",
                                               }));
}

TEST_F(PortDrawerTest, OvalsAndRoundRectanglesIncludeTheirRightAndBottomEdges) {
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    d.FillOval(XRect(0, 0, 9, 9), XColor::kRed);
  }
  // The ellipse inscribed in the 10 x 10 box from (0, 0).
  EXPECT_EQ(Picture(XRect(0, 0, 11, 11), kRed), (Rows{
                                                    "...####....",
                                                    ".########..",
                                                    ".########..",
                                                    "##########.",
                                                    "##########.",
                                                    "##########.",
                                                    "##########.",
                                                    ".########..",
                                                    ".########..",
                                                    "...####....",
                                                    "...........",
                                                }));
  // Frames lie inside the filled shape, pen wide.
  std::vector<std::string> fill, frame;
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    // Paints over the oval so that the two round rectangles start on a plain ground.
    d.FillRect(XRect(0, 0, 40, 20), XColor::kBlack);
    d.FillRoundRect(XRect(1, 1, 16, 12), 8, 6, XColor::kBlue);
    d.FrameRoundRect(XRect(20, 1, 35, 12), 8, 6, XColor::kBlue, XPoint(2, 2));
  }
  // Both boxes start at their own shape's corner, so equal indices in fill and frame mean the same
  // place in the shape.
  fill = Picture(XRect(1, 1, 18, 14), kBlue);
  frame = Picture(XRect(20, 1, 37, 14), kBlue);
  for (size_t y = 0; y < fill.size(); ++y)
    for (size_t x = 0; x < fill[y].size(); ++x)
      if (frame[y][x] == '#') {
        EXPECT_EQ(fill[y][x], '#') << x << "," << y;
      }
  // The rectangle runs from 1 to 16 with its right edge included: 16 pixels, then one outside. In
  // the frame the same row has 2 pen pixels, 12 empty and 2 pen pixels.
  EXPECT_EQ(fill[5], "################.");
  EXPECT_EQ(frame[5], "##............##.");
  // The corners are 8 wide, which takes 4 pixels at each end and leaves 16 - 8 = 8 straight ones
  // in the top row. Row 11 is the last of 12, again with the bottom edge included.
  EXPECT_EQ(frame[0].substr(4, 8), "########");
  EXPECT_EQ(frame[11].substr(4, 8), "########");
}

TEST_F(PortDrawerTest, OriginAndClipRegion) {
  XPlatformPortWindow window(main);
  XPortDrawer d(window);
  EXPECT_EQ(d.GetSize(), XSize(640, 480));
  CRegion out;
  // Given a handle first, so that the check below shows GetClipRegion taking it away when there is
  // no clip.
  out.SetToRect(XRect(0, 0, 1, 1));
  d.GetClipRegion(out);
  EXPECT_FALSE(out.HasHandle());
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 640, 480));

  d.SetOrigin(XPoint(100, 50));
  d.OffsetOrigin(XPoint(10, 5));
  EXPECT_EQ(d.GetOrigin(), XPoint(110, 55));
  // The client area seen from the moved origin: 0 - 110 to 640 - 110 across and 0 - 55 to 480 - 55
  // down.
  EXPECT_EQ(d.GetClipBox(), XRect(-110, -55, 530, 425));
  // Intersecting works in logical coordinates and makes a clip region in
  // client coordinates.
  d.IntersectClipRect(XRect(0, 0, 20, 10));
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 20, 10));
  // This copy is taken before the exclusion below, and RestoreClip brings the clip back to it
  // later.
  d.GetClipRegion(out);
  ASSERT_TRUE(out.HasHandle());
  EXPECT_EQ(out.GetBox(), XRect(110, 55, 130, 65));
  EXPECT_TRUE(d.PtVisible(XPoint(0, 0)));
  // x = 20 is the right edge, which is not part of the rectangle; x = 19 still is.
  EXPECT_FALSE(d.PtVisible(XPoint(20, 0)));
  EXPECT_TRUE(d.RectVisible(XRect(19, 9, 30, 30)));
  EXPECT_FALSE(d.RectVisible(XRect(20, 0, 30, 30)));
  d.ExcludeClipRect(XRect(0, 0, 10, 5));
  EXPECT_FALSE(d.PtVisible(XPoint(5, 2)));
  // The region has lost its upper left corner, but the box around what is left is unchanged.
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 20, 10));

  // Drawing follows the region's exact shape.
  d.FillRect(XRect(-5, -5, 100, 100), XColor::kRed);
  EXPECT_EQ(Count(kRed), 20 * 10 - 10 * 5);
  // Client (112, 56) is logical (2, 1), inside the excluded corner. Client (112, 60) is logical
  // (2, 5), the first row below it.
  EXPECT_EQ(platform::ReadWindowPixels(main)[56 * 640 + 112], 0);
  EXPECT_EQ(platform::ReadWindowPixels(main)[60 * 640 + 112], kRed);

  // Set and restore in client coordinates; no handle removes the clip.
  d.SetClipRect(XRect(0, 0, 5, 5));
  // The rectangle was set in client coordinates, so the logical box is that rectangle less the
  // origin (110, 55).
  EXPECT_EQ(d.GetClipBox(), XRect(-110, -55, -105, -50));
  d.RestoreClip(out);
  EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 20, 10));
  d.SetClipRegion(CRegion());
  EXPECT_EQ(d.GetClipBox(), XRect(-110, -55, 530, 425));
  d.SetClipRect(XRect(0, 0, 5, 5));
  d.ResetClip();
  d.GetClipRegion(out);
  EXPECT_FALSE(out.HasHandle());
}

TEST_F(PortDrawerTest, TheContextsVisibleAreaCutsToo) {
  TestWindow child(TestWindow::Child(main, {10, 0, 20, 10}));
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    // The child makes a hole in the visible area, and the box around that area still spans the
    // whole window.
    EXPECT_EQ(d.GetClipBox(), XRect(0, 0, 640, 480));
    EXPECT_FALSE(d.PtVisible(XPoint(15, 5)));
    d.FillRect(XRect(0, 0, 30, 4), XColor::kRed);
  }
  // The picture starts at x = 8: two red pixels, the ten columns of the child, then red again from
  // x = 20.
  EXPECT_EQ(Picture(XRect(8, 0, 22, 1), kRed)[0], "##..........##");
}

TEST_F(PortDrawerTest, PanesSetTheOriginAndWindowsTakeTheirContextsBack) {
  CountingWindow window(main);
  {
    FakePane pane(&window, XPoint(30, 20));
    XPortDrawer d(pane);
    EXPECT_EQ(d.GetOrigin(), XPoint(30, 20));
    EXPECT_NE(d.GetDC(), nullptr);
    d.FillRect(XRect(0, 0, 2, 1), XColor::kBlue);
  }
  // Checked after the block, because the drawer's destructor is what gives the context back.
  EXPECT_EQ(window.gets, 1);
  EXPECT_EQ(window.releases, 1);
  EXPECT_EQ(Picture(XRect(29, 20, 33, 21), kBlue)[0], ".##.");

  // A context handed in is not given back.
  platform::ScopedDC dc(main);
  // The pane has a host here, but the drawer uses the context it is handed, so the window's counts
  // don't move.
  FakePane pane(&window, XPoint(3, 4));
  {
    XPortDrawer d(dc.get(), &pane);
    EXPECT_EQ(d.GetOrigin(), XPoint(3, 4));
  }
  EXPECT_EQ(window.releases, 1);

  // A pane outside any window gives a drawer without a context.
  FakePane lost(nullptr, XPoint(1, 1));
  XPortDrawer none(lost);
  EXPECT_EQ(none.GetDC(), nullptr);
  // None of these calls may reach the missing context; it is enough that they return.
  none.FillRect(XRect(0, 0, 10, 10), XColor::kRed);
  none.DrawLine(XPoint(0, 0), XPoint(9, 9), XColor::kRed);
  none.DrawText("x", XRect(0, 0, 10, 10), XTextStyle());
  EXPECT_EQ(none.GetClipBox(), XRect::kEmpty);
  EXPECT_FALSE(none.RectVisible(XRect(0, 0, 5, 5)));
  EXPECT_EQ(none.GetSize(), XSize());
  CRegion out;
  EXPECT_THROW(none.GetClipRegion(out), XRangeException);
}

TEST_F(PortDrawerTest, PixelMapsAreCopiedOpaqueWhateverTheFlags) {
  // The program's static palette: its colours tell the display the pixels.
  CPalId palette;
  palette.CreateFromSystem();
  XPixelMap::SetStaticPalette(&palette);
  // Declared after the palette and so destroyed before it: the static pointer is cleared while the
  // palette still exists, even if the test ends early.
  struct Reset {
    ~Reset() { XPixelMap::SetStaticPalette(nullptr); }
  } reset;
  XPixelMap map(XSize(3, 1));
  {
    XLockGuard lock(map);
    uint8_t* row = map.GetPixelAddress(0, 0);
    row[0] = 0;
    row[1] = kBlue;
    row[2] = kRed;
  }
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    d.FillRect(XRect(0, 0, 10, 3), XColor::kWhite);
    // Had the flags been obeyed, mirroring would put red at x = 1 and blue would stay in the
    // middle, and transparency would leave white where the 0 goes.
    d.DrawPixelMap(map, map.GetBounds(), XRect(1, 0, 4, 1), nullptr, CDibG::kTransparent | CDibG::kMirrored);
    // Cut to the clip region and to the clip rectangle.
    d.SetOrigin(XPoint(0, 1));
    // The origin is (0, 1), so the clip is client row 1 from x = 0 to 9. The map drawn at (5, 0)
    // falls in that row, the one at (5, 1) a row below it.
    d.IntersectClipRect(XRect(0, 0, 10, 1));
    d.DrawPixelMap(XPoint(5, 0), map, nullptr, 0);
    d.DrawPixelMap(XPoint(5, 1), map, nullptr, 0);
    // Logical like the map's position. If the origin were not added it would lie in client row 0,
    // miss the clip region, and the last check would find white.
    const XRect update(0, 0, 7, 1);
    d.DrawPixelMap(XPoint(0, 0), map, &update, 0);
  }
  const std::vector<uint8_t> pixels = platform::ReadWindowPixels(main);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[2], kBlue);
  EXPECT_EQ(pixels[3], kRed);
  EXPECT_EQ(pixels[640 + 5], 0);
  // The map drawn at x = 5 covers 5 to 7 in row 1, with 0, blue and red from left to right.
  EXPECT_EQ(pixels[640 + 7], kRed);
  EXPECT_EQ(pixels[2 * 640 + 6], 255);  // outside the clip region
  EXPECT_EQ(pixels[640 + 1], kBlue);
}

TEST_F(PortDrawerTest, TextIsDrawnTransparentInTheNearestColour) {
  {
    XPlatformPortWindow window(main);
    XPortDrawer d(window);
    d.FillRect(XRect(0, 0, 100, 40), XColor::kWhite);
    d.SetOrigin(XPoint(10, 10));
    // (250, 10, 10) is in no entry exactly; the nearest static colour is red, so the ink is
    // counted as kRed.
    d.DrawText("Hello", XRect(0, 0, 80, 20), XTextStyle(DT_LEFT, XColor(250, 10, 10), XFont()));
  }
  EXPECT_GT(Count(kRed), 20);
  // Only the background and the ink: the rest is left as it was.
  EXPECT_EQ(Count(kRed) + Count(255), 100 * 40);
  EXPECT_EQ(Count(0), 640 * 480 - 100 * 40);
  const std::vector<std::string> rows = Picture(XRect(0, 0, 100, 40), kRed);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (rows[y][x] == '#') {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 10);
        // The text rectangle is 20 high and starts at client row 10, so the ink has to end above
        // row 30.
        EXPECT_LT(y, 30);
      }
}

TEST_F(PortDrawerTest, ColoursComeFromTheSelectedPalette) {
  // All entries start out black, and entry 40 is the one that differs.
  std::vector<platform::PaletteEntry> entries(256);
  entries[40] = {10, 200, 30, 0};
  platform::LogicalPalette palette(entries);
  platform::ScopedDC dc(main);
  XPortDrawer d(dc.get());
  // No palette is selected yet, so the index comes from the system palette.
  EXPECT_EQ(d.ColorIndex(XColor::kRed), kRed);
  EXPECT_EQ(d.ColorIndex(XColor::kWhite), 255);
  dc->SelectPalette(&palette, false);
  // The squared distance to entry 40 is 4 + 100 + 100 = 204, far less than to black. The same
  // drawer now answers from the new palette.
  EXPECT_EQ(d.ColorIndex(XColor(12, 190, 40)), 40);
  // Takes the palette out of the context while it still exists.
  dc->SelectPalette(nullptr, false);
}

}  // namespace

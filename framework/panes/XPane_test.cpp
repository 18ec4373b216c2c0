/*
 * Draws small pane trees and compares the resulting pixels, mostly as rows of letters. The fixture
 * paints a root of 12 by 6 onto a pixel map of the same size, where each FillPane leaves its own
 * palette index, so a letter tells which pane painted last. The map is not cleared between two
 * calls of Draw in one test, so earlier pixels stay until something covers them. The last test
 * takes the other path, DrawNow, and reads the pixels of a headless window.
 */
#include "framework/panes/XPane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XSlider.h"
#include "platform/Capture.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

using namespace panes_testing;
using ::testing::ElementsAre;

namespace {

// A map of one palette index.
XPixelMap* Solid(XSize size, uint8_t index) {
  // The pixels may be addressed only under the lock, which is released on return.
  auto* map = new XPixelMap(size);
  XLockGuard lock(*map);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) *map->GetPixelAddress(x, y) = index;
  return map;
}

// Paints a picture of one index, larger than itself, from its top-left.
class FillPane : public XPane {
 public:
  // At 40 by 40 the picture is larger than any pane here, so the edges seen in the results come
  // from clipping.
  FillPane(XPane* parent, const XRect& frame, uint8_t index)
      : XPane(XMakeCode("Fill"), parent, frame), m_picture(Solid(XSize(40, 40), index)) {}
  void DrawContent(XDrawer& d, const XRect* update) override {
    d.DrawPixelMap(XPoint(), *m_picture, update, 0);
  }

 private:
  std::unique_ptr<XPixelMap> m_picture;
};

// Rows of the map, '.' for index 0 and 'a', 'b', ... for 1, 2, ...
std::vector<std::string> Rows(XPixelMap& map) {
  XLockGuard lock(map);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < map.GetSize().height; ++y) {
    std::string row;
    for (int32_t x = 0; x < map.GetSize().width; ++x) {
      const uint8_t v = *map.GetPixelAddress(x, y);
      row += v ? char('a' + v - 1) : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

class PaneDrawingTest : public ::testing::Test {
 protected:
  std::vector<std::string> Draw(const XRect* update = nullptr) {
    XPixelMapDrawer d(target);
    root.Draw(d, update);
    // Painting moves the origin for each child, so this checks that it was put back in the end.
    EXPECT_EQ(d.GetOrigin(), XPoint(0, 0));
    return Rows(target);
  }

  // The host is declared before the root and so outlives it; the root invalidates its children
  // while it is being destroyed.
  FakeHost host;
  HostedRoot root{&host, XRect(0, 0, 12, 6)};
  XPixelMap target{XSize(12, 6)};
};

TEST_F(PaneDrawingTest, ChildrenDrawFirstToLastEachClippedToItsOwnFrame) {
  auto* a = new FillPane(&root, XRect(1, 1, 7, 5), 1);
  // It lands on columns 5 to 8 of rows 1 and 2. Columns 7 and 8 lie outside its parent and still
  // show, while in row 2 the later pane covers it from column 6.
  new FillPane(a, XRect(4, 0, 8, 2), 3);  // reaches past a's right edge
  new FillPane(&root, XRect(6, 2, 11, 4), 2);
  EXPECT_THAT(Draw(), ElementsAre("............",  //
                                  ".aaaacccc...",  //
                                  ".aaaacbbbbb.",  //
                                  ".aaaaabbbbb.",  //
                                  ".aaaaaa.....",  //
                                  "............"));
}

TEST_F(PaneDrawingTest, TheUpdateRectangleLimitsEveryPane) {
  auto* a = new FillPane(&root, XRect(1, 1, 7, 5), 1);
  new FillPane(a, XRect(4, 0, 8, 2), 3);
  // In the first pane's coordinates this is (-1, -1, 5, 2), and in the inner pane's (-5, -1, 1,
  // 2), which leaves one column of the inner pane, at column 5.
  const XRect update(0, 0, 6, 3);
  EXPECT_THAT(Draw(&update), ElementsAre("............",  //
                                         ".aaaac......",  //
                                         ".aaaac......",  //
                                         "............",  //
                                         "............",  //
                                         "............"));
}

TEST_F(PaneDrawingTest, HiddenPanesAndTheirChildrenAreNotDrawn) {
  auto* a = new FillPane(&root, XRect(0, 0, 6, 6), 1);
  new FillPane(a, XRect(0, 0, 2, 2), 3);
  auto* b = new FillPane(&root, XRect(6, 0, 12, 6), 2);
  // Only the parent is hidden; its child keeps its own flag and returns with it below.
  a->Hide(false);
  EXPECT_EQ(Draw()[0], "......bbbbbb");
  b->Hide(false);
  a->Show(true, false);
  EXPECT_EQ(Draw()[1], "ccaaaabbbbbb");  // b's pixels are still on the target
}

TEST_F(PaneDrawingTest, ASliderDrawsItsTrackThenItsThumbTransparentlyAndNoThumbWhenDisabled) {
  XPixelMap* thumb = Solid(XSize(3, 2), 3);
  {
    XLockGuard lock(*thumb);
    *thumb->GetPixelAddress(1, 0) = 0;  // a hole that shows the track
  }
  auto* slider =
      new XSlider(XMakeCode("Sldr"), &root, XPoint(1, 1), Solid(XSize(10, 4), 1), thumb, XPoint(1, 1));
  slider->SetRange(0, 6, false);
  slider->SetValue(6, false);
  // With the value at its maximum the thumb covers columns 7 to 9 of rows 2 and 3, and its hole at
  // (1, 0) shows the track in column 8 of row 2.
  EXPECT_THAT(Draw(), ElementsAre("............",  //
                                  ".aaaaaaaaaa.",  //
                                  ".aaaaaacaca.",  //
                                  ".aaaaaaccca.",  //
                                  ".aaaaaaaaaa.",  //
                                  "............"));
  slider->SetEnabled(false, false);
  // The target still held the thumb, so an unbroken row means the track was painted over it and no
  // thumb followed.
  EXPECT_EQ(Draw()[3], ".aaaaaaaaaa.");
}

TEST(PaneDrawNowTest, APaneDrawsAtOnceOnItsWindowAtItsPlaceThere) {
  platform::HeadlessSession session;
  platform::TestWindow window(platform::TestWindow::Main());
  // Rows top to bottom, and the system's colours, so the window shows the
  // map's own indices.
  struct Reset {
    // The orientation and the palette are static and outlast this test, so both are reset even
    // when it ends early.
    int orientation = CDibG::GetOrientation();
    ~Reset() {
      XPixelMap::SetStaticPalette(nullptr);
      CDibG::SetOrientation(orientation);
    }
  } reset;
  CDibG::SetOrientation(CDibG::kTopDown);
  CPalId palette;
  palette.CreateFromSystem();
  XPixelMap::SetStaticPalette(&palette);
  constexpr uint8_t kRed = 249;
  FakeHost host(window);
  HostedRoot root(&host, XRect(0, 0, 640, 480));
  auto* frame = new XPane(XMakeCode("Frme"), &root, XRect(100, 50, 200, 150));
  auto* pane = new FillPane(frame, XRect(10, 20, 14, 23), kRed);
  // The frame's (100, 50) and the pane's (10, 20) put its 4 by 3 pixels at columns 110 to 113 and
  // rows 70 to 72; the checks take both corners and the pixels just past them.
  pane->DrawNow(nullptr);
  const std::vector<uint8_t> pixels = platform::ReadWindowPixels(window);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 640 + x]; };
  EXPECT_EQ(at(110, 70), kRed);
  EXPECT_EQ(at(113, 72), kRed);
  EXPECT_EQ(at(114, 72), 0);
  EXPECT_EQ(at(113, 73), 0);
  EXPECT_EQ(at(109, 70), 0);
  // Without a window nothing is drawn and nothing fails.
  XPane lone(XMakeCode("Lone"), nullptr, XRect(0, 0, 10, 10));
  lone.DrawNow(nullptr);
}

}  // namespace

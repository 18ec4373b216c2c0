/*
 * Draws with XRasteriser into small in-memory pictures and compares the result with expected text
 * rows, pixel lists or a second picture drawn another way. A Canvas owns the bytes, and Raster
 * hands out a rasteriser that writes straight into them through a raw address, so the canvas has
 * to outlive the rasteriser and results are read back from the canvas. Shapes are mostly placed
 * one pixel in from the border, which makes a pixel painted outside the rectangle show up as a
 * mismatch. Beyond the golden pictures, the cases check relations that must hold for many sizes:
 * fills against frames, exclusive-or against copy, clipped against unclipped drawing. The extreme
 * cases use coordinates at the 32-bit limits, where edges and sizes need 64-bit arithmetic.
 */
#include "framework/graphics/XRasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A small picture with a one-pixel margin drawn as text: '.' for 0, '#'
// for 1, a digit for other values.
class Canvas {
 public:
  // The rows are packed without padding, so the row step in Target is exactly the width, positive
  // or negative. The vector keeps its size from here on, which keeps the address given to a
  // rasteriser valid.
  Canvas(int width, int height, bool bottomUp = false)
      : m_width(width),
        m_height(height),
        m_pixels(static_cast<size_t>(width * height), 0),
        m_bottomUp(bottomUp) {}

  XRasterTarget Target() {
    if (!m_bottomUp) return {m_pixels.data(), m_width, XSize(m_width, m_height)};
    // Row 0 is the last row in memory.
    return {m_pixels.data() + static_cast<ptrdiff_t>(m_height - 1) * m_width, -m_width,
            XSize(m_width, m_height)};
  }
  // The default clip is larger than the pictures here; the rasteriser's constructor cuts it to the
  // target size, so leaving it out means the whole picture. The rasteriser points into this canvas
  // rather than holding a copy, so several of them can draw on the same pixels in turn.
  XRasteriser Raster(const XRect& clip = XRect(-1000, -1000, 1000, 1000)) {
    return XRasteriser(Target(), clip);
  }

  uint8_t At(int x, int y) const {
    // Must mirror the layout chosen in Target: in a bottom-up canvas of height 4, y = 0 is read
    // from memory row 3. There is no bounds check, so callers stay within the width and height.
    int row = m_bottomUp ? m_height - 1 - y : y;
    return m_pixels[static_cast<size_t>(row * m_width + x)];
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) {
        uint8_t v = At(x, y);
        // Only the last decimal digit is shown, so 2 and 12 look alike, and 11 prints as '1' while
        // 1 prints as '#'. Compare Pixels instead where exact values matter.
        row += v == 0 ? '.' : v == 1 ? '#' : static_cast<char>('0' + v % 10);
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Lists the nonzero pixels row by row, left to right, whatever order they were drawn in;
  // expected lists have to be written in that order.
  std::vector<XPoint> SetPixels() const {
    std::vector<XPoint> out;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (At(x, y)) out.emplace_back(x, y);
    return out;
  }
  bool IsBlank() const { return SetPixels().empty(); }
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  // Writes the bytes directly, so a background can be laid down without relying on the rasteriser
  // under test.
  void Fill(uint8_t v) { std::fill(m_pixels.begin(), m_pixels.end(), v); }

 private:
  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
  bool m_bottomUp;
};

using Rows = std::vector<std::string>;

TEST(XRasteriserLine, PixelsOfThePartsExamples) {
  Canvas c(10, 10);
  c.Raster().DrawLine(XPoint(0, 0), XPoint(3, 0), 1, 0);
  EXPECT_EQ(c.SetPixels(), (std::vector<XPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));

  Canvas d(10, 10);
  // With dx = 3 and dy = 1 the error starts at 2 - 3 = -1, so the first step stays on row 0. It is
  // then 1, so the second step moves down and leaves -3, and the third stays on row 1.
  d.Raster().DrawLine(XPoint(0, 0), XPoint(3, 1), 1, 0);
  EXPECT_EQ(d.SetPixels(), (std::vector<XPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

  Canvas e(10, 10);
  // Horizontal lines skip the Bresenham walk: clipping moves the ends to x = 0 and x = 9, and a
  // single run of 10 pixels is painted.
  e.Raster().DrawLine(XPoint(-5, 2), XPoint(20, 2), 1, 0);
  std::vector<XPoint> row;
  for (int x = 0; x < 10; ++x) row.emplace_back(x, 2);
  EXPECT_EQ(e.SetPixels(), row);
}

TEST(XRasteriserLine, SlopesAndDirections) {
  // y-major, equal slopes, and every direction draws the same pixels as
  // its reverse for these symmetric cases.
  Canvas c(8, 8);
  // Here dy = 6 exceeds dx = 2, so y advances on every step and x only when the error is not
  // negative. The error runs -2, 2, -6, -2, 2, -6, which moves x before rows 2 and 5.
  c.Raster().DrawLine(XPoint(1, 0), XPoint(3, 6), 1, 0);
  EXPECT_EQ(c.Rows(), (Rows{
                          ".#......",
                          ".#......",
                          "..#.....",
                          "..#.....",
                          "..#.....",
                          "...#....",
                          "...#....",
                          "........",
                      }));
  Canvas diag(5, 5);
  // Equal differences fall to the y-major loop, because the x-major one needs dy strictly smaller
  // than dx. The error starts at 8 - 4 = 4 and each step adds 8 - 8 = 0, so x moves every time.
  diag.Raster().DrawLine(XPoint(4, 4), XPoint(0, 0), 1, 0);
  EXPECT_EQ(diag.Rows(), (Rows{"#....", ".#...", "..#..", "...#.", "....#"}));
  Canvas up(5, 5);
  up.Raster().DrawLine(XPoint(2, 4), XPoint(2, 1), 1, 0);
  EXPECT_EQ(up.Rows(), (Rows{".....", "..#..", "..#..", "..#..", "..#.."}));
  Canvas dot(3, 3);
  // Both ends on one row take the horizontal path, which counts both end points: 1 - 1 + 1 = 1
  // pixel.
  dot.Raster().DrawLine(XPoint(1, 1), XPoint(1, 1), 1, 0);
  EXPECT_EQ(dot.Rows(), (Rows{"...", ".#.", "..."}));
}

TEST(XRasteriserLine, ClippingKeepsTheLineInsideTheBox) {
  // A steep line through a clip box: Cohen-Sutherland moves both ends
  // onto the box edges.
  Canvas c(10, 10);
  // The first end lies above and left: on row 2 its x is -10 + 40 * 12 / 40 = 2. The second is
  // then cut to row 7, the last one inside the excluded bottom edge, giving (7, 7).
  c.Raster(XRect(2, 2, 8, 8)).DrawLine(XPoint(-10, -10), XPoint(30, 30), 1, 0);
  EXPECT_EQ(c.SetPixels(), (std::vector<XPoint>{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}));
  // Lines wholly outside, or at coordinates far beyond the map, draw
  // nothing or only their visible part, without overflowing.
  Canvas d(10, 10);
  XRasteriser r = d.Raster();
  // Both ends lie above the box, so their outcodes share a bit and the line is dropped without
  // computing a crossing.
  r.DrawLine(XPoint(-5, -1), XPoint(20, -1), 1, 0);
  r.DrawLine(XPoint(INT32_MIN, 5), XPoint(INT32_MAX, 5), 1, 0);
  // Clipping multiplies a difference of 2^32 - 1 by a distance of 2^31, which just fits in 64
  // signed bits. The diagonal also crosses row 5, but it replaces a 1 by a 2 there, so the count
  // of nonzero pixels stays at 10.
  r.DrawLine(XPoint(INT32_MIN, INT32_MIN), XPoint(INT32_MAX, INT32_MAX), 2, 0);
  int rowFive = 0;
  for (const XPoint& p : d.SetPixels()) rowFive += p.y == 5;
  EXPECT_EQ(rowFive, 10);
  EXPECT_EQ(d.At(0, 0), 2);
  EXPECT_EQ(d.At(9, 9), 2);
}

TEST(XRasteriserModes, ExclusiveOrTwiceRestoresAndOtherModesDrawNothing) {
  Canvas c(12, 12);
  c.Fill(0x5A);
  const std::vector<uint8_t> before = c.Pixels();
  // Exclusive-or does not depend on order, so overlapping shapes cancel as long as both passes
  // touch each pixel equally often: 0x5A ^ 0x0F is 0x55, and 0x55 ^ 0x0F is 0x5A again. That would
  // hold even if a fill hit a pixel twice; ExclusiveOrFillsInvertEachPixelOnce covers the stricter
  // rule.
  for (int pass = 0; pass < 2; ++pass) {
    XRasteriser r = c.Raster();
    r.DrawLine(XPoint(0, 1), XPoint(11, 7), 0x0F, 1);
    r.FillRect(XRect(2, 2, 9, 5), 0x33, 1);
    r.FillOval(XRect(1, 1, 10, 11), 0x81, 1);
  }
  EXPECT_EQ(c.Pixels(), before);

  Canvas d(12, 12);
  XRasteriser r = d.Raster();
  r.FillRect(XRect(0, 0, 12, 12), 1, 2);
  r.DrawLine(XPoint(0, 0), XPoint(11, 11), 1, 2);
  r.FrameRect(XRect(1, 1, 9, 9), 1, XPoint(1, 1), -1);
  r.FillOval(XRect(1, 1, 9, 9), 1, 3);
  r.FrameRoundRect(XRect(1, 1, 9, 9), 3, 3, 1, XPoint(1, 1), 7);
  EXPECT_TRUE(d.IsBlank());
}

TEST(XRasteriserFrameRect, PensGrowOutwardWithOpenCorners) {
  Canvas thin(8, 7);
  thin.Raster().FrameRect(XRect(2, 2, 6, 5), 1, XPoint(1, 1), 0);
  EXPECT_EQ(thin.Rows(), (Rows{
                             "........",
                             "........",
                             "..####..",
                             "..#..#..",
                             "..####..",
                             "........",
                             "........",
                         }));
  Canvas thick(8, 7);
  // Rows 2 and 1 and rows 4 and 5 get lines over columns 2 to 5, while columns 2 and 1 and columns
  // 5 and 6 get lines over rows 2 to 4. No line is lengthened as the pen grows, which leaves
  // corner pixels such as (1, 1) clear.
  thick.Raster().FrameRect(XRect(2, 2, 6, 5), 1, XPoint(2, 2), 0);
  EXPECT_EQ(thick.Rows(), (Rows{
                              "........",
                              "..####..",
                              ".######.",
                              ".##..##.",
                              ".######.",
                              "..####..",
                              "........",
                          }));
  // In exclusive-or the corners, where two lines cross, are inverted twice.
  Canvas xored(8, 7);
  xored.Raster().FrameRect(XRect(2, 2, 6, 5), 1, XPoint(1, 1), 1);
  EXPECT_EQ(xored.Rows(), (Rows{
                              "........",
                              "........",
                              "...##...",
                              "..#..#..",
                              "...##...",
                              "........",
                              "........",
                          }));
}

TEST(XRasteriserFrameRect, EmptyRectanglesAndHugePens) {
  Canvas c(8, 8);
  XRasteriser r = c.Raster();
  // Zero width, the empty constant and crossed edges are all refused before the pen is looked at.
  r.FrameRect(XRect(3, 3, 3, 6), 1, XPoint(1, 1), 0);
  r.FrameRect(XRect::kEmpty, 1, XPoint(1, 1), 0);
  r.FrameRect(XRect(5, 5, 2, 2), 1, XPoint(1, 1), 0);
  EXPECT_TRUE(c.IsBlank());
  // A pen far larger than the picture reaches its edges and ends quickly;
  // the corners stay open.
  r.FrameRect(XRect(3, 3, 5, 5), 1, XPoint(INT32_MAX, INT32_MAX), 0);
  // GrowthLimit cuts the pen to max(8 - 5 + 1, 3 - 0 + 1) = 4 steps, so the horizontal lines reach
  // rows 0 and 7 but still span only columns 3 and 4. Without that limit the loops would run about
  // two thousand million times.
  EXPECT_EQ(c.Rows()[0], "...##...");
  EXPECT_EQ(c.Rows()[3], "########");
  EXPECT_EQ(c.Rows()[7], "...##...");
  // A frame far outside the clip box draws nothing however wide its pen.
  Canvas d(8, 8);
  // The limit works out at 100001 steps, so all 1000 pen steps are tried. The nearest line lies at
  // 100000 - 999 = 99001, and clipping rejects each one.
  d.Raster().FrameRect(XRect(100000, 100000, 100010, 100010), 1, XPoint(1000, 1000), 0);
  EXPECT_TRUE(d.IsBlank());
}

TEST(XRasteriserFill, BlocksAreCutToTheClipBoxAndTheMap) {
  Canvas c(6, 5);
  XRasteriser r = c.Raster(XRect(1, 1, 5, 4));
  r.FillRect(XRect(-3, -3, 100, 100), 1, 0);
  r.FillBlock(XPoint(2, 2), XSize(0, 5), 2, 0);
  r.FillBlock(XPoint(2, 2), XSize(5, -1), 2, 0);
  EXPECT_EQ(c.Rows(), (Rows{"......", ".####.", ".####.", ".####.", "......"}));
  // Blocks near the coordinate limits do not wrap around.
  Canvas d(4, 4);
  // The right edge is 2147483646 + 2147483647 = 4294967293, which would wrap to -3 in 32 bits. In
  // 64 bits it is cut to 4, left of the start, so nothing is painted.
  d.Raster().FillBlock(XPoint(INT32_MAX - 1, 0), XSize(INT32_MAX, 4), 1, 0);
  // The excluded right edge is INT32_MIN + INT32_MAX = -1, so this block ends just before column
  // 0.
  d.Raster().FillBlock(XPoint(INT32_MIN, 1), XSize(INT32_MAX, 1), 1, 0);
  EXPECT_TRUE(d.IsBlank());
}

TEST(XRasteriserFill, BottomUpRowsAreReachedThroughTheRowStep) {
  // The same expected rows would come from a top-down canvas: the rasteriser only adds y times the
  // row step, and At undoes the reversal.
  Canvas c(5, 4, true);
  XRasteriser r = c.Raster();
  r.FillRect(XRect(1, 0, 3, 1), 1, 0);
  r.DrawLine(XPoint(0, 1), XPoint(4, 3), 2, 0);
  EXPECT_EQ(c.Rows(), (Rows{".##..", "2....", ".22..", "...22"}));
}

TEST(XRasteriserOval, GoldenShapes) {
  struct Case {
    XSize size;
    Rows fill;
    Rows frame;
  };
  // In each pair the first and last pixels of a frame row are those of the fill row, so outline
  // and fill agree on the silhouette. Sizes 1 and 2 have no interior, which makes the two pictures
  // identical.
  const std::vector<Case> cases = {
      {{1, 1}, {"...", ".#.", "..."}, {"...", ".#.", "..."}},
      {{2, 2}, {"....", ".##.", ".##.", "...."}, {"....", ".##.", ".##.", "...."}},
      {{3, 3}, {".....", ".###.", ".###.", ".###.", "....."}, {".....", ".###.", ".#.#.", ".###.", "....."}},
      {{5, 5},
       {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."},
       {".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", "......."}},
      {{7, 5},
       {".........", "..#####..", ".#######.", ".#######.", ".#######.", "..#####..", "........."},
       {".........", "..#####..", ".#.....#.", ".#.....#.", ".#.....#.", "..#####..", "........."}},
      {{8, 6},
       {"..........", "..######..", ".########.", ".########.", ".########.", ".########.", "..######..",
        ".........."},
       {"..........", "..######..", ".#......#.", ".#......#.", ".#......#.", ".#......#.", "..######..",
        ".........."}},
      {{9, 7},
       {"...........", "...#####...", "..#######..", ".#########.", ".#########.", ".#########.",
        "..#######..", "...#####...", "..........."},
       {"...........", "...#####...", "..#.....#..", ".#.......#.", ".#.......#.", ".#.......#.",
        "..#.....#..", "...#####...", "..........."}},
      {{10, 10},
       {"............", "....####....", "..########..", "..########..", ".##########.", ".##########.",
        ".##########.", ".##########.", "..########..", "..########..", "....####....", "............"},
       {"............", "....####....", "..##....##..", "..#......#..", ".#........#.", ".#........#.",
        ".#........#.", ".#........#.", "..#......#..", "..##....##..", "....####....", "............"}},
  };
  for (const Case& k : cases) {
    XRect rect(XPoint(1, 1), k.size);
    Canvas fill(k.size.width + 2, k.size.height + 2);
    fill.Raster().FillOval(rect, 1, 0);
    EXPECT_EQ(fill.Rows(), k.fill) << k.size.width << "x" << k.size.height;
    Canvas frame(k.size.width + 2, k.size.height + 2);
    frame.Raster().FrameOval(rect, 1, XPoint(1, 1), 0);
    EXPECT_EQ(frame.Rows(), k.frame) << k.size.width << "x" << k.size.height;
  }
}

TEST(XRasteriserOval, ThickPensHangRightAndDown) {
  Canvas c(12, 12);
  // The outline covers rows and columns 1 to 9, and a 2 x 2 block at each of its points extends
  // the mark to 10. In row 1 the points at x = 4 to 6 therefore paint 4 to 7, and nothing grows
  // left or up as it does in FrameRect.
  c.Raster().FrameOval(XRect(1, 1, 10, 10), 1, XPoint(2, 2), 0);
  EXPECT_EQ(c.Rows(), (Rows{
                          "............",
                          "....####....",
                          "..########..",
                          "..###..###..",
                          ".###....###.",
                          ".##......##.",
                          ".##......##.",
                          ".###....###.",
                          "..###..###..",
                          "..########..",
                          "....####....",
                          "............",
                      }));
}

TEST(XRasteriserOval, EmptyRectanglesDrawNothing) {
  Canvas c(8, 8);
  XRasteriser r = c.Raster();
  r.FillOval(XRect(3, 3, 3, 7), 1, 0);
  r.FillOval(XRect(3, 3, 7, 3), 1, 0);
  r.FrameOval(XRect(4, 4, 2, 2), 1, XPoint(1, 1), 0);
  r.FillRoundRect(XRect(3, 3, 3, 7), 2, 2, 1, 0);
  r.FrameRoundRect(XRect(3, 3, 7, 3), 2, 2, 1, XPoint(1, 1), 0);
  // The rectangle is valid here; the pen width of 0 is what stops the drawing.
  r.FrameOval(XRect(1, 1, 6, 6), 1, XPoint(0, 1), 0);
  EXPECT_TRUE(c.IsBlank());
}

TEST(XRasteriserRoundRect, GoldenShapes) {
  Canvas frame(13, 11);
  // With corners 7 x 5 in an 11 x 9 rectangle the straight sides run over rows 3 to 8 and columns
  // 4 to 9; the corner arcs supply the remaining outline pixels.
  frame.Raster().FrameRoundRect(XRect(1, 1, 12, 10), 7, 5, 1, XPoint(1, 1), 0);
  EXPECT_EQ(frame.Rows(), (Rows{
                              ".............",
                              "..#########..",
                              ".#.........#.",
                              ".#.........#.",
                              ".#.........#.",
                              ".#.........#.",
                              ".#.........#.",
                              ".#.........#.",
                              ".#.........#.",
                              "..#########..",
                              ".............",
                          }));
  // The straight sides run one pixel past the lower arcs, as drawn.
  Canvas odd(12, 10);
  odd.Raster().FrameRoundRect(XRect(1, 1, 11, 9), 5, 3, 1, XPoint(1, 1), 0);
  EXPECT_EQ(odd.Rows().front(), "............");
  EXPECT_EQ(odd.Rows()[1], "..########..");
  // The vertical sides start at row 1 + 1 = 2 and end at min(1 + 1 + 8 - 3 + 1, 8) = 8, the bottom
  // row itself. Columns 1 and 10 are thus set there, though the top row leaves them clear.
  EXPECT_EQ(odd.Rows()[8], ".##########.");
}

TEST(XRasteriserRoundRect, TheFillIsItsCornerOvalPushedApart) {
  // The rule: the oval of the corner size, cut through its centre row and
  // column, its halves pushed apart by the rectangle's extra width and
  // height, and the rows between them full. Each row runs from the arcs'
  // left point to their right point, so the fill is symmetric.
  struct Case {
    XSize size;
    int16_t cornerWidth, cornerHeight;
  } cases[] = {{{11, 9}, 7, 5}, {{12, 10}, 6, 4}, {{9, 12}, 4, 7}, {{15, 6}, 9, 6},
               {{7, 7}, 3, 3},  {{20, 5}, 8, 2},  {{6, 14}, 1, 9}, {{10, 10}, 10, 10}};
  for (const Case& k : cases) {
    const XRect rect(XPoint(1, 1), k.size);
    // Corners in the table never exceed their rectangle, so the extra width and height are at
    // least 0. Where both are 0, as in the 10 x 10 case, the expected picture is the plain oval.
    const int32_t d = k.cornerWidth, e = k.cornerHeight, ry = (e - 1) >> 1;
    const int32_t extraW = k.size.width - d, extraH = k.size.height - e;
    Canvas oval(k.size.width + 2, k.size.height + 2);
    oval.Raster().FillOval(XRect(XPoint(1, 1), XSize(d, e)), 1, 0);
    Canvas want(k.size.width + 2, k.size.height + 2);
    XRasteriser w = want.Raster();
    // Copies one oval row to row "to" of the expected picture, stretched by the extra width. The
    // scan sets left at the first painted pixel and right at the last; -1 marks a row with none.
    auto ovalRow = [&](int32_t row, int32_t to) {
      int32_t left = -1, right = -1;
      for (int32_t x = 0; x < d + 2; ++x)
        if (oval.At(x, row)) (left < 0 ? left : right) = x, right = x;
      if (left >= 0) w.FillRect(XRect(left, to, right + extraW + 1, to + 1), 1, 0);
    };
    for (int32_t j = 0; j <= ry; ++j) ovalRow(1 + j, 1 + j);
    // For an odd corner height such as 5, ry is 2 and the centre row is used by both halves: it
    // lands on row 3 and, with 4 extra rows, on row 7. For height 4 the halves are rows 0 to 1 and
    // 2 to 3, with none shared.
    for (int32_t j = e - 1 - ry; j < e; ++j) ovalRow(1 + j, 1 + j + extraH);
    // For height 9 and corner height 5 the band fills rows 3 to 6. It overlaps the upper copy of
    // the centre row, which is harmless because mode 0 stores the same index again.
    w.FillRect(XRect(1, 1 + (e >> 1), 1 + k.size.width, 1 + (e >> 1) + extraH), 1, 0);

    Canvas fill(k.size.width + 2, k.size.height + 2);
    fill.Raster().FillRoundRect(rect, k.cornerWidth, k.cornerHeight, 1, 0);
    EXPECT_EQ(fill.Rows(), want.Rows()) << k.size.width << "x" << k.size.height;
    // Reversing whole strings is a fair mirror because the margin is one pixel on both sides. The
    // rows are then reversed in order too; as the left-right check has already passed, the second
    // comparison tests top against bottom.
    Rows mirrored = fill.Rows();
    for (std::string& row : mirrored) std::reverse(row.begin(), row.end());
    EXPECT_EQ(mirrored, fill.Rows());
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(mirrored, fill.Rows());
  }
}

TEST(XRasteriserRoundRect, OversizeAndTinyCorners) {
  // Corners larger than the rectangle act as corners of its own size, and
  // then the round rectangle is the oval.
  for (XSize size : {XSize(9, 7), XSize(10, 10), XSize(4, 4)}) {
    XRect rect(XPoint(1, 1), size);
    Canvas big(12, 12), exact(12, 12), oval(12, 12);
    // ZLimitCorners cuts 300 to the rectangle's own width and height, so this call and the exact
    // one build the same ellipse.
    big.Raster().FillRoundRect(rect, 300, 300, 1, 0);
    exact.Raster().FillRoundRect(rect, static_cast<int16_t>(size.width), static_cast<int16_t>(size.height), 1,
                                 0);
    oval.Raster().FillOval(rect, 1, 0);
    EXPECT_EQ(big.Rows(), exact.Rows());
    EXPECT_EQ(exact.Rows(), oval.Rows());
    Canvas bigFrame(12, 12), exactFrame(12, 12);
    bigFrame.Raster().FrameRoundRect(rect, 300, 300, 1, XPoint(1, 1), 0);
    exactFrame.Raster().FrameRoundRect(rect, static_cast<int16_t>(size.width),
                                       static_cast<int16_t>(size.height), 1, XPoint(1, 1), 0);
    EXPECT_EQ(bigFrame.Rows(), exactFrame.Rows());
  }
  // Corners of 0, 1 or 2 give the plain rectangle, never a pixel outside it.
  Canvas plain(10, 8);
  plain.Raster().FrameRect(XRect(1, 1, 9, 7), 1, XPoint(1, 1), 0);
  // Sizes -5 and 0 are raised to 1. With corner 1 the side's end would be 1 + 0 + 6 - 1 + 1 = 7,
  // one row below the rectangle, and only the cut to row 6 keeps the frame equal to the plain one.
  for (int16_t corner : {-5, 0, 1, 2}) {
    Canvas c(10, 8);
    c.Raster().FrameRoundRect(XRect(1, 1, 9, 7), corner, corner, 1, XPoint(1, 1), 0);
    EXPECT_EQ(c.Rows(), plain.Rows()) << corner;
    Canvas f(10, 8);
    f.Raster().FillRoundRect(XRect(1, 1, 9, 7), corner, corner, 1, 0);
    Canvas r(10, 8);
    r.Raster().FillRect(XRect(1, 1, 9, 7), 1, 0);
    EXPECT_EQ(f.Rows(), r.Rows()) << corner;
  }
}

// One shape drawn by each of the four ellipse operations.
using Shape = void (*)(XRasteriser&, const XRect&, int mode);
// The order matters: the two fills come first, and the check on the whole plane tells fills from
// frames by s < 2. The pens are wider than tall and taller than wide, so mixing up their two sides
// would change the pictures.
const Shape kShapes[] = {
    [](XRasteriser& r, const XRect& rect, int mode) { r.FillOval(rect, 1, mode); },
    [](XRasteriser& r, const XRect& rect, int mode) { r.FillRoundRect(rect, 6, 5, 1, mode); },
    [](XRasteriser& r, const XRect& rect, int mode) { r.FrameOval(rect, 1, XPoint(3, 2), mode); },
    [](XRasteriser& r, const XRect& rect, int mode) { r.FrameRoundRect(rect, 7, 4, 1, XPoint(2, 3), mode); },
};

TEST(XRasteriserEllipse, ExclusiveOrFillsInvertEachPixelOnce) {
  // Odd heights have a centre row that both arcs reach; round rectangles
  // have a band that meets an arc row.
  for (XSize size : {XSize(9, 7), XSize(8, 6), XSize(5, 5), XSize(12, 3), XSize(3, 12), XSize(1, 1)}) {
    const XRect rect(XPoint(1, 1), size);
    for (int16_t corner : {int16_t(3), int16_t(4), int16_t(300)}) {
      // On a blank canvas with index 1, a pixel inverted once reads 1, as in copy mode, but one
      // inverted twice falls back to 0. Equal pictures therefore prove that no row of the fill is
      // painted twice.
      Canvas copied(14, 14), inverted(14, 14);
      copied.Raster().FillRoundRect(rect, corner, corner, 1, 0);
      inverted.Raster().FillRoundRect(rect, corner, corner, 1, 1);
      EXPECT_EQ(inverted.Rows(), copied.Rows()) << size.width << "x" << size.height << " corner " << corner;
    }
    Canvas copied(14, 14), inverted(14, 14);
    copied.Raster().FillOval(rect, 1, 0);
    inverted.Raster().FillOval(rect, 1, 1);
    EXPECT_EQ(inverted.Rows(), copied.Rows()) << size.width << "x" << size.height;
  }
}

TEST(XRasteriserEllipse, TheClipCutsOnlyThePixels) {
  const XRect rect(2, 3, 19, 15);
  // The clips are the whole map, an inner box, a single row, a single column and the lower right
  // corner. For the single column 11, a pen 3 wide has to be followed from column 11 - 3 + 1 = 9,
  // since its block still covers column 11.
  const XRect clips[] = {{0, 0, 24, 20}, {5, 4, 9, 8}, {0, 7, 24, 8}, {11, 0, 12, 20}, {17, 12, 24, 20}};
  for (int mode : {0, 1}) {
    for (size_t s = 0; s < std::size(kShapes); ++s) {
      Canvas whole(24, 20);
      XRasteriser all = whole.Raster();
      // The unclipped drawing is the reference. In mode 1 overlapping pen blocks cancel, so
      // leaving out even one block that reaches into the clip would flip pixels against it.
      kShapes[s](all, rect, mode);
      for (const XRect& clip : clips) {
        Canvas cut(24, 20);
        XRasteriser part = cut.Raster(clip);
        kShapes[s](part, rect, mode);
        for (int y = 0; y < 20; ++y)
          for (int x = 0; x < 24; ++x)
            ASSERT_EQ(cut.At(x, y), clip.Contains(XPoint(x, y)) ? whole.At(x, y) : 0)
                << "shape " << s << " mode " << mode << " at " << x << "," << y;
      }
    }
  }
}

TEST(XRasteriserEllipse, TheLargestShapesAreDrawnWhereTheClipIs) {
  // A circle of radius 10^9 whose arc crosses a 64 x 64 map through its
  // centre at 45 degrees: each row's fill starts within a pixel of the true
  // circle (row 0 meets it just right of the map).
  const int64_t radius = 1000000000, centre = 32 + 707106781;
  // The centre lies 707106781, about radius / sqrt(2), right of and below (32, 32), so the edge
  // passes close to that pixel and x + y stays near 64 along it. All four edges still fit in 32
  // bits; 1 is added because right and bottom are excluded.
  const XRect circle(int32_t(centre - radius), int32_t(centre - radius), int32_t(centre + radius + 1),
                     int32_t(centre + radius + 1));
  Canvas fill(64, 64), frame(64, 64);
  fill.Raster().FillOval(circle, 1, 0);
  frame.Raster().FrameOval(circle, 1, XPoint(1, 1), 0);
  EXPECT_EQ(fill.At(63, 0), 0);
  for (int y = 1; y < 64; ++y) {
    const long double dy = static_cast<long double>(centre - y);
    const long double edge = centre - std::sqrt(static_cast<long double>(radius) * radius - dy * dy);
    // Scanning from the right leaves the smallest painted x in first; 64 means the row is empty.
    // The later checks then require an unbroken run from there to the map's edge and an outline
    // pixel at its start.
    int first = 64;
    for (int x = 63; x >= 0; --x)
      if (fill.At(x, y)) first = x;
    ASSERT_LT(first, 64) << y;
    EXPECT_NEAR(first, edge, 1.0) << y;
    for (int x = first; x < 64; ++x) EXPECT_EQ(fill.At(x, y), 1) << x << "," << y;
    EXPECT_EQ(frame.At(first, y), 1) << y;
  }
  // The whole 32-bit plane: the fill covers the map, the outline misses it.
  const XRect everything(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  // The plane is 2^32 - 1 wide and high, more than 32 bits can hold as a signed size. The frames
  // stay blank because their outlines and pens lie near the coordinate limits, far from the map.
  for (size_t s = 0; s < std::size(kShapes); ++s) {
    Canvas c(64, 64);
    XRasteriser r = c.Raster();
    kShapes[s](r, everything, 0);
    EXPECT_EQ(c.SetPixels().size(), s < 2 ? 64u * 64u : 0u) << s;
  }
  // The left edge of a plane-wide oval passes through the map's column 0.
  const XRect wide(0, INT32_MIN, INT32_MAX, INT32_MAX);
  Canvas edge(64, 64);
  edge.Raster().FrameOval(wide, 1, XPoint(1, 1), 0);
  // The oval's middle row is -1, so rows 0 to 63 lie where its left side is practically vertical
  // and the curve does not leave column 0. The total of 64 pixels rules out stray marks elsewhere.
  for (int y = 0; y < 64; ++y) EXPECT_EQ(edge.At(0, y), 1) << y;
  EXPECT_EQ(edge.SetPixels().size(), 64u);
}

TEST(XRasteriserMask, SetBitsStoreTheIndexInsideTheClip) {
  // Two rows of 10 bits: 1100000001 and 0011110000.
  const uint8_t mask[] = {0xC0, 0x40, 0x3C, 0x00};
  Canvas c(8, 4);
  // Mask column 0 falls on x = -1, so the cut starts at mask bit 1, in the middle of a byte, and
  // pixels are tested one by one. Of the first row's bits 0, 1 and 9 only bit 1 lands inside, at x
  // = 0; the others fall on x = -1 and x = 8. Bits 2 to 5 of the second row land on x = 1 to 4.
  c.Raster(XRect(0, 0, 8, 3)).FillMask(XRect(-1, 0, 20, 20), XPoint(-1, 1), mask, 2, XSize(10, 2), 7);
  EXPECT_EQ(c.Rows(), (Rows{"........", "7.......", ".7777...", "........"}));
}

}  // namespace

/*
 * Checks the region code against a simple model, a bitmap of 32 by 32 cells on which set
 * operations are plain bit operations. Random rectangles are combined in parallel as regions and
 * as bitmaps; FromRegion turns a region into bits to compare pixels, and FromBits goes back
 * through the Builder to compare the stored form. For ovals and round rectangles the bitmap comes
 * from the rasteriser's own output. Frames and the handle rules of CRegion are checked on small
 * fixed cases. The random engines have fixed seeds, so a failing round can be repeated.
 */
#include "framework/graphics/CRegion.h"

#include "framework/graphics/XRasteriser.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace {

// The oracle: a region as a bitmap over a small grid that every region of
// the test lies in.
constexpr int kMin = -4;
constexpr int kMax = 28;
// Coordinates run from -4 to 27, as the upper limit is exclusive: 28 - (-4) gives 32 cells a side.
constexpr int kSide = kMax - kMin;
using Bits = std::bitset<kSide * kSide>;

// Row by row, with the origin moved by kMin: (-4, -4) is cell 0, (0, 0) is 4 * 32 + 4 = 132 and
// (27, 27) is 1023. Callers must keep to the grid, as an x of 28 would land on the first cell of
// the next row.
size_t Cell(int x, int y) {
  return static_cast<size_t>((y - kMin) * kSide + (x - kMin));
}

Bits FromRect(const XRect& r) {
  Bits bits;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) bits.set(Cell(x, y));
  return bits;
}

Bits FromRegion(const ZRegion& region) {
  Bits bits;
  for (const XRect& r : region.GetRects()) {
    Bits piece = FromRect(r);
    // EXPECT rather than ASSERT, since the fatal form can only stand in functions that return
    // void.
    EXPECT_TRUE((bits & piece).none()) << "rectangles of a region overlap";
    bits |= piece;
  }
  return bits;
}

Bits Apply(const Bits& a, const Bits& b, int mode) {
  switch (mode) {
    case RGN_AND:
      return a & b;
    case RGN_OR:
      return a | b;
    case RGN_XOR:
      return a ^ b;
    case RGN_DIFF:
      return a & ~b;
    // RGN_COPY ends up here and keeps the first operand, as ZRegion::Combine does.
    default:
      return a;
  }
}

// The invariants that make equal sets have equal forms.
void ExpectCanonical(const ZRegion& region) {
  // A failing ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  const auto& bands = region.GetBands();
  for (size_t i = 0; i < bands.size(); ++i) {
    const ZRegion::Band& band = bands[i];
    ASSERT_LT(band.top, band.bottom);
    ASSERT_FALSE(band.spans.empty());
    for (size_t k = 0; k < band.spans.size(); ++k) {
      ASSERT_LT(band.spans[k].left, band.spans[k].right);
      if (k > 0) {
        // Strictly less, so at least one free column is needed: [0, 2) followed by [2, 5) has to
        // be stored as [0, 5).
        ASSERT_LT(band.spans[k - 1].right, band.spans[k].left) << "spans touch or overlap";
      }
    }
    if (i == 0) continue;
    ASSERT_LE(bands[i - 1].bottom, band.top);
    // Bands with free rows between them may have equal spans; only bands that meet must differ.
    if (bands[i - 1].bottom == band.top) {
      ASSERT_NE(bands[i - 1].spans, band.spans) << "bands not joined";
    }
  }
}

// Each set cell goes in as a span one pixel wide. Build must join cells 1, 2 and 3 of a row into
// [1, 4), and equal neighbouring rows into one band, for the result to equal a region made by
// Combine.
ZRegion FromBits(const Bits& bits) {
  ZRegion::Builder builder;
  for (int y = kMin; y < kMax; ++y)
    for (int x = kMin; x < kMax; ++x)
      if (bits.test(Cell(x, y))) builder.AddSpan(y, x, x + 1);
  return builder.Build();
}

XRect RandomRect(std::mt19937& rng) {
  std::uniform_int_distribution<int> coord(kMin + 2, kMax - 2);
  // Declarators are evaluated from left to right, so a seed gives one sequence of rectangles; as
  // arguments of one call the four draws would have no fixed order.
  int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
  // Some rectangles come out empty on purpose.
  return XRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

TEST(ZRegion, CombiningMatchesTheBitmapOracle) {
  std::mt19937 rng(20240611);
  // Relies on the modes being consecutive numbers, RGN_AND (1) to RGN_COPY (5), as the loop over
  // the modes below does.
  std::uniform_int_distribution<int> pick(RGN_AND, RGN_COPY);
  for (int round = 0; round < 300; ++round) {
    ZRegion a, b;
    Bits ba, bb;
    // Each operand is built from a few rectangles by random modes, so the
    // operands themselves are complex.
    for (int k = 0; k < 4; ++k) {
      XRect r = RandomRect(rng);
      // The operand starts empty, so a first AND, DIFF or COPY would leave it empty; OR makes it
      // the first rectangle.
      int mode = k == 0 ? RGN_OR : pick(rng);
      a = ZRegion::Combine(a, ZRegion(r), mode);
      ba = Apply(ba, FromRect(r), mode);
      XRect s = RandomRect(rng);
      b = ZRegion::Combine(b, ZRegion(s), RGN_OR);
      bb |= FromRect(s);
    }
    for (int mode = RGN_AND; mode <= RGN_COPY; ++mode) {
      ZRegion c = ZRegion::Combine(a, b, mode);
      Bits expected = Apply(ba, bb, mode);
      ASSERT_EQ(FromRegion(c), expected) << "round " << round << " mode " << mode;
      ExpectCanonical(c);
      ASSERT_EQ(c, FromBits(expected)) << "one set, two forms";
      ASSERT_EQ(c.IsEmpty(), expected.none());
    }
  }
}

TEST(ZRegion, QueriesMatchTheBitmapOracle) {
  std::mt19937 rng(77);
  for (int round = 0; round < 100; ++round) {
    ZRegion region;
    // XOR takes out what two rectangles share, so the regions can have holes where Contains has to
    // answer false.
    for (int k = 0; k < 3; ++k) region = ZRegion::Combine(region, ZRegion(RandomRect(rng)), RGN_XOR);
    Bits bits = FromRegion(region);

    // For an empty region no cell is added below, and GetBox must then equal this default value.
    XRect box;
    for (int y = kMin; y < kMax; ++y)
      for (int x = kMin; x < kMax; ++x) {
        bool in = bits.test(Cell(x, y));
        ASSERT_EQ(region.Contains({x, y}), in) << x << "," << y;
        if (in) box |= XRect(x, y, x + 1, y + 1);
      }
    ASSERT_EQ(region.GetBox(), box);

    XRect probe = RandomRect(rng);
    // An empty probe has no bits, so Touches has to answer false for it even in the middle of the
    // region.
    ASSERT_EQ(region.Touches(probe), (bits & FromRect(probe)).any());

    ZRegion moved = region;
    moved.Offset(2, -1);
    for (const XRect& r : region.GetRects()) {
      XRect shifted = r + XPoint(2, -1);
      // Nothing is left of the shifted rectangle once moved is taken away, so it lies wholly in
      // moved.
      ASSERT_TRUE(ZRegion::Combine(ZRegion(shifted), moved, RGN_DIFF).IsEmpty());
    }
    ASSERT_EQ(moved.GetRects().size(), region.GetRects().size());
  }
}

TEST(ZRegion, KindsAndEmptyRectangles) {
  EXPECT_EQ(ZRegion().GetKind(), NULLREGION);
  EXPECT_EQ(ZRegion(XRect(3, 3, 3, 9)).GetKind(), NULLREGION);
  EXPECT_EQ(ZRegion(XRect(0, 0, 4, 4)).GetKind(), SIMPLEREGION);
  // Columns 2 and 3 stay free, so the single band has two spans, which already counts as complex.
  ZRegion two = ZRegion::Combine(ZRegion(XRect(0, 0, 2, 2)), ZRegion(XRect(4, 0, 6, 2)), RGN_OR);
  EXPECT_EQ(two.GetKind(), COMPLEXREGION);
  // Rectangles that meet side by side or one above the other become one.
  ZRegion joined = ZRegion::Combine(ZRegion(XRect(0, 0, 2, 2)), ZRegion(XRect(2, 0, 5, 2)), RGN_OR);
  EXPECT_EQ(joined.GetKind(), SIMPLEREGION);
  joined = ZRegion::Combine(joined, ZRegion(XRect(0, 2, 5, 7)), RGN_OR);
  EXPECT_EQ(joined.GetRects(), std::vector<XRect>{XRect(0, 0, 5, 7)});
  // The region's last column is 3 and this probe starts at 4; the next probe has no columns at
  // all.
  EXPECT_FALSE(ZRegion(XRect(0, 0, 4, 4)).Touches(XRect(4, 0, 9, 4)));
  EXPECT_FALSE(ZRegion(XRect(0, 0, 4, 4)).Touches(XRect(1, 1, 1, 3)));
}

// What the rasteriser fills, as a bitmap.
template <class Paint>
Bits Rasterised(Paint paint) {
  std::vector<uint8_t> pixels(kSide * kSide, 0);
  // The pointer handed over is that of pixel (0, 0), 132 bytes into the buffer, so pixel (x, y)
  // falls on index Cell(x, y).
  XRasteriser r({pixels.data() - kMin * kSide - kMin, kSide, XSize(kMax, kMax)},
                XRect(kMin, kMin, kMax, kMax));
  paint(r);
  Bits bits;
  for (int y = 0; y < kMax; ++y)
    for (int x = 0; x < kMax; ++x)
      if (pixels[static_cast<size_t>((y - kMin) * kSide + (x - kMin))]) bits.set(Cell(x, y));
  return bits;
}

TEST(ZRegion, ShapesCoverWhatTheRasteriserFills) {
  std::mt19937 rng(5);
  // The corners include negative and zero sizes and ones larger than the rectangle, whose sides
  // are at most 26.
  std::uniform_int_distribution<int> coord(0, 24), corner(-2, 30);
  for (int round = 0; round < 200; ++round) {
    XRect rect = RandomRect(rng);
    // Rasterised reads back only cells from 0 up, so the rectangle is cut to them; this may leave
    // it empty.
    rect = rect & XRect(0, 0, kMax, kMax);
    const int16_t w = static_cast<int16_t>(corner(rng)), h = static_cast<int16_t>(corner(rng));
    const XRect everywhere(kMin, kMin, kMax, kMax);
    ASSERT_EQ(FromRegion(ZRegion::Ellipse(rect, everywhere)),
              Rasterised([&](XRasteriser& r) { r.FillOval(rect, 1, 0); }));
    // RoundRect gets the limited corners but FillRoundRect the raw ones, so they agree only if the
    // fill limits them to the same effect.
    const XSize limited = ZLimitCorners(rect, w, h);
    const ZRegion rounded = ZRegion::RoundRect(rect, limited.width, limited.height, everywhere);
    ASSERT_EQ(FromRegion(rounded), Rasterised([&](XRasteriser& r) { r.FillRoundRect(rect, w, h, 1, 0); }));
    ExpectCanonical(rounded);
    // Kept to a box, the shapes lose only what lies outside it.
    const XRect within(coord(rng), coord(rng), 28, 28);
    ASSERT_EQ(FromRegion(ZRegion::RoundRect(rect, limited.width, limited.height, within)),
              FromRegion(rounded) & FromRect(within));
  }
}

TEST(ZRegion, FramesLieInsideTheirShape) {
  const ZRegion rect(XRect(2, 3, 12, 10));
  EXPECT_EQ(rect.Frame(1, 1), ZRegion::Combine(rect, ZRegion(XRect(3, 4, 11, 9)), RGN_DIFF));
  // Three rows off each end of seven leave only row 6; two columns off each side of ten leave
  // columns 4 to 9.
  EXPECT_EQ(rect.Frame(2, 3), ZRegion::Combine(rect, ZRegion(XRect(4, 6, 10, 7)), RGN_DIFF));
  // A pen wider than half the shape covers all of it.
  EXPECT_EQ(rect.Frame(6, 1), rect);
  // The neighbour at distance zero is the pixel itself, which lies inside, so no pixel is border.
  EXPECT_TRUE(rect.Frame(0, 0).IsEmpty());
  const ZRegion oval = ZRegion::Ellipse(XRect(0, 0, 20, 14), XRect(kMin, kMin, kMax, kMax));
  const ZRegion ring = oval.Frame(2, 2);
  EXPECT_TRUE(ZRegion::Combine(ring, oval, RGN_DIFF).IsEmpty());
  EXPECT_FALSE(ring.Contains(XPoint(10, 7)));
  // Row 7 starts at column 0. Two columns to the left of 0 and 1 lies outside, but for column 2 it
  // is column 0, still in the oval.
  EXPECT_TRUE(ring.Contains(XPoint(0, 7)) && ring.Contains(XPoint(1, 7)) && !ring.Contains(XPoint(2, 7)));
}

TEST(CRegion, WithoutAHandle) {
  CRegion region;
  EXPECT_FALSE(region.HasHandle());
  EXPECT_EQ(region.GetBox(), XRect::kEmpty);
  EXPECT_FALSE(region.ContainsPoint(0, 0));
  EXPECT_FALSE(region.TouchesRect(XRect(-100, -100, 100, 100)));
  region.Offset(5, 5);
  EXPECT_FALSE(region.HasHandle());

  // Intersection and difference need a region to start from.
  EXPECT_EQ(region.IntersectWithRect(XRect(0, 0, 5, 5)), RGN_ERROR);
  EXPECT_EQ(region.SubtractRect(XRect(0, 0, 5, 5)), RGN_ERROR);
  EXPECT_FALSE(region.HasHandle());
  CRegion other;
  other.SetToRect(XRect(0, 0, 2, 2));
  // Both operands have handles here, so the error comes from the target having none.
  EXPECT_EQ(region.Combine(other, other, RGN_AND), RGN_ERROR);
  EXPECT_FALSE(region.HasHandle());
  // Copying from a region without a handle changes nothing.
  EXPECT_EQ(other.CopyRegion(region), RGN_ERROR);
  EXPECT_EQ(other.GetBox(), XRect(0, 0, 2, 2));

  // A union starts from the empty region.
  EXPECT_EQ(region.CombineRect(XRect(1, 1, 4, 3), RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(region.HasHandle());
  EXPECT_EQ(region.GetBox(), XRect(1, 1, 4, 3));
}

TEST(CRegion, OperationsWithAHandle) {
  CRegion region;
  EXPECT_EQ(region.SetToRect(XRect(0, 0, 10, 10)), SIMPLEREGION);
  EXPECT_EQ(region.SubtractRect(XRect(3, 3, 6, 6)), COMPLEXREGION);
  EXPECT_FALSE(region.ContainsPoint(4, 4));
  EXPECT_TRUE(region.ContainsPoint(2, 4));
  // This probe reaches row and column 6, just past the hole; the next one ends at 6, exclusive,
  // and stays in it.
  EXPECT_TRUE(region.TouchesRect(XRect(4, 4, 7, 7)));
  EXPECT_FALSE(region.TouchesRect(XRect(4, 4, 6, 6)));
  EXPECT_EQ(region.IntersectWithRect(XRect(4, 4, 5, 5)), NULLREGION);
  // An empty region is not a missing one: the handle survives an empty result.
  EXPECT_TRUE(region.HasHandle());
  EXPECT_EQ(region.GetBox(), XRect::kEmpty);

  CRegion a, b;
  a.SetToRect(XRect(0, 0, 4, 4));
  b.SetToRect(XRect(2, 2, 6, 6));
  // The squares share columns and rows 2 and 3, so (3, 3) drops out, while (5, 5) is in b alone.
  EXPECT_EQ(region.Combine(a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(region.ContainsPoint(3, 3));
  EXPECT_TRUE(region.ContainsPoint(5, 5));
  // A region combined with itself.
  EXPECT_EQ(a.Combine(a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(a.GetBox(), XRect(0, 0, 6, 6));
  EXPECT_EQ(a.Combine(a, a, RGN_DIFF), NULLREGION);
  // Copy mode takes the first operand; the second may lack a handle.
  CRegion none;
  EXPECT_EQ(a.Combine(b, none, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(a.GetBox(), XRect(2, 2, 6, 6));
  EXPECT_EQ(a.Combine(b, none, RGN_OR), RGN_ERROR);
  EXPECT_EQ(a.CombineRect(XRect(0, 0, 1, 1), 9), RGN_ERROR);

  // The two failed calls before this left the box alone: (2, 2, 6, 6) moved by (-2, 3) is (0, 5,
  // 4, 9).
  a.Offset(-2, 3);
  EXPECT_EQ(a.GetBox(), XRect(0, 5, 4, 9));
  EXPECT_EQ(region.CopyRegion(a), SIMPLEREGION);
  a.DeleteObject();
  // The copy is independent, so it outlives the handle of a.
  EXPECT_EQ(region.GetBox(), XRect(0, 5, 4, 9));
  EXPECT_TRUE(region.EnsureCreated());
}

}  // namespace

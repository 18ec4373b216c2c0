#include "framework/graphics/CDibG.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XDibTarget.h"
#include "platform/Alloc.h"
#include "platform/Capture.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace {

using Pixels = std::vector<std::vector<uint8_t>>;  // [y][x]

// An alias of the shared fixture, so these tests are reported under a name of their own.
class CDibGTest : public GraphicsTest {};

// Row order is a class-wide setting that Create picks up, so it is set just before and put back to
// top-down afterwards. Without the second call a bottom-up surface would decide the order of
// surfaces made later.
std::unique_ptr<CDibG> Surface(int w, int h, int orientation = CDibG::kTopDown) {
  CDibG::SetOrientation(orientation);
  auto s = std::make_unique<CDibG>();
  s->Create(w, h, nullptr);
  CDibG::SetOrientation(CDibG::kTopDown);
  return s;
}

// Writes through GetPixelAddress pixel by pixel, so row padding and stored order do not matter.
// The grid must have at least as many rows and columns as the surface.
void Put(CDibG& s, const Pixels& p) {
  for (int y = 0; y < s.GetHeight(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) *s.GetPixelAddress(x, y) = p[y][x];
}

Pixels Get(const CDibG& s) {
  Pixels p(s.GetHeight(), std::vector<uint8_t>(s.GetWidth()));
  for (int y = 0; y < s.GetHeight(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) p[y][x] = s.GetPixel(x, y);
  return p;
}

// A third of the pixels are forced to 0, the clear value of a transparent copy. With plain random
// bytes only about one in 256 would be clear, and transparency would hardly be exercised.
Pixels Random(std::mt19937& rng, int w, int h) {
  Pixels p(h, std::vector<uint8_t>(w));
  for (auto& row : p)
    for (auto& v : row) v = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
  return p;
}

// The copy rule written plainly: each destination pixel inside the
// destination rectangle, the surface and the clip takes the source pixel
// at (srcLeft + offset x srcWidth / destWidth) in 16.16, the offset counted
// from the far edge when mirrored or flipped; a source pixel outside the
// source, or a 0 of a transparent copy, leaves it.
void Reference(Pixels& dst, const Pixels& src, XRect destRect, XRect srcRect, const XRect* clip, int flags) {
  // Of the flags, 1 is transparent, 2 mirrored and 4 flipped. Reversed rectangles are put in order
  // only when none of the three is set; with a flag they keep a negative size and the check below
  // draws nothing.
  if (!(flags & 7 & ~1)) {
    if (!(flags & 1)) {
      destRect.Normalize();
      srcRect.Normalize();
    }
  }
  const int64_t dw = destRect.Width(), dh = destRect.Height(), sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // The step is cut to a whole number of 65536ths before it is multiplied, and that loss is part
  // of the rule. Two pixels stretched to six give 131072 / 6 = 21845, so offset 3 lands on 65535
  // and still takes source pixel 0, where an exact ratio would already take pixel 1.
  const int64_t xStep = sw * 65536 / dw, yStep = sh * 65536 / dh;
  const int h = static_cast<int>(dst.size()), w = h ? static_cast<int>(dst[0].size()) : 0;
  const int sH = static_cast<int>(src.size()), sW = sH ? static_cast<int>(src[0].size()) : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!destRect.Contains(XPoint(x, y)) || (clip && !clip->Contains(XPoint(x, y)))) continue;
      // The far edge itself lies outside the rectangle, hence the - 1: mirrored over columns 0 to
      // 3, column 3 has offset 0 and column 0 has offset 3.
      int64_t ox = flags & 2 ? destRect.right - 1 - x : x - destRect.left;
      int64_t oy = flags & 4 ? destRect.bottom - 1 - y : y - destRect.top;
      // The shift rounds down, which matters left of the source: -32768 >> 16 is -1 and is skipped
      // below, while a division would give 0 and wrongly read the first column.
      int64_t sx = (int64_t{srcRect.left} * 65536 + ox * xStep) >> 16;
      int64_t sy = (int64_t{srcRect.top} * 65536 + oy * yStep) >> 16;
      if (sx < 0 || sy < 0 || sx >= sW || sy >= sH) continue;
      uint8_t v = src[sy][sx];
      if ((flags & 1) && v == 0) continue;
      dst[y][x] = v;
    }
}

// Gives a rectangle that starts up to 4 pixels before the surface or up to 3 past its far edge,
// with a size of at least 1. Partly and wholly outside cases therefore come up, but empty and
// reversed ones do not.
XRect RandomRect(std::mt19937& rng, int w, int h) {
  int l = static_cast<int>(rng() % (w + 8)) - 4, t = static_cast<int>(rng() % (h + 8)) - 4;
  return XRect::FromSize(l, t, 1 + static_cast<int>(rng() % (w + 4)), 1 + static_cast<int>(rng() % (h + 4)));
}

TEST_F(CDibGTest, RowBytesAndAddressesInBothOrders) {
  auto five = Surface(5, 3);
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 8 bytes, and 3 such rows take 24.
  EXPECT_EQ(five->GetRowBytes(), 8);
  EXPECT_EQ(five->GetImageSize(), 24);
  auto bottomUp = Surface(4, 3, CDibG::kBottomUp);
  // Row 0 is the top row in either order. Stored bottom-up it comes last, behind two rows of 4
  // bytes, so at offset 8.
  EXPECT_EQ(bottomUp->GetPixelAddress(0, 0), bottomUp->GetBits() + 8);
  EXPECT_EQ(bottomUp->GetPixelAddress(0, 2), bottomUp->GetBits());
  auto topDown = Surface(4, 3, CDibG::kTopDown);
  EXPECT_EQ(topDown->GetPixelAddress(0, 0), topDown->GetBits());
  EXPECT_EQ(topDown->GetPixelAddress(0, 2), topDown->GetBits() + 8);
  EXPECT_EQ(topDown->GetRowOffset(1), 4);
  EXPECT_EQ(topDown->GetBounds(), XRect(0, 0, 4, 3));
  EXPECT_TRUE(topDown->IsValid());
  EXPECT_EQ(topDown->GetPixel(3, 2), 0);  // blank
}

TEST_F(CDibGTest, ASecondPreInitChangesNothing) {
  auto s = Surface(4, 2);
  uint8_t* bits = s->GetBits();
  // Asking for 10 x 10 must neither resize the surface nor move its pixels, since pointers into
  // the bits may be held.
  s->PreInit(10, 10, nullptr);
  EXPECT_EQ(s->GetSize(), XSize(4, 2));
  EXPECT_EQ(s->GetBits(), bits);
  CDibG empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.IsPreInited());
}

TEST_F(CDibGTest, FailedAllocationsThrowAndLeaveNothing) {
  CDibG s;
  {
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(s.Create(100, 100, nullptr), CMemoryException);
  }
  EXPECT_FALSE(s.IsValid());
  EXPECT_FALSE(s.IsPreInited());
  CDibG huge;
  // The size is near 2^62 bytes. Multiplied in 32 bits it would wrap to 256, an allocation that
  // succeeds and is far too small, so this guards the width of the arithmetic.
  EXPECT_THROW(huge.Create(0x7FFFFFF0, 0x7FFFFFF0, nullptr), CMemoryException);
}

TEST_F(CDibGTest, CopiesEqualThePlainRuleOnRandomCases) {
  // The fixed seed repeats the same sequence on a given build, so a trial number in a failure
  // message is enough to find the case again.
  std::mt19937 rng(77);
  for (int trial = 0; trial < 400; ++trial) {
    // Rows wide enough for the copies' blocks of sixteen, too.
    const int sw = 1 + rng() % 40, sh = 1 + rng() % 9, dw = 1 + rng() % 45, dh = 1 + rng() % 11;
    auto src = Surface(sw, sh, rng() % 2 ? CDibG::kTopDown : CDibG::kBottomUp);
    auto dst = Surface(dw, dh, rng() % 2 ? CDibG::kTopDown : CDibG::kBottomUp);
    Pixels sp = Random(rng, sw, sh), dp = Random(rng, dw, dh);
    Put(*src, sp);
    Put(*dst, dp);
    XRect srcRect = RandomRect(rng, sw, sh);
    // About a third of the cases keep the source's size and merely shift it, which gives unscaled
    // copies that two independent random rectangles would seldom produce.
    XRect destRect =
        rng() % 3 == 0 ? XRect(srcRect.TopLeft() + XPoint(static_cast<int>(rng() % 9) - 4, 2), srcRect.Size())
                       : RandomRect(rng, dw, dh);
    XRect clipRect = RandomRect(rng, dw, dh);
    const XRect* clip = rng() % 2 ? &clipRect : nullptr;
    const int flags = static_cast<int>(rng() % 8);
    // Reference changes dp in place, so dp turns from the starting picture into the expected one.
    // It must run on the grid that was put into dst, before the comparison.
    Reference(dp, sp, destRect, srcRect, clip, flags);
    // Bit 8 goes to CopyScaled alone; Reference looks at the bits 1, 2 and 4, so the expected
    // pixels do not depend on it.
    dst->CopyScaled(*src, destRect, srcRect, clip, flags | 8);
    ASSERT_EQ(Get(*dst), dp) << "trial " << trial << " flags " << flags;
  }
}

TEST_F(CDibGTest, TransparentCopiesKeepTheGroundUnderClearBlocksAndRuns) {
  // Blocks wholly clear, wholly opaque and mixed, copied from an odd column.
  Pixels row(1, std::vector<uint8_t>(70, 0));
  // The copy starts at source column 3, and sixteens counted from there are 3-18 all clear, 19-34
  // all opaque, then 35-50 and 51-66 mixed, with columns 67 and 68 left over.
  for (int x = 0; x < 70; ++x) row[0][x] = (x >= 19 && x < 37) || (x >= 40 && x % 3) ? uint8_t(x) : 0;
  auto src = Surface(70, 1);
  Put(*src, row);
  auto dst = Surface(70, 1);
  Put(*dst, Pixels(1, std::vector<uint8_t>(70, 200)));
  dst->Copy(*src, XPoint(3, 0), XPoint(1, 0), XSize(66, 1), nullptr, CDibG::kTransparent);
  for (int x = 0; x < 70; ++x) {
    const int from = x + 2;
    // Destination column 1 takes source column 3, hence x + 2. The range test has to come first:
    // at x = 68 the index would be 70, one past the end of the row.
    const uint8_t expected = x >= 1 && x < 67 && row[0][from] ? row[0][from] : 200;
    EXPECT_EQ(dst->GetPixel(x, 0), expected) << x;
  }
}

TEST_F(CDibGTest, MirroredTransparentAndBlockScaledCopies) {
  auto src = Surface(3, 1);
  Put(*src, {{1, 2, 3}});
  auto dst = Surface(3, 1);
  // The source point is given before the destination point, then the size. Mirrored, destination
  // column 0 takes source column 2.
  dst->Copy(*src, XPoint(0, 0), XPoint(0, 0), XSize(3, 1), nullptr, CDibG::kMirrored);
  EXPECT_EQ(Get(*dst), (Pixels{{3, 2, 1}}));

  Put(*src, {{0, 9, 0}});
  Put(*dst, {{5, 5, 5}});
  dst->Copy(*src, XPoint(0, 0), XPoint(0, 0), XSize(3, 1), nullptr, CDibG::kTransparent);
  EXPECT_EQ(Get(*dst), (Pixels{{5, 9, 5}}));

  auto two = Surface(2, 2);
  Put(*two, {{1, 2}, {3, 4}});
  auto four = Surface(4, 4);
  // Doubling makes the step 32768, half a source pixel, so the offsets 0 to 3 take the source
  // pixels 0, 0, 1, 1 in both directions.
  four->CopyScaled(*two, XRect(0, 0, 4, 4), XRect(0, 0, 2, 2), nullptr, 0);
  EXPECT_EQ(Get(*four), (Pixels{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
  four->CopyScaled(*two, XRect(0, 0, 4, 4), XRect(0, 0, 2, 2), nullptr, CDibG::kFlipped);
  EXPECT_EQ(Get(*four), (Pixels{{3, 3, 4, 4}, {3, 3, 4, 4}, {1, 1, 2, 2}, {1, 1, 2, 2}}));

  // Entirely outside: nothing.
  Pixels before = Get(*four);
  four->CopyScaled(*two, XRect(10, 10, 14, 14), XRect(0, 0, 2, 2), nullptr, 0);
  four->CopyScaled(*two, XRect(-8, 0, -4, 4), XRect(0, 0, 2, 2), nullptr, CDibG::kMirrored);
  // The destination starts at column 4 of a surface 4 wide, so it touches the edge without
  // overlapping it.
  four->Copy(*two, XPoint(0, 0), XPoint(4, 0), XSize(2, 2), nullptr, 0);
  EXPECT_EQ(Get(*four), before);
}

TEST_F(CDibGTest, SourceRectanglesBeyondTheSourceReadNothingOutside) {
  auto src = Surface(4, 4);
  Put(*src, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
  auto dst = Surface(8, 8);
  // Under the sanitizer these would show any read past the source.
  dst->CopyScaled(*src, XRect(0, 0, 8, 8), XRect(-100, -100, 400, 400), nullptr, 0);
  // The step is 48 / 7, nearly 7 source pixels. Counted from the bottom right corner, offset 0
  // reads source pixel 2 and offset 1 already reads 8, beyond the 4 x 4 source, so the pixel at
  // (6, 6) is the one written.
  dst->CopyScaled(*src, XRect(0, 0, 7, 7), XRect(2, 2, 50, 50), nullptr, CDibG::kMirrored | CDibG::kFlipped);
  dst->Copy(*src, XPoint(3, 3), XPoint(0, 0), XSize(8, 8), nullptr, CDibG::kMirrored);
  dst->CopyOpaque(*src, XPoint(-3, 0), XPoint(-1, 0), XSize(10, 4), nullptr);
  // In the last copy, destination column x takes source column x - 2, so column 2 is the first to
  // meet the source. The copies before it do not write this pixel, so the 1 shows that cutting the
  // left edge kept the two sides in step.
  EXPECT_EQ(Get(*dst)[0][2], 1);
}

TEST_F(CDibGTest, OpaqueScaledCopiesPutReversedRectanglesInOrder) {
  auto two = Surface(2, 1);
  Put(*two, {{7, 8}});
  auto dst = Surface(4, 1);
  // The corners are swapped in both directions. The rectangle is put in order rather than read as
  // a mirror, so 7 stays on the left.
  dst->CopyScaled(*two, XRect(4, 1, 0, 0), XRect(0, 0, 2, 1), nullptr, 0);
  EXPECT_EQ(Get(*dst), (Pixels{{7, 7, 8, 8}}));
}

TEST_F(CDibGTest, CopyWithinOneSurfaceDownwardKeepsTheRows) {
  auto s = Surface(2, 4);
  Put(*s, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // Source and destination overlap by two rows. Copying from the top down would read rows already
  // overwritten and leave 1 in all four, so the order of rows has to suit the direction of the
  // move.
  s->Copy(*s, XPoint(0, 0), XPoint(0, 1), XSize(2, 3), nullptr, 0);
  EXPECT_EQ(Get(*s), (Pixels{{1, 1}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(CDibGTest, FillsSetBitsAndCopyFrom) {
  auto s = Surface(5, 3);
  s->Fill(9);
  // The rectangle sticks out on the left and below; what remains is columns 0 and 1 of rows 1 and
  // 2.
  s->FillRect(XRect(-2, 1, 2, 9), 4);
  EXPECT_EQ(Get(*s), (Pixels{{9, 9, 9, 9, 9}, {4, 4, 9, 9, 9}, {4, 4, 9, 9, 9}}));

  const uint8_t bottomUp[] = {1, 1, 0, 0, 2, 2, 0, 0};  // 2 x 2, rows of 4 bytes, last row first
  auto t = Surface(2, 2);
  // The orientation describes the bytes handed in, not the surface, which stays top-down. The same
  // bytes therefore give opposite pictures in the two calls.
  t->SetBits(bottomUp, CDibG::kBottomUp);
  EXPECT_EQ(Get(*t), (Pixels{{2, 2}, {1, 1}}));
  t->SetBits(bottomUp, CDibG::kTopDown);
  EXPECT_EQ(Get(*t), (Pixels{{1, 1}, {2, 2}}));

  CDibG copy;
  // With true, an empty surface takes on the size of the source before the pixels are copied.
  copy.CopyFrom(*t, true);
  EXPECT_EQ(Get(copy), Get(*t));
  auto other = Surface(3, 3);
  other->CopyFrom(*t, false);  // another size: nothing
  EXPECT_EQ(Get(*other)[0][0], 0);
  // The source has 1 in its corner, so a 0 here shows that Assign too leaves a surface of another
  // size alone.
  other->Assign(*t);
  EXPECT_EQ(Get(*other)[0][0], 0);
  CDibG invalid;
  EXPECT_THROW(invalid.CopyFrom(CDibG(), false), CMemoryException);
}

// Gives the static colour searches a known palette to work on. The palette is a member, so it
// outlives the surfaces made over it within a test.
class PaletteSurfaceTest : public GraphicsTest {
 protected:
  // A surface with a header over a palette of the given colours.
  void SetColors(const std::vector<kit::Rgb>& colors) {
    // Entries without a given colour stay black. The buffer holds 256 colours, so a longer list
    // must not be passed.
    uint8_t rgb[768] = {};
    for (size_t i = 0; i < colors.size(); ++i) {
      rgb[3 * i] = colors[i].red;
      rgb[3 * i + 1] = colors[i].green;
      rgb[3 * i + 2] = colors[i].blue;
    }
    m_palette.Clear();
    m_palette.CreateFromRGB(rgb);
    // The surface is gone when this returns, yet the static searches go on finding these colours:
    // creating it is what hands them to the class.
    CDibG s(true);
    s.Create(1, 1, &m_palette);
  }
  CPalId m_palette;
};

TEST_F(PaletteSurfaceTest, ColourSearches) {
  // The light filler is far from the colours searched for, so the few entries set below decide the
  // results. Entries 0, 5 and 7 are equal, as are 12 and 13, to show which index wins a tie.
  std::vector<kit::Rgb> colors(256, kit::Rgb{250, 250, 250});
  colors[0] = {10, 20, 30};
  colors[5] = {10, 20, 30};
  colors[7] = {10, 20, 30};
  colors[12] = {12, 20, 30};
  colors[13] = {12, 20, 30};
  colors[250] = {0, 0, 0};
  SetColors(colors);
  EXPECT_EQ(CDibG::FindColor(XColor(10, 20, 30)), 5);   // the lowest, never 0
  EXPECT_EQ(CDibG::FindColor(XColor(11, 20, 30)), 12);  // nearest of 10..245, the earlier on a tie
  EXPECT_EQ(CDibG::NearestColor(XColor(0, 0, 0)), 12);  // 250 is out of range
  EXPECT_EQ(CDibG::NearestColorAny(XColor(0, 0, 0)), 250);
  // Entries 0, 5 and 7 are equally near, and the answer is 5: this search reaches beyond 10..245
  // but still passes over 0.
  EXPECT_EQ(CDibG::NearestColorAny(XColor(10, 20, 31)), 5);
  for (XColor c : {XColor(0, 0, 0), XColor(255, 255, 255), XColor(255, 0, 255)}) {
    uint8_t i = CDibG::NearestColor(c);
    EXPECT_GE(i, 10);
    EXPECT_LE(i, 245);
  }
}

TEST_F(PaletteSurfaceTest, HeadersAreMadeAtTheFirstBlitAndCarryTheColours) {
  SetUpSurfaces("Tavolin is optimizing your display", 1, 1);
  EXPECT_EQ(CDibG::GetOrientation(), CDibG::kTopDown);
  EXPECT_FALSE(CDibG::IsWinGUsed());
  EXPECT_EQ(LoadWinG("x"), 0);
  // Without a session there is no display: colours, not indices.
  EXPECT_FALSE(CDibG::IsPaletteDisplay());
  EXPECT_EQ(CDibG::GetDibColorUse(), kDibRgbColors);
  std::vector<kit::Rgb> colors = Ramp(256);
  SetColors(colors);
  XPixelMap::SetStaticPalette(&m_palette);
  CDibG s;
  s.Create(3, 2, &m_palette);
  // Creating the surface leaves its header unmade until something asks for it.
  EXPECT_EQ(s.GetHeader(), nullptr);
  s.CreateHeader();
  ASSERT_NE(s.GetHeader(), nullptr);
  EXPECT_EQ(s.GetHeader()->header.width, 3);
  // A negative height is how a bitmap header says that its first stored row is the top one.
  EXPECT_EQ(s.GetHeader()->header.height, -2);
  EXPECT_EQ(s.GetHeader()->Red(100), 100);
  EXPECT_EQ(s.GetHeader()->Green(100), 155);
  EXPECT_EQ(CDibG::GetIndexTemplate().Index(77), 77);
}

TEST_F(CDibGTest, BlitsPutPixelsOnTheWindowScaledAndClipped) {
  // Declared before the window so that it is destroyed after it; the window needs a session for
  // its whole life.
  platform::HeadlessSession session;
  platform::TestWindow main(platform::TestWindow::Main({0, 0, 16, 8}));
  SetUpSurfaces("", 0, 2);
  EXPECT_TRUE(CDibG::IsPaletteDisplay());
  EXPECT_EQ(CDibG::GetDibColorUse(), kDibPalColors);
  auto s = Surface(4, 2);
  Put(*s, {{11, 12, 13, 14}, {21, 22, 23, 24}});
  {
    platform::ScopedDC dc(main);
    XScreenDibTarget target(dc.get());
    s->Blit(target, 1, 1);
    s->Blit(target, XRect(8, 0, 16, 4), XRect(0, 0, 4, 2), nullptr);  // doubled
    XRect clip(0, 6, 2, 8);
    s->Blit(target, XRect(0, 4, 8, 8), XRect(0, 0, 4, 2), &clip);  // doubled, only the clip
  }
  std::vector<uint8_t> px = platform::ReadWindowPixels(main);
  // Holds px by reference, so after px is read again further down the same lambda looks at the new
  // pixels. The 16 is the width of the window.
  auto at = [&](int x, int y) { return px[y * 16 + x]; };
  EXPECT_EQ(at(1, 1), 11);
  EXPECT_EQ(at(4, 2), 24);
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(8, 0), 11);
  EXPECT_EQ(at(9, 1), 11);
  EXPECT_EQ(at(15, 3), 24);
  // The clipped blit doubles from row 4 on, so window row 6 shows source row (6 - 4) / 2 = 1,
  // whose first pixel is 21. The clip cuts the result without moving where the source starts.
  EXPECT_EQ(at(0, 6), 21);
  EXPECT_EQ(at(1, 7), 21);
  EXPECT_EQ(at(2, 6), 0);  // outside the clip
  EXPECT_EQ(at(0, 4), 0);

  // Bottom-up rows reach the window the right way up as well.
  auto b = Surface(2, 2, CDibG::kBottomUp);
  Put(*b, {{1, 2}, {3, 4}});
  {
    platform::ScopedDC dc(main);
    XScreenDibTarget target(dc.get());
    b->Blit(target, 12, 6);
  }
  px = platform::ReadWindowPixels(main);
  EXPECT_EQ(at(12, 6), 1);
  EXPECT_EQ(at(13, 7), 4);
}

// A page that takes only whole bitmaps: it paints what it is given into a
// picture of its own, so the clipped blits of the base class can be seen.
class PictureTarget : public XDibTarget {
 public:
  explicit PictureTarget(int w, int h) : pixels(h, std::vector<uint8_t>(w)) {}
  bool HasHandle() const override { return true; }
  bool IsPrinting() const override { return false; }
  int GetDeviceCaps(int) const override { return 0; }
  platform::LogicalPalette* SelectPalette(platform::LogicalPalette*, bool) override { return nullptr; }
  // The source y counts up from the bottom of the bitmap, as in the Windows call of this name.
  // Source coordinates are not checked, so the rectangle must lie inside the bitmap; the
  // destination is cut to the picture.
  void StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                     const uint8_t* bits, const XDibInfo& info, int) override {
    const int32_t height = std::abs(info.header.height);
    const int64_t rowBytes = XDibRowBytes(info.header.width);
    for (int y = std::max(dest.top, 0); y < std::min<int>(dest.bottom, pixels.size()); ++y)
      for (int x = std::max(dest.left, 0); x < std::min<int>(dest.right, pixels[0].size()); ++x) {
        const int64_t sx = srcX + int64_t{x - dest.left} * srcW / dest.Width();
        // Turns the bottom-based y into a row from the top: for a bitmap 5 high with srcY 1 and
        // srcH 3, the first row is 5 - 1 - 3 = 1.
        const int64_t fromTop = height - srcY - srcH + int64_t{y - dest.top} * srcH / dest.Height();
        // A positive height means the bottom row is stored first, so the row is counted back from
        // the end.
        const int64_t stored = info.header.height < 0 ? fromTop : height - 1 - fromTop;
        pixels[y][x] = bits[stored * rowBytes + sx];
      }
  }
  Pixels pixels;
};

// The rectangles of a region of several parts: vertical strips of uneven
// widths, and the rows beside them.
std::vector<XRect> Strips(int w, int h) {
  std::vector<XRect> parts;
  // Widths run 1, 2, 3, 1, and so on. x must advance before width changes, or gaps would open
  // between the strips. The last strip may pass the right edge: for 40 columns it ends at 42.
  for (int x = 0, width = 1; x < w; x += width, width = width % 3 + 1)
    parts.push_back(XRect(x, 0, x + width, h / 2));
  // Single rows fill the lower half, so the parts together cover the surface without overlapping.
  for (int y = h / 2; y < h; ++y) parts.push_back(XRect(0, y, w, y + 1));
  return parts;
}

TEST_F(CDibGTest, ClippedScaledBlitsPutThePixelsOfTheWholeBlit) {
  platform::HeadlessSession session;
  platform::TestWindow main(platform::TestWindow::Main({0, 0, 40, 30}));
  SetUpSurfaces("", 0, 2);
  std::mt19937 rng(7);
  auto s = Surface(7, 5);
  Put(*s, Random(rng, 7, 5));
  struct Case {
    XRect dest, src;
  };
  for (const Case& c : {Case{XRect(1, 2, 38, 27), XRect(0, 0, 7, 5)},     // magnified, uneven ratios
                        Case{XRect(0, 0, 40, 30), XRect(2, 1, 5, 4)},     // a part, magnified
                        Case{XRect(3, 3, 8, 6), XRect(0, 0, 7, 5)},       // shrunk
                        Case{XRect(0, 0, 21, 15), XRect(0, 0, 7, 5)}}) {  // whole multiples
    SCOPED_TRACE(testing::Message() << c.dest.left << "," << c.dest.top << " " << c.dest.Width() << "x"
                                    << c.dest.Height());
    // Draws the same blit once whole, or once per strip with the strip as clip. If a piece worked
    // out its own scale from its cut rectangle, uneven ratios such as 37 pixels from 7 would round
    // differently at the seams.
    auto draw = [&](XDibTarget& target, bool pieces) {
      if (!pieces) return s->Blit(target, c.dest, c.src, nullptr);
      for (const XRect& part : Strips(40, 30)) s->Blit(target, c.dest, c.src, &part);
    };
    std::vector<uint8_t> whole, pieced;
    for (bool pieces : {false, true}) {
      {
        platform::ScopedDC dc(main);
        // Wipes the window first, otherwise pixels left by the whole blit could hide what the
        // pieces fail to draw.
        dc->FillRect({0, 0, 40, 30}, 0);
        XScreenDibTarget target(dc.get());
        draw(target, pieces);
      }
      (pieces ? pieced : whole) = platform::ReadWindowPixels(main);
    }
    EXPECT_EQ(pieced, whole);
    // A target without a clip of its own gets the same pixels.
    PictureTarget plain(40, 30), cut(40, 30);
    draw(plain, false);
    draw(cut, true);
    EXPECT_EQ(cut.pixels, plain.pixels);
    // Ties the two kinds of target together: the window must pick the same source pixels as the
    // plain integer division in PictureTarget.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(plain.pixels[y][x], whole[y * 40 + x]) << x << "," << y;
  }
}

// A printer page that records what it was given.
class RecordingTarget : public XDibTarget {
 public:
  bool HasHandle() const override { return true; }
  bool IsPrinting() const override { return true; }
  int GetDeviceCaps(int index) const override { return 0; }
  platform::LogicalPalette* SelectPalette(platform::LogicalPalette*, bool) override { return nullptr; }
  // Calls pile up, while rows holds the latest bitmap alone. The pixels are copied without row
  // padding, so a test can look at them after the sender's buffer is gone.
  void StretchDIBits(const XRect& dest, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                     const uint8_t* bits, const XDibInfo& info, int colorUse) override {
    calls.push_back(
        {dest, XRect::FromSize(srcX, srcY, srcW, srcH), info.header.width, info.header.height, colorUse});
    const int64_t rowBytes = XDibRowBytes(info.header.width);
    rows.clear();
    for (int y = 0; y < std::abs(info.header.height); ++y)
      rows.emplace_back(bits + y * rowBytes, bits + y * rowBytes + info.header.width);
  }
  struct Call {
    XRect dest, src;
    int32_t width, height;
    int colorUse;
  };
  std::vector<Call> calls;
  Pixels rows;  // as stored
};

TEST_F(CDibGTest, PrintRegionSendsABottomUpBitmapOfColours) {
  auto s = Surface(3, 3);
  Put(*s, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  RecordingTarget printer;
  // The destination is given as position and size, then the source likewise: columns 1 to 3 and
  // rows 1 and 2. Column 3 does not exist and comes out as 0.
  s->PrintRegion(printer, 100, 200, 300, 300, 1, 1, 3, 2);  // one column past the surface
  ASSERT_EQ(printer.calls.size(), 1u);
  EXPECT_EQ(printer.calls[0].dest, XRect(100, 200, 400, 500));
  EXPECT_EQ(printer.calls[0].height, 2);  // positive: bottom-up
  EXPECT_EQ(printer.calls[0].colorUse, kDibRgbColors);
  // Row 2 of the surface comes first because the bitmap is stored bottom-up.
  EXPECT_EQ(printer.rows, (Pixels{{8, 9, 0}, {5, 6, 0}}));
  s->PrintRegion(printer, 0, 0, 10, 10, 0, 0, 0, 2);
  EXPECT_EQ(printer.calls.size(), 1u);  // a size of 0: nothing

  // A blit on a printing context goes the device path.
  s->Blit(printer, XRect(0, 0, 30, 30), XRect(0, 1, 3, 3), nullptr);
  ASSERT_EQ(printer.calls.size(), 2u);
  // Rows 1 and 2 of 3 reach down to the bottom edge, so the source y sent is 3 - 3 = 0.
  EXPECT_EQ(printer.calls[1].src, XRect(0, 0, 3, 2));  // counted from the bottom
}

class FakeBitmaps : public XBitmapResources {
 public:
  bool Find(int32_t id, const XString& name, std::vector<uint8_t>& bytes) override {
    // Either a matching number or a matching name is enough; the lookup fails when both differ.
    if (id != 300 && name != XString("LOGO")) return false;
    bytes = data;
    return true;
  }
  std::vector<uint8_t> data;
};

TEST_F(CDibGTest, LoadsBitmapResourcesAndRefusesBadOnes) {
  kit::Bitmap bitmap{3, 2, {1, 2, 3, 4, 5, 6}, Ramp(256)};
  FakeBitmaps bitmaps;
  bitmaps.data = kit::WriteBitmapResource(bitmap);
  // The source is a program-wide pointer to a local object. The previous one is kept and put back
  // before the test ends, since later loads would otherwise use a destroyed object. The checks in
  // between are EXPECTs, which let the test go on to that point after a failure.
  XBitmapResources* previous = XSetBitmapResources(&bitmaps);
  CPalId palette;
  CDibG s;
  s.LoadBitmap(300, palette);
  EXPECT_EQ(Get(s), (Pixels{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(palette.IsValid());  // made from the bitmap's colours
  CDibG byName;
  byName.LoadBitmap(XString("LOGO"), palette);
  EXPECT_EQ(byName.GetSize(), XSize(3, 2));
  EXPECT_THROW(byName.LoadBitmap(301, palette), CResourceException);

  std::vector<uint8_t> cut = bitmaps.data;
  // One byte short at the end, so the last row of pixels is incomplete.
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> deep = bitmaps.data;
  // Byte 14 of the bitmap header is the low byte of the bits per pixel; 24 is not a picture of
  // palette indices.
  deep[14] = 24;
  std::vector<uint8_t> tall = bitmaps.data;
  // Claims over a million rows with data for two, so the size has to be checked against the bytes
  // given before they are read.
  tall[10] = 0x10;  // height 0x100002
  for (const auto& bad : {cut, deep, tall, std::vector<uint8_t>(100)}) {
    CDibG t;
    EXPECT_THROW(t.LoadBitmap(bad.data(), static_cast<int32_t>(bad.size()), palette), CResourceException);
  }
  XSetBitmapResources(previous);
  CDibG none;
  EXPECT_THROW(none.LoadBitmap(300, palette), CResourceException);
}

}  // namespace
